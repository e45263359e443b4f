/*
 * Breaks a list of layout items into rows that fit a given width and stands each row at the left,
 * in the middle or at the right. The same pass in arrange() serves the header's heightForWidth(),
 * which only measures, and setGeometry(), which also places, so the height promised is the height
 * used. The layout owns its items until takeAt() hands one back.
 */
#include "ui/flow_layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace tamvio::ui {

FlowLayout::FlowLayout(QWidget* parent, int spacing, FlowRows rows) : QLayout(parent), gap_(spacing), rows_(rows) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  for (QLayoutItem* item : items_) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.push_back(item); }

void FlowLayout::insertWidget(int index, QWidget* widget) {
  addChildWidget(widget);
  const auto at = index < 0 || index > count() ? items_.end() : items_.begin() + index;
  items_.insert(at, new QWidgetItem(widget));
  invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// The item now belongs to the caller. Null past the end is what stops a loop that takes index 0
// until nothing is left.
QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  return item;
}

QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;  // a hidden widget takes no room and no gap
    // The hint is for one unbroken row: items 50 and 70 wide with a gap of 8 ask for 128.
    width += item->sizeHint().width() + (width > 0 ? gap_ : 0);
    height = std::max(height, item->sizeHint().height());
  }
  return {width, height};
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  // Rows first, then each row placed in the width.
  std::vector<std::vector<QLayoutItem*>> rows(1);
  int rowWidth = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const int width = item->sizeHint().width();
    // At width 200 and gap 8, items of 90, 90 and 50 give 188 for the first two, and 246 with the
    // third, which opens a row. An item wider than the rectangle still gets a row, as an empty row
    // takes whatever comes.
    if (!rows.back().empty() && rowWidth + gap_ + width > rect.width()) {
      rows.emplace_back();
      rowWidth = 0;
    }
    rowWidth += (rows.back().empty() ? 0 : gap_) + width;
    rows.back().push_back(item);
  }
  int y = rect.y();
  for (const auto& row : rows) {
    if (row.empty()) continue;
    int width = 0, height = 0;
    for (QLayoutItem* item : row) {
      width += item->sizeHint().width();
      height = std::max(height, item->sizeHint().height());
    }
    width += gap_ * static_cast<int>(row.size() - 1);
    const bool fromLeft = rows_ == FlowRows::fromLeft;
    const int room = std::max(0, rect.width() - width);
    int x = rect.x() + (fromLeft ? 0 : rows_ == FlowRows::toRight ? room : room / 2);
    for (QLayoutItem* item : row) {
      const QSize size = item->sizeHint();
      if (apply) {
        item->setGeometry(fromLeft ? QRect(x, y, size.width(), height)
                                   : QRect(QPoint(x, y + (height - size.height()) / 2), size));
      }
      x += size.width() + gap_;
    }
    y += height + gap_;
  }
  // The loop adds a gap after each row, so the last one comes off again.
  return y - rect.y() - (y > rect.y() ? gap_ : 0);
}

}  // namespace tamvio::ui
