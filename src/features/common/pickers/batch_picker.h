#pragma once
// The dialog in which the batch of one item is chosen: every batch of the
// item with its stock and expiry warning, following the books as they change;
// where the caller allows it, a form that makes a new batch (the only thing
// the picker writes). A batch number typed again in any case or spacing
// names the batch that already has it.
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "features/common/pickers/batch_picker_model.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::ui {
class FitScroll;
}

namespace tamvio::features::pickers {

struct BatchPickerSetup {
  BatchItem item{};
  std::optional<std::string> current{};  // the batch shown as chosen
  bool allowNew = true;
};

class BatchPicker : public QDialog {
  Q_OBJECT
public:
  BatchPicker(app::PageContext& context, BatchPickerSetup setup, QWidget* parent);
  ~BatchPicker() override;

  // The id of the batch chosen or made; none while open, after "Cancel" and when dismissed.
  const std::optional<std::string>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void redraw();
  void addBatch();
  void choose(const std::string& batchId);

  app::PageContext& context_;
  BatchPickerSetup setup_;
  std::shared_ptr<app::LiveView<std::vector<domain::batches::BatchStock>>> batches_;
  app::Listening batchesListening_;
  std::optional<std::string> result_;
  bool saving_ = false;
  ui::FitScroll* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  std::unique_ptr<ui::KeptRows<BatchTile, std::string, QVBoxLayout>> tiles_;  // by batch id
  QLineEdit* number_ = nullptr;
  QLineEdit* expiry_ = nullptr;
  QLabel* numberError_ = nullptr;
  QLabel* expiryError_ = nullptr;
  QPushButton* add_ = nullptr;
};

// Shows the picker over the screen and completes with the id of the batch
// chosen or made, or none when it was cancelled or dismissed (or the screen
// went meanwhile).
QCoro::Task<std::optional<std::string>> pickBatch(QWidget* screen, app::PageContext& context, BatchPickerSetup setup);

}  // namespace tamvio::features::pickers
