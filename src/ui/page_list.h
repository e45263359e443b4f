#pragma once
// A long list in a scrolling page (the activity log, the GSTR-2B sections, an
// item's history): plain rows (LookRowsModel) under a drawn list that stands
// in the page's column as the column of widgets did, as tall as its rows and
// scrolled with the page.
#include <algorithm>
#include <utility>

#include <QtWidgets/QStyle>

#include "ui/look_list.h"
#include "ui/look_rows_model.h"

namespace tamvio::ui {

// The drawn list as tall as its rows: the page around it scrolls. It takes
// no keys unless told (rows of words only); a list whose rows can be pressed
// takes them with setFocusPolicy.
class PageList : public LookList {
public:
  explicit PageList(Press press = [](const QModelIndex&, const QString&) {}, QWidget* parent = nullptr)
      : LookList(std::move(press), parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // The gap the rows had as widgets in a column.
    setRowGap(std::max(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this), 0));
  }

  QSize sizeHint() const override { return {LookList::sizeHint().width(), height_}; }
  QSize minimumSizeHint() const override { return {0, height_}; }

  void doItemsLayout() override {
    LookList::doItemsLayout();
    // Laid out at a new width or with other rows: the page gives the list its new height.
    const bool none = model() == nullptr || model()->rowCount(rootIndex()) == 0;
    const int height = none ? 0 : contentsSize().height() + 2 * frameWidth();
    if (height == height_) return;
    height_ = height;
    updateGeometry();
  }

private:
  int height_ = 0;
};

}  // namespace tamvio::ui
