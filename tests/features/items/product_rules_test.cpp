// The product page's figures and texts, worked out without widgets.
#include "features/items/product_rules.h"

#include <gtest/gtest.h>

#include "../english_texts.h"
#include "l10n/areas/items_tests.h"

namespace tamvio::features::items {
namespace {

using data::repositories::LotRow;
using data::repositories::ProductMove;
using domain::documents::codeOf;
using domain::documents::DocumentKind;

using tamvio::features::testing::english;

// Stock is counted in pcs while prices are per box: 12000 milli is 12 pcs to the box, and 12000
// paise is ₹120 for that box, not for a piece. trackStock is not set here, so a test that depends
// on it sets it itself.
data::local::Item boxOf12() {
  data::local::Item item;
  item.name = "Soap";
  item.unit = "pcs";
  item.kind = "product";
  item.baseUnit = "box";
  item.baseSizeMilli = 12000;
  item.purchasePricePaise = 12000;
  return item;
}

// A line of a final document. The quantity is in the line's own unit and size converts it to stock
// units: 2000 at size 12000 is 24 pcs. It carries no sign even for a sale, as the kind gives the
// direction. Total and paid belong to the whole document and leave ₹150 due.
ProductMove line(std::string doc, DocumentKind kind, std::string number, std::string party, std::int64_t qty,
                 std::int64_t size = 1000, std::optional<std::string> unit = std::nullopt) {
  return ProductMove{.isDocument = true, .docId = std::move(doc), .type = std::string(codeOf(kind)), .kind = kind,
                     .status = "final",
                     .number = std::move(number), .party = std::move(party), .day = "2026-04-10", .qtyMilli = qty,
                     .unit = std::move(unit), .sizeMilli = size, .pricePaise = 5000, .totalPaise = 20000,
                     .paidPaise = 5000};
}

// A stock movement of no document.
ProductMove movement(std::string type, std::int64_t qty, std::string note = {}) {
  ProductMove move;
  move.type = std::move(type);
  move.qtyMilli = qty;
  // A movement without a document has no party, so its note travels in that field and appears in
  // the title after the label.
  move.party = std::move(note);
  move.day = "2026-04-09";
  return move;
}

TEST(ProductFacts, CostFactStockValueAndLevelText) {
  const data::local::Item soap = boxOf12();
  // A next cost of ₹10.50 a piece reads per box of 12.
  EXPECT_EQ(costFactPaise(soap, 1050, 1050), 12600);
  // Without a next cost the purchase price is returned as it is, being per box already;
  // multiplying it by 12 again would be wrong.
  EXPECT_EQ(costFactPaise(soap, std::nullopt, 12000), 12000);
  // The last argument is whether costs may be seen. False gives no cost even when a next cost of
  // 900 is known.
  EXPECT_EQ(shownCostOf(soap, std::nullopt, true), 12000);
  EXPECT_EQ(shownCostOf(soap, 900, false), std::nullopt);

  struct Row {
    const char* label;
    // The outer optional separates lots that were not read from a list that was read.
    std::optional<std::vector<LotRow>> lots;
    std::optional<std::int64_t> next;
    std::int64_t value;
  };
  // The stock is 7 pcs throughout. A single lot without a cost discards the known one as well: the
  // value becomes 7 × 1050 = 7350 and not a mix of both. When every lot has a cost their sum is
  // taken as it stands, here 5000.
  const std::vector<Row> rows{
      {"the lots' total when all are known", std::vector<LotRow>{{.lotKind = "purchase", .date = "2026-04-01", .qtyMilli = 5000, .costPaise = 5000}}, 1050, 5000},
      {"one lot without a cost falls back to the next cost",
       std::vector<LotRow>{{.lotKind = "purchase", .date = "2026-04-01", .qtyMilli = 5000, .costPaise = 5000}, {.lotKind = "opening", .date = "2026-04-01", .qtyMilli = 1000}}, 1050, 7350},
      {"no lots read: the next cost", std::nullopt, 1050, 7350},
      // 7 pcs × (₹120 per box of 12) = ₹70, the inner division kept exact.
      {"no next cost: the shown cost per stock unit", std::nullopt, std::nullopt, 7000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The last argument is the shown cost. Without a next cost it is the price per box, so it has
    // to be divided by the box size.
    EXPECT_EQ(stockValueOf(soap, 7000, r.lots, r.next, r.next.value_or(12000)), r.value);
  }

  // 30000 is 2 boxes of 12000 and 6000 over. Naming the box size asks for that single unit, 2.5
  // box, while a size matching no level falls back to the mixed text.
  EXPECT_EQ(levelStockText(soap, 30000, std::nullopt), "2 box + 6 pcs");
  EXPECT_EQ(levelStockText(soap, 30000, 12000), "2.5 box");
  EXPECT_EQ(levelStockText(soap, 30000, 6000), "2 box + 6 pcs") << "a size no level has any more";
  // Without a base unit there is only one level; the sign and the fraction are both kept.
  data::local::Item loose;
  loose.unit = "pcs";
  loose.kind = "product";
  EXPECT_EQ(levelStockText(loose, -500, std::nullopt), "-0.5 pcs");
}

// Which facts and blocks the page shows, by what the viewer may see and what the item counts.
TEST(ProductBody, FactsAndBlocksFollowTheSightTheReservationsAndTheSwitches) {
  data::local::Item soap = boxOf12();
  soap.salePricePaise = 15000;
  soap.mrpPaise = 16000;
  soap.trackStock = true;
  // Present but empty: no barcode fact may appear in the expected names.
  soap.barcode = "";
  soap.category = "Bath";
  // The body input takes a pointer to this list, so the list has to live through every productBody
  // call below.
  const std::vector<data::local::Firm> oneFirm(1);
  struct Row {
    const char* label;
    PriceSight sight;
    std::int64_t stock;
    std::int64_t reserved;
    bool reports;
    std::vector<std::string> facts;
  };
  // The sight is given as cost first, then sale price. MRP follows the sale-price right, the stock
  // value needs the cost right and some stock, and the reserved and free facts come as a pair once
  // something is reserved. The names are compared in page order, so moving a fact on the page
  // changes these lists.
  const std::vector<Row> rows{
      {"the owner", {true, true}, 24000, 0, true,
       {"product-sale-price", "product-mrp", "product-cost", "product-stock", "product-stock-value", "product-category"}},
      {"no costs: no cost and no stock value", {false, true}, 24000, 0, true,
       {"product-sale-price", "product-mrp", "product-stock", "product-category"}},
      {"no prices at all", {false, false}, 24000, 0, true, {"product-stock", "product-category"}},
      {"reserved stock: what is reserved and what is free", {false, false}, 24000, 5000, false,
       {"product-stock", "product-reserved", "product-free", "product-category"}},
      {"no stock: no stock value", {true, false}, 0, 0, true, {"product-cost", "product-stock", "product-category"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const data::repositories::ItemStock shown{.item = soap, .stockMilli = r.stock};
    const ProductBody body = productBody(
        english(), {.shown = shown, .sight = r.sight, .reservedMilli = r.reserved, .holdsReports = r.reports,
                    .firms = &oneFirm});
    std::vector<std::string> names;
    for (const FactLine& fact : body.facts) names.push_back(fact.name);
    EXPECT_EQ(names, r.facts);
    EXPECT_FALSE(body.notCounted);
    EXPECT_FALSE(body.firmsShow) << "one firm holds it all";
    EXPECT_EQ(body.levels.size(), 3u);  // mixed, box, pcs
  }

  // An item that is not counted shows no levels whatever the viewer may do; the right to count
  // only decides whether counting is offered.
  data::local::Item bag = boxOf12();
  bag.trackStock = false;
  const data::repositories::ItemStock shown{.item = bag};
  for (const bool mayCount : {false, true}) {
    const ProductBody body = productBody(english(), {.shown = shown, .mayCount = mayCount});
    EXPECT_TRUE(body.notCounted);
    EXPECT_EQ(body.offersCount, mayCount);
    EXPECT_TRUE(body.levels.empty());
    EXPECT_EQ(body.facts.size(), 0u);
  }
}

TEST(ProductHistory, SearchMatchesNumbersWithoutDashesAndPartiesAsTyped) {
  const std::vector<ProductMove> rows{line("d1", DocumentKind::sale, "A-0012", "Ravi-Kumar", 1000),
                                      line("d2", DocumentKind::sale, "A-0120", "Meena", 1000)};
  struct Row {
    const char* search;
    std::vector<std::string> numbers;
  };
  // Case and outer spaces are ignored. "012" finds both numbers because each contains it, while
  // "0012" is only in the first. A party keeps its dash, so "ravikumar" finds nobody.
  const std::vector<Row> cases{
      {"", {"A-0012", "A-0120"}},    {"0012", {"A-0012"}},        {"a-0012", {"A-0012"}},
      {"  MEENA ", {"A-0120"}},      {"ravi-kumar", {"A-0012"}},  {"ravikumar", {}},
      {"012", {"A-0012", "A-0120"}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.search);
    std::vector<std::string> numbers;
    for (const ProductMove& row : shownMoves(rows, c.search)) numbers.push_back(*row.number);
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST(ProductHistory, LinesOfOneBillGroupAtTheirFirstPlaceWithTheTotalInStockUnits) {
  const data::local::Item soap = boxOf12();
  const ProductMove moved = movement("adjustment", -2000, "found");
  // The adjustment stands between two lines of the same bill, so grouping only neighbouring rows
  // would give three groups and fail. The bill takes the place of its first line.
  const std::vector<ProductMove> rows{line("d1", DocumentKind::sale, "A-0001", "Ravi", 2000, 12000, "box"), moved,
                                      line("d1", DocumentKind::sale, "A-0001", "Ravi", 3000)};
  const auto groups = groupedMoves(rows);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].size(), 2u);
  const PriceSight all{.cost = true, .salePrice = true};
  const MoveRowText bill = moveRowText(english(), groups[0], soap, all);
  EXPECT_EQ(bill.title, "Sale bill · A-0001 · Ravi");
  // 2 boxes are 24 pcs, and 3 more make 27, which reads as 2 box + 3 pcs. The lines below the
  // total keep the unit each was sold in.
  EXPECT_EQ(bill.subtitle, "10/04/2026 · 2 box + 3 pcs\n2 box (24 pcs) · @ ₹50.00\n3 pcs · @ ₹50.00");
  // The due amount is taken once for the document, 20000 - 5000 = 15000 paise; adding it up per
  // line would give ₹300.
  EXPECT_EQ(bill.status, "Due ₹150.00");
  EXPECT_EQ(bill.billId, "d1");
  EXPECT_TRUE(bill.out) << "a sale's lines went out, though their quantities have no sign";
  EXPECT_FALSE(moveRowText(english(), {line("p", DocumentKind::purchase, "P-1", "", 1000)}, soap, all).out);
  const MoveRowText stock = moveRowText(english(), groups[1], soap, all);
  EXPECT_EQ(stock.title, "Stock adjusted · found");
  // The quantity of -2000 is shown without its sign; the direction is carried by the out flag
  // alone.
  EXPECT_EQ(stock.subtitle, "09/04/2026 · 2 pcs");
  EXPECT_TRUE(stock.out);
  // No document stands behind an adjustment, so there is no bill to open.
  EXPECT_FALSE(stock.billId);
}

TEST(ProductHistory, LabelsAndWhatEachViewerSees) {
  struct Row {
    const char* label;
    ProductMove row;
    PriceSight sight;
    std::string type;
    std::string status;
    std::optional<std::int64_t> price;
  };
  ProductMove paid = line("p", DocumentKind::purchase, "P-0001", "Mehta", 1000);
  // Raises the paid amount to the line's total of 20000, which turns Due into Paid.
  paid.paidPaise = 20000;
  ProductMove cancelled = line("c", DocumentKind::sale, "A-0002", "Ravi", 1000);
  cancelled.status = "cancelled";
  const PriceSight all{.cost = true, .salePrice = true};
  const PriceSight noCost{.cost = false, .salePrice = true};
  const PriceSight noSale{.cost = true, .salePrice = false};
  // The cost right covers purchases and returns to the supplier, the sale-price right covers
  // sales. Without the right the price is gone and a due status stays but names no amount.
  // Cancelled wins over the ₹150 the builder leaves unpaid. A movement without a document has no
  // price, and its sign picks the label.
  const std::vector<Row> rows{
      {"a purchase paid in full", paid, all, "Supplier bill", "Paid", 5000},
      {"a purchase without the cost right: no price", paid, noCost, "Supplier bill", "Paid", std::nullopt},
      {"a supplier bill's due names no amount without the cost right",
       line("p2", DocumentKind::purchase, "P-0002", "Mehta", 1000), noCost, "Supplier bill", "Due", std::nullopt},
      {"a return to the supplier is a cost too", line("r", DocumentKind::debitNote, "D-1", "", 1000), noCost,
       "Return to supplier", "", std::nullopt},
      {"a quotation has no status", line("q", DocumentKind::quotation, "Q-1", "", 1000), all, "Price quote", "", 5000},
      {"a sale without the sale-price right", line("s", DocumentKind::sale, "A-1", "", 1000), noSale, "Sale bill",
       "Due", std::nullopt},
      {"a cancelled sale owes nothing", cancelled, all, "Sale bill", "Cancelled", 5000},
      {"another movement out", movement("transfer", -1), all, "Goods out", "", std::nullopt},
      {"another movement in", movement("transfer", 1), all, "Goods in", "", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(moveTypeLabel(english(), r.row), r.type);
    EXPECT_EQ(moveStatusLabel(english(), r.row, r.sight), r.status);
    EXPECT_EQ(shownMovePrice(r.row, r.sight), r.price);
  }
}

TEST(ProductHistory, FileNameKeepsLatinLettersAndDigits) {
  // Letters become lower case and each run of other characters turns into one dash, so " (" gives
  // a single one. The same rule takes dots and slashes out of a name, which therefore cannot form
  // a path.
  EXPECT_EQ(productCsvName("Rice (5 kg)"), "product-rice-5-kg-.csv");
  // A name with no Latin letters or digits shrinks to one dash after the "product-" prefix, so
  // such names all share a file name.
  EXPECT_EQ(productCsvName("चावल"), "product--.csv");
  EXPECT_EQ(productCsvName("../../etc/passwd"), "product--etc-passwd.csv");
}

TEST(ProductLots, TitleAndSubtitle) {
  const data::local::Item soap = boxOf12();
  // The cost is for the whole lot: 24000 paise over 2 boxes is ₹120 a box. The bill's date of 30
  // March is shown in place of the lot's own date.
  const LotRow bought{.lotKind = "purchase", .date = "2026-04-01", .number = "P-0003", .party = "Mehta",
                      .billDate = "2026-03-30", .batchNumber = "B7", .qtyMilli = 24000, .costPaise = 24000};
  EXPECT_EQ(lotTitle(english(), soap, bought), "2 box  @ ₹120.00 / box");
  EXPECT_EQ(lotSubtitle(english(), bought), "Supplier bill · P-0003 · Mehta · 30/03/2026 · Batch no. B7");
  // With no bill date the lot's own date is used, and a missing cost is put in words instead of a
  // price of zero.
  const LotRow opening{.lotKind = "opening", .date = "2026-04-01", .qtyMilli = 500};
  EXPECT_EQ(lotTitle(english(), soap, opening), "0.5 pcs  Cost not known");
  EXPECT_EQ(lotSubtitle(english(), opening), "Opening stock · 01/04/2026");
}

}  // namespace
}  // namespace tamvio::features::items
