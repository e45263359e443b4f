/*
 * Keeps a button 16 pixels in from the lower right corner of its parent. The constructor, a
 * changed label, a resize of the parent and a new font or style lead to place(), which fits the
 * size to the content first, because the position is worked out from that size.
 */
#include "ui/floating_action_button.h"

#include <QtCore/QEvent>

namespace tamvio::ui {

namespace {
constexpr int kFabMargin = 16;
}

FloatingActionButton::FloatingActionButton(const QString& glyph, const QString& text, QWidget* floatsOn)
    : QPushButton(text.isEmpty() ? glyph : glyph + "  " + text, floatsOn), glyph_(glyph) {
  setObjectName("fab");
  if (!text.isEmpty()) setAccessibleName(text);
  setCursor(Qt::PointingHandCursor);
  // A child hears nothing when its parent is resized, so the button listens in on the parent's
  // events.
  floatsOn->installEventFilter(this);
  place();
}

void FloatingActionButton::setLabel(const QString& text) {
  const QString shown = text.isEmpty() ? glyph_ : glyph_ + "  " + text;
  if (shown == this->text()) return;
  setText(shown);
  setAccessibleName(text);
  place();
}

bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  // Taken off its page for a moment (a page moved between frames), it has nothing to float on.
  if (parentWidget() && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) place();
}

void FloatingActionButton::place() {
  QWidget* parent = parentWidget();
  adjustSize();
  // A 120 by 40 button in a 400 by 600 parent lands at (264, 544).
  move(parent->width() - width() - kFabMargin, parent->height() - height() - kFabMargin);
  raise();
}

}  // namespace tamvio::ui
