/*
 * Keeps a row of checkable buttons in step with one chosen index. Clicks, arrow keys and
 * setValue() all end in choose(), which sets the checks, stores the index and, for the user's own
 * moves only, emits valueChanged. The layout's direction follows the width: each resize compares
 * it with the buttons' summed hints and turns the row into a column or back, and sizeHint()
 * reports the matching height.
 */
#include "ui/segmented_switch.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <algorithm>

#include "ui/theme/focus_ring.h"

namespace tamvio::ui {

SegmentedSwitch::SegmentedSwitch(std::vector<std::pair<QString, QString>> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
  setObjectName("segmented-switch");
  setFocusPolicy(Qt::StrongFocus);
  // As tall as its segments, so its ring hugs them (all of them where they stack).
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QBoxLayout(QBoxLayout::LeftToRight, this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    // A label is plain text: "&" is shown, never taken as a shortcut mark.
    auto* button = new QPushButton(QString(segments_[i].second).replace('&', QStringLiteral("&&")), this);
    button->setObjectName("segment-" + segments_[i].first);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);  // the switch takes the keys
    if (i == 0) button->setProperty("position", "first");
    if (i + 1 == segments_.size()) button->setProperty("position", i == 0 ? "only" : "last");
    connect(button, &QPushButton::clicked, this, [this, i] { choose(static_cast<int>(i), true); });
    row->addWidget(button);
    buttons_.push_back(button);
  }
  // chosen_ starts at -1, so this first choice is stored; with no segments it stays -1 and value()
  // gives an empty string.
  if (!buttons_.empty()) choose(0, false);
  setProperty("focusRadius", 20);  // the outer corners of its end segments
  new ui::theme::FocusRing(this);
}

int SegmentedSwitch::rowWidth() const {
  int width = 0;
  for (const QPushButton* button : buttons_) width += button->sizeHint().width();
  return width;
}

int SegmentedSwitch::rowHeight() const {
  int height = 0;
  for (const QPushButton* button : buttons_) height = std::max(height, button->sizeHint().height());
  return height;
}

// Button hints of 80, 90 and 100 need 270 pixels: at 270 they stay side by side, at 269 they
// stack.
bool SegmentedSwitch::stacked() const { return width() < rowWidth(); }

QSize SegmentedSwitch::sizeHint() const {
  const int rows = stacked() ? static_cast<int>(buttons_.size()) : 1;
  return {rowWidth(), rowHeight() * rows};
}

QSize SegmentedSwitch::minimumSizeHint() const {
  int widest = 0;
  for (const QPushButton* button : buttons_) widest = std::max(widest, button->sizeHint().width());
  return {widest, rowHeight()};
}

void SegmentedSwitch::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  auto* row = static_cast<QBoxLayout*>(layout());
  const auto direction = stacked() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  // Leaving here when nothing turned keeps updateGeometry() from asking for a new layout on each
  // resize.
  if (row->direction() == direction) return;
  row->setDirection(direction);
  updateGeometry();  // the height follows: one row or all of them
}

QString SegmentedSwitch::value() const { return chosen_ < 0 ? QString() : segments_[chosen_].first; }

void SegmentedSwitch::setValue(const QString& value) {
  for (std::size_t i = 0; i < segments_.size(); ++i)
    if (segments_[i].first == value) choose(static_cast<int>(i), false);
}

void SegmentedSwitch::choose(int index, bool tell) {
  // Runs even for the segment already chosen: a click on a checked button unchecks it, and this
  // checks it again before the early return.
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(static_cast<int>(i) == index);
  if (index == chosen_) return;
  chosen_ = index;
  if (tell) emit valueChanged(value());
}

void SegmentedSwitch::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(buttons_.size());
  int step = 0;
  if (event->key() == Qt::Key_Left) step = layoutDirection() == Qt::RightToLeft ? 1 : -1;
  if (event->key() == Qt::Key_Right) step = layoutDirection() == Qt::RightToLeft ? -1 : 1;
  if (step == 0 || count == 0) return QWidget::keyPressEvent(event);
  // Clamping stops at the ends instead of wrapping: with three segments, a step right from index 2
  // stays at 2, and choose() then emits nothing.
  choose(std::clamp(chosen_ + step, 0, count - 1), true);
}

}  // namespace tamvio::ui
