/*
 * Checks how saved documents are read back into a draft, either to edit the same document or to
 * start a new bill from an order, quotation or delivery slip. Saved lines are split into goods,
 * which become rows, and charge lines, which go back into shipping and the draft's charges. The
 * editing flag and the source kind decide which ids, serials and batches a row keeps. The helpers
 * build saved lines, a product lookup and the charges on offer, and the tests compare the filled
 * draft field by field.
 */
#include "features/bill/rules/bill_fill.h"

#include <gtest/gtest.h>

#include <map>

#include "features/bill/rules/bill_draft.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using data::local::Invoice;
using data::local::InvoiceLine;
using data::repositories::ItemStock;
using domain::billing::AdditionalCharge;

// A saved line priced with tax at 18 %, with quantities in thousandths and money in paise.
InvoiceLine goods(std::string id, std::optional<std::string> itemId, std::int64_t qty, std::int64_t price,
                  std::int64_t discount = 0) {
  InvoiceLine line;
  line.id = std::move(id);
  line.invoiceId = "doc";
  line.itemId = std::move(itemId);
  // The id parameter has been moved from by now, so the name is built from the line's copy.
  line.name = "Line " + line.id;
  line.unit = "pcs";
  line.qtyMilli = qty;
  line.unitSizeMilli = 1000;
  line.unitPricePaise = price;
  line.discountPaise = discount;
  line.priceIncludesTax = true;
  line.taxRateBp = 1800;
  return line;
}

InvoiceLine charge(std::string name, std::int64_t price, std::int64_t rateBp, std::string details) {
  // The name has to be read for the id before the next line moves it away. A quantity of 1000 is
  // one unit, so the price is the whole charge.
  InvoiceLine line = goods("c-" + name, std::nullopt, 1000, price);
  line.name = std::move(name);
  line.priceIncludesTax = false;  // charges are saved without tax
  line.taxRateBp = rateBp;
  line.details = std::move(details);
  return line;
}

// A lookup over a fixed id-to-name map. It owns the map, so it can outlive the call, and an
// unknown id gives no value, which stands for a product that is gone.
ProductOf products(std::map<std::string, std::string> names) {
  return [names = std::move(names)](const std::string& id) -> std::optional<ItemStock> {
    const auto found = names.find(id);
    if (found == names.end()) return std::nullopt;
    ItemStock stock;
    stock.item.id = id;
    stock.item.name = found->second;
    return stock;
  };
}

// One percent and one flat charge, each paired with its slot number, which the draft's charge then
// carries.
ActiveCharges offered() {
  AdditionalCharge making;
  making.name = "Making charges";
  making.on = true;
  making.sac = "998";
  making.percent = true;
  AdditionalCharge packing;
  packing.name = "Packing";
  packing.on = true;
  return {{0, making}, {1, packing}};
}

