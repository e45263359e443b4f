#pragma once
// A bottom sheet: a modal panel that rises from the lower edge of its window,
// as wide as the window up to 640 pixels; Escape or a click outside closes it.
#include <QtWidgets/QDialog>

class QVBoxLayout;

namespace tamvio::ui {

class BottomSheet : public QDialog {
  Q_OBJECT
public:
  explicit BottomSheet(QWidget* window);
  // The column the sheet's content goes into.
  QVBoxLayout* content() const { return content_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void place();
  QVBoxLayout* content_;
};

}  // namespace tamvio::ui
