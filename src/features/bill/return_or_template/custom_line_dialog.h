#pragma once
// The dialog that puts goods not in the item list on the step editor's
// document: a name, a price, a quantity and, for a firm registered for
// regular GST, the rate. It follows the firm's GST mode and the tax rates as
// they change, keeping what was typed. It writes nothing: "Add" hands back
// the line.
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "features/bill/return_or_template/line_dialog_model.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::stepeditor {

class CustomLineDialog : public QDialog {
  Q_OBJECT
public:
  CustomLineDialog(app::PageContext& context, QWidget* parent);
  ~CustomLineDialog() override;

  // The line "Add" closed with; none while open, after "Cancel" and when dismissed.
  const std::optional<data::repositories::BillLine>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void showRates();
  bool regular() const;
  CustomLineForm current() const;
  void finish();

  app::PageContext& context_;
  std::shared_ptr<app::LiveView<std::vector<data::local::TaxRate>>> rates_;
  std::shared_ptr<app::LiveView<std::optional<data::local::BusinessData>>> business_;
  app::Listening ratesListening_;
  std::shared_ptr<app::LiveView<std::vector<data::local::Firm>>> firms_;  // a firm without a GSTIN is not registered
  app::Listening businessListening_;
  app::Listening firmRowsListening_;
  app::Listening firmsListening_;
  std::optional<data::repositories::BillLine> result_;
  std::int64_t rateBp_ = 0;
  std::vector<RateChoice> shownRates_;
  QLineEdit* name_ = nullptr;
  QLineEdit* price_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QWidget* rateField_ = nullptr;
  QComboBox* rate_ = nullptr;
  QLabel* nameError_ = nullptr;
  QLabel* priceError_ = nullptr;
  QLabel* quantityError_ = nullptr;
};

// Shows the dialog over the screen and completes with the line to add, or
// none when it was cancelled or dismissed (or the screen went).
QCoro::Task<std::optional<data::repositories::BillLine>> addCustomLine(QWidget* screen, app::PageContext& context);

}  // namespace tamvio::features::stepeditor
