/*
 * Checks how a draft bill turns into the lines and payment parts that get saved. A draft is filled
 * row by row, given a bill discount, points, shipping or charges, and then asked for its lines,
 * which come back with discounts shared out and charges appended. Rows are held by pointer, so the
 * tests keep references to a row while more rows are added. The later tests cover refusal of
 * oversized amounts, the split of money over payment rows, and which rows count as filled or
 * typed.
 */
#include "features/bill/rules/bill_draft.h"

#include <gtest/gtest.h>

#include "domain/tax/tax_calculator.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using data::repositories::BillLine;
using data::repositories::ItemStock;
using domain::billing::LineDiscount;

// The name here differs from what the row test types, so that test can tell whether the product or
// the typed text wins.
ItemStock soap() {
  ItemStock stock;
  stock.item.id = "item-soap";
  stock.item.name = "Bath soap";
  stock.item.unit = "pcs";
  stock.item.hsnSac = "3401";
  stock.rateBp = 1800;
  return stock;
}

// A typed row on the draft's last row.
BillRow& addRow(BillDraft& draft, std::string name, std::int64_t qtyMilli, std::int64_t pricePaise,
                std::optional<LineDiscount> discount = {}, std::int64_t rateBp = 0) {
  // No product is passed, which makes this a typed row. The tax rate goes before the discount
  // here, the reverse of this helper's own parameter order.
  return testing::fillRow(draft, std::nullopt, std::move(name), qtyMilli, pricePaise, rateBp, discount);
}

// Comparing the whole vector checks the number of lines as well as each line's discount.
std::vector<std::int64_t> discountsOf(const std::vector<BillLine>& lines) {
  std::vector<std::int64_t> discounts;
  for (const BillLine& line : lines) discounts.push_back(line.discountPaise);
  return discounts;
}

std::vector<std::string> namesOf(const std::vector<BillLine>& lines) {
  std::vector<std::string> names;
  for (const BillLine& line : lines) names.push_back(line.name);
  return names;
}

// The bill discount and the points value are added, cut to what the goods still cost after their
// own discounts, and shared in proportion to those remaining amounts.
TEST(DraftLines, ShareTheBillDiscountAndPointsCappedAtTheGoods) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::int64_t, std::optional<LineDiscount>>> rows;  // price of one unit, own discount
    std::optional<LineDiscount> bill;
    std::int64_t pointsPaise;
    // Expected discount per line in paise, a row's own discount and its share added together.
    std::vector<std::int64_t> discounts;
  };
  // Worked shares: with 200 off its own 1000 a row has 800 left, so a bill discount of 180 over
  // 1800 gives it 80 and the other row 100. A row discounted by 100 % has nothing left, so of the
  // 900 asked only 500 can be given, all on the second row.
  const Case cases[] = {
      {"10 % over 333 and 667: 33 and 67", {{333, {}}, {667, {}}}, LineDiscount{true, 1000}, 0, {33, 67}},
      {"flat above the goods is cut to them", {{333, {}}, {667, {}}}, LineDiscount{false, 5000}, 0, {333, 667}},
      {"points add to the bill discount", {{400, {}}, {600, {}}}, LineDiscount{false, 100}, 100, {80, 120}},
      {"points alone", {{1000, {}}}, std::nullopt, 250, {250}},
      {"a row's own discount, then its share of the rest",
       {{1000, LineDiscount{false, 200}}, {1000, {}}},
       LineDiscount{false, 180},
       0,
       {200 + 80, 100}},
      {"an own discount of the whole row takes no share",
       {{500, LineDiscount{true, 10000}}, {500, {}}},
       LineDiscount{false, 900},
       0,
       {500, 500}},
  };
  for (const Case& c : cases) {
    BillDraft draft(true, DocumentKind::sale, 1);
    // A quantity of 1000 thousandths is one unit, so the price is also the row's amount.
    for (const auto& [price, own] : c.rows) addRow(draft, "Loose item", 1000, price, own);
    draft.billDiscount = c.bill;
    draft.pointsValuePaise = c.pointsPaise;
    EXPECT_EQ(discountsOf(draft.lines("Shipping / packing")), c.discounts) << c.what;
  }
}

