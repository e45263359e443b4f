/*
 * Checks the rules that settle whom a bill is saved on, when it falls due and which of its rows
 * need more attention before saving. The two larger tests run tables: each case fills a fresh
 * draft, which then goes through the rule functions and is compared field by field. The naming
 * rules are asked together about the same draft and the same amount owed, because their answers
 * must fit each other. Days are passed in as text, so no result depends on the clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/save_rules.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using testing::fillRow;

// Who must be named, and when a walk-in bill asks who owes it.
TEST(SaveRules, WhoMustBeNamedAndWhoOwes) {
  struct Case {
    const char* name;
    std::string kind;
    bool cash;
    std::function<void(BillDraft&)> fill;
    PartyNeeded needed;
    bool asks;       // who owes, for 12.34 owed
    bool fromName;   // the bill is saved on a party made or found from the name
  };
  const auto none = [](BillDraft&) {};
  // A walk-in sale is short when the paid box is blank or holds less than is owed. A short bill
  // asks who owes the rest, unless a name is typed; then the name decides the party and no
  // question is needed. On a purchase a typed name is enough in place of a chosen supplier, but
  // one of blanks alone counts as no name.
  const Case cases[] = {
      {"walk-in sale, paid box blank", "sale", true, none, PartyNeeded::none, true, false},
      {"walk-in sale paid in full", "sale", true, [](BillDraft& d) { d.paidText = "12.34"; }, PartyNeeded::none, false,
       false},
      {"walk-in sale paid less", "sale", true, [](BillDraft& d) { d.paidText = "10"; }, PartyNeeded::none, true, false},
      {"walk-in sale paid less with a name", "sale", true,
       [](BillDraft& d) {
         // Paid 1000 of 1234 paise, so 2.34 is still owed and must be put on somebody. The spaces
         // around the name do not matter.
         d.paidText = "10";
         d.nameText = " Meera ";
       },
       PartyNeeded::none, false, true},
      {"walk-in sale paid in full with a name keeps the cash customer", "sale", true,
       [](BillDraft& d) {
         d.paidText = "12.34";
         d.nameText = "Meera";
       },
       PartyNeeded::none, false, false},
      {"walk-in paid by UPI is never short", "sale", true, [](BillDraft& d) { d.payments.front()->mode = "upi"; },
       PartyNeeded::none, false, false},
      {"credit sale without a party", "sale", false, none, PartyNeeded::customer, false, false},
      {"credit sale with a party", "sale", false, [](BillDraft& d) { d.partyId = "p"; }, PartyNeeded::none, false,
       false},
      {"sale order without a party", "sale_order", false, none, PartyNeeded::customer, false, false},
      {"quotation on credit needs nobody", "quotation", false, none, PartyNeeded::none, false, false},
      {"delivery slip needs nobody", "delivery_challan", false, none, PartyNeeded::none, false, false},
      {"purchase without a supplier", "purchase", false, none, PartyNeeded::supplier, false, false},
      {"purchase with blank typed supplier", "purchase", false, [](BillDraft& d) { d.nameText = "  "; },
       PartyNeeded::supplier, false, false},
      {"purchase with a typed supplier", "purchase", false, [](BillDraft& d) { d.nameText = "Kumar Agencies"; },
       PartyNeeded::none, false, true},
      {"supplier order with a typed supplier", "purchase_order", false,
       [](BillDraft& d) { d.nameText = "Kumar Agencies"; }, PartyNeeded::none, false, true},
  };
  // The amount of 1234 paise must stay equal to the "12.34" typed in the cases paid in full, or
  // those would turn into short payments.
  for (const Case& c : cases) {
    BillDraft draft(c.cash, testing::kindCoded(c.kind), 1);
    c.fill(draft);
    EXPECT_EQ(partyNeeded(draft), c.needed) << c.name;
    EXPECT_EQ(asksWhoOwes(draft, 1234), c.asks) << c.name;
    EXPECT_EQ(partyFromName(draft, 1234), c.fromName) << c.name;
  }
}

// The paise are padded to two digits, so 1205 gives "12.05" and not "12.5", and amounts under a
// rupee keep a leading zero. The last value is too big for 32 bits.
TEST(SaveRules, PaidInFullIsWrittenAsRupeesAndTwoDigitPaise) {
  EXPECT_EQ(paidInFullText(1234), "12.34");
  EXPECT_EQ(paidInFullText(500), "5.00");
  EXPECT_EQ(paidInFullText(1205), "12.05");
  EXPECT_EQ(paidInFullText(7), "0.07");
  EXPECT_EQ(paidInFullText(12345678901), "123456789.01");
}

TEST(SaveRules, DueDateByTermsAndChoice) {
  struct Case {
    const char* name;
    std::string kind;
    bool cash;
    std::function<void(BillDraft&)> fill;
    std::optional<int> businessTerms;
    std::optional<std::string> expected;
  };
  const auto none = [](BillDraft&) {};
  const Case cases[] = {
      {"business terms from today", "sale", false, none, 30, "2026-05-15"},
      {"business terms from the bill date", "sale", false, [](BillDraft& d) { d.date = "2026-01-31"; }, 30,
       "2026-03-02"},
      {"no terms, no due date", "sale", false, none, std::nullopt, std::nullopt},
      {"no due date chosen", "sale", false,
       [](BillDraft& d) {
         // The flag tells "no due date was chosen" from "nothing was chosen yet". Without it the
         // empty days would fall back to the business's 30.
         d.termsChosen = true;
         d.paymentTermsDays.reset();
       },
       30, std::nullopt},
      {"terms chosen on the bill", "purchase", false,
       [](BillDraft& d) {
         d.termsChosen = true;
         // The bill's own 7 days win over the business's 30: 15 April becomes 22 April.
         d.paymentTermsDays = 7;
       },
       30, "2026-04-22"},
      {"a picked date wins", "sale", false, [](BillDraft& d) { d.dueDate = "2026-06-01"; }, 30, "2026-06-01"},
      {"a cash bill never falls due", "sale", true, none, 30, std::nullopt},
      {"a quotation never falls due", "quotation", false, none, 30, std::nullopt},
  };
  for (const Case& c : cases) {
    BillDraft draft(c.cash, testing::kindCoded(c.kind), 1);
    c.fill(draft);
    EXPECT_EQ(dueDateFor(draft, c.businessTerms, "2026-04-15"), c.expected) << c.name;
  }
}

// Only the rows marked H1 and X are reported; G and an item without a schedule are not. Names keep
// the row order, while the schedules form a set.
TEST(SaveRules, ScheduledRowsOnASaleOnly) {
  const auto medicine = [](const std::string& name, std::optional<std::string> schedule) {
    data::repositories::ItemStock stock;
    stock.item.id = name;
    stock.item.name = name;
    stock.item.drugSchedule = std::move(schedule);
    return stock;
  };
  BillDraft sale(true, DocumentKind::sale, 1);
  fillRow(sale, medicine("Syrup", "H1"), "", 1000, 100);
  fillRow(sale, medicine("Balm", std::nullopt), "", 1000, 100);
  fillRow(sale, medicine("Tablets", "X"), "", 1000, 100);
  fillRow(sale, medicine("Drops", "G"), "", 1000, 100);
  const ScheduledRows found = scheduledRows(sale);
  EXPECT_EQ(found.names, (std::vector<std::string>{"Syrup", "Tablets"}));
  EXPECT_EQ(found.schedules, (std::set<std::string>{"H1", "X"}));

  // The same medicine that is reported on a sale gives nothing on a quotation.
  BillDraft quote(false, DocumentKind::quotation, 1);
  fillRow(quote, medicine("Syrup", "H1"), "", 1000, 100);
  EXPECT_TRUE(scheduledRows(quote).names.empty());
}

TEST(SaveRules, EditMonthsAndAskedPrices) {
  // With no second date only the first one's month counts. A bill moved from March to April
  // touches both months.
  EXPECT_EQ(editMonths("2026-03-20", std::nullopt), (std::vector<std::string>{"2026-03"}));
  EXPECT_EQ(editMonths("2026-03-20", "2026-04-02"), (std::vector<std::string>{"2026-03", "2026-04"}));

  BillDraft purchase(false, DocumentKind::purchase, 1);
  // The references are compared by address at the end, so rows must stay where they are while more
  // are added.
  BillRow& first = fillRow(purchase, std::nullopt, "Jaggery", 1000, 100);
  // Differs from the first row only in case and spaces, and both are returned as rows of their
  // own, not merged.
  BillRow& second = fillRow(purchase, std::nullopt, " JAGGERY ", 1000, 100);
  fillRow(purchase, std::nullopt, "basmati rice", 1000, 100);
  // The row whose name is in the given set is left out of the result.
  const auto asked = rowsAskedPrice(purchase, {"basmati rice"});
  EXPECT_EQ(asked, (std::vector<BillRow*>{&first, &second}));
}

}  // namespace
}  // namespace tamvio::features::billpage
