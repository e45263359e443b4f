#pragma once
// A row of controls that wraps to further rows when it runs out of width,
// as the error box and the error view lay out their buttons.
#include <QLayout>
#include <QList>

namespace tamvio::app {

class WrapLayout : public QLayout {
public:
  WrapLayout(int horizontalGap, int verticalGap, bool centred, QWidget* parent = nullptr);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  int arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
  int horizontalGap_;
  int verticalGap_;
  bool centred_;
};

}  // namespace tamvio::app
