#pragma once
// The commands of money: payments received and paid out (with the bills each
// settles), cancelling them and the recycle bin, expenses, money accounts and
// the moves and corrections between them, container returns and service
// reminders. Owned by the BillingRepository and reached through money().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_object.h"
#include "data/repositories/masters_input.h"

namespace tamvio::data::repositories {

class RepositoryGate;

class MoneyCommands {
public:
  explicit MoneyCommands(RepositoryGate& gate);
  MoneyCommands(const MoneyCommands&) = delete;
  MoneyCommands& operator=(const MoneyCommands&) = delete;

  // The printed next receipt number of a direction ("in" or "out"); records nothing.
  std::string nextReceiptNumber(std::string_view direction);
  // A payment to the recycle bin and back: "in" needs "billing" or
  // "collection", "out" needs "purchases"; then "owner" or the grid's "delete".
  void deletePayment(const std::string& paymentId);
  void restorePayment(const std::string& paymentId);
  // Money received from a party ("billing" or "collection"), set against its
  // open sale bills oldest first, or as bills and linked say; a null date is
  // today. Gives the new payment's id.
  std::string receivePayment(std::int64_t amountPaise, const std::optional<std::string>& date, const std::string& mode,
                      const std::string& partyId, const ReceiptOptions& options = {});
  // Money paid to a party ("purchases"), set against its open supplier bills.
  std::string payOut(std::int64_t amountPaise, const std::string& mode, const std::string& partyId,
              const std::optional<std::string>& reference, const PayOutOptions& options = {});
  // The rights of the payment's direction, and its firm, are checked.
  void cancelPayment(const std::string& paymentId);
  std::string addExpense(std::int64_t amountPaise, const std::string& category, const std::string& date,
                         const std::string& mode, const std::optional<std::string>& accountId = std::nullopt,
                         const std::optional<std::string>& note = std::nullopt);
  void cancelExpense(const std::string& expenseId);
  std::string addMoneyAccount(const std::optional<std::string>& bankLast4, const std::string& kind,
                              const std::string& name, std::int64_t openingBalancePaise);
  // An empty map records nothing.
  void updateMoneyAccount(const std::string& accountId, const core::JsonObject& changes);
  // AccountHasBalance while its bank or cash ledger holds money.
  void deleteMoneyAccount(const std::string& accountId);
  // Debit less credit of the kind's ledger for the account (null: the entries without one).
  std::int64_t moneyBalance(std::string_view kind, const std::optional<std::string>& accountId);
  void moveMoney(std::int64_t amountPaise, const std::optional<std::string>& fromAccountId, const std::string& fromKind,
                 const std::optional<std::string>& note, const std::optional<std::string>& toAccountId,
                 const std::string& toKind);
  // Records the difference between the actual balance and the books (nothing when none).
  void correctBalance(const std::optional<std::string>& accountId, std::int64_t actualPaise, const std::string& kind,
                      const std::optional<std::string>& note);
  void containerReturn(const std::string& containerItemId, const std::string& partyId, std::int64_t qtyMilli);
  void serviceReminder(const std::string& invoiceLineId, const std::optional<std::string>& doneOn,
                       const std::optional<std::string>& snoozedUntil);

private:
  struct PaymentInput;
  std::string payment(const PaymentInput& input);
  void binMoney(const std::string& paymentId, bool deleting);

  RepositoryGate& gate_;
};

}  // namespace tamvio::data::repositories
