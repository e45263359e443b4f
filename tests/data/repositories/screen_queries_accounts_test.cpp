// Prices, taxes, product history, parties, money, staff and sync status as
// the screens read them, and how live views re-run.
#include <map>

#include "data/local/sql/connection.h"
#include "data/repositories/home_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_reads.h"
#include "data/repositories/staff_reads.h"
#include "data/repositories/sync_reads.h"
#include "screen_queries_fixture.h"

namespace tamvio::data::repositories {
namespace {

using namespace testing;

// ---- Prices

class PriceQueriesTest : public testing::ScreenQueriesTest {
protected:
  // Nearly every row to be returned has a neighbour that must be filtered out: a deleted list, a
  // deleted party, a price for an unknown item, a cleared price. Changing one of these prices
  // shifts the expected strings in the tests below.
  void SetUp() override {
    series("s-inv", "INV");
    series("s-pur", "PUR");
    sql::insert(db.connection(), local::PriceListsCompanion{.id = std::string("wl"), .name = std::string("Wholesale")});
    // This list is deleted but p2 still points at it, and pen has a price on it. The tests can
    // then tell a deleted list from a party that has no list.
    sql::insert(db.connection(), local::PriceListsCompanion{.id = std::string("old"), .name = std::string("Old"),
                                                            .deletedAt = std::optional(core::fromMillis(1))});
    party("p1", "Asha", std::string("wl"));
    party("p2", "Bharat", std::string("old"));
    party("p3", "chetan", std::nullopt, true);
    // Sizes are in thousandths of a piece, so a box holds 12 pieces and a pack 3. One box price
    // therefore yields three rows: 1200 a box gives 300 a pack and 100 a piece.
    add(item("box", "Biscuits").copyWith({.baseUnit = std::optional<std::string>("box"),
                                          .baseSizeMilli = std::optional<std::int64_t>(12000),
                                          .midUnit = std::optional<std::string>("pack"),
                                          .midSizeMilli = std::optional<std::int64_t>(3000)}));
    // With no middle unit, a tray price yields two rows, one for the tray of 3 and one for the
    // piece.
    add(item("tray", "Eggs").copyWith({.baseUnit = std::optional<std::string>("tray"),
                                       .baseSizeMilli = std::optional<std::int64_t>(3000)}));
    add(item("pen", "Pen"));
    own("p1", "box", 1200);
    own("p1", "gone", 50);  // no such item
    listed("wl", "box", 1100);
    // The tax flag belongs to the single price, not to the list: this is the one row on the list
    // stored as excluding tax.
    listed("wl", "pen", 999, false);
    listed("wl", "tray", 1000);
    own("p2", "pen", 500);
    listed("old", "pen", 400);
    own("p3", "pen", 300);
    // A cleared price keeps its row but has no amount. Readers have to treat it as no price at
    // all, not as a price of zero.
    sql::insert(db.connection(), local::PartyPricesCompanion{.id = std::string("cleared"), .partyId = std::string("p2"),
                                                             .itemId = std::string("tray")});
  }
  // The row id is the party id and item id joined, so seed each pair once in a test.
  void own(const std::string& partyId, const std::string& itemId, std::int64_t price, bool includesTax = true) {
    sql::insert(db.connection(), local::PartyPricesCompanion{.id = partyId + itemId, .partyId = partyId, .itemId = itemId,
                                                             .pricePaise = std::optional(price), .includesTax = includesTax});
  }
  void listed(const std::string& listId, const std::string& itemId, std::int64_t price, bool includesTax = true) {
    sql::insert(db.connection(), local::PriceListPricesCompanion{.id = listId + itemId, .priceListId = listId,
                                                                 .itemId = itemId, .pricePaise = std::optional(price),
                                                                 .includesTax = includesTax});
  }
  // Packs the item, unit, price, origin and source name into one string, so a single list
  // comparison checks both the values and the order of the rows. A missing source reads as "-".
  static std::string brief(const LastPrice& p) {
    return p.itemId + " " + p.unit + " " + std::to_string(p.unitPricePaise) + (p.own ? " own " : " list ") +
           p.source.value_or("-");
  }
};

// Both origins are listed for the same item: an own price for the box comes before the list price
// but does not hide it.
TEST_F(PriceQueriesTest, SpecialPricesOwnFirstThenTheListInEveryUnitScaledHalfUp) {
  Ids rows;
  for (const LastPrice& p : queries.parties().partyListPrices("p1")) rows.push_back(brief(p));
  // List prices scale by unit size and round to the nearest paisa. For the box, 1100 * 3000 /
  // 12000 is 275 and 1100 * 1000 / 12000 is 91.67, read as 92. For the tray, 1000 / 3 is 333.33,
  // read as 333. The own price for "gone" gives no row because that item does not exist.
  EXPECT_EQ(rows, (Ids{"box box 1200 own Asha", "box pack 300 own Asha", "box pcs 100 own Asha",
                       "box box 1100 list Wholesale", "box pack 275 list Wholesale", "box pcs 92 list Wholesale",
                       "pen pcs 999 list Wholesale", "tray tray 1000 list Wholesale", "tray pcs 333 list Wholesale"}));
  const auto all = queries.parties().partyListPrices("p1");
  // A special price comes from no bill, so its bill date stays empty.
  EXPECT_TRUE(all.front().billDate.empty());
  // Index 6 is the pen row, after three own and three list rows for the box. It shows the tax flag
  // is carried through the scaling.
  EXPECT_FALSE(all[6].priceIncludesTax);

  rows.clear();
  for (const LastPrice& p : queries.parties().partyListPrices("p2")) rows.push_back(brief(p));
  // Two rows are missing here: the pen price of 400 on the deleted list, and the cleared tray
  // price.
  EXPECT_EQ(rows, (Ids{"pen pcs 500 own Bharat"}));  // its list is deleted
  // An unknown party gives an empty list and not an error.
  EXPECT_TRUE(queries.parties().partyListPrices("nobody").empty());
}

TEST_F(PriceQueriesTest, PriceMapsListsAndPartiesWithAnOwnPrice) {
  EXPECT_EQ(firstOf(queries.parties().partyOwnPrices("p2")),
            (PriceMap{{"pen", {500, true}}}));  // the cleared one is left out
  // The price maps hold the stored amount and tax flag as they are, with no scaling to other
  // units.
  EXPECT_EQ(firstOf(queries.parties().listPrices("wl")).at("pen"), (PriceEntry{999, false}));
  Ids lists;
  for (const auto& list : firstOf(queries.parties().priceLists())) lists.push_back(list.id);
  EXPECT_EQ(lists, (Ids{"wl"}));
  Ids parties;
  for (const auto& row : firstOf(queries.parties().ownPricesOfItem("pen")))
    parties.push_back(row.party.id + ":" + std::to_string(row.pricePaise));
  EXPECT_EQ(parties, (Ids{"p2:500"}));  // deleted parties left out
  // The tray has just one party row and it is cleared, so the item counts as having no party
  // prices.
  EXPECT_TRUE(firstOf(queries.parties().ownPricesOfItem("tray")).empty());
}

// The bills are built so that each rule has something to reject: c is the newest sale but
// cancelled, po is the newest document but an order, and pb is a purchase that must not mix with
// the sales.
TEST_F(PriceQueriesTest, RecentAndLastPricesComeFromFinalBillsNewestFirst) {
  doc({.id = "a", .number = 1, .date = "2025-04-01", .party = "p1", .finalizedAt = 10});
  // Shares its date with bill a, so the date alone cannot decide which of the two is newer.
  doc({.id = "b", .number = 2, .date = "2025-04-01", .party = "p1", .finalizedAt = 20});
  doc({.id = "c", .number = 3, .date = "2025-04-09", .status = "cancelled", .party = "p1", .finalizedAt = 30});
  doc({.id = "pb", .type = "purchase", .series = "s-pur", .date = "2025-03-01", .party = "p1", .finalizedAt = 5});
  doc({.id = "po", .type = "purchase_order", .series = "s-pur", .number = 2, .date = "2025-05-01", .finalizedAt = 50});
  line({.id = "a1", .invoice = "a", .item = "pen", .price = 10});
  line({.id = "b1", .invoice = "b", .item = "pen", .price = 12});
  // The same item on the same bill in a bigger unit. It has to survive as a price of its own next
  // to the piece price.
  line({.id = "b2", .invoice = "b", .item = "pen", .position = 2, .unit = "box", .size = 10000, .price = 110});
  line({.id = "c1", .invoice = "c", .item = "pen", .price = 99});
  line({.id = "p1", .invoice = "pb", .item = "pen", .price = 7});
  line({.id = "o1", .invoice = "po", .item = "tray", .price = 70});
  // Sits on a valid final bill but names an item that does not exist, so the last prices further
  // down must leave it out.
  line({.id = "x1", .invoice = "b", .item = "ghost", .position = 3, .price = 5});

  Ids recent;
  for (const auto& p : queries.parties().recentPrices("p1", "pen", false))
    recent.push_back(p.number + "@" + std::to_string(p.unitPricePaise));
  // Bill b comes before a, and within b the lines keep their position. The 99 from the cancelled
  // bill never shows.
  EXPECT_EQ(recent, (Ids{"INV-0002@12", "INV-0002@110", "INV-0001@10"}));
  // Passing true turns to the purchase side, where pb holds the single matching line.
  EXPECT_EQ(queries.parties().recentPrices("p1", "pen", true).size(), 1u);

  Ids last;
  for (const auto& p : firstOf(queries.parties().partyLastPrices("p1", false))) {
    last.push_back(p.itemId + "/" + std::to_string(p.unitSizeMilli) + "@" + std::to_string(p.unitPricePaise));
  }
  // One row is kept per item and unit size, taken from the newest bill. Size 1000 reads 12 from
  // bill b and not 10 from bill a, while size 10000 keeps its own 110.
  EXPECT_EQ(last, (Ids{"pen/1000@12", "pen/10000@110"}));

  // This lookup takes no party: it reads the last purchase of the item whoever sold it.
  EXPECT_EQ(queries.parties().lastPurchasePrice("pen"), 7);
  EXPECT_EQ(queries.parties().lastPurchasePrice("tray"), std::nullopt);  // only on a purchase order
}

// ---- Taxes and GST filings

TEST_F(PriceQueriesTest, TaxListsInTheirOrderWithInactiveRowsAndLiveFilings) {
  // Every rate is active except t3, which lets the order check also prove that inactive rates stay
  // listed.
  const auto tds = [&](const std::string& id, const std::string& kind, std::int64_t rate, const std::string& name) {
    sql::insert(db.connection(), local::TdsTcsRatesCompanion{.id = id, .kind = kind, .name = name, .rateMilliPct = rate,
                                                             .isActive = id != "t3"});
  };
  tds("t1", "tds", 1000, "Rent");
  tds("t2", "tcs", 5000, "Scrap");
  tds("t3", "tds", 1000, "Commission");
  tds("t4", "tcs", 1000, "Goods");
  Ids order;
  for (const auto& row : firstOf(queries.settings().tdsTcsRates())) order.push_back(row.id);
  // The order is kind, then rate, then name. The tcs rates come first at 1000 and 5000, then the
  // two tds rates tie at 1000 and "Commission" goes before "Rent".
  EXPECT_EQ(order, (Ids{"t4", "t2", "t3", "t1"}));

  const auto component = [&](const std::string& id, std::int64_t rate, const std::string& kind) {
    sql::insert(db.connection(), local::TaxComponentsCompanion{.id = id, .label = id, .kind = kind, .rateMilliPct = rate});
  };
  component("c1", 9000, "sgst");
  component("c2", 9000, "cgst");
  component("c3", 2500, "sgst");
  order.clear();
  for (const auto& row : firstOf(queries.settings().taxComponents())) order.push_back(row.id);
  // The lower rate comes first, and at the same 9000 cgst goes before sgst. The ids run the other
  // way for that pair, so an order by id would fail here.
  EXPECT_EQ(order, (Ids{"c3", "c2", "c1"}));

  // Inserted first, with a label that sorts before "5" as text, and inactive. Expecting it last
  // proves the order is by the numeric rate and that inactive rates are kept.
  sql::insert(db.connection(), local::TaxRatesCompanion{.id = std::string("r18"), .label = std::string("18"),
                                                        .rateBp = std::int64_t{1800}, .isActive = false});
  sql::insert(db.connection(), local::TaxRatesCompanion{.id = std::string("r5"), .label = std::string("5"),
                                                        .rateBp = std::int64_t{500}});
  order.clear();
  for (const auto& row : firstOf(queries.settings().taxRates())) order.push_back(row.id);
  EXPECT_EQ(order, (Ids{"r5", "r18"}));

  const auto filing = [&](const std::string& id, const std::string& period, const std::string& type, bool deleted) {
    local::GstFilingsCompanion row{.id = id, .period = period, .returnType = type, .filedOn = std::string("2024-06-01")};
    if (deleted) row.deletedAt = std::optional(core::fromMillis(1));
    sql::insert(db.connection(), row);
  };
  filing("f1", "2024-03", "gstr1", false);
  filing("f2", "2024-04", "gstr3b", false);
  filing("f3", "2024-04", "gstr1", false);
  // Has the newest period, so it would lead the list if deleted filings were not left out.
  filing("f4", "2024-05", "gstr1", true);
  order.clear();
  for (const auto& row : firstOf(queries.settings().gstFilings())) order.push_back(row.id);
  // The newest period comes first, and within 2024-04 the return type decides, so f3 goes before
  // f2 although it was inserted later.
  EXPECT_EQ(order, (Ids{"f3", "f2", "f1"}));
}

// ---- Product history

TEST_F(PriceQueriesTest, ProductHistoryListsLinesAndUnexplainedMovementsNewestFirst) {
  doc({.id = "q", .type = "quotation", .number = 1, .date = "2025-04-01", .party = "p1", .finalizedAt = 10});
  // The payment below settles 9900 of this 10000 and the TDS is the other 100, which makes the
  // amount due tell whether TDS was deducted.
  doc({.id = "s", .number = 2, .date = "2025-04-05", .total = 10000, .party = "p1", .finalizedAt = 20, .tds = 100});
  doc({.id = "x", .number = 3, .date = "2025-04-05", .total = 500, .status = "cancelled", .finalizedAt = 30});
  line({.id = "lq", .invoice = "q", .item = "pen", .price = 10});
  line({.id = "ls", .invoice = "s", .item = "pen", .qty = 2000, .price = 12});
  line({.id = "lx", .invoice = "x", .item = "pen", .price = 12});
  payment("pay", "active", {{"s", 9900}});
  // A movement is shown only when no listed document accounts for it. The opening stock, the
  // adjustment and the transfer stay as rows of their own, while the next two are already told by
  // the document rows.
  move({.id = "m-open", .item = "pen", .qty = 10000, .kind = "opening", .date = "2025-03-01"});
  move({.id = "m-adj", .item = "pen", .qty = -1000, .kind = "adjustment", .source = std::string("adj1"),
        .date = "2025-04-05", .note = std::string("broken")});
  // The source is the id of a bill line, so the row of bill s already covers this movement.
  move({.id = "m-sale", .item = "pen", .qty = -2000, .source = std::string("ls"), .date = "2025-04-05"});
  // Here the source is the bill itself and not one of its lines. That counts as explained too,
  // even for a cancelled bill.
  move({.id = "m-bill", .item = "pen", .qty = -1000, .source = std::string("x"), .date = "2025-04-05"});
  move({.id = "m-tr", .item = "pen", .qty = 500, .kind = "transfer_in", .source = std::string("t1"), .date = "2025-04-06"});

  const auto rows = firstOf(queries.items().productHistory("pen"));
  Ids order;
  // Documents show their id and movements a "move:" prefix with their type, so the list proves
  // both the order and which kind of row each one is.
  for (const auto& row : rows) order.push_back(row.isDocument ? *row.docId : "move:" + row.type);
  // On 2025-04-05 the movement comes before the documents, and bill x, numbered 3, comes before s,
  // numbered 2.
  EXPECT_EQ(order, (Ids{"move:transfer_in", "move:adjustment", "x", "s", "q", "move:opening"}));
  const ProductMove& sale = rows[3];
  EXPECT_EQ(sale.number, "INV-0002");
  EXPECT_EQ(sale.paidPaise, 9900);
  // The due is 10000 - 9900 = 100. Had the 100 of TDS been taken off as well, it would read 0.
  EXPECT_EQ(sale.duePaise(), 100);  // TDS is not taken off here
  EXPECT_EQ(sale.qtyMilli, 2000);
  EXPECT_TRUE(rows[2].cancelled());
  // Nothing was paid on this bill of 500, yet nothing is due, because cancelling ends the debt.
  EXPECT_EQ(rows[2].duePaise(), 0);
  EXPECT_EQ(rows[4].duePaise(), 0);  // a quotation owes nothing
  const ProductMove& adjustment = rows[1];
  // A movement has no party, so that field carries its note instead.
  EXPECT_EQ(adjustment.party, "broken");
  // Movements are counted in the base piece: the size is 1000, and both the unit and the price are
  // left empty.
  EXPECT_EQ(adjustment.sizeMilli, 1000);
  EXPECT_FALSE(adjustment.unit);
  EXPECT_FALSE(adjustment.pricePaise);
  // The sign is kept, so stock going out reads as negative. The sale row above shows a positive
  // 2000, since it repeats the quantity on the bill line.
  EXPECT_EQ(adjustment.qtyMilli, -1000);
}

// The kind is read once from the stored code: a code of no kind (older data)
// keeps its text, has no kind and owes nothing; a movement never has a kind,
// even one whose text is a kind's code.
TEST_F(PriceQueriesTest, ProductHistoryReadsEachDocumentKindOnceAndKeepsCodesOfNoKind) {
  doc({.id = "s", .number = 1, .date = "2025-04-01", .total = 900, .finalizedAt = 10});
  doc({.id = "d", .type = "debit_note", .number = 2, .date = "2025-04-02", .total = 700, .finalizedAt = 20});
  // The type is no known document code. The row must still be listed with its text intact and not
  // be dropped or fail the read.
  doc({.id = "o", .type = "barter", .number = 3, .date = "2025-04-03", .total = 500, .finalizedAt = 30});
  line({.id = "ls", .invoice = "s", .item = "pen", .price = 10});
  line({.id = "ld", .invoice = "d", .item = "pen", .price = 10});
  line({.id = "lo", .invoice = "o", .item = "pen", .price = 10});
  // The type text equals the code of a sale, but the source matches no line or bill in the
  // history, so it stays as a movement row.
  move({.id = "m", .item = "pen", .qty = 1000, .kind = "sale", .source = std::string("gone"), .date = "2025-04-04"});

  const auto rows = firstOf(queries.items().productHistory("pen"));
  // Stops the test on a wrong count, because the loop below indexes the expected rows by the same
  // position.
  ASSERT_EQ(rows.size(), 4u);
  struct Expected {
    std::string type;
    std::optional<domain::documents::DocumentKind> kind;
    std::int64_t due;
  };
  // Newest first. The first and last rows share the text "sale", so it is the kind and the due
  // that tell the movement from the bill. The debit note has a kind but owes 0 despite its total
  // of 700.
  const std::vector<Expected> expected{{"sale", std::nullopt, 0},
                                       {"barter", std::nullopt, 0},
                                       {"debit_note", domain::documents::DocumentKind::debitNote, 0},
                                       {"sale", domain::documents::DocumentKind::sale, 900}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].type, expected[i].type);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].duePaise(), expected[i].due);
  }
  EXPECT_FALSE(rows[0].isDocument);
  EXPECT_TRUE(rows[1].isDocument);
}

