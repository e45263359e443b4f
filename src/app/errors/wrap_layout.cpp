/*
 * Lays items out in rows, starting a new row when the next item's preferred width no longer fits.
 * Measuring and placing share one routine, arrange: heightForWidth runs it without moving anything
 * and setGeometry runs it with placing on, so for equal widths both find the same row breaks. The
 * layout owns its items until takeAt hands one out.
 */
#include "app/errors/wrap_layout.h"

#include <QWidget>

namespace tamvio::app {

WrapLayout::WrapLayout(int horizontalGap, int verticalGap, bool centred, QWidget* parent)
    : QLayout(parent), horizontalGap_(horizontalGap), verticalGap_(verticalGap), centred_(centred) {
  setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves deleting the items to the subclass; takeAt gives null once the list is empty,
// which ends the loop.
WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize WrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += (width > 0 ? horizontalGap_ : 0) + item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  return {width, height};
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Fills rows left to right; returns the height used.
int WrapLayout::arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int top = area.y();
  int rowHeight = 0;
  QList<QLayoutItem*> row;
  int rowWidth = 0;
  const auto placeRow = [&] {
    int x = area.x() + (centred_ ? std::max(0, (area.width() - rowWidth) / 2) : 0);
    for (QLayoutItem* item : row) {
      const QSize hint = item->sizeHint();
      if (place) item->setGeometry(QRect(QPoint(x, top), QSize(std::min(hint.width(), area.width()), hint.height())));
      x += hint.width() + horizontalGap_;
    }
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // With a width of 100 and a gap of 10, three items of 40 give 40, 90 and then 140, so the
    // third wraps; centred, the first row starts 5 in. An empty row never breaks, so an item wider
    // than the area still gets a row, narrowed to the area when placed.
    const int widthWith = rowWidth + (row.isEmpty() ? 0 : horizontalGap_) + hint.width();
    if (!row.isEmpty() && widthWith > area.width()) {
      placeRow();
      top += rowHeight + verticalGap_;
      row.clear();
      rowWidth = 0;
      rowHeight = 0;
    }
    rowWidth += (row.isEmpty() ? 0 : horizontalGap_) + hint.width();
    rowHeight = std::max(rowHeight, hint.height());
    row.append(item);
  }
  if (!row.isEmpty()) placeRow();
  const QMargins margins = contentsMargins();
  return top + rowHeight - rect.y() + margins.bottom();
}

}  // namespace tamvio::app
