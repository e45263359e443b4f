// The money screens' rules: the passbook's periods, its entries in words
// and the pages they open, the running balances and the CSV sheet.
#include <gtest/gtest.h>

#include "features/common/sheet_exports.h"
#include "features/money/money_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/money.h"

namespace tamvio::features::money {
namespace {

namespace repo = data::repositories;

// Feeds literal dates, entries and paise amounts to free functions and compares the whole result,
// with no window or database and with today passed in as text. The tables of cases carry a label
// or a source type into the failure message, so a failing row can be told from its neighbours.
// Amounts are whole paise on the way in; rupees appear in the text of the sheet. The tests share
// no state and can run in any order.
TEST(MoneyRules, PeriodsEndWhereAShopkeeperCountsThem) {
  const struct {
    const char* label;
    Period period;
    const char* today;
    PeriodRange range;
  } cases[] = {
      {"this month", Period::thisMonth, "2026-04-15", {"2026-04-01", "2026-04-30"}},
      {"this month in a leap February", Period::thisMonth, "2028-02-10", {"2028-02-01", "2028-02-29"}},
      {"last month", Period::lastMonth, "2026-04-15", {"2026-03-01", "2026-03-31"}},
      {"last month across the new year", Period::lastMonth, "2026-01-05", {"2025-12-01", "2025-12-31"}},
      {"the year from April", Period::thisFinancialYear, "2026-04-01", {"2026-04-01", "2027-03-31"}},
      {"March still in the year before", Period::thisFinancialYear, "2026-03-31", {"2025-04-01", "2026-03-31"}},
      {"January in the year before", Period::thisFinancialYear, "2026-01-20", {"2025-04-01", "2026-03-31"}},
      {"all time has no ends", Period::allTime, "2026-04-15", {}},
  };
  // A range ends on the last day of its period, not on today: on 2026-04-15 this month still runs
  // to 2026-04-30. The financial year turns on 1 April, so 2026-03-31 closes the year that began
  // on 2025-04-01 and the next day opens a new one.
  for (const auto& c : cases) EXPECT_EQ(periodRange(c.period, c.today), c.range) << c.label;
  // Month 13 has to throw; rolling over into January would show a wrong period without a word.
  EXPECT_THROW(periodRange(Period::thisMonth, "2026-13-01"), std::invalid_argument);
}

TEST(MoneyRules, EachEntryIsWordedAndOpensItsOwnPage) {
  const auto english = l10n::lookupAppLocalizations("en");
  const l10n::MoneyTexts& texts = *english;
  // Date, id and amount are the same in every case, so label and path can differ only by source
  // type, party and kind of movement. The id comes back in paths such as /bill/id-1.
  const auto entry = [](std::string source, std::optional<std::string> party = {},
                        std::optional<std::string> movement = {}) {
    return repo::MoneyEntry{"2026-04-15", std::move(source), "id-1", 100, std::move(party), std::move(movement)};
  };
  const struct {
    repo::MoneyEntry entry;
    std::string label;
    std::optional<std::string> path;
  } cases[] = {
      {entry("invoice"), "Walk-in sale", "/bill/id-1"},
      {entry("invoice_cancel"), "Walk-in sale (cancelled)", "/bill/id-1"},
      {entry("opening"), "Money at the start", std::nullopt},
      {entry("money_movement", {}, "correction"), "Balance corrected", std::nullopt},
      {entry("money_movement", {}, "transfer"), "Moved between accounts", std::nullopt},
      {entry("money_movement_cancel", {}, "transfer"), "Moved between accounts (cancelled)", std::nullopt},
      {entry("payment", "Ramesh Traders"), "Ramesh Traders", "/payment/id-1"},
      {entry("payment_cancel", "Ramesh Traders"), "Ramesh Traders (cancelled)", "/payment/id-1"},
      {entry("payment"), "Payment", "/payment/id-1"},
      {entry("expense"), "Expense", "/expenses"},
      {entry("staff_payment"), "Salary or advance", std::nullopt},
      {entry("purchase"), "Supplier bill", "/bill/id-1"},
      {entry("credit_note"), "Customer return", "/bill/id-1"},
  };
  for (const auto& c : cases) {
    // A party's name takes the place of the general wording: a payment with Ramesh Traders reads
    // as that name, one without a party as "Payment". The _cancel types keep the wording and add
    // "(cancelled)".
    EXPECT_EQ(entryLabel(texts, c.entry), c.label) << c.entry.sourceType;
    // A cancelled entry opens the same page as the one it cancels, and nullopt stands for an entry
    // that opens none.
    EXPECT_EQ(entryPath(c.entry), c.path) << c.entry.sourceType;
  }
}

TEST(MoneyRules, RunningBalancesCountUpFromTheOpeningToTheNewest) {
  // Newest first: +500, -200, +1000 on an opening of 300.
  const std::vector<repo::MoneyEntryKey> keys{{3, 500}, {2, -200}, {1, 1000}};
  // Worked from the oldest end: 300 + 1000 = 1300, 1300 - 200 = 1100, 1100 + 500 = 1600. Each
  // result stands at the index of its own entry, so the list stays newest first.
  EXPECT_EQ(balancesAfter(300, keys), (std::vector<std::int64_t>{1600, 1100, 1300}));
  EXPECT_TRUE(balancesAfter(300, {}).empty());
}

TEST(MoneyRules, ThePassbookSheetIsEnglishWithTheOpeningFirst) {
  const auto english = l10n::lookupAppLocalizations("en");
  const l10n::MoneyTexts& texts = *english;
  const std::vector<repo::MoneyEntry> entries{
      {"2026-04-15", "money_movement", "m1", -25000, std::nullopt, "correction"},
      {"2026-04-14", "invoice", "b1", 123450, std::nullopt, std::nullopt},
  };
  // The balances pair with the entries by index: 10000 + 123450 = 133450 after the sale, then
  // 133450 - 25000 = 108450 after the correction.
  const auto sheet = passbookSheet(texts, "Cash in hand", Period::thisMonth, {"2026-04-01", "2026-04-30"}, 10000,
                                   entries, {108450, 133450});
  // The leading bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding. Money out is written without its sign in a column of its own, -25000 paise as
  // 250.00, and amounts have no thousands comma, which would split the field.
  EXPECT_EQ(reports::SheetExports::csv({sheet}),
            "\xEF\xBB\xBF"
            "Cash in hand\nThis month: 2026-04-01 to 2026-04-30\n\n"
            "Date,Details,Money in,Money out,Balance\n"
            "2026-04-01,Balance at start,,,100.00\n"
            "2026-04-15,Balance corrected,,250.00,1084.50\n"
            "2026-04-14,Walk-in sale,1234.50,,1334.50\n");
}

TEST(MoneyRules, FileNamesTakeOnlyTheDigitsOfAnAccount) {
  repo::MoneyAccountBalance plain{.kind = "cash"};
  repo::MoneyAccountBalance bank{.accountId = "a1", .kind = "bank", .name = "HDFC", .last4 = "12/../34"};
  EXPECT_EQ(passbookFileName(plain, Period::thisMonth), "passbook-cash-this-month.csv");
  // Slashes and dots in last4 would make the file name a path, so 12/../34 becomes 1234. The
  // account's name stays out of the file name.
  EXPECT_EQ(passbookFileName(bank, Period::allTime), "passbook-bank-1234-all-time.csv");
  // An account without an id is addressed by its kind alone; one with an id needs both parts.
  EXPECT_EQ(passbookPath(plain), "/money-accounts/entries?kind=cash");
  EXPECT_EQ(passbookPath(bank), "/money-accounts/entries?kind=bank&id=a1");
}

}  // namespace
}  // namespace tamvio::features::money