TEST(FillRows, ShippingAndChargeLinesGoBackIntoShippingAndChargesNeverIntoRows) {
  const std::vector<InvoiceLine> lines = {
      goods("a", "item-a", 2000, 10000),
      charge("Shipping / packing", 5000, 1200, R"({"charge":true})"),
      charge("Making charges", 1500, 300, R"({"charge":true,"charge_pct":750})"),
      charge("Packing", 2000, 0, R"({"charge":true})"),
      charge("Loading", 700, 500, R"({"charge":true})"),  // no longer in the set-up
  };
  // Charges are recognised in the same way whether the document is being edited or copied.
  for (const bool editing : {true, false}) {
    BillDraft draft(false, DocumentKind::sale, 1);
    fillRows(draft, lines, products({{"item-a", "Rice"}}), offered(),
             {.editing = editing, .sourceKind = DocumentKind::sale});
    // A new draft starts with one empty row; filling replaces it, so only the goods line is left.
    ASSERT_EQ(draft.rows.size(), 1u) << editing;
    EXPECT_EQ(draft.rows[0]->item->item.name, "Rice");
    EXPECT_TRUE(draft.typed().empty()) << "no charge becomes a product on saving";
    // A charge line that matches nothing on offer is added to shipping, so its money is not lost:
    // 5000 and 700 make 5700.
    EXPECT_EQ(draft.shippingPaise, 5000 + 700);
    // The single shipping rate ends up as that of the folded-in charge, 5 %, not the 12 % saved on
    // the shipping line.
    EXPECT_EQ(draft.shippingTaxRateBp, 500);
    ASSERT_EQ(draft.charges.size(), 2u);
    EXPECT_EQ(draft.charges[0]->slot, 0);
    EXPECT_TRUE(draft.charges[0]->percent);
    // The value comes from the saved percentage, 7.50 %, and not from the line's price of 1500.
    EXPECT_EQ(draft.charges[0]->value, 750);
    EXPECT_EQ(draft.charges[0]->valueText, "7.5");
    EXPECT_EQ(draft.charges[0]->taxRateBp, 300);
    // The saved line has no code here, so this one can only come from the charge on offer.
    EXPECT_EQ(draft.charges[0]->sac, "998");
    EXPECT_EQ(draft.charges[1]->slot, 1);
    EXPECT_FALSE(draft.charges[1]->percent);
    // Without a saved percentage the charge is flat and its value is the line's price.
    EXPECT_EQ(draft.charges[1]->value, 2000);
    // Saved again, the charges keep their own tax basis: without tax.
    draft.pricesIncludeTax = true;
    const auto again = draft.lines("Shipping / packing");
    // The goods, shipping with the unmatched charge inside it, and the two charges.
    ASSERT_EQ(again.size(), 4u);
    for (std::size_t i = 1; i < again.size(); ++i) EXPECT_FALSE(again[i].priceIncludesTax) << i;
  }
}

