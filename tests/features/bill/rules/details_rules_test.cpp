#include "features/bill/rules/details_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/invoices_table.h"
#include "features/bill/rules/bill_draft.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

const std::string today = "2026-03-10";

std::string rowsText(const DetailRows& rows) {
  std::string text;
  const auto add = [&text](bool on, const char* name) {
    if (on) text += std::string(text.empty() ? "" : " ") + name;
  };
  add(rows.number, "number");
  add(rows.numberShared, "shared");
  add(rows.supplierBill, "supplier");
  add(rows.terms, "terms");
  add(rows.due, "due");
  add(rows.deliverBy, "deliver");
  add(rows.validUntil, "valid");
  add(rows.salesman, "salesman");
  add(rows.firm, "firm");
  add(rows.godown, "godown");
  return text;
}

// Which rows show by kind, cash, editing and the business's settings.
TEST(DetailsRules, RowsByKindAndSettings) {
  struct Case {
    std::string label;
    std::string kind;
    bool cash;
    bool editing;
    DetailSettings settings;
    std::string expected;
  };
  DetailSettings all{.ownPurchaseNumber = true, .sharedNumbers = true, .multiFirm = true, .someGodowns = true,
                     .someStaff = true, .businessTermsDays = 30};
  DetailSettings plain{};
  DetailSettings noOwn = all;
  noOwn.ownPurchaseNumber = false;
  DetailSettings noTerms = all;
  noTerms.businessTermsDays.reset();
  for (const Case& c : {
           Case{"credit sale, all switches", "sale", false, false, all,
                "number shared terms due salesman firm godown"},
           Case{"cash sale: no terms", "sale", true, false, all, "number shared salesman firm godown"},
           Case{"edited bill: number never shared", "sale", false, true, all, "number terms due salesman firm godown"},
           Case{"no terms: no due date", "sale", false, false, noTerms, "number shared terms salesman firm godown"},
           Case{"plain business", "sale", false, false, plain, "number terms"},
           Case{"purchase", "purchase", false, false, all, "number shared supplier terms due firm godown"},
           Case{"purchase without own numbers", "purchase", false, false, noOwn, "supplier terms due firm godown"},
           Case{"purchase order carries no money", "purchase_order", false, false, all, "number shared firm"},
           Case{"quotation", "quotation", false, false, all, "number shared valid salesman firm"},
           Case{"sale order", "sale_order", false, false, all, "number shared deliver salesman firm"},
           Case{"delivery slip", "delivery_challan", false, false, all, "number shared salesman firm godown"},
           Case{"proforma", "proforma", false, false, all, "number shared salesman firm"},
       }) {
    BillDraft draft(c.cash, testing::kindCoded(c.kind), 1);
    if (c.editing) draft.editing = data::local::Invoice{};
    EXPECT_EQ(rowsText(detailRows(draft, c.settings, today)), c.expected) << c.label;
  }
}

// The due date follows the bill date and the terms until it is picked by hand.
TEST(DetailsRules, DueDateFollowsBillDateUnlessPicked) {
  BillDraft draft(false, DocumentKind::sale, 1);
  EXPECT_EQ(dueDateOf(draft, today, 30), "2026-04-09");  // 10 March + 30 days
  setBillDate(draft, "2026-03-20");
  EXPECT_EQ(dueDateOf(draft, today, 30), "2026-04-19");

  pickDueDate(draft, "2026-05-01");
  setBillDate(draft, "2026-04-01");
  EXPECT_EQ(dueDateOf(draft, today, 30), "2026-05-01");  // picked by hand: it stays

  // Choosing terms drops the hand-picked date; "No due date" leaves none,
  // whatever the business's own terms are.
  chooseTerms(draft, 7);
  EXPECT_FALSE(draft.dueDateByHand);
  EXPECT_EQ(dueDateOf(draft, today, 30), "2026-04-08");
  chooseTerms(draft, std::nullopt);
  EXPECT_EQ(termsInEffect(draft, 30), std::nullopt);
  EXPECT_EQ(dueDateOf(draft, today, 30), std::nullopt);

  // A due date not picked by hand (the terms' date kept) is dropped by a new bill date.
  BillDraft kept(false, DocumentKind::sale, 2);
  kept.dueDate = "2026-04-09";
  setBillDate(kept, "2026-03-31");
  EXPECT_EQ(dueDateOf(kept, today, 30), "2026-04-30");
}

// The entries of the terms drop-down: the business's own odd terms get an entry of their own.
TEST(DetailsRules, TermsEntries) {
  using Entries = std::vector<std::optional<int>>;
  const Entries fixed{0, 7, 15, 30, 45, 60, std::nullopt};
  EXPECT_EQ(termsEntries(30), fixed);
  EXPECT_EQ(termsEntries(std::nullopt), fixed);
  EXPECT_EQ(termsEntries(0), fixed);
  EXPECT_EQ(termsEntries(90), (Entries{0, 7, 15, 30, 45, 60, 90, std::nullopt}));
}

TEST(DetailsRules, DatesAndClamping) {
  struct Case {
    std::string date;
    int days;
    std::string expected;
  };
  for (const Case& c : {Case{"2026-03-10", 30, "2026-04-09"}, Case{"2024-02-28", 1, "2024-02-29"},
                        Case{"2025-12-31", 1, "2026-01-01"}, Case{"2026-04-15", 365, "2027-04-15"}}) {
    EXPECT_EQ(plusDays(c.date, c.days), c.expected) << c.date;
  }
  EXPECT_EQ(clampDay("2019-06-01", "2020-01-01", "2027-03-10"), "2020-01-01");  // an old edited bill
  EXPECT_EQ(clampDay("2026-05-01", "2020-01-01", "2026-03-10"), "2026-03-10");  // a date after today
  EXPECT_EQ(clampDay("2026-03-01", "2026-03-10", "2026-01-01"), "2026-03-10");  // a range ending before it starts
  EXPECT_EQ(clampDay("2026-03-01", "2020-01-01", "2026-03-10"), "2026-03-01");
}