// ---- Parties, statements and payments

class PartyQueriesTest : public testing::ScreenQueriesTest {
protected:
  // The party p1 ends on 1000 + 500 - 300 = 1200. The pair for the deleted bill s2 adds and
  // removes 700, so it changes no balance but would show as two extra statement rows if it were
  // not filtered.
  void SetUp() override {
    series("s-inv", "INV");
    party("p1", "Abc");
    party("p2", "xAB");
    party("p3", "Other_one");
    party("p4", "Gone", std::nullopt, true);
    doc({.id = "s1", .number = 1, .date = "2025-04-01", .total = 500, .party = "p1"});
    doc({.id = "s2", .number = 2, .date = "2025-04-02", .total = 700, .status = "deleted", .party = "p1"});
    payment("r1", "active", {}, "upi", std::string("p1"), "in", "2025-04-03", false);
    ledger("e1", "p1", 500, 0, "s1", "2025-04-01");
    ledger("e2", "p1", 0, 300, "r1", "2025-04-03");
    ledger("e3", "p1", 700, 0, "s2", "2025-04-02");  // binned: its reversal follows
    ledger("e4", "p1", 0, 700, "s2", "2025-04-02");
    // Inserted last but dated first, so a statement in insertion order would start in the wrong
    // place.
    ledger("e5", "p1", 1000, 0, "opening", "2025-03-31");
  }
};

