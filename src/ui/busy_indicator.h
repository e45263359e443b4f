#pragma once
// A circular progress indicator for work of unknown length: an arc in the
// theme's primary colour turning while it is shown.
#include <QtCore/QBasicTimer>
#include <QtWidgets/QWidget>

namespace tamvio::ui {

class BusyIndicator : public QWidget {
  Q_OBJECT
public:
  explicit BusyIndicator(int diameter = 36, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  bool isTurning() const { return timer_.isActive(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  int diameter_;
  int step_ = 0;
  QBasicTimer timer_;
};

}  // namespace tamvio::ui