TEST(DraftLines, ShippingAndChargesFollowTheRowsEvenWithoutThem) {
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.rows.back()->typedName = "   ";  // only blanks: not a row of the bill
  draft.shippingPaise = 5000;
  draft.shippingTaxRateBp = 1800;
  auto flat = std::make_unique<DraftCharge>();
  flat->name = "Packing";
  flat->sac = "998540";
  // A flat charge holds paise, so this is 25.00; a percent charge holds hundredths of a percent in
  // the same field.
  flat->value = 2500;
  draft.charges.push_back(std::move(flat));
  auto making = std::make_unique<DraftCharge>();
  making->name = "Making charges";
  making->percent = true;
  making->value = 1000;  // nothing to take 10 % of
  draft.charges.push_back(std::move(making));

  const std::vector<BillLine> lines = draft.lines("Shipping / packing");
  // The percent charge has no goods to be taken of and comes to nothing, so it gives no line,
  // while the flat one stays.
  ASSERT_EQ(namesOf(lines), (std::vector<std::string>{"Shipping / packing", "Packing"}));
  EXPECT_EQ(lines[0].unitPricePaise, 5000);
  EXPECT_EQ(lines[0].taxRateBp, 1800);
  // Shipping is always priced without tax here, even though goods rows on an undecided sale count
  // as priced with tax.
  EXPECT_FALSE(lines[0].priceIncludesTax);
  // This mark is what lets a saved line be told apart from goods when a bill is filled back into a
  // draft.
  EXPECT_EQ(lines[0].details, (core::JsonObject{{"charge", true}}));
  EXPECT_EQ(lines[0].hsnSac, std::nullopt);
  EXPECT_EQ(lines[1].unitPricePaise, 2500);
  EXPECT_EQ(lines[1].hsnSac, "998540");

  // With goods, the percent charge is taken of them after the bill discount, tax taken out.
  addRow(draft, "Cement bag", 2000, 11800, std::nullopt, 1800);  // 236.00 with tax
  draft.billDiscount = LineDiscount{false, 3600};                  // 200.00 with tax left: 169.49 before tax
  const std::vector<BillLine> withGoods = draft.lines("Shipping / packing");
  // Goods come first, then shipping, then the charges in their own order, although shipping and
  // charges were set before the goods row was.
  ASSERT_EQ(namesOf(withGoods), (std::vector<std::string>{"Cement bag", "Shipping / packing", "Packing",
                                                          "Making charges"}));
  // 10 % of 16949 paise is 1694.9, rounded to 1695.
  EXPECT_EQ(withGoods[3].unitPricePaise, 1695);
  // The percentage is saved beside the worked-out amount, so that reopening the bill can restore a
  // percent charge and not a flat one.
  EXPECT_EQ(withGoods[3].details, (core::JsonObject{{"charge", true}, {"charge_pct", 1000}}));
}

