/*
 * Checks the rules behind the totals part of a bill: which charges, tax rates and GST parts apply,
 * and what typed discount, cash and points boxes mean. The charge tests call the same update
 * repeatedly on one draft while the set-up changes, so each step depends on the state left by the
 * one before. The others are mostly tables of typed text or settings against the expected result.
 * Money is in paise and rates are in hundredths of a percent throughout.
 */
#include "features/bill/rules/bill_totals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/bill/rules/bill_draft.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using domain::billing::AdditionalCharge;
using domain::billing::AdditionalCharges;

data::local::TaxRate taxRate(std::string id, std::int64_t rateBp, bool active) {
  data::local::TaxRate row;
  row.id = std::move(id);
  // The id has been moved into the row, so the label is copied from there.
  row.label = row.id;
  row.rateBp = rateBp;
  row.isActive = active;
  return row;
}

// A charge counts as taxed exactly when a rate id is given.
AdditionalCharge charge(std::string name, bool on, bool percent, std::optional<std::string> taxRateId = {}) {
  AdditionalCharge made;
  made.name = std::move(name);
  made.on = on;
  made.percent = percent;
  made.taxed = taxRateId.has_value();
  made.taxRateId = std::move(taxRateId);
  made.sac = "9997";
  return made;
}

// Writes each charge as name@slot, so one comparison checks order, trimmed names and places
// together.
std::vector<std::string> names(const BillDraft& draft) {
  std::vector<std::string> shown;
  for (const auto& entry : draft.charges) shown.push_back(entry->name + "@" + std::to_string(entry->slot));
  return shown;
}

// The draft follows the set-up: active, named charges in order, keyed by their
// place; typed values survive; a kind change clears; gone charges are handed back.
TEST(BillCharges, FollowTheSetUp) {
  const std::vector<data::local::TaxRate> rates{taxRate("r18", 1800, true), taxRate("old12", 1200, false)};
  // The last two entries must be skipped, one for being switched off and one for having a blank
  // name.
  AdditionalCharges setup{true, {charge(" Making ", true, true, "old12"), charge("Packing", true, false, "r18"),
                                 charge("Adjustment", false, false), charge("  ", true, false)}};
  BillDraft draft(true, DocumentKind::sale, 1);
  EXPECT_TRUE(keepChargesInStep(draft, setup, rates).empty());
  // The slot is the charge's index in the set-up list, not in the draft, so it stays the same when
  // charges around it come and go.
  EXPECT_EQ(names(draft), (std::vector<std::string>{"Making@0", "Packing@1"}));
  EXPECT_EQ(draft.charges[0]->taxRateBp, 1200);  // a rate switched off still prices a charge that names it
  EXPECT_EQ(draft.charges[1]->taxRateBp, 1800);
  EXPECT_EQ(draft.charges[1]->sac, "9997");

  draft.charges[0]->value = 250;
  draft.charges[0]->valueText = "2.5";
  draft.charges[1]->value = 5000;
  draft.charges[1]->valueText = "50";
  // Kept to check by address that later updates move or keep these very objects instead of
  // building new ones.
  const DraftCharge* making = draft.charges[0].get();
  const DraftCharge* packing = draft.charges[1].get();

  // Packing turns into a percent, Making is switched off, Adjustment on, and the rate of Packing goes.
  setup.list[0].on = false;
  setup.list[1].percent = true;
  setup.list[1].taxRateId = "missing";
  setup.list[2].on = true;
  // Removed charges are returned with their ownership, so the caller decides when they are
  // destroyed; holding them here keeps the old address valid for the comparison.
  auto gone = keepChargesInStep(draft, setup, rates);
  ASSERT_EQ(gone.size(), 1U);
  EXPECT_EQ(gone.front().get(), making);
  EXPECT_EQ(names(draft), (std::vector<std::string>{"Packing@1", "Adjustment@2"}));
  EXPECT_EQ(draft.charges[0].get(), packing);  // the same entry: its widgets stay bound
  // The kind changed from flat to percent. Left alone, the 5000 that meant 50.00 would now be read
  // as 50 %.
  EXPECT_EQ(draft.charges[0]->value, 0);
  EXPECT_EQ(draft.charges[0]->valueText, "");
  // A rate id that is not in the list gives a rate of 0, not the earlier 18 %.
  EXPECT_EQ(draft.charges[0]->taxRateBp, 0);

  // Same kind again: the typed value stays.
  draft.charges[1]->value = 700;
  draft.charges[1]->valueText = "7";
  EXPECT_TRUE(keepChargesInStep(draft, setup, rates).empty());
  EXPECT_EQ(draft.charges[1]->valueText, "7");

  // Without a business record nothing changes; with the charges off, all go.
  EXPECT_TRUE(keepChargesInStep(draft, std::nullopt, rates).empty());
  EXPECT_EQ(draft.charges.size(), 2U);
  // The main switch overrides the entries' own, two of which are still on.
  setup.on = false;
  EXPECT_EQ(keepChargesInStep(draft, setup, rates).size(), 2U);
  EXPECT_TRUE(draft.charges.empty());
}