TEST_F(PartyQueriesTest, PartiesWithBalancesAndALiteralSearch) {
  struct Case {
    std::string search;
    Ids expected;
  };
  // In a LIKE pattern "_" and "%" are wildcards and would match every name here. Taken literally,
  // "_" finds just Other_one and "%" finds nobody. The "ab" case shows that the search ignores
  // case and matches inside a name.
  const std::vector<Case> cases{{"", {"p1", "p3", "p2"}}, {"ab", {"p1", "p2"}}, {"_", {"p3"}}, {"%", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    Ids found;
    for (const auto& row : firstOf(queries.parties().parties(c.search))) found.push_back(row.party.id);
    EXPECT_EQ(found, c.expected);
  }
  const auto all = firstOf(queries.parties().parties());
  EXPECT_EQ(all[0].balancePaise, 1200);
  // A party without ledger entries gets a balance of zero and is not dropped from the list.
  EXPECT_EQ(all[1].balancePaise, 0);
  // Reading one party by id still returns a deleted one, unlike the list, while an id that does
  // not exist gives an empty result.
  EXPECT_EQ(firstOf(queries.parties().party("p4"))->name, "Gone");
  EXPECT_FALSE(firstOf(queries.parties().party("nobody")));
}

TEST_F(PartyQueriesTest, StatementRunsABalanceAndLeavesOutTheRecycleBin) {
  const auto rows = firstOf(queries.parties().statement("p1"));
  std::vector<std::pair<std::string, std::int64_t>> seen;
  for (const auto& row : rows) seen.emplace_back(row.reference, row.balancePaise);
  // The balance runs 1000, then 1000 + 500 = 1500, then 1500 - 300 = 1200. A bill is referred to
  // by its number, the payment by its mode, and the opening entry by nothing.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int64_t>>{{"", 1000}, {"INV-0001", 1500}, {"upi", 1200}}));
}

// A payment taken together with its bill is not listed separately. A stored true or false decides
// this directly. When nothing is stored, as for n1 to n4, it is worked out: one bill, the same day
// and no reference mean it was paid with the bill.
TEST_F(PartyQueriesTest, PaymentListsFollowTheWithBillRule) {
  doc({.id = "s3", .number = 3, .date = "2025-04-10", .total = 100, .party = "p2"});
  doc({.id = "s4", .number = 4, .date = "2025-04-11", .total = 100, .party = "p2"});
  payment("w1", "active", {{"s3", 100}}, "cash", std::string("p2"), "in", "2025-04-10", true);          // with its bill
  payment("w0", "cancelled", {{"s3", 100}}, "cash", std::string("p2"), "in", "2025-04-10", false);     // cancelled, listed
  payment("n1", "active", {{"s3", 100}}, "cash", std::string("p2"), "in", "2025-04-10", std::nullopt); // old, same day
  // Matches n1 apart from the R-1 it carries, and that alone is enough to have it listed.
  payment("n2", "active", {{"s3", 100}}, "cash", std::string("p2"), "in", "2025-04-10", std::nullopt, std::string("R-1"));
  payment("n3", "active", {{"s4", 100}}, "cash", std::string("p2"), "in", "2025-04-10", std::nullopt); // another day's bill
  // Split over two bills, so it cannot belong to one of them even though s3 has the same date.
  payment("n4", "active", {{"s3", 50}, {"s4", 50}}, "cash", std::string("p2"), "in", "2025-04-10", std::nullopt);
  payment("d1", "deleted", {{"s3", 100}}, "cash", std::string("p2"), "in", "2025-04-10", false);
  payment("d2", "deleted", {{"s2", 100}}, "cash", std::string("p1"), "out", "2025-04-02", false);  // binned with its bill
  payment("o1", "active", {}, "bank", std::string("p2"), "out", "2025-04-12", false);
  Ids in;
  for (const auto& row : firstOf(queries.money().payments("in"))) in.push_back(row.payment.id);
  // Missing are w1, marked as paid with its bill, and n1, worked out to be so. Rows of the same
  // day run from the latest added to the earliest, and r1 is last because of its older date.
  EXPECT_EQ(in, (Ids{"n4", "n3", "n2", "w0", "r1"}));
  Ids deleted;
  for (const auto& row : firstOf(queries.money().deletedPayments()))
    deleted.push_back(row.payment.id + ":" + row.partyName.value_or("-"));
  // The payment d2 is left out because bill s2 is itself deleted: the payment went with the bill
  // and is not listed as a deletion of its own.
  EXPECT_EQ(deleted, (Ids{"d1:xAB"}));
  Ids out;
  for (const auto& row : firstOf(queries.money().payments("out"))) out.push_back(row.payment.id);
  EXPECT_EQ(out, (Ids{"o1"}));
  Ids gone;
  for (const auto& row : firstOf(queries.parties().deletedParties())) gone.push_back(row.id);
  EXPECT_EQ(gone, (Ids{"p4"}));
}

TEST_F(PartyQueriesTest, LoyaltyCountsFinalSalesLessCreditNotesSinceTheStart) {
  series("s-cn", "CN");
  // The number is built from the id so that the bills do not collide: "a" gives 100 + 10 + 97 =
  // 207 and "b" gives 208. Credit notes go to their own series.
  const auto sale = [&](const std::string& id, const std::string& type, const std::string& date, std::int64_t total,
                        const std::string& status = "final") {
    doc({.id = id, .type = type, .series = type == "sale" ? "s-inv" : "s-cn", .number = 100 + static_cast<std::int64_t>(id.size()) * 10 + id.back(),
         .date = date, .total = total, .status = status, .party = "p2"});
  };
  sale("a", "sale", "2025-01-01", 50000);
  sale("b", "sale", "2025-02-01", 30000);
  sale("c", "credit_note", "2025-02-02", 5000);
  sale("d", "sale", "2025-02-03", 90000, "cancelled");
  // The redeemed points are written straight into the invoice row after it has been added.
  sql::Statement(db.connection(), "UPDATE invoices SET points_redeemed = 3 WHERE id = 'b'").run();
  domain::loyalty::LoyaltySettings settings;
  settings.on = true;
  settings.since = "2025-01-15";
  settings.spendPerPointPaise = 10000;
  // Bill a falls before the start and d is cancelled, so the spend is 30000 - 5000 = 25000. At
  // 10000 a point that earns 2 whole points, the rest being dropped. The 3 redeemed are reported
  // as they are, although they exceed what was earned.
  EXPECT_EQ(queries.parties().loyaltyBalance("p2", settings), (domain::loyalty::LoyaltyBalance{25000, 2, 3}));
  EXPECT_EQ(queries.parties().loyaltyBalance("p3", settings), domain::loyalty::LoyaltyBalance{});
  const auto totals = queries.parties().loyaltyTotals(settings);
  EXPECT_EQ(totals.count("p2"), 1u);
  settings.since.reset();
  // Without a start date bill a counts again: 50000 + 30000 - 5000 = 75000.
  EXPECT_EQ(queries.parties().loyaltyBalance("p2", settings).spendPaise, 75000);  // p1's sale is not p2's
}

// ---- Money, expenses and dashboard

class MoneyQueriesTest : public testing::ScreenQueriesTest {
protected:
  // The accounts are inserted as hdfc, then Axis, the reverse of the expected order, and the
  // deleted one must not appear in it.
  void SetUp() override {
    series("s-inv", "INV");
    series("s-b", "INV-B");
    series("s-cn", "CN");
    party("p1", "Asha");
    sql::insert(db.connection(), local::MoneyAccountsCompanion{.id = std::string("hdfc"), .name = std::string("hdfc"),
                                                               .kind = std::string("bank")});
    sql::insert(db.connection(), local::MoneyAccountsCompanion{.id = std::string("axis"), .name = std::string("Axis"),
                                                               .kind = std::string("bank")});
    sql::insert(db.connection(), local::MoneyAccountsCompanion{.id = std::string("gone"), .name = std::string("Gone"),
                                                               .kind = std::string("bank"),
                                                               .deletedAt = std::optional(core::fromMillis(1))});
  }
};

TEST_F(MoneyQueriesTest, AccountsAlwaysShowPlainCashAndBank) {
  auto rows = firstOf(queries.money().moneyAccounts());
  // Two rows without an account come first, plain cash and plain bank, then the two live named
  // accounts. The count must hold before the rows are read by index.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (MoneyAccountBalance{std::nullopt, "cash", std::nullopt, std::nullopt, std::nullopt, 0}));
  EXPECT_EQ(rows[1].kind, "bank");
  EXPECT_EQ(rows[2].accountId, "axis");
  EXPECT_EQ(rows[3].accountId, "hdfc");

  payment("u1", "active", {}, "upi", std::string("p1"));
  ledger("e1", std::nullopt, 5000, 0, "u1", "2025-04-01", "bank", std::string("hdfc"));
  ledger("e2", std::nullopt, 700, 0, "c1", "2025-04-02", "cash");
  ledger("e3", std::nullopt, 0, 200, "c2", "2025-04-03", "cash");
  rows = firstOf(queries.money().moneyAccounts());
  // Money in less money out: 700 - 200 = 500.
  EXPECT_EQ(rows[0].balancePaise, 500);
  EXPECT_EQ(rows[1].balancePaise, 0);  // the named account's money is not plain bank's
  EXPECT_EQ(rows[3].balancePaise, 5000);

  // The given day itself is not included. Before 2025-04-03 the 200 paid out that day is not yet
  // taken off, and before 2025-04-01 the entry of that same day does not count, which leaves 0.
  EXPECT_EQ(firstOf(queries.money().moneyBalanceBefore("cash", std::nullopt, "2025-04-03")), 700);
  EXPECT_EQ(firstOf(queries.money().moneyBalanceBefore("bank", std::string("hdfc"), "2025-04-02")), 5000);
  EXPECT_EQ(firstOf(queries.money().moneyBalanceBefore("bank", std::string("hdfc"), "2025-04-01")), 0);
}

// A cancelled payment and a deleted one are treated differently: the cancelled one stays with both
// its entry and its reversal, the deleted one disappears.
TEST_F(MoneyQueriesTest, EntriesNewestFirstWithoutTheRecycleBin) {
  payment("pin", "active", {}, "cash", std::string("p1"));
  payment("pcx", "cancelled", {}, "cash", std::string("p1"));
  payment("pbin", "deleted", {}, "cash", std::string("p1"));
  ledger("e1", std::nullopt, 100, 0, "pin", "2025-04-01", "cash");
  ledger("e2", std::nullopt, 200, 0, "pcx", "2025-04-02", "cash");
  ledger("e3", std::nullopt, 0, 200, "pcx", "2025-04-02", "cash");
  ledger("e4", std::nullopt, 300, 0, "pbin", "2025-04-03", "cash");
  // Has the cash kind but a named account, so it belongs to that account's entries and not to
  // plain cash.
  ledger("e5", std::nullopt, 50, 0, "other", "2025-04-04", "cash", std::string("hdfc"));
  Ids seen;
  for (const auto& e : firstOf(queries.money().moneyEntries("cash", std::nullopt, std::nullopt, std::nullopt))) {
    seen.push_back(e.sourceId + ":" + std::to_string(e.amountPaise) + ":" + e.partyName.value_or("-"));
  }
  // The amount is signed, money in as positive and money out as negative. On the same day the
  // later entry, here the reversal, comes first.
  EXPECT_EQ(seen, (Ids{"pcx:-200:Asha", "pcx:200:Asha", "pin:100:Asha"}));
  // Both ends of the range are included, so a range of a single day returns that day's two
  // entries.
  EXPECT_EQ(
      firstOf(queries.money().moneyEntries("cash", std::nullopt, std::string("2025-04-02"), std::string("2025-04-02")))
          .size(),
      2u);
  EXPECT_EQ(firstOf(queries.money().moneyEntries("cash", std::string("hdfc"), std::nullopt, std::nullopt)).size(), 1u);
}

// The passbook's keys list what the entries list, in its order and past its
// cap; their rows read back by key, none for a row gone since.
TEST_F(MoneyQueriesTest, EntryKeysFollowTheEntriesAndReadBackByRow) {
  payment("pin", "active", {}, "cash", std::string("p1"));
  payment("pbin", "deleted", {}, "cash", std::string("p1"));
  ledger("e1", std::nullopt, 100, 0, "pin", "2025-04-01", "cash");
  ledger("e2", std::nullopt, 0, 40, "m1", "2025-04-02", "cash");
  ledger("e3", std::nullopt, 300, 0, "pbin", "2025-04-03", "cash");
  ledger("e4", std::nullopt, 60, 0, "m2", "2025-04-02", "cash");
  ledger("e5", std::nullopt, 50, 0, "other", "2025-04-04", "cash", std::string("hdfc"));
  const auto keys = firstOf(queries.money().moneyEntryKeys("cash", std::nullopt, std::nullopt, std::nullopt));
  const auto entries = firstOf(queries.money().moneyEntries("cash", std::nullopt, std::nullopt, std::nullopt));
  // The two reads must agree in length before they are compared position by position, since a key
  // is of use only if it stands for the entry at the same place.
  ASSERT_EQ(keys.size(), entries.size());
  std::vector<std::int64_t> rowIds;
  for (std::size_t at = 0; at < keys.size(); ++at) {
    EXPECT_EQ(keys[at].amountPaise, entries[at].amountPaise) << at;
    rowIds.push_back(keys[at].rowId);
  }
  // The result has one slot per row id, in the order asked for, so a caller can match rows to keys
  // by position.
  const auto read = queries.money().moneyEntriesAt(rowIds);
  ASSERT_EQ(read.size(), entries.size());
  Ids seen;
  for (std::size_t at = 0; at < read.size(); ++at) {
    ASSERT_TRUE(read[at].has_value()) << at;
    EXPECT_EQ(*read[at], entries[at]) << at;
    seen.push_back(read[at]->sourceId);
  }
  // Newest first; on one day the later entry first; the binned payment and the named account left out.
  EXPECT_EQ(seen, (Ids{"m2", "m1", "pin"}));
  EXPECT_EQ(firstOf(queries.money().moneyEntryKeys("cash", std::nullopt, std::string("2025-04-02"),
                                                   std::string("2025-04-02")))
                .size(),
            2u);
  // An id with no row leaves an empty slot instead of shortening the result, so the positions of
  // the others stay valid.
  const auto gone = queries.money().moneyEntriesAt({rowIds[0], 999999});
  EXPECT_TRUE(gone[0].has_value());
  EXPECT_FALSE(gone[1].has_value());
}

TEST_F(MoneyQueriesTest, ExpenseMonthTotalsActiveRowsByCategory) {
  const auto expense = [&](const std::string& id, const std::string& category, std::int64_t amount,
                           const std::string& date, const std::string& status = "active") {
    sql::insert(db.connection(), local::ExpensesCompanion{.id = id, .category = category, .amountPaise = amount,
                                                          .mode = std::string("cash"), .paidOn = date, .status = status});
  };
  expense("x1", "Rent", 1000, "2025-04-01");
  expense("x2", "Tea", 50, "2025-04-02");
  expense("x3", "Rent", 500, "2025-04-02", "cancelled");
  expense("x4", "Tea", 70, "2025-04-02");
  expense("x5", "Rent", 9999, "2025-05-01");
  // The text starts with "2025-04", so a plain prefix match on the month would wrongly take it in.
  expense("x6", "Rent", 9999, "2025-041-01");  // never a day of April
  const ExpenseMonth april = firstOf(queries.money().expenses("2025-04"));
  Ids ids;
  for (const auto& e : april.expenses) ids.push_back(e.id);
  // The cancelled x3 is still listed. Of the two expenses from the same day that were added around
  // it, the later one comes first.
  EXPECT_EQ(ids, (Ids{"x4", "x3", "x2", "x1"}));
  // The cancelled 500 is not counted, so Rent is 1000 and Tea is 50 + 70 = 120. Tea leads although
  // it is the smaller sum and the later name.
  EXPECT_EQ(april.byCategory, (std::vector<std::pair<std::string, std::int64_t>>{{"Tea", 120}, {"Rent", 1000}}));
  EXPECT_EQ(april.totalPaise(), 1120);
  const ExpenseMonth empty = firstOf(queries.money().expenses("2025-06"));
  EXPECT_TRUE(empty.expenses.empty());
  EXPECT_EQ(empty.totalPaise(), 0);
}

// One set of bills feeds all the panels: two firms, a bill with no firm, a credit note, a
// purchase, an overpaid bill and one bill outside April. Changing an amount affects several
// expectations at once.
TEST_F(MoneyQueriesTest, DashboardPanelsOverFinalBillsOfThePeriodAndFirm) {
  // The category is stored with spaces around it, and the panel is expected to group it under the
  // trimmed name.
  add(item("pen", "Pen (new name)").copyWith({.category = std::optional<std::string>(" Stationery ")}));
  add(item("cup", "Cup"));
  doc({.id = "b1", .number = 1, .date = "2025-04-01", .total = 100000, .party = "p1", .firm = firmF});
  doc({.id = "b2", .series = "s-b", .number = 1, .date = "2025-04-02", .total = 5000, .firm = firmG});
  doc({.id = "b3", .number = 2, .date = "2025-04-02", .total = 3000});  // no firm: the first firm's
  doc({.id = "cn", .type = "credit_note", .series = "s-cn", .date = "2025-04-03", .total = 10000, .source = "b1",
       .firm = firmF});
  doc({.id = "pu", .type = "purchase", .series = "s-cn", .number = 2, .date = "2025-04-02", .total = 800});
  doc({.id = "late", .number = 3, .date = "2025-05-01", .total = 999});
  payment("c", "active", {{"b1", 40000}}, "cash");
  payment("u", "active", {{"b2", 9000}}, "upi");  // more than owed
  line({.id = "l1", .invoice = "b1", .item = "pen", .total = 90000});
  line({.id = "l2", .invoice = "b2", .item = "cup", .total = 5000});
  line({.id = "l3", .invoice = "cn", .item = "cup", .total = 10000});
  line({.id = "l4", .invoice = "b3", .total = 3000});
  line({.id = "l5", .invoice = "b3", .position = 2, .total = 5000});

  const auto howPaid = firstOf(queries.home().howPaid("2025-04-01", "2025-04-30", std::nullopt));
  // For INV the unpaid part is 100000 + 3000 - 40000 cash - 10000 credit note = 53000. In INV-B
  // the 9000 received exceeds the bill of 5000, and the unpaid part stops at 0 instead of going
  // negative.
  EXPECT_EQ(howPaid, (std::vector<HowPaidRow>{{"INV", 40000, 0, 0, 53000}, {"INV-B", 0, 9000, 0, 0}}));
  // With the "firm:" prefix only rows that carry this firm count. The bill b3 has none and drops
  // out, leaving 100000 - 10000 = 90000.
  EXPECT_EQ(firstOf(queries.home().howPaid("2025-04-01", "2025-04-30", "firm:" + firmF)),
            (std::vector<HowPaidRow>{{"INV", 0, 0, 0, 90000}}));  // the payment has no firm: narrowed out

  // Grouped by item, the cup comes to 5000 - 10000 = -5000 and is left out. The lines without an
  // item get no row here either.
  EXPECT_EQ(firstOf(queries.home().salesBy("2025-04-01", "2025-04-30", std::nullopt, true)),
            (std::vector<SalesByRow>{{"Pen (new name)", 90000}}));  // cup nets below nothing
  // Grouped by category, the cup and the two lines without an item share the empty group: 5000 -
  // 10000 + 3000 + 5000 = 3000.
  EXPECT_EQ(firstOf(queries.home().salesBy("2025-04-01", "2025-04-30", std::nullopt)),
            (std::vector<SalesByRow>{{"Stationery", 90000}, {"", 3000}}));  // no item or no category: one group

  // The "firm1:" prefix also takes in rows without a firm, which is why b3 and the purchase count
  // on 2025-04-02. The 5000 of the other firm does not, and a credit note lowers its own day's
  // sales, even below zero.
  EXPECT_EQ(firstOf(queries.home().dailyTrade("2025-04-01", "2025-04-30", "firm1:" + firmF)),
            (std::vector<DailyTradeRow>{{"2025-04-01", 100000, 0}, {"2025-04-02", 3000, 800}, {"2025-04-03", -10000, 0}}));
  // A place that is not a firm is refused by the call itself, before there is a view to subscribe
  // to.
  EXPECT_THROW(queries.home().dailyTrade("2025-04-01", "2025-04-30", std::string("godown-1")), NotAFirm);
}

// ---- Staff

class StaffQueriesTest : public testing::ScreenQueriesTest {
protected:
  void staff(const std::string& id, const std::string& name, std::optional<std::string> joined,
             std::optional<std::string> left, std::optional<std::string> user = std::nullopt, bool deleted = false) {
    local::StaffMembersCompanion row{.id = id, .name = name, .payType = std::string("monthly"),
                                     .ratePaise = std::int64_t{3000000}};
    row.userId = user;
    row.joinedOn = joined;
    row.leftOn = left;
    if (deleted) row.deletedAt = std::optional(core::fromMillis(7));
    sql::insert(db.connection(), row);
  }
  // The id joins member and date, so a member is marked once per day in a test.
  void mark(const std::string& staffId, const std::string& date, const std::string& status) {
    sql::insert(db.connection(), local::AttendanceDaysCompanion{.id = staffId + date, .staffId = staffId, .date = date,
                                                                .status = status});
  }
  // Payments always belong to s1, so that member has to be added for them to show. An advance has
  // no month, while a salary names the month it pays for, which may differ from the month of its
  // payment date.
  void pay(const std::string& id, const std::string& kind, std::optional<std::string> month, std::int64_t amount,
           std::int64_t deducted, const std::string& paidOn, const std::string& status = "active") {
    local::StaffPaymentsCompanion row{.id = id, .staffId = std::string("s1"), .kind = kind, .month = month,
                                      .amountPaise = amount, .advanceDeductedPaise = deducted};
    row.mode = std::string("cash");
    row.paidOn = paidOn;
    row.status = status;
    sql::insert(db.connection(), row);
  }
};

TEST_F(StaffQueriesTest, DaySheetListsWhoWorksThereThatDay) {
  staff("s1", "ravi", std::string("2025-04-10"), std::nullopt);
  staff("s2", "Anil", std::nullopt, std::string("2025-04-09"));
  staff("s3", "Meena", std::nullopt, std::nullopt);
  staff("s4", "Del", std::nullopt, std::nullopt, std::nullopt, true);
  mark("s3", "2025-04-10", "present");
  mark("s3", "2025-04-11", "absent");
  Ids rows;
  for (const auto& row : firstOf(queries.staff().staffDay("2025-04-10"))) {
    rows.push_back(row.staff.id + ":" + (row.attendance ? row.attendance->status : "-"));
  }
  // Joining counts from the day itself, so s1 is on the sheet of 2025-04-10, and s2, who left the
  // day before, is not. A member without a mark is still listed, and the mark of the 11th does not
  // leak into this day.
  EXPECT_EQ(rows, (Ids{"s3:present", "s1:-"}));
  rows.clear();
  for (const auto& row : firstOf(queries.staff().staffDay("2025-04-09"))) rows.push_back(row.staff.id);
  // The leaving date is still a working day: s2 is on the sheet of 2025-04-09, while s1 has not
  // joined yet.
  EXPECT_EQ(rows, (Ids{"s2", "s3"}));
  Ids all, deleted;
  for (const auto& row : firstOf(queries.staff().allStaff())) all.push_back(row.id);
  for (const auto& row : firstOf(queries.staff().deletedStaff())) deleted.push_back(row.id);
  // The full list ignores joining and leaving dates. Only deletion takes a member off it.
  EXPECT_EQ(all, (Ids{"s2", "s3", "s1"}));
  EXPECT_EQ(deleted, (Ids{"s4"}));
}

// The day's sheet keeps its members between marks: it must still follow
// members added, renamed, deleted or leaving between marks, and never keep
// what a transaction that was rolled back wrote.
TEST_F(StaffQueriesTest, TheDaySheetFollowsMembersChangedBetweenMarks) {
  staff("s1", "Ravi", std::nullopt, std::nullopt);
  staff("s2", "Anil", std::nullopt, std::nullopt);
  const auto text = [](const std::vector<StaffDayRow>& rows) {
    std::string out;
    for (const auto& row : rows)
      out += (out.empty() ? "" : ",") + row.staff.name + ":" + (row.attendance ? row.attendance->status : "-");
    return out;
  };
  std::vector<std::string> seen;
  // Subscribing delivers the current sheet at once, and each commit below adds one more entry. The
  // subscription has to stay in scope for the whole test to receive them.
  const Subscription sheet =
      queries.staff().staffDay("2025-04-10").subscribe([&](const std::vector<StaffDayRow>& rows) {
        seen.push_back(text(rows));
      });
  mark("s1", "2025-04-10", "present");
  mark("s1", "2025-04-11", "absent");  // another day: the same sheet again
  sql::update(db.connection(), local::StaffMembersCompanion{.name = std::string("Zed")}, "id = ?1", {"s2"});
  staff("s3", "Bina", std::nullopt, std::nullopt);
  // Only the leaving date is set, so the update leaves the other columns of the member as they
  // are.
  local::StaffMembersCompanion leaving;
  leaving.leftOn = std::optional<std::string>("2025-04-09");
  sql::update(db.connection(), leaving, "id = ?1", {"s1"});
  mark("s2", "2025-04-10", "half_day");

  std::vector<std::string> fromInside;
  // Declared outside the block so that the subscription outlives the transaction it is made in and
  // can be checked again after the rollback.
  std::optional<Subscription> subscribedInside;
  {
    // There is no commit, so leaving the block undoes the new member.
    sql::Transaction rolledBack(db.connection());
    staff("s5", "Asha", std::nullopt, std::nullopt);
    subscribedInside = queries.staff().staffDay("2025-04-10").subscribe(
        [&](const std::vector<StaffDayRow>& rows) { fromInside.push_back(text(rows)); });
  }
  // The first commit after the rollback. Both subscriptions run again here, and a member list
  // remembered from inside the transaction would still show Asha.
  mark("s3", "2025-04-10", "leave");
  // Eight sheets: the first one, six for the changes before the transaction and one for the last
  // mark. The rollback itself delivers nothing, and the renamed member moves to the place of the
  // new name.
  EXPECT_EQ(seen, (Ids{"Anil:-,Ravi:-", "Anil:-,Ravi:present", "Anil:-,Ravi:present", "Ravi:present,Zed:-",
                       "Bina:-,Ravi:present,Zed:-", "Bina:-,Zed:-", "Bina:-,Zed:half_day", "Bina:leave,Zed:half_day"}));
  // Inside the transaction the view does see the member not yet committed, and the next delivery
  // no longer has it.
  EXPECT_EQ(fromInside, (Ids{"Asha:-,Bina:-,Zed:half_day", "Bina:leave,Zed:half_day"}));
}

TEST_F(StaffQueriesTest, MyStaffFollowsTheDaysMark) {
  // A deleted member with the same user id, inserted first, so a lookup that ignored deletion
  // could return the wrong person.
  staff("old", "Old me", std::nullopt, std::nullopt, std::string("u1"), true);
  staff("s1", "Me", std::nullopt, std::nullopt, std::string("u1"));
  std::vector<std::optional<StaffDayRow>> seen;
  const Subscription subscription =
      queries.staff().myStaff("u1", "2025-04-10").subscribe([&](const std::optional<StaffDayRow>& row) {
        seen.push_back(row);
      });
  mark("s1", "2025-04-10", "half_day");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]->staff.id, "s1");
  EXPECT_FALSE(seen[0]->attendance);
  EXPECT_EQ(seen[1]->attendance->status, "half_day");
  // A user linked to no member gets an empty result.
  EXPECT_FALSE(firstOf(queries.staff().myStaff("u2", "2025-04-10")));
}

