#pragma once
// Push buttons in the theme's kinds: the plain one with its kind, a round
// one holding one glyph of the icon font, and a card that is a button.
#include <QtCore/QString>

class QPushButton;
class QWidget;

namespace tamvio::ui {

// kind: "outlined", "text", or nullptr for the filled button.
QPushButton* makeButton(const QString& text, const char* kind, const char* objectName);
// A round button with one icon of the icon font.
QPushButton* iconButton(const QString& glyph, const char* objectName);

// A card that is a button: leading picture, title, optional subtitle and a
// trailing picture; at least 72 high, taller where its texts wrap.
QPushButton* cardButton(const char* objectName, QWidget* leading, const QString& title, const QString& subtitle,
                        QWidget* trailing);

}  // namespace tamvio::ui