TEST(BillCharges, NoneOnTheSupplierSide) {
  const AdditionalCharges setup{true, {charge("Packing", true, false)}};
  for (const char* kind : {"purchase", "purchase_order"}) {
    BillDraft draft(false, testing::kindCoded(kind), 1);
    // The draft is given a charge beforehand, so the update must remove it and hand it back, not
    // merely add none.
    draft.charges.push_back(std::make_unique<DraftCharge>());
    EXPECT_EQ(keepChargesInStep(draft, setup, {}).size(), 1U) << kind;
    EXPECT_TRUE(draft.charges.empty()) << kind;
  }
}

// The GST parts show for a regular firm, and on the supplier side whatever the firm.
TEST(BillTotals, GstAppliesByFirmAndSide) {
  using domain::tax::GstMode;
  struct Case {
    const char* kind;
    GstMode mode;
    bool shows;
  };
  // For a sale only the regular mode shows GST. Both supplier-side kinds show it even under modes
  // that hide it for a sale.
  for (const Case& c : {Case{"sale", GstMode::regular, true}, Case{"sale", GstMode::none, false},
                        Case{"sale", GstMode::composition, false}, Case{"quotation", GstMode::none, false},
                        Case{"purchase", GstMode::none, true}, Case{"purchase_order", GstMode::composition, true}}) {
    EXPECT_EQ(gstApplies(BillDraft(false, testing::kindCoded(c.kind), 1), c.mode), c.shows) << c.kind;
  }
}

TEST(BillTotals, ShippingRatesAreDistinctActiveAndAboveZero) {
  const std::vector<data::local::TaxRate> rates{taxRate("a", 1800, true), taxRate("b", 500, true),
                                                taxRate("c", 1800, true), taxRate("d", 1200, false),
                                                taxRate("e", 0, true), taxRate("f", 250, true)};
  // The rates come back in rising order. 1800 occurs twice but is listed once, 1200 is inactive
  // and 0 is left out.
  EXPECT_EQ(shippingRates(rates), (std::vector<std::int64_t>{250, 500, 1800}));
  EXPECT_EQ(percentText(1800), "18%");
  EXPECT_EQ(percentText(250), "2.5%");
}

// What a typed bill discount box means.
TEST(BillTotals, BillDiscountOfATypedBox) {
  using domain::billing::LineDiscount;
  struct Case {
    const char* text;
    bool percent;
    std::optional<LineDiscount> expected;
  };
  // The same text is scaled by the chosen kind: 2.5 as a percent is 250, and 1,250.50 as an amount
  // is 125050 paise with the comma ignored. Only percents are capped here, since a flat amount is
  // cut to the goods later, when the draft's lines are worked out. Zero and unreadable text both
  // mean no discount.
  for (const Case& c : {Case{"", true, std::nullopt}, Case{"0", true, std::nullopt}, Case{"0", false, std::nullopt},
                        Case{"abc", false, std::nullopt}, Case{"2.5", true, LineDiscount{true, 250}},
                        Case{"150", true, LineDiscount{true, 10000}},  // above 100 % counts as 100 %
                        Case{"1,250.50", false, LineDiscount{false, 125050}},
                        Case{"99999", false, LineDiscount{false, 9999900}}}) {
    EXPECT_EQ(billDiscountOf(c.text, c.percent), c.expected) << c.text << " " << c.percent;
  }
}

