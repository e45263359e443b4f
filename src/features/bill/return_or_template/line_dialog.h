#pragma once
// The dialog in which one item line of the step editor is changed: unit,
// quantity, price on this bill, discount in rupees or percent, description,
// custom fields and whether the price also becomes the product's. The price
// follows quantity and unit until the person types one. It writes nothing:
// "Done" hands back the edit, "Remove" asks for the line to go.
#include <QtWidgets/QDialog>

#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "features/bill/return_or_template/line_dialog_model.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tamvio::ui {
class SegmentedSwitch;
}

namespace tamvio::features::stepeditor {

class LineDialog : public QDialog {
  Q_OBJECT
public:
  LineDialog(const l10n::BillReturnOrTemplateTexts& texts, LineDialogSetup setup, QWidget* parent);
  ~LineDialog() override;

  // What "Done" or "Remove" closed with; none while open, after "Cancel" and when dismissed.
  const std::optional<LineOutcome>& result() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  LineForm current() const;
  void refreshPrice();
  void showPercent();
  void finish();

  const l10n::BillReturnOrTemplateTexts& texts_;
  LineDialogSetup setup_;
  LineForm form_;  // the values that are not box texts
  std::optional<LineOutcome> result_;
  QLineEdit* quantity_ = nullptr;
  QLabel* unitName_ = nullptr;
  QLineEdit* price_ = nullptr;
  QLineEdit* discount_ = nullptr;
  QLabel* rupee_ = nullptr;
  QLabel* percent_ = nullptr;
  QLineEdit* description_ = nullptr;
  std::vector<QLineEdit*> fields_;
  QLabel* quantityError_ = nullptr;
  QLabel* priceError_ = nullptr;
  QLabel* discountError_ = nullptr;
};

// Shows the dialog over the screen and completes with the edit or removal
// chosen, or none when it was cancelled or dismissed (or the screen went).
QCoro::Task<std::optional<LineOutcome>> editLine(QWidget* screen, const l10n::BillReturnOrTemplateTexts& texts,
                                                 LineDialogSetup setup);

}  // namespace tamvio::features::stepeditor
