// The party page's rules apart from its widgets: the credit-limit line, the
// ledger newest first with the page each row opens, the statement's periods,
// and the last prices as CSV.
#include <gtest/gtest.h>

#include "../english_texts.h"
#include "features/common/credit_limit_rules.h"
#include "features/partypage/party_page_rules.h"
#include "l10n/areas/partypage.h"

namespace tamvio::features::partypage {
namespace {

namespace repo = data::repositories;
using features::testing::english;

// Narrows the shared English texts to the area these rules take; the credit-limit line is given
// english() itself.
const l10n::PartypageTexts& texts() { return english(); }

// Amounts are in paise and signed: plus when the party comes to owe more, minus when it owes less.
// The balance is the running total after the row and is not worked out here, so a caller must keep
// it in step. The reference is a document number for bills and the mode for payments.
repo::StatementRow entry(std::string date, std::string type, std::string id, std::string reference,
                         std::int64_t amount, std::int64_t balance) {
  return repo::StatementRow{std::move(date), std::move(type), std::move(id), std::move(reference), amount, balance};
}

TEST(CreditLimitLine, OwesAgainstTheLimitAndIsMarkedOnlyAboveIt) {
  struct Case {
    const char* label;
    std::int64_t balance;
    std::optional<std::int64_t> limit;
    std::optional<CreditLimitLine> expected;
  };
  // Only a balance strictly above the limit is marked: 500000 against 500000 is not, 500001 is. An
  // unset limit gives no line at all, while a limit of zero is a real one that a single rupee
  // exceeds. A negative balance is an advance and reads as owing ₹0.00.
  const Case cases[] = {
      {"no limit", 900000, std::nullopt, std::nullopt},
      {"below", 120000, 500000, CreditLimitLine{"Owes ₹1,200.00 of ₹5,000.00 limit", false}},
      {"exactly at", 500000, 500000, CreditLimitLine{"Owes ₹5,000.00 of ₹5,000.00 limit", false}},
      {"above", 500001, 500000, CreditLimitLine{"Owes ₹5,000.01 of ₹5,000.00 limit", true}},
      {"an advance owes nothing", -250000, 500000, CreditLimitLine{"Owes ₹0.00 of ₹5,000.00 limit", false}},
      {"a zero limit, owing", 100, 0, CreditLimitLine{"Owes ₹1.00 of ₹0.00 limit", true}},
  };
  for (const Case& c : cases) EXPECT_EQ(creditLimitLine(english(), c.balance, c.limit), c.expected) << c.label;
}

// Oldest first as read; shown newest first, each labelled by its kind and
// leading to its page only where that page is offered.
TEST(LedgerLines, NewestFirstLabelledAndOpeningOnlyOfferedPages) {
  // The balances follow from the amounts: 150000 + 50000 = 200000, then -250000 brings it to
  // -50000, an advance, and so on down to 190000. The cancelled bill and payment keep the id of
  // what they cancel, with the amount reversed.
  const std::vector<repo::StatementRow> rows = {
      entry("2026-04-01", "opening", "p1", "", 150000, 150000),
      entry("2026-04-03", "invoice", "b1", "A-1", 50000, 200000),
      entry("2026-04-05", "payment", "pay1", "upi", -250000, -50000),
      entry("2026-04-06", "invoice", "b2", "A-2", 30000, -20000),
      entry("2026-04-07", "invoice_cancel", "b2", "A-2", -30000, -50000),
      entry("2026-04-08", "tds", "b1", "A-1", -1000, -51000),
      entry("2026-04-09", "payment_cancel", "pay1", "upi", 250000, 199000),
      entry("2026-04-10", "credit_note", "r1", "CN-1", -9000, 190000),
  };
  // Bill pages alone are offered, so the payment rows must come out with nothing to open.
  const auto offered = [](std::string_view path) { return path.starts_with("/bill/"); };
  std::string shown;
  for (const LedgerLine& line : ledgerLines(texts(), rows, offered)) {
    shown += line.date + " | " + line.title + " | " + line.amount + " | " + line.balance + " | " +
             (line.owes ? "owes" : "takes off") + (line.cancelled ? " | cancelled" : "") + " | " +
             line.opens.value_or("-") + "\n";
  }
  // Balances are printed without a sign: -51000 reads ₹510.00. "Owes" follows the row's own amount
  // and not the balance, as 06/04 shows, which adds 300 rupees to what is owed while the party is
  // still in advance. The return and the TDS row open pages under /bill/ too.
  EXPECT_EQ(shown,
            "10/04/2026 | Customer return CN-1 | - ₹90.00 | Balance ₹1,900.00 | takes off | /bill/r1\n"
            "09/04/2026 | Payment cancelled | + ₹2,500.00 | Balance ₹1,990.00 | owes | cancelled | -\n"
            "08/04/2026 | TDS cut on bill A-1 | - ₹10.00 | Balance ₹510.00 | takes off | /bill/b1\n"
            "07/04/2026 | Bill A-2 cancelled | - ₹300.00 | Balance ₹500.00 | takes off | cancelled | /bill/b2\n"
            "06/04/2026 | Bill A-2 | + ₹300.00 | Balance ₹200.00 | owes | /bill/b2\n"
            "05/04/2026 | Payment (UPI) | - ₹2,500.00 | Balance ₹500.00 | takes off | -\n"
            "03/04/2026 | Bill A-1 | + ₹500.00 | Balance ₹2,000.00 | owes | /bill/b1\n"
            "01/04/2026 | Opening balance | + ₹1,500.00 | Balance ₹1,500.00 | owes | -\n");

  // Keys stay apart for a bill and its cancelling, and payments open once offered.
  const auto lines = ledgerLines(texts(), rows, [](std::string_view) { return true; });
  EXPECT_EQ(lines[3].key, "invoice_cancel-b2");
  EXPECT_EQ(lines[4].key, "invoice-b2");
  EXPECT_EQ(lines[5].opens, "/payment/pay1");
  // The opening balance has no page of its own, so it opens nothing even when each path is
  // offered.
  EXPECT_EQ(lines[7].opens, std::nullopt);
}

TEST(LedgerLines, PaymentModesAndSupplierBillsReadInWords) {
  const std::vector<repo::StatementRow> rows = {
      entry("2026-04-01", "purchase", "b9", "BW/2291", -500000, -500000),
      entry("2026-04-02", "payment", "p1", "bank", 200000, -300000),
      entry("2026-04-03", "payment", "p2", "cash", 100000, -200000),
  };
  const auto lines = ledgerLines(texts(), rows, [](std::string_view) { return false; });
  // Stops the test on a wrong size, before the indexing below could read past the end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].title, "Payment (Cash)");
  EXPECT_EQ(lines[1].title, "Payment (Bank)");
  EXPECT_EQ(lines[2].title, "Supplier bill BW/2291");
  // A supplier's bill has a negative amount, as it adds to what the shop owes and not to what the
  // party owes.
  EXPECT_FALSE(lines[2].owes);
}

TEST(StatementPeriods, DaysOfEachPeriod) {
  // Only the all-time period takes its start from these rows; the other periods must ignore that
  // the first line is from November 2025.
  const std::vector<repo::StatementRow> rows = {entry("2025-11-20", "opening", "p1", "", 100, 100)};
  struct Case {
    const char* label;
    StatementPeriod period;
    const char* today;
    std::vector<repo::StatementRow> rows;
    documents::DayRange expected;
  };
  // Both ends are included. A period still running stops at today, not at its last day, while last
  // month is whole. Going back from 31 March must land on 28 February, or 29 in a leap year, and
  // the financial year turns on 1 April, so 31 March 2026 still belongs to the one begun in April
  // 2025.
  const Case cases[] = {
      {"this month", StatementPeriod::thisMonth, "2026-04-15", rows, {"2026-04-01", "2026-04-15"}},
      {"last month, short February", StatementPeriod::lastMonth, "2026-03-31", rows, {"2026-02-01", "2026-02-28"}},
      {"last month over the new year", StatementPeriod::lastMonth, "2026-01-10", rows, {"2025-12-01", "2025-12-31"}},
      {"leap February", StatementPeriod::lastMonth, "2028-03-02", rows, {"2028-02-01", "2028-02-29"}},
      {"the year from April", StatementPeriod::thisFinancialYear, "2026-04-15", rows, {"2026-04-01", "2026-04-15"}},
      {"the year before April", StatementPeriod::thisFinancialYear, "2026-03-31", rows, {"2025-04-01", "2026-03-31"}},
      {"all time from the first line", StatementPeriod::allTime, "2026-04-15", rows, {"2025-11-20", "2026-04-15"}},
      {"all time of nothing is today", StatementPeriod::allTime, "2026-04-15", {}, {"2026-04-15", "2026-04-15"}},
  };
  for (const Case& c : cases) EXPECT_EQ(periodDays(c.period, c.today, c.rows), c.expected) << c.label;
}

TEST(PartyHead, ContactLinesAndMoneyButtonsFollowTheParty) {
  data::local::Party party;
  party.name = "Hotel Sai Palace";
  EXPECT_TRUE(contactLines(texts(), party).empty());
  party.phone = "+919822000104";
  party.gstin = "27AAPFH1234K1Z5";
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces. The lines come in a fixed order, phone before GSTIN.
  EXPECT_EQ(contactLines(texts(), party), (std::vector<std::string>{"+919822000104", "GSTIN 27AAPFH1234K1Z5"}));
  EXPECT_EQ(moneyButtons("customer"), (MoneyButtons{true, false}));
  EXPECT_EQ(moneyButtons("supplier"), (MoneyButtons{false, true}));
  EXPECT_EQ(moneyButtons("both"), (MoneyButtons{true, true}));
  EXPECT_EQ(statementFileName(party), "statement-Hotel Sai Palace.pdf");
}

TEST(LastPrices, TheCsvHasEnglishHeadingsAndRupees) {
  data::local::Party party;
  // The comma and the quotes are there to force quoting: the cell is wrapped in quotes and each
  // quote inside it is doubled.
  party.name = "Hotel, \"Sai\"";
  std::vector<repo::LastPrice> prices(2);
  prices[0] = {.itemId = "i1", .itemName = "Sugar", .unit = "kg", .unitSizeMilli = 1000, .unitPricePaise = 4550,
               .billDate = "2026-04-12", .source = std::nullopt, .own = false};
  // The leading equals sign would make a spreadsheet read the name as a formula, so the file is
  // expected to put an apostrophe before it.
  prices[1] = {.itemId = "i2", .itemName = "=Tea", .unit = "pkt", .unitSizeMilli = 1000, .unitPricePaise = 12000,
               .billDate = "2026-04-02", .source = std::nullopt, .own = false};
  // The three bytes at the start are the UTF-8 mark, by which spreadsheet programs recognise the
  // encoding. Prices are plain numbers without a currency sign, 4550 paise giving 45.50, so that
  // they can be reckoned with.
  EXPECT_EQ(lastPricesDoc(texts(), party, prices, "2026-04-15").toCsv(),
            "\xEF\xBB\xBF"
            "\"Prices: Hotel, \"\"Sai\"\"\"\n"
            "15/04/2026\n"
            "\n"
            "Last bills\n"
            "Product,Unit,Last price,Date\n"
            "Sugar,kg,45.50,12/04/2026\n"
            "'=Tea,pkt,120.00,02/04/2026\n");
  // The same prices as the page shows them: here the rupee sign is present, and unit and date
  // share one line.
  const auto lines = priceLines(prices);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].detail, "kg · 12/04/2026");
  EXPECT_EQ(lines[0].price, "₹45.50");
}

}  // namespace
}  // namespace tamvio::features::partypage
