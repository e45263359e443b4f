#pragma once
// A layout that lays its items out in rows, centred, starting a new row when
// the next item does not fit (the action row of the error view).
#include <QtWidgets/QLayout>

#include <vector>

namespace tamvio::ui {

// How each row stands: centred, its items centred in the row's height; from
// the left, every item as high as the row (a row of tiles); or against the
// right edge, its items centred in the row's height (a dialog's buttons).
enum class FlowRows { centred, fromLeft, toRight };

class FlowLayout : public QLayout {
public:
  explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, FlowRows rows = FlowRows::centred);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  // Puts the widget at the index (at the end past it), as a box layout does.
  void insertWidget(int index, QWidget* widget);
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

private:
  // Lays out (or only measures) the items in the rectangle; gives the height used.
  int arrange(const QRect& rect, bool apply) const;
  std::vector<QLayoutItem*> items_;
  int gap_;
  FlowRows rows_;
};

}  // namespace tamvio::ui