TEST_F(StaffQueriesTest, MonthWorksOutSalaryPaidAndOutstandingAdvance) {
  staff("s1", "Ravi", std::nullopt, std::nullopt);
  mark("s1", "2025-04-01", "present");
  // A mark in the next month, so the day count of 1 proves that the month is bounded.
  mark("s1", "2025-05-01", "absent");
  pay("a1", "advance", std::nullopt, 500000, 0, "2025-03-05");
  pay("a2", "advance", std::nullopt, 900000, 0, "2025-03-06", "cancelled");
  pay("p1", "salary", std::string("2025-04"), 650000, 200000, "2025-04-30");
  pay("p2", "salary", std::string("2025-03"), 100000, 0, "2025-03-31");
  const std::optional<StaffMonth> month = firstOf(queries.staff().staffMonth("s1", "2025-04", "2025-04-30"));
  ASSERT_TRUE(month);
  EXPECT_EQ(month->days.size(), 1u);
  // The advance outstanding is 500000 - 200000 deducted = 300000. The cancelled 900000 does not
  // count.
  EXPECT_EQ(month->advancePaise, 300000);
  // What was deducted for the advance counts as salary paid: 650000 + 200000 = 850000. The March
  // salary is not part of April.
  EXPECT_EQ(month->salaryPaidPaise, 850000);
  Ids order;
  for (const auto& p : month->payments) order.push_back(p.id);
  // The payments are not limited to the month and keep the cancelled one, newest payment date
  // first.
  EXPECT_EQ(order, (Ids{"p1", "p2", "a2", "a1"}));
  EXPECT_GT(month->salary.salaryPaise, 0);
  EXPECT_FALSE(firstOf(queries.staff().staffMonth("nobody", "2025-04", "2025-04-30")));

  // The deductions now come to 200000 + 400000 against 500000 advanced. The outstanding advance
  // stops at 0 rather than becoming -100000.
  pay("p3", "salary", std::string("2025-02"), 0, 400000, "2025-04-30");  // deducts more than was advanced
  EXPECT_EQ(firstOf(queries.staff().staffMonth("s1", "2025-04", "2025-04-30"))->advancePaise, 0);
}

