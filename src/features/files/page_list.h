#pragma once
// The long lists of the file pages (the activity log, the GSTR-2B sections):
// plain rows (ui::LookRowsModel) under a drawn list that stands in the page's
// column as the column of widgets did, as tall as its rows and scrolled with
// the page.
#include <algorithm>

#include <QtWidgets/QStyle>

#include "ui/look_list.h"
#include "ui/look_rows_model.h"

namespace tamvio::features::reports {

// The drawn list as tall as its rows: the page around it scrolls. Its rows
// hold words only, so the keys pass it by.
class PageList : public ui::LookList {
public:
  explicit PageList(QWidget* parent = nullptr) : ui::LookList([](const QModelIndex&, const QString&) {}, parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // The gap the rows had as widgets in a column.
    setRowGap(std::max(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this), 0));
  }

  QSize sizeHint() const override { return {ui::LookList::sizeHint().width(), height_}; }
  QSize minimumSizeHint() const override { return {0, height_}; }

  void doItemsLayout() override {
    ui::LookList::doItemsLayout();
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

}  // namespace tamvio::features::reports
