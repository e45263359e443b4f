/*
 * Runs the checks made on a bill draft before it is saved against a table of small drafts and
 * compares what they find as text. A case fills a fresh draft and a Data record; findings() passes
 * both through the credit, place, reservation, batch and serial checks and joins the results with
 * " | ". The order of the checks is therefore part of the expected text. The checks take their
 * figures as arguments or through lookups into the record, so no database is involved. Two shorter
 * tests cover the matching of typed names and the rights needed to add a product.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "features/bill/rules/bill_checks.h"
#include "features/bill/rules/bill_draft.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using data::repositories::ItemStock;
using data::repositories::PartyBalance;
using domain::batches::BatchStock;
using testing::fillRow;

// The name follows from the id, so item "a" appears as "Item a" in the expected texts. Stock is in
// thousandths: 9000 is nine pieces.
ItemStock item(const std::string& id, std::int64_t stockMilli, bool tracked = true) {
  ItemStock stock;
  stock.item.id = id;
  stock.item.name = "Item " + id;
  stock.item.trackStock = tracked;
  stock.stockMilli = stockMilli;
  return stock;
}

// What the page would have read for the checks.
struct Data {
  // Left empty when the party has not been loaded, which the credit check must bear.
  std::vector<PartyBalance> parties;
  std::int64_t total = 0;
  std::int64_t paid = 0;
  std::int64_t held = 0;  // the edited bill's saved total
  bool godowns = false;   // the business keeps stock in godowns
  // Stock by item id, first what lies in this place, then what lies in all places together.
  std::map<std::string, PlaceStock> place;
  std::map<std::string, std::int64_t> heldHere;  // the edited bill's quantities in this place
  std::map<std::string, std::int64_t> reserved;
  std::map<std::string, std::vector<BatchStock>> batches;
};

// The id is fixed at "p1", which a draft must carry to be matched with this row. A balance above
// zero is what the party owes, and a missing limit means that credit is not limited.
PartyBalance party(std::optional<std::int64_t> limit, std::int64_t balance) {
  PartyBalance row;
  row.party.id = "p1";
  row.party.name = "Ramesh";
  row.party.creditLimitPaise = limit;
  row.balancePaise = balance;
  return row;
}

// Every finding of the draft, one word each, in check order.
std::string findings(const BillDraft& draft, const Data& data) {
  std::string out;
  const auto add = [&out](const std::string& text) { out += (out.empty() ? "" : " | ") + text; };
  // Gives a value only when the limit is passed, so a draft within it adds nothing to the text.
  if (const auto excess = creditExcess(draft, data.parties, data.total, data.paid, data.held)) {
    add("credit " + excess->name + " owes " + std::to_string(excess->owesPaise) + " over " +
        std::to_string(excess->excessPaise) + " limit " + std::to_string(excess->limitPaise));
  }
  // The place check runs only where checksPlace allows it for this kind of bill and business.
  // Otherwise the loop goes over an empty list of the same type, so both branches can share one
  // loop.
  for (const auto& low : !checksPlace(draft, false, data.godowns)
                              ? std::vector<PlaceShortage>{}
                              : placeShortages(draft, data.heldHere, [&data](const std::string& id) {
                                  const auto found = data.place.find(id);
                                  return found == data.place.end() ? PlaceStock{} : found->second;
                                })) {
    add("place " + low.name + " " + std::to_string(low.hereMilli) + "/" + std::to_string(low.allMilli));
  }
  // An item without an entry counts as having nothing reserved.
  for (const auto& low : reservedShortages(draft, [&data](const std::string& id) {
         const auto found = data.reserved.find(id);
         return found == data.reserved.end() ? 0 : found->second;
       })) {
    add("reserved " + low.name + " free " + std::to_string(low.freeMilli) + " of " + std::to_string(low.reservedMilli));
  }
  // The day is passed in as fixed text, so the expiry cases give the same result whenever the
  // tests run.
  for (const auto& batch : batchFindings(
           draft,
           [&data](const std::string& id) {
             const auto found = data.batches.find(id);
             return found == data.batches.end() ? std::vector<BatchStock>{} : found->second;
           },
           "2026-04-15")) {
    // One finding type covers two problems: a row that lacks a batch has just a name to show, an
    // expired batch also its number and date.
    add(batch.missing ? "no batch " + batch.name : "expired " + batch.name + " " + batch.number + " " + batch.expiryOn);
  }
  // Serial numbers are checked row by row, unlike the other checks, which take the whole draft.
  // Rows that serialRow turns down are skipped, and a right count adds no text.
  for (const BillRow* row : draft.filled()) {
    if (!serialRow(draft, *row)) continue;
    const SerialCheck check = serialCheck(*row);
    if (check.state == SerialCheck::State::notEntered) add("serials missing");
    if (check.state == SerialCheck::State::countMismatch) add("serials count " + std::to_string(check.pieces));
  }
  return out;
}

// An empty expected text means that the draft passes all the checks.
struct Case {
  const char* name;
  std::string kind;
  std::function<void(BillDraft&, Data&)> fill;
  std::string expected;
};

// Returns the new row, so that a case can set its batch, serials or saved line id in the same
// statement.
BillRow& sell(BillDraft& draft, const ItemStock& stock, std::int64_t qtyMilli) {
  return fillRow(draft, stock, "", qtyMilli, 10000);
}

BatchStock batch(const std::string& id, const std::string& number, std::optional<std::string> expiry) {
  return BatchStock{id, number, std::move(expiry), 5000, std::nullopt, std::nullopt};
}

TEST(BillChecks, FindingsByCheck) {
  const Case cases[] = {
      // 1. Credit limit
      {"paid in full never asks", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         x.parties = {party(1000, 999999)};
         // The bill adds 50000 - 50000 = 0 to the debt, so nothing is asked although the party is
         // far over its limit of 1000.
         x.total = x.paid = 50000;
       },
       ""},
      {"no limit never asks", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         x.parties = {party(std::nullopt, 999999)};
         x.total = 50000;
       },
       ""},
      {"over counted from balance plus this bill", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         // 90000 owed + 30000 billed - 5000 paid = 115000, which is 15000 over the limit of
         // 100000.
         x.parties = {party(100000, 90000)};
         x.total = 30000;
         x.paid = 5000;
       },
       "credit Ramesh owes 115000 over 15000 limit 100000"},
      {"already over asks for one paisa", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         // The excess is counted from the limit and not from the old balance: 120000 + 1 - 100000
         // = 20001.
         x.parties = {party(100000, 120000)};
         x.total = 1;
       },
       "credit Ramesh owes 120001 over 20001 limit 100000"},
      {"exactly at the limit passes", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         // 70000 + 30000 is the limit itself; only an amount above it is reported.
         x.parties = {party(100000, 70000)};
         x.total = 30000;
       },
       ""},
      {"party not loaded finds nothing", "sale",
       [](BillDraft& d, Data& x) {
         // The draft names a party that is missing from the list, so there is no limit to compare
         // with.
         d.partyId = "p1";
         x.total = 30000;
       },
       ""},
      {"an edit counts only what it adds", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         // 95000 + 30000 - 30000 leaves 95000. Without taking off the held total the same bill
         // would count twice and seem 25000 over.
         x.parties = {party(100000, 95000)};  // the saved 30000 is in the balance already
         x.total = 30000;
         x.held = 30000;
       },
       ""},
      {"an edit that adds goes over by the change", "sale",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         // Only the change of 10000 counts: 95000 + 40000 - 30000 = 105000.
         x.parties = {party(100000, 95000)};
         x.total = 40000;
         x.held = 30000;
       },
       "credit Ramesh owes 105000 over 5000 limit 100000"},
      {"a quotation has no credit check", "quotation",
       [](BillDraft& d, Data& x) {
         d.partyId = "p1";
         x.parties = {party(0, 0)};
         x.total = 30000;
       },
       ""},
      // 3. Stock in this place
      {"low here, more elsewhere", "sale",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         // The rows of one item are added up: 2000 + 1500 = 3500 is more than the 3000 here,
         // though either row alone would fit. The item is reported once.
         sell(d, item("a", 9000), 2000);
         sell(d, item("a", 9000), 1500);
         x.place["a"] = {3000, 9000};
       },
       "place Item a 3000/9000"},
      {"enough here", "delivery_challan",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         // Asking for exactly what is here passes, and a delivery challan is checked as a sale is.
         sell(d, item("a", 9000), 2000);
         x.place["a"] = {2000, 9000};
       },
       ""},
      {"challan rows are not counted again", "sale",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         // A row with a source line comes from a challan that already took the goods, so it passes
         // with no stock left.
         sell(d, item("a", 9000), 2000).sourceLineId = "line-1";
         x.place["a"] = {0, 0};
       },
       ""},
      {"untracked items are not counted", "sale",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         sell(d, item("a", 0, false), 2000);
         x.place["a"] = {0, 0};
       },
       ""},
      {"an edit gets back what it took", "sale",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         // The saved bill's 5000 go back before the new quantity is taken: 500 + 5000 = 5500
         // covers the 5000 asked.
         sell(d, item("a", 500), 5000).lineId = "saved-1";
         x.place["a"] = {500, 500};
         x.heldHere["a"] = 5000;
       },
       ""},
      {"an edit asking more than it gets back", "sale",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         // Now 6000 are asked of 5500. Both figures in the finding include the 5000 given back,
         // here and over all places.
         sell(d, item("a", 500), 6000).lineId = "saved-1";
         x.place["a"] = {500, 500};
         x.heldHere["a"] = 5000;
       },
       "place Item a 5500/5500"},
      {"one firm without godowns never checks the place", "sale",
       [](BillDraft& d, Data& x) {
         // The godowns flag stays false, so having nothing in this place does not matter.
         sell(d, item("a", 9000), 2000);
         x.place["a"] = {0, 9000};
       },
       ""},
      {"a quotation never checks the place", "quotation",
       [](BillDraft& d, Data& x) {
         x.godowns = true;
         sell(d, item("a", 9000), 2000);
         x.place["a"] = {0, 9000};
       },
       ""},
      // 4. Reserved by open documents
      {"reserved leaves too little free", "sale",
       [](BillDraft& d, Data& x) {
         // Free is the stock less what is reserved: 10000 - 7000 = 3000, too little for 4000.
         sell(d, item("a", 10000), 4000);
         x.reserved["a"] = 7000;
       },
       "reserved Item a free 3000 of 7000"},
      {"reserved but enough free", "sale",
       [](BillDraft& d, Data& x) {
         // The 3000 asked equal the 3000 free, which is enough.
         sell(d, item("a", 10000), 3000);
         x.reserved["a"] = 7000;
       },
       ""},
      {"the edited bill's own lines are left out", "sale",
       [](BillDraft& d, Data& x) {
         // A row with a saved line id is passed over; counted, it would have 0 - 7000 free and be
         // reported.
         sell(d, item("a", 0), 3000).lineId = "saved-1";
         x.reserved["a"] = 7000;
       },
       ""},
      {"a purchase reserves nothing", "purchase",
       [](BillDraft& d, Data& x) {
         // Neither the missing stock nor the reservation matters, because a purchase brings goods
         // in.
         sell(d, item("a", 0), 3000);
         x.reserved["a"] = 7000;
       },
       ""},
      // 5 and 6. Batches
      {"purchase without a batch stops at the first", "purchase",
       [](BillDraft& d, Data&) {
         // Both rows lack a batch, yet only the first is named.
         auto one = item("a", 0);
         one.item.trackBatches = true;
         sell(d, one, 1000);
         auto two = item("b", 0);
         two.item.trackBatches = true;
         sell(d, two, 1000);
       },
       "no batch Item a"},
      {"the same row on a sale passes", "sale",
       [](BillDraft& d, Data&) {
         auto one = item("a", 5000);
         one.item.trackBatches = true;
         sell(d, one, 1000);
       },
       ""},
      {"two expired rows, fresh and unknown ones pass", "sale",
       [](BillDraft& d, Data& x) {
         auto one = item("a", 5000);
         one.item.trackBatches = true;
         // Measured against 2026-04-15, B2 runs out that very day and still counts as good, while
         // B1 and B3 are past. The batch id "gone" is not in the list, so its expiry is unknown
         // and it passes. Unlike missing batches, expired ones are all reported, in row order.
         x.batches["a"] = {batch("old", "B1", "2026-03-31"), batch("new", "B2", "2026-04-15"),
                           batch("old2", "B3", "2025-12-01")};
         sell(d, one, 1000).batchId = "old";
         sell(d, one, 1000).batchId = "new";
         sell(d, one, 1000).batchId = "gone";
         sell(d, one, 1000).batchId = "old2";
       },
       "expired Item a B1 2026-03-31 | expired Item a B3 2025-12-01"},
      {"an expired batch on a quotation passes", "quotation",
       [](BillDraft& d, Data& x) {
         auto one = item("a", 5000);
         one.item.trackBatches = true;
         x.batches["a"] = {batch("old", "B1", "2026-03-31")};
         sell(d, one, 1000).batchId = "old";
       },
       ""},
      // 7. Serial numbers
      {"two pieces with three numbers", "sale",
       [](BillDraft& d, Data&) {
         auto one = item("a", 5000);
         one.item.trackSerials = true;
         // The finding gives the pieces that need a number, 2, and not the three numbers entered.
         sell(d, one, 2000).serials = {"S1", "S2", "S3"};
       },
       "serials count 2"},
      {"one and a half pieces", "sale",
       [](BillDraft& d, Data&) {
         auto one = item("a", 5000);
         one.item.trackSerials = true;
         // The one number equals the one whole piece reported, but the count still does not match:
         // half a piece can have no number.
         sell(d, one, 1500).serials = {"S1"};
       },
       "serials count 1"},
      {"numbers not entered, and a right count", "purchase",
       [](BillDraft& d, Data&) {
         auto one = item("a", 5000);
         one.item.trackSerials = true;
         // The first row has no numbers and is reported as such; the second has two for two pieces
         // and adds nothing.
         sell(d, one, 2000);
         sell(d, one, 2000).serials = {"S1", "S2"};
       },
       "serials missing"},
      {"no serial check on a quotation", "quotation",
       [](BillDraft& d, Data&) {
         auto one = item("a", 5000);
         one.item.trackSerials = true;
         sell(d, one, 2000);
       },
       ""},
  };
  // Draft and data are made anew for each case, so nothing carries over. A failed comparison names
  // its case and the loop goes on.
  for (const Case& c : cases) {
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    Data data;
    c.fill(draft, data);
    EXPECT_EQ(findings(draft, data), c.expected) << c.name;
  }
}

// One key for a name however it is typed: spaces, letter case beyond ASCII
// and composed or decomposed letters.
TEST(BillChecks, NameKeyMatchesTypedNames) {
  EXPECT_EQ(nameKey("  Basmati RICE "), nameKey("basmati rice"));
  EXPECT_EQ(nameKey("ÉCLAIR"), nameKey("éclair"));
  EXPECT_EQ(nameKey("Cafe\xCC\x81"), nameKey("CAF\xC3\x89"));  // e + combining acute, É
  // The key evens out spelling but drops no part of the name, so a longer name stays a different
  // one.
  EXPECT_NE(nameKey("Rice"), nameKey("Rice 5"));
}

// Adding a product needs the items or stock right, on every side.
TEST(BillChecks, TypedRowsBecomeProductsOnlyForThoseWhoMayAddThem) {
  const BillDraft purchase(false, DocumentKind::purchase, 1);
  const BillDraft sale(true, DocumentKind::sale, 1);
  EXPECT_TRUE(typedBecomesProduct(sale, {"billing", "items"}));
  // Either right is enough by itself; a sale with the items right and a purchase with the stock
  // right both pass.
  EXPECT_TRUE(typedBecomesProduct(purchase, {"stock"}));
  // The right to enter purchases does not include adding products, not even on a purchase bill.
  EXPECT_FALSE(typedBecomesProduct(purchase, {"purchases"}));
  EXPECT_FALSE(typedBecomesProduct(sale, {"billing"}));
}

}  // namespace
}  // namespace tamvio::features::billpage