// The suggestion is the smaller of the outstanding advance and the salary not yet paid, and never
// below zero. It is computed on the struct alone, so no database is needed.
TEST(StaffMonthRule, SuggestedDeductionIsCappedByTheUnpaidSalary) {
  struct Case {
    std::int64_t advance, earned, paid, expected;
  };
  // In the first case 1000000 - 850000 leaves 150000, less than the advance of 300000. In the
  // fourth the salary is overpaid by 200000 and the result is 0. In the last the whole advance of
  // 100000 fits.
  const std::vector<Case> cases{{300000, 1000000, 850000, 150000}, {300000, 1000000, 1000000, 0},
                                {0, 1000000, 0, 0},              {300000, 1000000, 1200000, 0},
                                {100000, 1000000, 0, 100000}};
  for (const Case& c : cases) {
    StaffMonth month;
    month.advancePaise = c.advance;
    month.salary.salaryPaise = c.earned;
    month.salaryPaidPaise = c.paid;
    EXPECT_EQ(month.suggestedDeductionPaise(), c.expected) << c.advance << " " << c.earned << " " << c.paid;
  }
}

TEST_F(StaffQueriesTest, UnknownStoredCodesFailTheEmission) {
  staff("s1", "Ravi", std::nullopt, std::nullopt);
  // The insert accepts this text, so the unknown status is met only when the month is read.
  mark("s1", "2025-04-01", "on_moon");
  bool failed = false;
  // The failure has to arrive through the error callback. It is neither thrown out of subscribe
  // nor turned into a month that skips the bad day.
  const Subscription subscription = queries.staff().staffMonth("s1", "2025-04", "2025-04-30")
                                        .subscribe([](const std::optional<StaffMonth>&) {},
                                                   [&](std::exception_ptr) { failed = true; });
  EXPECT_TRUE(failed);
}

