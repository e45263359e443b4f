/*
 * Lays a see-through child over a widget and has that widget's style paint the ring on it. An
 * event filter on the ringed widget, and on the focus widget when that is another one, leads to
 * follow(), which sets geometry, visibility and stacking afresh.
 */
#include "ui/theme/focus_ring.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

namespace tamvio::ui::theme {

FocusRing::FocusRing(QWidget* ringed, QWidget* focused)
    : QWidget(ringed), ringed_(ringed), focused_(focused != nullptr ? focused : ringed) {
  setObjectName("focus-ring");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  ringed_->installEventFilter(this);
  if (focused_ != ringed_) focused_->installEventFilter(this);
  follow();
}

FocusRing* FocusRing::of(QWidget* ringed) {
  // Direct children only: the ring of a nested widget must not be taken for this one's.
  auto* ring = ringed->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
  return ring != nullptr ? ring : new FocusRing(ringed);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::ChildAdded:  // stays above what the widget gets later
      follow();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRing::follow() {
  setGeometry(ringed_->rect());
  setVisible(focused_->hasFocus());
  raise();
  update();
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(ringed_);
  option.rect = rect();
  // initFrom() sets the focus flag from ringed_ itself, so it would be missing when focused_ is
  // another widget.
  option.state |= QStyle::State_HasFocus;
  ringed_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, ringed_);
}

}  // namespace tamvio::ui::theme
