#pragma once
// A row of joined segments of which exactly one is chosen; the arrow keys
// move the choice. Each segment's button is named "segment-" and its value.
// Where the row is narrower than its labels need, the segments stand one
// under another, so that no label is cut.
#include <QtWidgets/QWidget>

#include <utility>
#include <vector>

class QButtonGroup;
class QPushButton;

namespace tamvio::ui {

class SegmentedSwitch : public QWidget {
  Q_OBJECT
public:
  // Value and label of each segment, in order; the first is chosen at first.
  SegmentedSwitch(std::vector<std::pair<QString, QString>> segments, QWidget* parent = nullptr);

  QString value() const;
  // Whether the segments stand one under another at the width they have now.
  bool stacked() const;

  // Side by side at the labels' width; stacked, as tall as all segments.
  QSize sizeHint() const override;
  // As narrow as the widest label, so that a narrow column stacks it.
  QSize minimumSizeHint() const override;
  // Chooses the segment of the value without telling; unknown values are ignored.
  void setValue(const QString& value);

signals:
  void valueChanged(const QString& value);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void choose(int index, bool tell);
  // The width the segments need side by side, and the height of one.
  int rowWidth() const;
  int rowHeight() const;

  std::vector<std::pair<QString, QString>> segments_;
  std::vector<QPushButton*> buttons_;
  int chosen_ = -1;
};

}  // namespace tamvio::ui
