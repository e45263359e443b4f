#pragma once
// The reads of money: money accounts with their balances and entries, the
// month's expenses, payments (one, the lists and the recycle bin's),
// service reminders due and the returnable goods parties hold. Owned by
// Queries and reached through money(); it holds nothing but the database,
// so a copy reads the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/business_position.h"
#include "data/repositories/live_query.h"
#include "data/repositories/money_rows.h"
#include "data/repositories/order_reads.h"
#include "data/repositories/party_balance_rows.h"
#include "data/repositories/payment_detail.h"
#include "data/repositories/service_due.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class MoneyReads {
public:
  explicit MoneyReads(local::AppDatabase& database) : database_(&database) {}

  // ---- Money accounts and expenses

  // Plain cash and plain bank always, then the live money accounts by kind and name.
  LiveQuery<std::vector<MoneyAccountBalance>> moneyAccounts() const;
  // Account "cash" or "bank"; no money account id means the plain one. Strictly before the date.
  LiveQuery<std::int64_t> moneyBalanceBefore(std::string account, std::optional<std::string> moneyAccountId,
                                             std::string date) const;
  // Newest first, at most 5000; lines of bills and payments in the recycle bin left out.
  LiveQuery<std::vector<MoneyEntry>> moneyEntries(std::string account, std::optional<std::string> moneyAccountId,
                                                  std::optional<std::string> from, std::optional<std::string> to) const;
  // Every entry of moneyEntries as keys, in its order and with no cap: a
  // passbook of any length reads its rows a page at a time.
  LiveQuery<std::vector<MoneyEntryKey>> moneyEntryKeys(std::string account, std::optional<std::string> moneyAccountId,
                                                       std::optional<std::string> from,
                                                       std::optional<std::string> to) const;
  // The entries of those rows, in the order asked; none for a row gone since.
  std::vector<std::optional<MoneyEntry>> moneyEntriesAt(const std::vector<std::int64_t>& rowIds) const;
  // A month given as yyyy-MM.
  LiveQuery<ExpenseMonth> expenses(std::string month) const;

  // ---- Payments

  // None while no payment has the id. Runs again only when payments change.
  LiveQuery<std::optional<PaymentDetail>> payment(std::string paymentId) const;
  // "in" or "out": the newest 200 outside the recycle bin, without those
  // recorded together with a bill.
  LiveQuery<std::vector<PaymentSummary>> payments(std::string direction) const;
  // Binned payments not binned together with their bill.
  LiveQuery<std::vector<PaymentSummary>> deletedPayments() const;

  // ---- Service reminders and containers

  // Final sale lines with a service interval due by `lastDueDate`, neither
  // done nor put off beyond `today`; earliest due first, then by number.
  LiveQuery<std::vector<ServiceDue>> serviceDue(std::string today, std::string lastDueDate) const;
  // Returnable goods parties still hold (one party's with `partyId`), by
  // party name, then item name. Not narrowed to a firm.
  LiveQuery<std::vector<ContainerHeld>> containersHeld(std::optional<std::string> partyId = std::nullopt) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