// ---- Sync status and service reminders

class ServiceDueTest : public testing::ScreenQueriesTest {};

// The due date is the bill date plus the service days, which gives l1 2025-01-31, l2 2025-01-11,
// l5 2025-01-06 and l6 2025-01-08. The cancelled bill and the line with just a warranty must not
// show.
TEST_F(ServiceDueTest, DueLinesByDateHonouringDoneAndSnoozed) {
  series("s-inv", "INV");
  party("p1", "Asha");
  doc({.id = "b1", .number = 1, .date = "2025-01-01", .party = "p1"});
  doc({.id = "b2", .number = 2, .date = "2025-01-01"});
  doc({.id = "b3", .number = 3, .date = "2025-01-01", .status = "cancelled"});
  line({.id = "l1", .invoice = "b1", .details = R"({"service_days":30})"});
  line({.id = "l2", .invoice = "b2", .details = R"({"service_days":10})"});
  line({.id = "l3", .invoice = "b3", .details = R"({"service_days":10})"});
  line({.id = "l4", .invoice = "b1", .position = 2, .details = R"({"warranty_months":1})"});
  line({.id = "l5", .invoice = "b1", .position = 3, .details = R"({"service_days":5})"});
  line({.id = "l6", .invoice = "b2", .position = 2, .details = R"({"service_days":7})"});
  sql::insert(db.connection(), local::ServiceRemindersCompanion{.id = std::string("r5"), .invoiceLineId = std::string("l5"),
                                                                .doneOn = std::optional<std::string>("2025-01-06")});
  // Puts the reminder off past its due date. The line must stay hidden until the snooze day and
  // then come back.
  sql::insert(db.connection(), local::ServiceRemindersCompanion{.id = std::string("r6"), .invoiceLineId = std::string("l6"),
                                                                .snoozedUntil = std::optional<std::string>("2025-01-25")});
  const auto lines = [&](const std::string& today, const std::string& until) {
    Ids ids;
    for (const auto& due : firstOf(queries.money().serviceDue(today, until)))
      ids.push_back(due.lineId + "@" + due.dueOn);
    return ids;
  };
  // The end date is what keeps l1 out, as it falls one day later. The line l2 is already overdue
  // on this day and is still listed.
  EXPECT_EQ(lines("2025-01-23", "2025-01-30"), (Ids{"l2@2025-01-11"}));
  // The end date is included, so l1 appears as soon as the range reaches 2025-01-31.
  EXPECT_EQ(lines("2025-01-24", "2025-01-31"), (Ids{"l2@2025-01-11", "l1@2025-01-31"}));
  // The snooze ends on the day itself. The line returns with its original due date, which is why
  // it sorts first.
  EXPECT_EQ(lines("2025-01-25", "2025-02-01"), (Ids{"l6@2025-01-08", "l2@2025-01-11", "l1@2025-01-31"}));
  const auto due = firstOf(queries.money().serviceDue("2025-01-24", "2025-01-31"));
  EXPECT_EQ(due[0].customer, "");  // walk-in without a name
  EXPECT_EQ(due[1].customer, "Asha");
  EXPECT_EQ(due[1].number, "INV-0001");
}

