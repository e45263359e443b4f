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
#include "ui/kept_rows_fwd.h"

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::ui {
class FitScroll;
class FlowLayout;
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
  QPlainTextEdit* field_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* error_ = nullptr;
  ui::FitScroll* scroll_ = nullptr;
  QWidget* warnings_ = nullptr;
  QLabel* heading_ = nullptr;
  QWidget* chips_ = nullptr;
  // A warning's row by its place; a chip by its number.
  std::unique_ptr<ui::KeptRows<SerialWarningLine, std::size_t, QVBoxLayout>> warningRows_;
  std::unique_ptr<ui::KeptRows<std::string, std::string, ui::FlowLayout>> chipRows_;
};

// Shows the picker over the screen and completes with the numbers chosen, or
// none when it was cancelled or dismissed (or the screen went meanwhile).
QCoro::Task<std::optional<std::vector<std::string>>> pickSerials(QWidget* screen, app::PageContext& context,
                                                                 SerialPickerSetup setup);

}  // namespace tamvio::features::pickers
