/*
 * Draws an arc whose start angle comes from a step counter that a timer advances. The timer runs
 * from show to hide, so a hidden indicator asks for no repaints; the step is kept, so the arc
 * resumes where it stopped.
 */
#include "ui/busy_indicator.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>
#include <algorithm>

namespace tamvio::ui {

namespace {
constexpr int kSpinnerSteps = 60;
// The whole-number division gives 16 ms, so 60 steps of 6 degrees take 960 ms.
constexpr int kSpinnerInterval = 1000 / kSpinnerSteps;  // one turn a second
}  // namespace

BusyIndicator::BusyIndicator(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
  setObjectName("busy-indicator");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BusyIndicator::sizeHint() const { return {diameter_, diameter_}; }

void BusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = std::max(2.0, diameter_ / 9.0);
  // Inset by a whole stroke, 4 pixels at the default diameter, because the pen spreads half its
  // width outside the circle.
  const QRectF circle = QRectF(QPointF(0, 0), QSizeF(diameter_, diameter_)).adjusted(stroke, stroke, -stroke, -stroke);
  QPen pen(palette().color(QPalette::Highlight), stroke);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // A quarter-to-three-quarter arc, turning; angles in 1/16 degree.
  const int start = -step_ * (360 / kSpinnerSteps) * 16;
  // Qt counts angles counter-clockwise, so the negative start turns the arc clockwise.
  painter.drawArc(circle, start, 270 * 16);
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  step_ = (step_ + 1) % kSpinnerSteps;
  update();
}

void BusyIndicator::showEvent(QShowEvent* event) {
  timer_.start(kSpinnerInterval, this);
  QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace tamvio::ui