TEST_F(ServiceDueTest, PendingChangesAndRejections) {
  EXPECT_EQ(firstOf(queries.sync().pendingChanges()), 0);
  sql::insert(db.connection(), local::OutboxCompanion{.opId = std::string("op1"), .entity = std::string("parties"),
                                                      .entityId = std::string("p1"), .opType = std::string("upsert"),
                                                      .payload = std::string("{}"), .hlc = std::string("h")});
  EXPECT_EQ(firstOf(queries.sync().pendingChanges()), 1);
  // A change waiting to be sent is not a rejection, so the two reads stay separate.
  EXPECT_TRUE(firstOf(queries.sync().rejections()).empty());
}

// ---- Live views

TEST_F(ServiceDueTest, ViewRunsOnceAfterACommitOfItsTablesNeverForARollbackOrAnotherTable) {
  int runs = 0;
  const Subscription subscription = queries.items().brands().subscribe([&](const Ids&) { ++runs; });
  {
    // Both inserts share one transaction, so the view is expected to run once for the commit and
    // not once per row.
    sql::Transaction transaction(db.connection());
    add(item("a", "A"));
    add(item("b", "B"));
    transaction.commit();
  }
  // One run on subscribing and one for the commit.
  EXPECT_EQ(runs, 2);
  {
    sql::Transaction transaction(db.connection());
    add(item("c", "C"));
  }  // rolled back
  // Writes to a table the brand list does not read. The count must stay at 2 after this and after
  // the rollback above.
  party("p", "P");
  EXPECT_EQ(runs, 2);
}

