#pragma once
// A row of joined segments of which exactly one is chosen; the arrow keys
// move the choice. Each segment's button is named "segment-" and its value.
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
  // Chooses the segment of the value without telling; unknown values are ignored.
  void setValue(const QString& value);

signals:
  void valueChanged(const QString& value);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void choose(int index, bool tell);

  std::vector<std::pair<QString, QString>> segments_;
  std::vector<QPushButton*> buttons_;
  int chosen_ = -1;
};

}  // namespace tamvio::ui
