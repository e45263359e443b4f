#pragma once
// A caption over the control that the caller adds under it, 4 pixels apart,
// the caption named after the control ("-label") and its buddy.
class QString;
class QVBoxLayout;
class QWidget;

namespace tamvio::features::items {

QVBoxLayout* captionBlock(const QString& caption, const QString& name, QWidget* buddy, QWidget* parent);

}  // namespace tamvio::features::items