TEST_F(ServiceDueTest, AChangeDuringADeliveryRunsOnceMoreAfterItNotInsideIt) {
  std::vector<std::size_t> seen;
  bool inside = false;
  bool overlapped = false;
  const Subscription subscription = queries.items().brands().subscribe([&](const Ids& brands) {
    // The flag is set for as long as the callback runs, so a nested delivery would find it already
    // true.
    if (inside) overlapped = true;
    inside = true;
    seen.push_back(brands.size());
    // Only the first delivery writes. Without this check each rerun would insert again and set off
    // the next one.
    if (seen.size() == 1) {
      // Two commits from inside the delivery: one more run shows both.
      add(item("a", "A").copyWith({.brand = std::optional<std::string>("X")}));
      add(item("b", "B").copyWith({.brand = std::optional<std::string>("Y")}));
    }
    inside = false;
  });
  EXPECT_FALSE(overlapped);
  // The second delivery sees both brands at once. Separate runs per commit would have given 0, 1,
  // 2.
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 2}));
}

TEST_F(ServiceDueTest, AViewCancelledWhileComputingDeliversNothingMore) {
  std::vector<int> seen;
  int runs = 0;
  // Declared before the view because the compute function cancels through it by reference. During
  // the first run subscribe has not returned yet, so there is nothing to cancel until the second.
  Subscription subscription;
  const LiveQuery<int> view(db, {"items"}, [&] {
    ++runs;
    // Cancels while the value is being computed. The run still finishes and returns 2, but that
    // value must not be delivered.
    if (runs == 2) subscription.cancel();  // disposed of mid-run
    return runs;
  });
  subscription = view.subscribe([&](const int& run) { seen.push_back(run); });
  add(item("a", "A"));
  // Comes after the cancellation, so it must not start a third run.
  add(item("b", "B"));
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace tamvio::data::repositories
