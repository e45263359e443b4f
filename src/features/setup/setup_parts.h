#pragma once
// Small parts the bill setup pages share.
class QLabel;
class QString;

namespace tamvio::features::setup {

// A word-wrapped plain-text label in one of the theme's text styles and tones (null: none).
QLabel* setupLabel(const QString& text, const char* textStyle, const char* tone = nullptr);

}  // namespace tamvio::features::setup