TEST(FillRows, EditingKeepsEachSavedLineAsItWas) {
  InvoiceLine line = goods("a", "item-a", 2500, 12345, 500);
  line.sourceLineId = "slip-line";
  line.batchId = "batch-1";
  // Serials are saved as JSON text and come back as a list.
  line.serials = R"(["S1","S2"])";
  line.details = R"({"warranty_months":12})";
  line.hsnSac = "1006";
  InvoiceLine gone = goods("b", "item-gone", 1000, 100);
  gone.details = "";
  BillDraft draft(false, DocumentKind::sale, 1);
  fillRows(draft, {line, gone}, products({{"item-a", "Rice"}}), {},
           {.editing = true, .sourceKind = DocumentKind::sale});
  ASSERT_EQ(draft.rows.size(), 2u);
  const BillRow& row = *draft.rows[0];
  EXPECT_EQ(row.lineId, "a");
  EXPECT_EQ(row.sourceLineId, "slip-line");
  EXPECT_EQ(row.batchId, "batch-1");
  EXPECT_EQ(row.serials, (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(row.qtyMilli, 2500);
  EXPECT_EQ(row.pricePaise, 12345);
  // Price and discount are both marked as set by hand on a row read from a saved bill.
  EXPECT_TRUE(row.priceByHand);
  EXPECT_TRUE(row.discountByHand);
  ASSERT_TRUE(row.discount);
  // A saved discount is an amount in paise, so it returns as a flat discount, never as a
  // percentage.
  EXPECT_EQ(row.discount->value, 500);
  EXPECT_FALSE(row.discount->percent);
  EXPECT_EQ((*row.details)["warranty_months"], 12);
  EXPECT_EQ(row.hsnSac, "1006");
  // The box shows the name saved on the bill, even though the product found is now called Rice.
  EXPECT_EQ(row.productText, "Line a");
  // Texts are in whole units without trailing zeros: 2500 thousandths read 2.5 and 500 paise read
  // 5.
  EXPECT_EQ(row.qtyText, "2.5");
  EXPECT_EQ(row.priceText, "123.45");
  EXPECT_EQ(row.discountText, "5");
  // A product no longer there leaves a row of the saved name; empty details stay an empty map.
  EXPECT_FALSE(draft.rows[1]->item);
  EXPECT_EQ(draft.rows[1]->typedName, "Line b");
  ASSERT_TRUE(draft.rows[1]->details);
  EXPECT_TRUE(draft.rows[1]->details->empty());
  // A saved discount of 0 becomes no discount, not a discount of zero.
  EXPECT_FALSE(draft.rows[1]->discount);
}

// Each row takes the quantity still pending, and its discount is the line's discount times pending
// over ordered quantity.
TEST(FillRows, AnOrderGivesOnlyItsPendingQuantitiesWithDiscountsInProportion) {
  struct Case {
    std::int64_t lineQty, discount;
    std::optional<std::int64_t> pending;  // none: not in the pending map
    std::optional<std::int64_t> rowQty;   // none: no row
    std::int64_t rowDiscount;
  };
  // Worked values: 1000 x 1000 / 4000 is 250, 100 x 1000 / 3000 is 33.3 and becomes 33, 200 x 2000
  // / 3000 is 133.3 and becomes 133.
  const Case cases[] = {
      {4000, 1000, 4000, 4000, 1000},  // nothing billed yet: the whole line
      {4000, 1000, 1000, 1000, 250},
      {2000, 5, 1000, 1000, 3},        // 2.5 paise: halves away from zero
      {3000, 100, 1000, 1000, 33},
      {3000, 200, 2000, 2000, 133},
      {4000, 0, 1500, 1500, 0},
      {4000, 1000, 0, std::nullopt, 0},  // all billed
      {4000, 1000, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::int64_t> pending;
    // A line absent from the map is treated like one with nothing pending, so both ways of saying
    // it are tried.
    if (c.pending) pending["a"] = *c.pending;
    BillDraft draft(false, DocumentKind::sale, 1);
    fillRows(draft, {goods("a", "item-a", c.lineQty, 1000, c.discount)}, products({{"item-a", "Rice"}}), {},
             {.editing = false, .sourceKind = DocumentKind::saleOrder, .pending = pending});
    const auto label = std::to_string(c.lineQty) + "/" + std::to_string(c.discount);
    if (!c.rowQty) {
      // Not even the starting empty row remains when every line is used up.
      EXPECT_TRUE(draft.rows.empty()) << label;
      continue;
    }
    ASSERT_EQ(draft.rows.size(), 1u) << label;
    EXPECT_EQ(draft.rows[0]->qtyMilli, *c.rowQty) << label;
    EXPECT_EQ(draft.rows[0]->discount ? draft.rows[0]->discount->value : 0, c.rowDiscount) << label;
    // The rows belong to a new bill, so they carry no saved line id, and an order's lines are not
    // linked either.
    EXPECT_FALSE(draft.rows[0]->lineId) << label;
    EXPECT_FALSE(draft.rows[0]->sourceLineId) << label;
  }
}

TEST(FillRows, OnlyADeliverySlipLinksItsLinesAndKeepsTheirSerials) {
  InvoiceLine line = goods("slip-a", "item-a", 1000, 1000);
  line.serials = R"(["IMEI1"])";
  line.batchId = "batch-1";
  line.sourceLineId = "earlier";
  for (const char* kind : {"delivery_challan", "quotation", "sale_order"}) {
    BillDraft draft(false, DocumentKind::sale, 1);
    // The lookup knows no products, yet the line must still give a row.
    fillRows(draft, {line}, products({}), {}, {.editing = false, .sourceKind = testing::kindCoded(kind)});
    ASSERT_EQ(draft.rows.size(), 1u) << kind;
    const bool slip = std::string(kind) == "delivery_challan";
    // The link is to the slip's own line id, not to the earlier source that line had itself.
    EXPECT_EQ(draft.rows[0]->sourceLineId, slip ? std::optional<std::string>("slip-a") : std::nullopt) << kind;
    EXPECT_EQ(draft.rows[0]->serials.size(), slip ? 1u : 0u) << kind;
    // The batch is dropped for all three kinds, the delivery slip included.
    EXPECT_FALSE(draft.rows[0]->batchId) << kind;
    EXPECT_FALSE(draft.rows[0]->lineId) << kind;
  }
}

// The invoice carries both TDS and TCS values, so the result shows which pair the kind picks: TDS
// for a sale, TCS for a purchase.
TEST(FillEditing, CopiesTheSavedDocumentAndItsWithholdingByKind) {
  Invoice invoice;
  invoice.id = "doc";
  invoice.invoiceDate = "2026-03-04";
  invoice.dueDate = "2026-04-04";
  invoice.referrerId = "ref";
  invoice.commissionPaise = 2500;
  invoice.tdsRateId = "tds";
  invoice.tdsMilliPct = 1000;
  invoice.tdsPaise = 300;
  invoice.tcsRateId = "tcs";
  invoice.tcsMilliPct = 100;
  // A stored amount of 0 must come back as no amount, which the purchase case expects.
  invoice.tcsPaise = 0;
  invoice.cashCustomerName = "Ravi";
  invoice.customFields = R"({"2":"PO-17"})";
  struct Case {
    const char* kind;
    std::int64_t roundOff, total;
    bool roundOn;
    std::optional<std::string> rate;
    std::optional<std::int64_t> withheld;
  };
  // Rounding reads as on when an adjustment was saved or the total is whole rupees: 12300 has no
  // paise left over, 12345 has 45.
  const Case cases[] = {
      {"sale", 0, 12300, true, "tds", 300},      // whole rupees: rounding was on
      {"sale", 0, 12345, false, "tds", 300},     // paise left and nothing rounded: off
      {"sale", -45, 12300, true, "tds", 300},
      {"purchase", 0, 12345, false, "tcs", std::nullopt},
  };
  for (const Case& c : cases) {
    // One invoice is reused for all cases, so each field that varies has to be set again on every
    // pass.
    invoice.type = c.kind;
    invoice.roundOffPaise = c.roundOff;
    invoice.totalPaise = c.total;
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    fillEditing(draft, invoice, "INV-7", {goods("a", std::nullopt, 1000, 100)});
    EXPECT_EQ(draft.editing->id, "doc");
    EXPECT_EQ(draft.editingNumber, "INV-7");
    EXPECT_EQ(draft.roundOff, c.roundOn) << c.kind << c.total;
    EXPECT_EQ(draft.withholdRateId, c.rate) << c.kind;
    EXPECT_EQ(draft.withholdPaise, c.withheld) << c.kind;
    EXPECT_TRUE(draft.withholdChosen);
    EXPECT_TRUE(draft.dueDateByHand);
    EXPECT_EQ(draft.typedCommission, 2500);
    // The draft's tax basis comes from the saved line, which was priced with tax.
    EXPECT_EQ(draft.pricesIncludeTax, true);
    EXPECT_EQ(draft.nameText, "Ravi");
    EXPECT_EQ(draft.fieldTexts["2"], "PO-17");
  }
}

TEST(FillFrom, ASourceWithoutAPartyMakesACashDraftOfItsCustomer) {
  Invoice source;
  source.type = "quotation";
  source.cashCustomerName = "Ravi";
  source.cashCustomerPhone = "98";
  // Each draft starts with the opposite cash setting, so the check fails unless the source really
  // decides it.
  BillDraft cashless(false, DocumentKind::sale, 1);
  fillFrom(cashless, source, {});
  EXPECT_TRUE(cashless.cash);
  EXPECT_EQ(cashless.nameText, "Ravi");
  EXPECT_EQ(cashless.phoneText, "98");
  EXPECT_FALSE(cashless.pricesIncludeTax);
  source.partyId = "party";
  BillDraft credit(true, DocumentKind::sale, 1);
  fillFrom(credit, source, {});
  EXPECT_FALSE(credit.cash);
  // The source still has a walk-in name, but with a party present it is not copied.
  EXPECT_EQ(credit.nameText, "");
}

}  // namespace
}  // namespace tamvio::features::billpage
