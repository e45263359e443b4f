/*
 * Builds small bills in memory and checks the figures and labelled lines that BillFacts works out
 * from them for printing. A test adds lines to a Bill, sets invoice, summary, shop or
 * print-settings fields on it directly, and then calls facts(), so whatever a figure depends on
 * has to be set before that call. Plain facts() follows the regular print settings and facts(true)
 * the thermal ones. Amounts are in paise, quantities in thousandths of a unit and rates in
 * hundredths of a percent, so 500 is 5%. Many expectations are whole lists of label and amount,
 * which makes the order and the absence of a line part of the check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bill_facts_fixture.h"
#include "data/print/bill_facts.h"

namespace tamvio::data::print {
namespace {

using testing::Bill;
using testing::chargeLine;
using testing::goodsLine;
using testing::withDetails;

// A bill of one chair for 1000.00 at a shop without GST, paid so much.
Bill chairBill(const char* kind, const char* status, std::int64_t paidPaise) {
  Bill bill(kind, "none");
  // 1000 thousandths is one chair, at 100000 paise. The paid amounts in the tables below are set
  // against this total, so another price here changes the balances they expect.
  bill.add(goodsLine("Chair", 1000, 100000));
  bill.inv().status = status;
  bill.detail.summary.paidPaise = paidPaise;
  return bill;
}

TEST(BillFactsTotals, ChargesAndTheAmountsBeforeTheTotal) {
  Bill bill("sale", "regular");
  bill.inv().placeOfSupply = "07";
  bill.add(goodsLine("Rice", 2000, 5000, 500, "1006"))
      .add(chargeLine("Packing", 500, 0, R"({"charge":true,"charge_pct":500})"))
      .add(chargeLine("Packing", 250, 0, R"({"charge":true,"charge_pct":250})"))
      .add(chargeLine("Handling", 1, 0, R"({"charge":true,"charge_pct":1})"))
      .add(chargeLine("Delivery", 4000, 1800));
  bill.inv().roundOffPaise = -40;
  const BillFacts facts = bill.facts();
  // A charge_pct in the line's details goes into the label without trailing zeros: 500 reads 5%,
  // 250 reads 2.5% and 1 reads 0.01%. Delivery has none and keeps its bare name. The two Packing
  // charges stay separate lines.
  const LabelledAmounts charges{
      {"Packing (5%)", 500}, {"Packing (2.5%)", 250}, {"Handling (0.01%)", 1}, {"Delivery", 4000}};
  EXPECT_EQ(facts.charges(), charges);
  LabelledAmounts totals = charges;
  // Taxable value: two units of rice at 5000 make 10000, plus charges of 500, 250, 1 and 4000,
  // gives 14751. Tax is 500 on the rice and 720 on the delivery, and half of that 1220 is the 610
  // of each state and central line.
  totals.insert(totals.end(), {{"Taxable value", 14751}, {"CGST", 610}, {"SGST", 610}, {"Round off", -40}});
  EXPECT_EQ(facts.totals(), totals);
  EXPECT_EQ(facts.goods().size(), 1u);

  // A union territory's state tax; no round off line for 0; no "Taxable
  // value" for a shop that is not a GST shop, which still shows its taxes.
  bill.inv().placeOfSupply = "04";
  bill.inv().roundOffPaise = 0;
  bill.detail.shop.gstMode = "composition";
  EXPECT_EQ(bill.facts().stateTax(), "UTGST");
  totals = charges;
  // The amounts are the same 610 as before: the new place of supply renames the state half, and
  // the tax stored on the lines stays as it was.
  totals.insert(totals.end(), {{"CGST", 610}, {"UTGST", 610}});
  EXPECT_EQ(bill.facts().totals(), totals);

  Bill interstate("sale", "regular");
  auto line = goodsLine("TV", 1000, 2000000, 1800, "8528");
  // Moves the whole tax into IGST, 180000 + 180000 = 360000. The sum has to be taken before the
  // next line zeroes both halves.
  line.igstPaise = line.cgstPaise + line.sgstPaise;
  line.cgstPaise = line.sgstPaise = 0;
  interstate.add(line);
  EXPECT_EQ(interstate.facts().totals(), (LabelledAmounts{{"Taxable value", 2000000}, {"IGST", 360000}}));
}

TEST(BillFactsTotals, TaxSummaryGroupsByCodeAndRateWithCharges) {
  Bill bill("sale", "regular");
  bill.add(goodsLine("Rice", 1000, 10000, 500, "1006"))
      .add(goodsLine("Soap", 1000, 20000, 1800, "3401"))
      .add(goodsLine("Basmati", 1000, 30000, 500, "1006"))
      .add(goodsLine("Rice gift pack", 1000, 40000, 1200, "1006"))
      .add(goodsLine("Loose salt", 1000, 5000, 0, "2501"))
      .add(goodsLine("Unlabelled", 1000, 10000, 1800))
      .add(chargeLine("Delivery", 10000, 1800));
  // Rows are keyed by code and rate together and stand in the order their first line was added.
  // Code 1006 at 5% gathers 10000 and 30000 into 40000, taxed 1000 + 1000, while the gift pack at
  // 12% gets a row of its own under the same code. The salt, at rate 0, gives no row.
  const std::vector<TaxRow> expected{
      {"1006", 500, 40000, 1000, 1000, 0},
      {"3401", 1800, 20000, 1800, 1800, 0},
      {"1006", 1200, 40000, 2400, 2400, 0},
      {"", 1800, 20000, 1800, 1800, 0},  // the unlabelled line and the delivery charge
  };
  EXPECT_EQ(bill.facts().taxSummary(), expected);
  EXPECT_EQ(bill.facts().taxSummary()[0].tax(), 2000);
  // 2000 + 3600 + 4800 + 3600 over the four rows, so the tax on the delivery charge is included.
  EXPECT_EQ(bill.facts().lineTax(), 14000);
}

TEST(BillFactsTotals, WordsOfTheTotalInCroreAndLakh) {
  struct Row {
    std::int64_t total;
    const char* words;
  };
  // 123450 paise is 1234 rupees and 50 paise. Zero paise are left out of the words, but zero
  // rupees are spoken. The third total is 100000 crore rupees, so the number of crore is itself
  // counted in lakh.
  const std::vector<Row> rows{
      {123450, "Rupees One Thousand Two Hundred Thirty Four and Fifty Paise Only"},
      {1234567890, "Rupees One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight and Ninety "
                   "Paise Only"},
      {100000000000000, "Rupees One Lakh Crore Only"},
      {45, "Rupees Zero and Forty Five Paise Only"},
  };
  for (const Row& row : rows) {
    Bill bill;
    bill.inv().totalPaise = row.total;
    EXPECT_EQ(bill.facts().words(), row.words) << row.total;
  }
}

TEST(BillFactsTotals, SavingAgainstMrp) {
  Bill bill("sale", "none");
  // The line sold above its MRP counts against the saving: (5000 - 4975) x 2 - 20 = 30. A line
  // without an MRP adds nothing, and neither does a charge, even with an MRP in its details.
  bill.add(withDetails(goodsLine("Above", 1000, 10020), R"({"mrp_paise":10000})"))
      .add(withDetails(goodsLine("Below", 2000, 4975), R"({"mrp_paise":5000})"))
      .add(goodsLine("No MRP", 1000, 100))
      .add(chargeLine("Delivery", 100, 0, R"({"charge":true,"mrp_paise":100000})"));
  // Hides the balance of this unpaid bill, so that the saving is the one line left to compare.
  bill.columns(R"({"regular":{"show":{"balance":false}}})");
  EXPECT_EQ(bill.facts().youSaved(), 30);
  EXPECT_EQ(bill.facts().afterTotal(), (LabelledAmounts{{"You saved", 30}}));
  bill.columns(R"({"thermal":{"design":"compact","show":{"balance":false}}})");
  EXPECT_TRUE(bill.facts(true).afterTotal().empty());

  Bill above("sale", "none");
  above.add(withDetails(goodsLine("Above", 1000, 10020), R"({"mrp_paise":10000})"));
  // The sum here is -20, and a negative saving is reported as 0.
  EXPECT_EQ(above.facts().youSaved(), 0);
}

TEST(BillFactsTotals, AmountsAfterTheTotal) {
  struct Row {
    const char* label;
    const char* kind;
    const char* status;
    std::int64_t paid;
    LabelledAmounts after;
  };
  // A zero amount gets no line: the unpaid sale shows no "Received" and the purchase paid in full
  // no "Balance". Cancelled bills, quotations and orders show neither, even where money was paid.
  const std::vector<Row> rows{
      {"sale part paid", "sale", "final", 40000, {{"Received", 40000}, {"Balance", 60000}}},
      {"purchase paid in full", "purchase", "final", 100000, {{"Paid", 100000}}},
      {"unpaid sale", "sale", "final", 0, {{"Balance", 100000}}},
      {"cancelled sale", "sale", "cancelled", 40000, {}},
      {"quotation", "quotation", "final", 0, {}},
      {"sale order with an advance", "sale_order", "final", 20000, {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(chairBill(row.kind, row.status, row.paid).facts().afterTotal(), row.after) << row.label;

  Bill loyal("sale", "none");
  loyal.add(goodsLine("Chair", 1000, 100000));
  loyal.detail.summary.paidPaise = 100000;
  // No point value is set at first, and 25 points then count 100 paise each, 2500 in all. With 50
  // paise a point further down, the same points give 1250.
  loyal.inv().pointsRedeemed = 25;
  loyal.columns(R"({"regular":{"show":{"received":false}}})");
  EXPECT_EQ(loyal.facts().afterTotal(), (LabelledAmounts{{"Points used (25)", 2500}}));
  loyal.detail.shop.loyaltySettings = R"({"point_value_paise":50})";
  EXPECT_EQ(loyal.facts().afterTotal(), (LabelledAmounts{{"Points used (25)", 1250}}));
}

TEST(BillFactsTotals, PartyBalanceLabelsForCustomersAndSuppliers) {
  struct Row {
    const char* kind;
    std::int64_t balance;  // debit minus credit in the party's ledger
    LabelledAmount line;
  };
  // The amount is printed without its sign, and the label carries the direction instead. Zero
  // takes the "due" label on both sides, and a debit note is labelled as a supplier's document.
  const std::vector<Row> rows{
      {"sale", 25000, {"Total due from customer", 25000}},
      {"sale", 0, {"Total due from customer", 0}},
      {"sale", -25000, {"Advance with us", 25000}},
      {"quotation", -100, {"Advance with us", 100}},
      // We owe a supplier in credit; one in debit holds our advance.
      {"purchase", -25000, {"Total due to supplier", 25000}},
      {"purchase", 0, {"Total due to supplier", 0}},
      {"purchase_order", 25000, {"Advance to supplier", 25000}},
      {"debit_note", -700, {"Total due to supplier", 700}},
  };
  for (const Row& row : rows) {
    Bill bill(row.kind, "none");
    local::Party party;
    party.id = "party-1";
    party.name = "Gupta";
    bill.detail.party = party;
    bill.detail.partyBalancePaise = row.balance;
    bill.columns(R"({"regular":{"show":{"party_balance":true,"balance":false}}})");
    EXPECT_EQ(bill.facts().afterTotal(), LabelledAmounts{row.line}) << row.kind << " " << row.balance;
  }
  // Off by default; nothing without a party.
  Bill bill("sale", "none");
  bill.detail.partyBalancePaise = 100;
  bill.columns(R"({"regular":{"show":{"party_balance":true}}})");
  EXPECT_TRUE(bill.facts().afterTotal().empty());
}

TEST(BillFactsTotals, SumsOfTheGoodsLines) {
  Bill bill("sale", "none");
  auto rice = goodsLine("Rice", 2500, 4000);
  rice.discountPaise = 700;
  auto boxes = withDetails(goodsLine("Soap box", 2000, 48000), R"({"shown_per":12,"shown_unit":"pcs"})");
  auto charge = chargeLine("Delivery", 5000);
  // Set so that a sum which wrongly took in charges would give 800 instead of 700.
  charge.discountPaise = 100;
  bill.add(rice).add(boxes).add(charge);
  const BillFacts facts = bill.facts();
  EXPECT_EQ(facts.totalDiscount(), 700);
  EXPECT_EQ(facts.totalQtyMilli(), 4500);  // boxes in boxes, not in the pieces shown
}

// A roll receipt lists each goods line at its amount, then these lines, the
// round off and the total. Whatever the shop and the design, the charges
// must be among them, or the receipt does not add up to its total.
TEST(BillFactsRollTotals, ReceiptsAlwaysPrintTheChargeLines) {
  struct Row {
    const char* label;
    const char* gstMode;
    const char* printSettings;
    LabelledAmounts lines;
  };
  // The detailed design of a GST shop leaves CGST and SGST out of these lines. Without it they are
  // listed: 500 on the rice plus 270 on the delivery is 770 each.
  const std::vector<Row> rows{
      {"GST shop with the tax summary", "regular", R"({"thermal":{"design":"detailed"}})",
       {{"Packing (5%)", 1000}, {"Delivery", 3000}}},
      {"GST shop without it", "regular", "",
       {{"Packing (5%)", 1000}, {"Delivery", 3000}, {"CGST", 770}, {"SGST", 770}}},
      {"shop without GST", "none", R"({"thermal":{"design":"detailed"}})", {{"Packing (5%)", 1000}, {"Delivery", 3000}}},
  };
  for (const Row& row : rows) {
    Bill bill("sale", row.gstMode);
    bill.columns(row.printSettings);
    bill.add(goodsLine("Rice", 2000, 10000, 500, "1006"))
        .add(chargeLine("Packing", 1000, 0, R"({"charge":true,"charge_pct":500})"))
        .add(chargeLine("Delivery", 3000, 1800));
    EXPECT_EQ(bill.facts(true).rollTotals(), row.lines) << row.label;
  }
}

TEST(BillFactsReceivable, DistributorBillsOweNothingOnceCancelled) {
  struct Row {
    const char* label;
    const char* kind;
    const char* status;
    std::int64_t paid;
    std::optional<LabelledAmount> receivable;
  };
  // A cancelled bill gives no value at all, which differs from an amount of 0. Quotations and
  // orders give their whole total, although they print no balance after it.
  const std::vector<Row> rows{
      {"sale part paid", "sale", "final", 30000, LabelledAmount{"Receivable", 70000}},
      {"purchase unpaid", "purchase", "final", 0, LabelledAmount{"Payable", 100000}},
      {"cancelled sale", "sale", "cancelled", 0, std::nullopt},
      {"cancelled purchase", "purchase", "cancelled", 0, std::nullopt},
      {"quotation: its total", "quotation", "final", 0, LabelledAmount{"Receivable", 100000}},
      {"purchase order: its total", "purchase_order", "final", 0, LabelledAmount{"Payable", 100000}},
  };
  for (const Row& row : rows) {
    const BillFacts facts = chairBill(row.kind, row.status, row.paid).facts();
    EXPECT_EQ(facts.receivable(), row.receivable) << row.label;
    // One side is made a std::string so that the text is compared and not two pointers.
    EXPECT_EQ(facts.cancelled(), std::string(row.status) == "cancelled") << row.label;
  }
}

}  // namespace
}  // namespace tamvio::data::print
