#include "features/bill/rules/bill_money.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "domain/tax/tax_calculator.h"
#include "features/bill/rules/bill_draft.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

domain::tax::InvoiceResult resultOf(std::int64_t subtotal, std::int64_t total) {
  domain::tax::InvoiceResult result;
  result.subtotalPaise = subtotal;
  result.totalPaise = total;
  return result;
}

// TDS 1 % of 12,345.67 is 123 rupees; TCS is taken on the total; a typed amount wins, within 0..total.
TEST(BillMoney, WithholdingByKindRateAndTypedAmount) {
  struct Case {
    std::string kind;
    bool party;
    bool switchOn;
    std::int64_t milliPct;
    std::optional<std::int64_t> typed;
    std::int64_t expected;
  };
  const auto result = resultOf(1234567, 1456789);
  for (const Case& c : {
           Case{"sale", true, true, 1000, std::nullopt, 12300},
           Case{"purchase", true, true, 1000, std::nullopt, 14600},  // 1 % of 14,567.89, half up
           Case{"sale", false, true, 1000, std::nullopt, 0},         // no party: nothing withheld
           Case{"sale", true, false, 1000, std::nullopt, 0},         // switch off and no amount of its own
           Case{"sale", true, false, 1000, 5000, 5000},              // an edited bill keeps its stored amount
           Case{"sale", true, true, 1000, 9999999, 1456789},         // never above the total
           Case{"quotation", true, true, 1000, std::nullopt, 0},
       }) {
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    if (c.party) draft.partyId = "p1";
    draft.withholdMilliPct = c.milliPct;
    draft.withholdPaise = c.typed;
    EXPECT_EQ(withholding(draft, &result, c.switchOn), c.expected) << c.kind << " " << c.party << " " << c.switchOn;
  }
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.partyId = "p1";
  draft.withholdMilliPct = 1000;
  EXPECT_EQ(withholding(draft, nullptr, true), 0);
  EXPECT_EQ(owed(draft, &result, 12300), 1456789 - 12300);
  draft.kind = DocumentKind::purchase;
  EXPECT_EQ(owed(draft, &result, 14600), 1456789 + 14600);
}

// Paid now and short cash: a cash bill takes what is short, or all of it; a credit bill what was typed.
TEST(BillMoney, PaidNowAndShortCash) {
  struct Case {
    bool cash;
    std::string paid;
    bool editing;
    std::optional<std::int64_t> shortCash;
    std::int64_t paidNow;
  };
  for (const Case& c : {
           Case{true, "", false, 0, 0},            // blank on a new cash bill: nothing paid yet
           Case{true, "", true, std::nullopt, 0},  // editing never changes the payments
           Case{true, "400", false, 40000, 40000},
           Case{true, "1000", false, std::nullopt, 100000},
           Case{true, "abc", false, 0, 0},
           Case{false, "400", false, std::nullopt, 40000},
           Case{false, "2000", false, std::nullopt, 100000},  // clamped to what is owed
           Case{false, "-5", false, std::nullopt, 0},
       }) {
    BillDraft draft(c.cash, DocumentKind::sale, 1);
    draft.paidText = c.paid;
    if (c.editing) draft.editing = data::local::Invoice{};
    EXPECT_EQ(shortCash(draft, 100000), c.shortCash) << c.cash << " '" << c.paid << "'";
    EXPECT_EQ(paidNow(draft, 100000), c.paidNow) << c.cash << " '" << c.paid << "'";
  }
  // Two rows on a cash bill: never short, the whole amount is paid.
  BillDraft split(true, DocumentKind::sale, 1);
  split.payments.push_back(std::make_unique<BillPayment>());
  EXPECT_EQ(shortCash(split, 100000), std::nullopt);
  EXPECT_EQ(paidNow(split, 100000), 100000);
  // A quotation carries no money.
  EXPECT_EQ(paidNow(BillDraft(true, DocumentKind::quotation, 1), 100000), 0);
}

}  // namespace
}  // namespace tamvio::features::billpage
