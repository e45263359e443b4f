#pragma once
// The rules of the money list and the payment page, apart from their
// widgets: which way a list goes, its rows, what the page of one payment
// shows (its fields, the bills it settled, the actions offered) and the
// receipt's file name. Amounts come from the books; nothing here adds them up.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/business_position.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/payment_detail.h"

namespace tamvio::l10n {
class PaymentsTexts;
}

namespace tamvio::features::money {

// "out" is money paid out; any other direction reads as money received.
bool isIncoming(std::string_view direction);
// The direction's rights to record, cancel or delete: "billing" or
// "collection" for money in, "purchases" for money out; none on a device
// that may not write.
bool mayChangeMoney(std::string_view direction, bool canWrite, const std::vector<std::string>& editRights);

// "Money In" or "Money Out", as the side menu names the list.
std::string moneyTitle(const l10n::PaymentsTexts& texts, std::string_view direction);
std::string noMoneyText(const l10n::PaymentsTexts& texts, std::string_view direction);
// "Cash", "UPI" or "Bank".
std::string modeText(const l10n::PaymentsTexts& texts, std::string_view mode);

// One payment of the list: the party, the date and mode, the amount.
struct MoneyRow {
  int kind = 0;
  std::string key;  // the payment's id
  std::string title;
  std::string subtitle;
  std::string amount;
  bool cancelled = false;

  friend bool operator==(const MoneyRow&, const MoneyRow&) = default;
};
// In the order given (the books give the newest first).
std::vector<MoneyRow> moneyRows(const l10n::PaymentsTexts& texts,
                                const std::vector<data::repositories::PaymentSummary>& payments);

// A labelled line of the payment page.
struct PaymentField {
  std::string name;  // the value label's object name
  std::string label;
  std::string value;

  friend bool operator==(const PaymentField&, const PaymentField&) = default;
};

// A bill the payment settled, opened from the page.
struct SettledRow {
  int kind = 0;
  std::string key;  // the bill's id
  std::string number;
  std::string amount;

  friend bool operator==(const SettledRow&, const SettledRow&) = default;
};

struct PaymentPage {
  std::optional<std::string> status;  // cancelled, or in the recycle bin
  std::string heading;                // "Received" or "Paid"
  std::string amount;
  std::string party;
  std::vector<PaymentField> fields;  // mode, account, date, receipt no., note, discount
  std::optional<std::string> madeBy;
  std::vector<SettledRow> settled;
  bool mayCancel = false;
  bool mayDelete = false;

  friend bool operator==(const PaymentPage&, const PaymentPage&) = default;
};
// `accounts`: the money accounts, to name the one the payment went through;
// `mayChange`: the user's rights for the payment's direction.
PaymentPage paymentPage(const l10n::PaymentsTexts& texts, const data::repositories::PaymentDetail& detail,
                        const std::vector<data::repositories::MoneyAccountBalance>& accounts, bool mayChange);

// "receipt-" and the payment's date, ".pdf".
std::string receiptFileName(const data::local::Payment& payment);

}  // namespace tamvio::features::money