// Where a row has a product, the product's name, unit and HSN code go on the line; a typed row
// supplies its own.
TEST(DraftLines, CarryEachRowAsTheRepositoryTakesIt) {
  BillDraft sale(true, DocumentKind::sale, 1);
  BillRow& product = *sale.rows.back();
  product.item = soap();
  product.typedName = "soap typed differently";
  product.qtyMilli = 250;
  product.pricePaise = 4000;
  product.taxRateBp = 1800;
  product.shownUnit = "g";
  product.shownPer = 1000;
  product.details = core::JsonObject{{"mrp_paise", 4500}};
  product.serials = {"S1"};
  product.batchId = "batch-1";
  // The first row is now taken, so a fresh empty one is needed for the next helper call to fill.
  sale.keepEmptyRow();
  BillRow& typedRow = addRow(sale, "  Gift wrap  ", 1000, 2000);
  typedRow.hsnSac = "4823";

  // The map gives a typed row the id of a product just created for it, keyed by the row's address,
  // so the row must still be the same object.
  const std::vector<BillLine> lines = sale.lines("Shipping / packing", {{&typedRow, "item-made-now"}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "Bath soap");
  EXPECT_EQ(lines[0].itemId, "item-soap");
  EXPECT_EQ(lines[0].unit, "pcs");
  EXPECT_EQ(lines[0].hsnSac, "3401");
  EXPECT_TRUE(lines[0].priceIncludesTax);  // undecided on the customer side: with tax
  // The unit the quantity was shown in is merged into the row's own details and does not replace
  // them.
  EXPECT_EQ(lines[0].details, (core::JsonObject{{"mrp_paise", 4500}, {"shown_unit", "g"}, {"shown_per", 1000}}));
  EXPECT_EQ(lines[0].serials, std::vector<std::string>{"S1"});
  EXPECT_EQ(lines[0].batchId, "batch-1");
  EXPECT_EQ(lines[1].name, "Gift wrap");
  EXPECT_EQ(lines[1].itemId, "item-made-now");
  EXPECT_EQ(lines[1].hsnSac, "4823");

  BillDraft purchase(false, DocumentKind::purchase, 1);
  addRow(purchase, "Carton", 1000, 500);
  EXPECT_FALSE(purchase.lines("Shipping / packing").front().priceIncludesTax);  // undecided on the supplier side
  // Without an entry in the map a typed row has no product id at all.
  EXPECT_EQ(purchase.lines("Shipping / packing").front().itemId, std::nullopt);
}

TEST(DraftLines, RefuseARowTooLargeToWorkOutInsteadOfOverflowing) {
  struct Case {
    const char* what;
    std::int64_t qtyMilli;
    std::int64_t unitSizeMilli;
    std::int64_t pricePaise;
    std::optional<LineDiscount> discount;
    bool refused;
  };
  // In the first case the product of quantity and price is about 10 to the power 26, while 64 bits
  // hold about 9.2 times 10 to the 18. Quantity times unit size can overflow by itself, so that
  // row is refused even at a price of 0. The limit itself is still accepted; one paisa more is
  // not.
  const Case cases[] = {
      {"nine-digit quantity at a twelve-digit price", 999'999'999'000, 1000, 99'999'999'999'999, {}, true},
      {"the same with a percent discount", 999'999'999'000, 1000, 99'999'999'999'999, LineDiscount{true, 1000}, true},
      {"a line amount just above the largest", 1000, 1000, domain::tax::TaxCalculator::maxLineAmountPaise + 1, {},
       true},
      {"the largest line amount", 1000, 1000, domain::tax::TaxCalculator::maxLineAmountPaise, {}, false},
      {"a quantity too large for a big unit", 999'999'999'000, 1'000'000'000, 0, {}, true},
      {"an ordinary line", 2500, 1000, 4000, LineDiscount{false, 100}, false},
  };
  for (const Case& c : cases) {
    BillDraft draft(true, DocumentKind::sale, 1);
    // The ordinary row goes first so that the refusal has to name index 1, which shows that the
    // index counts from 0 and points at the bad row.
    addRow(draft, "Ordinary", 1000, 100);
    BillRow& row = addRow(draft, "Huge", c.qtyMilli, c.pricePaise, c.discount);
    row.unitSizeMilli = c.unitSizeMilli;
    // The check on a single row must agree with what the whole draft does below.
    EXPECT_EQ(rowTooLarge(row), c.refused) << c.what;
    if (c.refused) {
      // The exception is caught by hand because its reason and line index are checked too.
      try {
        draft.lines("Shipping / packing");
        ADD_FAILURE() << c.what << ": no refusal";
      } catch (const domain::tax::InvalidTaxInput& refusal) {
        EXPECT_EQ(refusal.reason(), "amount_too_large") << c.what;
        EXPECT_EQ(refusal.line(), std::optional<std::size_t>(1)) << c.what;
      }
      EXPECT_THROW(draft.goodsNow(), domain::tax::InvalidTaxInput) << c.what;
    } else {
      EXPECT_EQ(draft.lines("Shipping / packing").size(), 2u) << c.what;
    }
  }
}

// A single row takes the whole amount. With several rows on a cash bill the last one takes the
// rest, while on a credit bill each row stands for its own typed amount.
TEST(PaymentParts, SpreadTheMoneyPaidNowOverThePaymentRows) {
  struct Case {
    const char* what;
    bool cash;
    std::vector<std::string> typed;
    std::int64_t amount;
    // No value means the split is refused; an empty list means it succeeded with nothing to
    // record.
    std::optional<std::vector<std::int64_t>> parts;
  };
  // Typed text is in rupees and amounts in paise. On credit, 5 and 7 make 1200, which is accepted
  // against 2000 although it falls short, but refused against 1000.
  const Case cases[] = {
      {"one row, nothing paid", true, {""}, 0, std::vector<std::int64_t>{}},
      {"one row takes it all, whatever is typed", false, {"12"}, 2000, std::vector<std::int64_t>{2000}},
      {"cash: the last row takes the rest", true, {"5", ""}, 2000, std::vector<std::int64_t>{500, 1500}},
      {"cash: a blank row before the last", true, {"", "5"}, 2000, std::nullopt},
      {"cash: nothing left for the last row", true, {"20", ""}, 2000, std::nullopt},
      {"cash: unreadable text counts 0", true, {"5x", ""}, 2000, std::nullopt},
      {"credit: every row its own amount", false, {"5", "7"}, 2000, std::vector<std::int64_t>{500, 700}},
      {"credit: more than the bill", false, {"5", "7"}, 1000, std::nullopt},
      {"credit: a blank row", false, {"5", ""}, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    BillDraft draft(c.cash, DocumentKind::sale, 1);
    // A new draft already has one payment row, so only the further ones are added in the loop.
    draft.payments.front()->amountText = c.typed.front();
    for (std::size_t i = 1; i < c.typed.size(); ++i) {
      auto payment = std::make_unique<BillPayment>();
      payment->mode = "upi";
      payment->amountText = c.typed[i];
      draft.payments.push_back(std::move(payment));
    }
    const auto parts = draft.paymentParts(c.amount);
    ASSERT_EQ(parts.has_value(), c.parts.has_value()) << c.what;
    if (!parts) continue;
    std::vector<std::int64_t> amounts;
    for (std::size_t i = 0; i < parts->size(); ++i) {
      // Each part points at the draft's own payment row, in the same order, so it is compared by
      // address.
      EXPECT_EQ((*parts)[i].first, draft.payments[i].get()) << c.what;
      amounts.push_back((*parts)[i].second);
    }
    EXPECT_EQ(amounts, *c.parts) << c.what;
  }
}

TEST(BillDraftRows, KnowWhichRowsCountAndKeepTheirCellTexts) {
  BillDraft draft(true, DocumentKind::sale, 1);
  EXPECT_FALSE(draft.started());
  draft.rows.back()->typedName = "  ";
  draft.keepEmptyRow();
  EXPECT_EQ(draft.rows.size(), 1u);  // a blank name is still an empty row
  EXPECT_TRUE(draft.filled().empty());

  BillRow& typedRow = addRow(draft, "Gift wrap", 1000, 100);
  BillRow& challanRow = addRow(draft, "From the slip", 1000, 100);
  challanRow.sourceLineId = "line-9";
  EXPECT_TRUE(draft.started());
  // A row linked to a source line is left out of the typed rows, though it has no product either.
  EXPECT_EQ(draft.typed(), std::vector<BillRow*>{&typedRow});
  // Two filled rows and the empty one kept after them.
  EXPECT_EQ(draft.rows.size(), 3u);

  // The first call stores the given text and returns a reference to it, so a change through the
  // reference is kept and later starting texts are ignored until the cells are reset.
  std::string& first = typedRow.cellText("model_no", "AB-1");
  first = "AB-2";
  EXPECT_EQ(typedRow.cellText("model_no", "other"), "AB-2");
  typedRow.resetCells();
  EXPECT_EQ(typedRow.cellText("model_no", "fresh"), "fresh");

  typedRow.setDetail("model_no", core::JsonObject("AB-2"));
  EXPECT_EQ(typedRow.details, (core::JsonObject{{"model_no", "AB-2"}}));
  // An empty text removes the key, and removing the last key leaves no details instead of an empty
  // object.
  typedRow.setDetail("model_no", core::JsonObject(""));
  EXPECT_EQ(typedRow.details, std::nullopt);

  // The old row is handed to the caller and an empty one takes its place. Holding it here keeps
  // the reference valid for the second call, which finds no such row in the draft and returns
  // null.
  std::unique_ptr<BillRow> old = draft.clearRow(&typedRow);
  EXPECT_EQ(old.get(), &typedRow);
  EXPECT_TRUE(draft.rows[0]->isEmpty());
  EXPECT_EQ(draft.clearRow(&typedRow), nullptr);

  draft.fieldTexts = {{"1", "  PO-7 "}, {"2", "  "}, {"3", "kept out"}};
  // Only the ids asked for are returned, with spaces trimmed; blank texts and ids without a text
  // are dropped.
  EXPECT_EQ(draft.fieldValues({"1", "2", "4"}), (std::map<std::string, std::string>{{"1", "PO-7"}}));
}

}  // namespace
}  // namespace tamvio::features::billpage
