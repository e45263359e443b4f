#pragma once
// The dialog in which the serial or IMEI numbers of one line are typed,
// scanned or tapped. It follows the typing: the count, the warnings (which
// never stop "Done") and the numbers offered to tap; "Done" refuses only
// over-long and repeated numbers. It writes nothing: the caller decides what
// to do with the numbers.
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "features/common/pickers/serial_picker_model.h"

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::ui {
class FitScroll;
}

namespace tamvio::features::pickers {

class SerialPicker : public QDialog {
  Q_OBJECT
public:
  SerialPicker(app::PageContext& context, SerialPickerSetup setup, QWidget* parent);
  ~SerialPicker() override;

  // The numbers "Done" closed with; none while open, after "Cancel" and when dismissed.
  const std::optional<std::vector<std::string>>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  SerialPickerView currentView() const;
  void redraw();
  void finish();
  void add(const std::string& number);
  void fitField();

  app::PageContext& context_;
  SerialPickerSetup setup_;
  std::shared_ptr<app::LiveView<std::vector<std::string>>> stock_;
  app::Listening stockListening_;
  std::optional<std::vector<std::string>> result_;
  bool touched_ = false;  // the person changed the text: its refusal shows
  std::vector<std::string> shownWarnings_;
  std::optional<std::vector<std::string>> shownChips_;
  QPlainTextEdit* field_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* error_ = nullptr;
  ui::FitScroll* scroll_ = nullptr;
  QWidget* warnings_ = nullptr;
  QLabel* heading_ = nullptr;
  QWidget* chips_ = nullptr;
};

// Shows the picker over the screen and completes with the numbers chosen, or
// none when it was cancelled or dismissed (or the screen went meanwhile).
QCoro::Task<std::optional<std::vector<std::string>>> pickSerials(QWidget* screen, app::PageContext& context,
                                                                 SerialPickerSetup setup);

}  // namespace tamvio::features::pickers