// Pending and change are taken from what the customer owes (the total less
// any TDS), the same amount that paid now and the saved payment use.
TEST(BillTotals, CashLinesFollowTheAmountOwed) {
  struct Case {
    const char* paid;
    std::string mode;
    int rows;
    bool cash;
    bool editing;
    // No value means that there is nothing to show, which is kept distinct from an amount of 0.
    std::optional<std::int64_t> pending;
    std::optional<std::int64_t> change;
  };
  const std::int64_t owed = 100000 - 1000;  // a total of 1,000.00 less TDS of 10.00
  // With 99000 owed, 500 typed leaves 49000 pending and 1000 typed gives 1000 paise of change.
  // Paying exactly 990 gives neither. Both are shown only for a cash bill with a single payment
  // row in cash mode.
  for (const Case& c : {
           Case{"", "cash", 1, true, false, owed, std::nullopt},
           Case{"500", "cash", 1, true, false, owed - 50000, std::nullopt},
           Case{"990", "cash", 1, true, false, std::nullopt, std::nullopt},  // exactly what is owed
           Case{"1000", "cash", 1, true, false, std::nullopt, 1000},         // the TDS is not change
           Case{"", "cash", 1, true, true, std::nullopt, std::nullopt},      // an edited bill's blank box
           Case{"", "upi", 1, true, false, std::nullopt, std::nullopt},
           Case{"2000", "cash", 2, true, false, std::nullopt, std::nullopt},
           Case{"2000", "cash", 1, false, false, std::nullopt, std::nullopt},
       }) {
    BillDraft draft(c.cash, DocumentKind::sale, 1);
    draft.payments.front()->mode = c.mode;
    if (c.rows == 2) draft.payments.push_back(std::make_unique<BillPayment>());
    // Even an empty invoice marks the draft as an edit, which is enough to stop a blank box from
    // reading as unpaid.
    if (c.editing) draft.editing = data::local::Invoice{};
    draft.paidText = c.paid;
    EXPECT_EQ(pendingCash(draft, owed), c.pending) << c.paid << " " << c.mode << " " << c.rows;
    EXPECT_EQ(changeToGive(draft, owed), c.change) << c.paid << " " << c.mode << " " << c.rows;
  }
}

TEST(BillPoints, OfferedAndTypedWithinTheMinimumAndWhatIsLeft) {
  domain::loyalty::LoyaltySettings settings;
  settings.minPoints = 50;
  EXPECT_EQ(pointsLeft({0, 140, 100}), 40);
  // The difference would be 20 below zero, so it is raised to 0.
  EXPECT_EQ(pointsLeft({0, 10, 30}), 0);
  EXPECT_FALSE(canUsePoints(40, settings));
  // The minimum itself is enough.
  EXPECT_TRUE(canUsePoints(50, settings));
  settings.minPoints = 0;
  // With a minimum of 0 a plain comparison would allow zero points, so having none is ruled out
  // separately.
  EXPECT_FALSE(canUsePoints(0, settings));
  settings.minPoints = 50;
  struct Case {
    const char* text;
    std::optional<std::int64_t> points;
  };
  // Both ends of the range, 50 and 120, are accepted, and surrounding spaces are ignored. The text
  // must be a whole number to its last character, and one too long for 64 bits is refused, not
  // wrapped round.
  for (const Case& c : {Case{" 60 ", 60}, Case{"120", 120}, Case{"50", 50}, Case{"0", std::nullopt},
                        Case{"121", std::nullopt}, Case{"49", std::nullopt}, Case{"-60", std::nullopt},
                        Case{"6o", std::nullopt}, Case{"60.5", std::nullopt}, Case{"", std::nullopt},
                        Case{"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(pointsToUse(c.text, 120, settings), c.points) << c.text;
  }
}

TEST(BillPayments, NewRowsAreUpiThenBank) {
  BillDraft draft(true, DocumentKind::sale, 1);
  EXPECT_EQ(nextPaymentMode(draft), "upi");
  draft.payments.push_back(std::make_unique<BillPayment>(BillPayment{"upi", {}, {}}));
  EXPECT_EQ(nextPaymentMode(draft), "bank");
  // The same number of rows now leaves UPI free again, so the choice depends on the modes in use
  // and not on how many rows there are.
  draft.payments.back()->mode = "bank";
  EXPECT_EQ(nextPaymentMode(draft), "upi");
}

}  // namespace
}  // namespace tamvio::features::billpage