// A quotation gets a valid-until date 15 days ahead once; one picked stays; other kinds get none.
TEST(DetailsRules, ValidUntil) {
  BillDraft quotation(false, DocumentKind::quotation, 1);
  settleValidUntil(quotation, today);
  EXPECT_EQ(quotation.validUntil, "2026-03-25");
  quotation.validUntil = "2026-06-01";
  settleValidUntil(quotation, "2026-04-01");
  EXPECT_EQ(quotation.validUntil, "2026-06-01");
  BillDraft order(false, DocumentKind::saleOrder, 1);
  settleValidUntil(order, today);
  EXPECT_EQ(order.validUntil, std::nullopt);
}

// The default salesman is worked out once, when the staff list is there, and
// a later "No salesman" is never replaced by it.
TEST(DetailsRules, SalesmanDefaultSetOnce) {
  BillDraft draft(false, DocumentKind::sale, 1);
  int asked = 0;
  const auto proposal = [&asked]() -> std::optional<std::string> {
    ++asked;
    return "staff-1";
  };
  EXPECT_EQ(salesmanOf(draft, false, proposal), std::nullopt);  // still loading
  EXPECT_FALSE(draft.salesmanChosen);
  EXPECT_EQ(salesmanOf(draft, true, proposal), "staff-1");
  EXPECT_EQ(salesmanOf(draft, true, proposal), "staff-1");
  EXPECT_EQ(asked, 1);
  chooseSalesman(draft, std::nullopt);
  EXPECT_EQ(salesmanOf(draft, true, proposal), std::nullopt);
  EXPECT_EQ(asked, 1);
}

// The firm follows the current firm until chosen; an edited bill keeps its own.
TEST(DetailsRules, FirmAndGodownSettling) {
  BillDraft draft(false, DocumentKind::sale, 1);
  EXPECT_EQ(firmOf(draft, "firm-a"), "firm-a");
  chooseFirm(draft, "firm-b");
  EXPECT_EQ(firmOf(draft, "firm-a"), "firm-b");

  BillDraft edited(false, DocumentKind::sale, 2);
  edited.editing = data::local::Invoice{};
  edited.firmId = "firm-a";
  edited.firmChosen = true;
  EXPECT_TRUE(firmLocked(edited));
  chooseFirm(edited, "firm-b");
  EXPECT_EQ(firmOf(edited, "firm-c"), "firm-a");

  // The counter godown is kept on the draft and followed while it changes;
  // the godown of an edited bill is settled and stays.
  EXPECT_EQ(godownOf(draft, "g1"), "g1");
  EXPECT_EQ(draft.godownId, "g1");
  EXPECT_EQ(godownOf(draft, std::nullopt), std::nullopt);
  edited.godownId = "g2";
  edited.godownChosen = true;
  EXPECT_EQ(godownOf(edited, "g1"), "g2");
}

// 2.5 % of 1,000.00 is 25.00; a flat 500.00 on 300.00 is 300.00; a typed amount wins, within the subtotal.
TEST(DetailsRules, ReferrerCommission) {
  const std::vector<Referrer> referrers{{"r1", "Ravi", "percent", 250}, {"r2", "Sunil", "amount", 50000}};
  struct Case {
    std::string label;
    std::string kind;
    std::optional<std::string> referrer;
    std::optional<std::int64_t> typed;
    std::int64_t subtotal;
    std::int64_t expected;
  };
  for (const Case& c : {
           Case{"percent", "sale", "r1", std::nullopt, 100000, 2500},
           Case{"flat, capped at the subtotal", "sale", "r2", std::nullopt, 30000, 30000},
           Case{"flat", "sale", "r2", std::nullopt, 90000, 50000},
           Case{"typed", "sale", "r1", 1234, 100000, 1234},
           Case{"typed above the subtotal", "sale", "r1", 200000, 100000, 100000},
           Case{"no referrer", "sale", std::nullopt, 1234, 100000, 0},
           Case{"no longer a referrer", "sale", "gone", std::nullopt, 100000, 0},
           Case{"not a sale", "quotation", "r1", std::nullopt, 100000, 0},
       }) {
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    draft.referrerId = c.referrer;
    draft.typedCommission = c.typed;
    EXPECT_EQ(commission(draft, c.subtotal, referrers), c.expected) << c.label;
  }
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.referrerId = "r1";
  draft.typedCommission = 999;
  chooseReferrer(draft, "r2");
  EXPECT_EQ(draft.typedCommission, std::nullopt);  // changing the referrer drops a typed commission
  EXPECT_EQ(commission(draft, 100000, referrers), 50000);
}

TEST(DetailsRules, FieldSuggestions) {
  const std::vector<std::string> earlier{"Gate 2", "gate", "Back Gate", "Front", "GATE 9", "Gate 3",
                                         "Gate 4", "Gate 5", "Gate 6", "Gate 7", "Gate 8"};
  // Containing the typed text in any case, not equal to it, at most 8.
  EXPECT_EQ(fieldSuggestions(earlier, " Gate "),
            (std::vector<std::string>{"Gate 2", "Back Gate", "GATE 9", "Gate 3", "Gate 4", "Gate 5", "Gate 6",
                                      "Gate 7"}));
  EXPECT_EQ(fieldSuggestions(earlier, "front"), std::vector<std::string>{});
  EXPECT_EQ(fieldSuggestions({"A", "B"}, ""), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace tamvio::features::billpage
