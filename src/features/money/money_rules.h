#pragma once
// What the money screens show, worked out without Qt: the cards of the
// money accounts, the passbook's periods, the label and the page of each
// entry, the running balances and the passbook as a sheet for its CSV.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/export/xlsx_writer.h"
#include "data/repositories/business_position.h"
#include "data/repositories/money_rows.h"

namespace tamvio::l10n {
class MoneyTexts;
}

namespace tamvio::features::money {

namespace repo = data::repositories;

// ---- The accounts page

// The title is the picker's accountLabel, which the screen adds.
struct AccountCard {
  std::string key;  // "cash", "bank" or the account's id: the end of its widgets' names
  std::string balance;  // in rupees
  bool removable = false;  // only the accounts the user added
  friend bool operator==(const AccountCard&, const AccountCard&) = default;
};

std::int64_t totalMoney(const std::vector<repo::MoneyAccountBalance>& accounts);
std::vector<AccountCard> accountCards(const std::vector<repo::MoneyAccountBalance>& accounts);
// The key of an account's card; the plain cash and bank go by their kind.
std::string cardKey(const repo::MoneyAccountBalance& account);
// "/money-accounts/entries?kind=…" with "&id=…" for a named account.
std::string passbookPath(const repo::MoneyAccountBalance& account);

// ---- The passbook

enum class Period { thisMonth, lastMonth, thisFinancialYear, allTime };
inline constexpr Period kPeriods[] = {Period::thisMonth, Period::lastMonth, Period::thisFinancialYear, Period::allTime};

// Both ends inside the period (yyyy-MM-dd); none for all time.
struct PeriodRange {
  std::optional<std::string> from;
  std::optional<std::string> to;
  friend bool operator==(const PeriodRange&, const PeriodRange&) = default;
};

// The financial year runs from 1 April to 31 March. Throws std::invalid_argument on a bad date.
PeriodRange periodRange(Period period, std::string_view today);
std::string periodLabel(const l10n::MoneyTexts& texts, Period period);
// "this-month", "last-month", "financial-year", "all-time": the end of the choice's name.
std::string periodKey(Period period);

// The entry in words: the sale, the party of a payment, the move, ... and
// "{label} (cancelled)" for a source ending in "_cancel".
std::string entryLabel(const l10n::MoneyTexts& texts, const repo::MoneyEntry& entry);
// The page an entry opens, or none: its bill, its payment or the expenses.
std::optional<std::string> entryPath(const repo::MoneyEntry& entry);

// "15/04/2026" for "2026-04-15", as the other lists write a day.
std::string shownDate(std::string_view date);

// The balance after each entry, newest first: the last is the opening
// balance plus the oldest entry, the first the balance at the period's end.
std::vector<std::int64_t> balancesAfter(std::int64_t opening, const std::vector<repo::MoneyEntryKey>& keys);

// The passbook for its CSV, always in English (the accountant's copy): the
// account and period, an empty row, the headings, the opening line, then the
// entries newest first.
data::exporting::XlsxSheet passbookSheet(const l10n::MoneyTexts& english, const std::string& account,
                                         Period period, const PeriodRange& range, std::int64_t opening,
                                         const std::vector<repo::MoneyEntry>& entries,
                                         const std::vector<std::int64_t>& balances);
// "passbook-cash-this-month.csv": the account's kind or its last digits, then the period.
std::string passbookFileName(const repo::MoneyAccountBalance& account, Period period);

}  // namespace tamvio::features::money
