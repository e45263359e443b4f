#pragma once
// The rules of the payment dialog, apart from its widgets: the party's
// unpaid bills in the order they are settled, which of them an amount
// reaches, what each ticked bill takes, the lines under the list and the
// checked entry that is saved. Money is whole paise throughout.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/repositories/masters_input.h"

namespace tamvio::l10n {
class CommonPaymentsTexts;
}

namespace tamvio::features::payments {

using data::repositories::LinkedAmounts;

// An unpaid bill of the party as the dialog lists it.
struct OpenBill {
  std::string id;
  std::string number;
  std::string date;  // yyyy-MM-dd
  std::int64_t duePaise = 0;

  friend bool operator==(const OpenBill&, const OpenBill&) = default;
};

// Oldest first (by date, keeping the given order within a day), with the
// bill the payment is taken for, when it is among them, in front.
std::vector<OpenBill> billsInOrder(std::vector<OpenBill> bills, const std::optional<std::string>& forBill);

// The modes the books take, in the order offered.
inline constexpr const char* kModes[] = {"cash", "upi", "bank"};
std::string modeLabel(const l10n::CommonPaymentsTexts& texts, const std::string& mode);

// What the user has typed and chosen so far. The ticks follow the amount
// (in the list's order, while some of it is left) until the user ticks a
// bill by hand; from then on they stay as ticked.
struct PaymentForm {
  bool incoming = true;
  std::string amountText;
  std::string discountText;
  bool discountOpen = false;
  std::string mode = "cash";
  std::optional<std::string> accountId;
  std::string date;  // yyyy-MM-dd
  std::string note;
  std::vector<OpenBill> bills;  // in settling order
  std::vector<bool> ticks;      // one per bill
  bool ticksByHand = false;

  // The form a dialog opens with: the bill it is taken for ticked and its due
  // proposed as the amount; without one, an empty amount and nothing ticked.
  static PaymentForm starting(bool incoming, std::vector<OpenBill> bills, const std::optional<std::string>& forBill,
                              std::string today);

  void typeAmount(std::string text);
  void typeDiscount(std::string text);
  void tick(std::size_t at, bool ticked);
  // Another mode clears the chosen account: it belonged to the other kind.
  void chooseMode(std::string chosen);

  // The amount and the discount as paise; 0 while not readable.
  std::int64_t amountPaise() const;
  std::int64_t discountPaise() const;
  // What settles bills: the money and the discount given.
  std::int64_t poolPaise() const { return amountPaise() + discountPaise(); }

private:
  void proposeTicks();
};

// Each ticked bill in order takes its due, or what is left of the pool;
// bills the pool does not reach take nothing and are left out.
LinkedAmounts settledBy(const std::vector<OpenBill>& bills, const std::vector<bool>& ticks, std::int64_t poolPaise);

// What the dialog shows under its fields.
struct PaymentLines {
  // "Settles ₹…" while the ticked bills settle a total other than the amount.
  std::optional<std::string> settles;
  // The note for a party without unpaid bills.
  std::optional<std::string> oldBalance;
  // A bill's line: number, date and what it still owes.
  std::vector<std::string> billLines;
};
PaymentLines paymentLines(const l10n::CommonPaymentsTexts& texts, const PaymentForm& form);

// The payment as it is saved.
struct PaymentEntry {
  std::int64_t amountPaise = 0;
  std::int64_t discountPaise = 0;
  std::string mode;
  std::optional<std::string> accountId;
  std::string date;
  std::optional<std::string> note;  // none when blank
  LinkedAmounts linked;             // empty: it goes against the old balance

  friend bool operator==(const PaymentEntry&, const PaymentEntry&) = default;
};

// The entry, or the sentences to show under the amount and the discount.
struct PaymentChecked {
  std::optional<PaymentEntry> entry;
  std::optional<std::string> amountError;
  std::optional<std::string> discountError;
};
PaymentChecked checkPayment(const l10n::CommonPaymentsTexts& texts, const PaymentForm& form);

}  // namespace tamvio::features::payments
