/*
 * Lays out a card's column and turns a left click released inside a TapCard into its action.
 */
#include "ui/card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

#include "ui/theme/focus_ring.h"

namespace tamvio::ui {

Card::Card(QWidget* parent) : QFrame(parent), content_(new QVBoxLayout(this)) {
  setObjectName("card");
  setAttribute(Qt::WA_StyledBackground);
  content_->setContentsMargins(16, 12, 16, 12);
  content_->setSpacing(8);
}

TapCard::TapCard(std::function<void()> onTap, QWidget* parent) : Card(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void TapCard::tap() {
  // An empty function is allowed here; calling one would throw std::bad_function_call.
  if (onTap_) onTap_();
}

void TapCard::mouseReleaseEvent(QMouseEvent* event) {
  Card::mouseReleaseEvent(event);
  // A press that is dragged off the card and released outside does not count as a tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void Card::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  ui::theme::FocusRing::of(this);  // made on the first focus; it follows the focus from then on
}

}  // namespace tamvio::ui
