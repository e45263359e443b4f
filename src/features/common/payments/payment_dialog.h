#pragma once
// The payment dialog: the amount, a discount opened on request, the mode and
// the money account of its kind, the date, a note, and the party's unpaid
// bills with a tick each ("Settles these bills"). The fields are made once
// and set in place from the plain form (payment_rules.h) after every change.
// It records nothing: it gives the checked entry, or none when closed.
#include <functional>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include "features/common/payments/payment_rules.h"

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::ui {
class SegmentedSwitch;
}
namespace tamvio::features::pickers {
class AccountPicker;
}

namespace tamvio::features::payments {

class OpenBillsModel;

// The body of the dialog (named "payment-form"); `saved` is told the entry
// once Save finds the form complete.
class PaymentDialog : public QWidget {
  Q_OBJECT
public:
  PaymentDialog(app::PageContext& context, std::string partyName, PaymentForm form, QWidget* parent = nullptr);
  ~PaymentDialog() override;

  const PaymentForm& form() const { return form_; }
  // The entry Save found complete; none before.
  const std::optional<PaymentEntry>& entry() const { return entry_; }
  QLineEdit* amountField() const { return amount_; }
  // Checks the form; with a complete entry tells `saved`, else shows the sentences.
  void save();

signals:
  void saved();

private:
  void redraw();
  void pickDate();

  app::PageContext& context_;
  PaymentForm form_;
  std::optional<PaymentEntry> entry_;
  QLineEdit* amount_ = nullptr;
  QLabel* amountError_ = nullptr;
  QPushButton* addDiscount_ = nullptr;
  QWidget* discountBox_ = nullptr;
  QLineEdit* discount_ = nullptr;
  QLabel* discountError_ = nullptr;
  ui::SegmentedSwitch* mode_ = nullptr;
  pickers::AccountPicker* account_ = nullptr;
  QPushButton* date_ = nullptr;
  QLineEdit* note_ = nullptr;
  QWidget* billsBox_ = nullptr;
  QListView* bills_ = nullptr;
  OpenBillsModel* billsModel_ = nullptr;
  QLabel* settles_ = nullptr;
  QLabel* oldBalance_ = nullptr;
};

// Records a complete entry; gives the saved payment's id, or throws the refusal.
using SavePayment = std::function<std::string(const PaymentEntry& entry)>;

// Opens the dialog (named "payment-dialog") over the parent and completes
// when it closes: the saved payment's id, none when cancelled or closed. A
// refusal of the save is shown over the dialog, which stays open with what
// was typed.
QCoro::Task<std::optional<std::string>> askPayment(QWidget* parent, app::PageContext& context, std::string partyName,
                                                   PaymentForm form, SavePayment save);

}  // namespace tamvio::features::payments
