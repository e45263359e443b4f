#pragma once
// Sets a label's, button's or field's text only when it differs: a screen that
// shows its state again on every change then costs no new layout, repaint or
// lost cursor where nothing moved.
#include <QtCore/QString>

namespace tamvio::ui {

template <typename Widget>
void setShownText(Widget* widget, const QString& text) {
  if (widget->text() != text) widget->setText(text);
}

}  // namespace tamvio::ui
