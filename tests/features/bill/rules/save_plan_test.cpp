// The plan of questions and refusals before a bill is saved, worded in
// English, on plain data standing for what the page reads.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "draft_rows.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/save_plan.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/bill_rules.h"

// Named apart: a unity batch may put this file beside other tests' helpers.
namespace tamvio::features::billpage::save_plan_tests {
namespace {

using data::repositories::ItemStock;
using data::repositories::PartyBalance;
using data::repositories::Reservation;
using domain::batches::BatchStock;
using domain::billing::LineMargin;
using testing::fillRow;

// The texts are built on the first call and kept in a static, so the returned reference stays good
// for the whole run and the tables are loaded once for all cases.
const l10n::BillRulesTexts& english() {
  static const auto texts = l10n::localizationsFor("en");
  return *texts;
}

// Quantities are in thousandths: 5000 is 5 pieces and 1500 is shown as 1.5. The name is made from
// the id, so id "a" gives the "Item a" seen in the expected texts.
ItemStock item(const std::string& id, std::int64_t stockMilli) {
  ItemStock stock;
  stock.item.id = id;
  stock.item.name = "Item " + id;
  stock.item.trackStock = true;
  stock.stockMilli = stockMilli;
  return stock;
}

// Holds 5 pieces, so the small rows of the batch cases are well within stock.
ItemStock batchItem(const std::string& id) {
  ItemStock stock = item(id, 5000);
  stock.item.trackBatches = true;
  return stock;
}

ItemStock serialItem(const std::string& id) {
  ItemStock stock = item(id, 5000);
  stock.item.trackSerials = true;
  return stock;
}

// Fills a row at ₹100.00, so the question about lines at ₹0 stays out of cases that test something
// else. The returned reference lets a case set the batch, the serial numbers or the saved line id
// on the row it just added.
BillRow& add(BillDraft& draft, const ItemStock& stock, std::int64_t qtyMilli) {
  return fillRow(draft, stock, "", qtyMilli, 10000);
}

// The id is fixed at "p1", so a case must also set the draft's partyId to "p1" for the credit
// check to find this row. A limit of nullopt means no limit is set, which differs from a limit of
// 0.
PartyBalance party(std::optional<std::int64_t> limitPaise, std::int64_t balancePaise) {
  PartyBalance row;
  row.party.id = "p1";
  row.party.name = "Ramesh";
  row.party.creditLimitPaise = limitPaise;
  row.balancePaise = balancePaise;
  return row;
}

Reservation reserved(const std::string& documentId, const std::string& itemId, std::int64_t qtyMilli) {
  Reservation held;
  held.documentId = documentId;
  held.itemId = itemId;
  held.qtyMilli = qtyMilli;
  return held;
}

// What the page would read, as plain data; every lookup answers from it.
struct World {
  // Kept apart from the draft's rows: adding a row puts nothing here, so a case about margins must
  // fill the names itself.
  std::vector<std::string> lineNames;  // of the bill's lines, by position
  // In paise and set by hand, not summed from the rows, so a case can have a total without any
  // priced row.
  std::int64_t total = 0;
  std::int64_t paid = 0;
  std::vector<PartyBalance> parties;
  bool marginsShown = false;
  // Runs parallel to lineNames. An entry of nullopt is a line with no margin to judge, and it must
  // not count as a loss.
  std::vector<std::optional<LineMargin>> margins;
  bool multiFirm = false;
  bool godowns = false;
  // By item id: first the stock in the bill's place, then the stock in all places, both in
  // thousandths. {3000, 9000} reads as "Only 3 in ... (9 in all)". The godown is not part of the
  // key, so a case gives the figures for the one its draft uses.
  std::map<std::string, PlaceStock> place;
  std::map<std::string, std::vector<data::local::InvoiceLine>> savedLines;  // by bill id
  std::map<std::string, std::string> godownNames;
  std::vector<Reservation> reservations;
  // By item id. The rows pick a batch by its id, the first value of each entry, while the
  // questions show its number, the second.
  std::map<std::string, std::vector<BatchStock>> batches;
  // By item id, the numbers in stock now: a sale needs its numbers to be here, a purchase needs
  // them not to be.
  std::map<std::string, std::vector<std::string>> serials;
};

// A key that is missing gives an empty value instead of a failure, so a case fills in only the
// lookups it is about. For place stock this means 0 here and 0 in all.
template <typename Value>
Value found(const std::map<std::string, Value>& values, const std::string& key) {
  const auto at = values.find(key);
  return at == values.end() ? Value{} : at->second;
}

// The lookups hold the world by reference, so it must outlive the facts returned. The total and
// the paid amount are read at once, so the world must be filled before this call. The fixed day
// makes the expiry cases independent of the clock.
SaveFacts factsOf(const World& world) {
  SaveFacts facts{.totalPaise = world.total,
                  .paidNowPaise = world.paid,
                  .today = "2026-04-15",
                  .parties = world.parties,
                  .marginsShown = world.marginsShown,
                  .multiFirm = world.multiFirm,
                  .hasGodowns = world.godowns};
  for (const std::string& name : world.lineNames) {
    data::repositories::BillLine line;
    line.name = name;
    facts.lines.push_back(line);
  }
  // The lines passed in are ignored: the margins come back as the case set them, so their order
  // must match lineNames.
  facts.lineMargins = [&world](const std::vector<data::repositories::BillLine>&) { return world.margins; };
  facts.placeStockOf = [&world](const std::string& id) { return found(world.place, id); };
  facts.savedLinesOf = [&world](const std::string& id) { return found(world.savedLines, id); };
  facts.godownNameOf = [&world](const std::string& id) { return found(world.godownNames, id); };
  // Leaves out the document named by the second argument, which is how a bill made from an order
  // avoids competing with that order's own reservation.
  facts.reservationsOf = [&world](const std::string& id, const std::optional<std::string>& except) {
    std::vector<Reservation> held;
    for (const Reservation& one : world.reservations) {
      // A string compared with an empty optional is unequal, so when no document is to be left
      // out, every reservation of the item is kept.
      if (one.itemId == id && one.documentId != except) held.push_back(one);
    }
    return held;
  };
  facts.batchesOf = [&world](const std::string& id) { return found(world.batches, id); };
  facts.serialsInStockOf = [&world](const std::string& id) { return found(world.serials, id); };
  return facts;
}

// One line per step: the question's key and its text or lines, the margins'
// question with its names, or the refusal.
std::string render(const std::vector<SaveStep>& plan) {
  std::string out;
  for (const SaveStep& step : plan) {
    // The separator goes before each step but the first, so a plan without steps gives an empty
    // string, which the cases use for "saves without asking".
    if (!out.empty()) out += "\n";
    if (const auto* question = std::get_if<SaveQuestion>(&step)) {
      out += question->key + ": " + question->text;
      // The first line follows the key directly and later ones are parted by a bar, so one
      // question with two lines cannot be mistaken for two questions.
      for (std::size_t i = 0; i < question->lines.size(); ++i) out += (i == 0 ? "" : " | ") + question->lines[i];
    } else if (const auto* below = std::get_if<BelowCostQuestion>(&step)) {
      out += "below cost:";
      for (const std::string& name : below->names) out += " " + name;
    } else {
      // Whatever is neither kind of question must be a refusal. With any other kind of step
      // std::get would throw, so a new kind needs its own branch above.
      out += "refused: " + std::get<SaveRefusal>(step).text;
    }
  }
  return out;
}

// The fill function sets up the draft and the world together, and plan is the full expected
// rendering, so an extra question fails a case just as a missing one does.
struct Case {
  const char* name;
  std::string kind;
  std::function<void(BillDraft&, World&)> fill;
  std::string plan;
};

// Each case gets a new draft and world, so nothing leaks from one to the next. The facts are made
// after the fill because amounts are read at that moment. EXPECT_EQ goes on after a failure, and
// the case name tells which one broke.
void expectPlans(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    World world;
    c.fill(draft, world);
    EXPECT_EQ(render(savePlan(english(), draft, factsOf(world))), c.plan) << c.name;
  }
}

// A unit size of 1000 is one piece per unit, so 4500 here puts exactly 4.5 pieces back into stock.
data::local::InvoiceLine savedLine(const std::string& itemId, std::int64_t qtyMilli) {
  data::local::InvoiceLine line;
  line.itemId = itemId;
  line.qtyMilli = qtyMilli;
  line.unitSizeMilli = 1000;
  return line;
}

// The id "bill-1" is the key under which a case must file the saved lines. A godownId of nullopt
// means the bill was saved from the main godown.
data::local::Invoice editedBill(std::int64_t totalPaise, std::optional<std::string> godownId) {
  data::local::Invoice saved;
  saved.id = "bill-1";
  saved.totalPaise = totalPaise;
  saved.godownId = std::move(godownId);
  return saved;
}

// A row left at ₹0 (a typed name that matched no product, or a product with
// no price) is asked about before anything else, whatever made it 0; a slip
// that only moves goods is not asked.
TEST(SavePlan, RowsWithoutAPrice) {
  // Makes a case of one typed row and one product row, each with its own price. The spaces around
  // the typed name check that the question shows it trimmed.
  const auto rows = [](std::int64_t typedPaise, std::int64_t itemPaise) {
    return [=](BillDraft& d, World&) {
      fillRow(d, std::nullopt, " widget thing ", 1000, typedPaise);
      fillRow(d, item("a", 5000), "", 2000, itemPaise);
    };
  };
  const std::string both = "unpriced: These lines are at ₹0: widget thing, Item a. Save the bill anyway?";
  expectPlans({
      {"both priced", "sale", rows(4000, 2500), ""},
      {"a typed name at 0", "sale", rows(0, 2500),
       "unpriced: These lines are at ₹0: widget thing. Save the bill anyway?"},
      {"a product at 0", "sale", rows(4000, 0), "unpriced: These lines are at ₹0: Item a. Save the bill anyway?"},
      {"both at 0, in row order", "sale", rows(0, 0), both},
      {"a supplier bill", "purchase", rows(0, 0), both},
      {"a price quote", "quotation", rows(0, 0), both},
      {"a delivery slip moves goods without prices", "delivery_challan", rows(0, 0), ""},
      {"the empty last row is no line", "sale", [](BillDraft&, World&) {}, ""},
      {"before the credit limit", "sale",
       [](BillDraft& d, World& w) {
         // The row is at ₹0 while the total is set to ₹30.00 by hand, so both questions come up
         // and their order can be seen. The party owes 5000 + 3000 = 8000 paise, which is 7000
         // over the limit of 1000.
         fillRow(d, std::nullopt, "widget thing", 1000, 0);
         d.partyId = "p1";
         w.parties = {party(1000, 5000)};
         w.total = 3000;
       },
       "unpriced: These lines are at ₹0: widget thing. Save the bill anyway?\n"
       "credit-limit: Ramesh will owe ₹80.00, ₹70.00 over the ₹10.00 credit limit. Save anyway?"},
  });
}

TEST(SavePlan, CreditLimit) {
  const auto sale = [](std::optional<std::int64_t> limit, std::int64_t balance, std::int64_t total,
                       std::int64_t paid) {
    return [=](BillDraft& d, World& w) {
      d.partyId = "p1";
      w.parties = {party(limit, balance)};
      w.total = total;
      w.paid = paid;
    };
  };
  expectPlans({
      {"no limit set", "sale", sale(std::nullopt, 9999900, 50000, 0), ""},
      {"under the limit", "sale", sale(100000, 60000, 30000, 0), ""},
      {"exactly at the limit", "sale", sale(100000, 70000, 30000, 0), ""},
      {"over by what is left unpaid", "sale", sale(100000, 90000, 30000, 5000),
       "credit-limit: Ramesh will owe ₹1,150.00, ₹150.00 over the ₹1,000.00 credit limit. Save anyway?"},
      {"paid in full never asks", "sale", sale(1000, 9999900, 50000, 50000), ""},
      {"an edit's saved total is in the balance already", "sale",
       [](BillDraft& d, World& w) {
         d.partyId = "p1";
         // The saved total must be taken off first: 95000 + 30000 - 30000 = 95000 stays under
         // 100000. Without that the same bill would count twice, as 125000, and ask for no reason.
         d.editing = editedBill(30000, std::nullopt);
         w.parties = {party(100000, 95000)};
         w.total = 30000;
       },
       ""},
      {"an edit that adds goes over by the change", "sale",
       [](BillDraft& d, World& w) {
         d.partyId = "p1";
         d.editing = editedBill(30000, std::nullopt);
         w.parties = {party(100000, 95000)};
         // Only the change of 10000 is new debt: 95000 + 40000 - 30000 = 105000, which is ₹50.00
         // over.
         w.total = 40000;
       },
       "credit-limit: Ramesh will owe ₹1,050.00, ₹50.00 over the ₹1,000.00 credit limit. Save anyway?"},
      {"a purchase has no credit check", "purchase", sale(0, 0, 30000, 0), ""},
  });
}

// The draft has no rows here: names and margins come from the world alone and are matched by
// position. A line is named when its margin is below zero.
TEST(SavePlan, BelowCostOnlyWhileMarginsShow) {
  const LineMargin loss{.costPaise = 500, .marginPaise = -100};
  const LineMargin gain{.costPaise = 500, .marginPaise = 100};
  const auto bill = [=](bool shown) {
    return [=](BillDraft&, World& w) {
      w.lineNames = {"Soap", "Rice", "Gift wrap", "Oil"};
      // The third line has no margin, so "Gift wrap" is passed over, and the fourth must still be
      // matched with "Oil" and not shift up.
      w.margins = {loss, gain, std::nullopt, loss};
      w.marginsShown = shown;
    };
  };
  expectPlans({
      {"shown: the lines below cost in line order", "sale", bill(true), "below cost: Soap Oil"},
      {"hidden on this computer or from this user", "sale", bill(false), ""},
      {"a kind without margins", "purchase", bill(true), ""},
      {"nothing below cost", "sale",
       [=](BillDraft&, World& w) {
         w.lineNames = {"Rice"};
         w.margins = {gain};
         w.marginsShown = true;
       },
       ""},
  });
}

// The check runs when the firm has godowns or there are several firms, and compares what the bill
// takes of an item with the stock in the bill's own place, however much lies elsewhere.
TEST(SavePlan, StockInTheBillsPlace) {
  expectPlans({
      {"short in the shop, more in all", "sale",
       [](BillDraft& d, World& w) {
         w.godowns = true;
         // Rows of one item are added up: 2000 + 1500 = 3500 is more than the 3000 in the place,
         // though each row alone would fit. The item is still named once.
         add(d, item("a", 9000), 2000);
         add(d, item("a", 9000), 1500);
         w.place["a"] = {3000, 9000};
       },
       "godown-check: Only 3 in Main Godown (9 in all): Item a"},
      {"short in a named godown", "delivery_challan",
       [](BillDraft& d, World& w) {
         w.godowns = true;
         d.godownId = "g2";
         w.godownNames["g2"] = "Back store";
         add(d, item("a", 9000), 2500);
         w.place["a"] = {1500, 9000};
       },
       "godown-check: Only 1.5 in Back store (9 in all): Item a"},
      {"several firms without godowns still check", "sale",
       [](BillDraft& d, World& w) {
         w.multiFirm = true;
         add(d, item("a", 9000), 2000);
         w.place["a"] = {0, 9000};
       },
       "godown-check: Only 0 in Main Godown (9 in all): Item a"},
      {"one firm without godowns never checks", "sale",
       [](BillDraft& d, World& w) {
         add(d, item("a", 9000), 2000);
         // The same shortage as in the case before, so only the missing multiFirm flag keeps the
         // question away.
         w.place["a"] = {0, 9000};
       },
       ""},
      {"an edit in the same godown gets back what it took", "sale",
       [](BillDraft& d, World& w) {
         w.godowns = true;
         d.godownId = "g2";
         d.editing = editedBill(0, "g2");
         // The stock left is 0.5, but the saved bill took 4.5 from this same godown, so 500 + 4500
         // = 5000 covers the row exactly.
         add(d, item("a", 500), 5000).lineId = "saved-1";
         w.place["a"] = {500, 500};
         w.savedLines["bill-1"] = {savedLine("a", 4500)};
       },
       ""},
      {"an edit moved to another godown gets nothing back", "sale",
       [](BillDraft& d, World& w) {
         w.godowns = true;
         d.godownId = "g2";
         w.godownNames["g2"] = "Back store";
         // The saved bill took its goods from the main godown, so its 4.5 go back there and not to
         // "g2". The 0.5 in the new place is all there is for a row of 5.
         d.editing = editedBill(0, std::nullopt);
         add(d, item("a", 500), 5000).lineId = "saved-1";
         w.place["a"] = {500, 500};
         w.savedLines["bill-1"] = {savedLine("a", 4500)};
       },
       "godown-check: Only 0.5 in Back store (0.5 in all): Item a"},
  });
}

// Free stock is the item's stock less what other open documents hold of it, and the question comes
// when the bill takes more than that. Here 10000 - 5000 - 2000 = 3000 is less than 4000.
TEST(SavePlan, StockReservedByOpenDocuments) {
  expectPlans({
      {"too little free of what orders hold", "sale",
       [](BillDraft& d, World& w) {
         add(d, item("a", 10000), 4000);
         w.reservations = {reserved("order-1", "a", 5000), reserved("quote-2", "a", 2000)};
       },
       "reserved-check: Item a: 3 free to sell (7 reserved)"},
      {"enough free", "sale",
       [](BillDraft& d, World& w) {
         add(d, item("a", 10000), 3000);
         // Free stock is 10000 - 7000 = 3000, exactly what the row takes, and that still passes.
         w.reservations = {reserved("order-1", "a", 7000)};
       },
       ""},
      {"the draft's own source document is not counted", "sale",
       [](BillDraft& d, World& w) {
         d.fromDocumentId = "order-1";
         add(d, item("a", 10000), 4000);
         // Leaving out "order-1" gives 10000 - 1000 = 9000 free, enough for 4000. If it were
         // counted, 2000 would be left and the bill would be asked about the very goods it
         // delivers.
         w.reservations = {reserved("order-1", "a", 7000), reserved("quote-2", "a", 1000)};
       },
       ""},
      {"only that one: the others still count", "sale",
       [](BillDraft& d, World& w) {
         d.fromDocumentId = "order-1";
         add(d, item("a", 10000), 4000);
         // With "order-1" left out, "quote-2" still holds 6500, so 3500 is free for a row of 4000.
         w.reservations = {reserved("order-1", "a", 7000), reserved("quote-2", "a", 6500)};
       },
       "reserved-check: Item a: 3.5 free to sell (6.5 reserved)"},
      {"a purchase reserves nothing", "purchase",
       [](BillDraft& d, World& w) {
         add(d, item("a", 0), 3000);
         w.reservations = {reserved("order-1", "a", 7000)};
       },
       ""},
  });
}

// Expiry is judged against the facts' day, 2026-04-15, and matters only for goods being sold. A
// purchase needs a batch on the row because a missing one is a refusal, not a question.
TEST(SavePlan, Batches) {
  expectPlans({
      {"a purchase row without a batch is refused", "purchase",
       [](BillDraft& d, World&) { add(d, batchItem("a"), 1000); }, "refused: Choose batch: Item a"},
      {"a purchase row with its batch passes", "purchase",
       [](BillDraft& d, World&) { add(d, batchItem("a"), 1000).batchId = "b1"; }, ""},
      {"each expired batch sold is a question, fresh ones pass", "sale",
       [](BillDraft& d, World& w) {
         w.batches["a"] = {{"old", "B1", "2026-03-31", 5000, {}, {}},
                           {"new", "B2", "2026-04-15", 5000, {}, {}},
                           {"old2", "B3", "2025-12-01", 5000, {}, {}}};
         add(d, batchItem("a"), 1000).batchId = "old";
         add(d, batchItem("a"), 1000).batchId = "new";
         add(d, batchItem("a"), 1000).batchId = "old2";
       },
       "sell-expired-check: Item a, batch B1, expired 03/26. Sell it anyway?\n"
       "sell-expired-check: Item a, batch B3, expired 12/25. Sell it anyway?"},
      {"an expired batch on a quotation passes", "quotation",
       [](BillDraft& d, World& w) {
         w.batches["a"] = {{"old", "B1", "2026-03-31", 5000, {}, {}}};
         add(d, batchItem("a"), 1000).batchId = "old";
       },
       ""},
  });
}

// Entered numbers must match the row's whole pieces, or the bill is refused. No numbers at all is
// a softer case, asked about because they may be added later. Everything else found across the
// rows goes into one question.
TEST(SavePlan, SerialNumbers) {
  expectPlans({
      {"a count that does not match is refused", "sale",
       [](BillDraft& d, World&) { add(d, serialItem("a"), 2000).serials = {"S1", "S2", "S3"}; },
       "refused: Item a: enter one number per piece (2)"},
      {"numbers not entered: added later, asked", "purchase",
       [](BillDraft& d, World&) { add(d, serialItem("a"), 2000); },
       "serials-check: Item a: Numbers not entered"},
      {"sold numbers not in stock and a bad IMEI, after the rows not entered", "sale",
       [](BillDraft& d, World& w) {
         w.serials["b"] = {"S1"};
         add(d, serialItem("a"), 1000);
         // "S1" is in stock and passes. The other number gives two lines, as it is not in stock
         // and its check digit is wrong: by the Luhn rule the first 14 digits sum to 52, so the
         // last should be 8, not 9.
         add(d, serialItem("b"), 2000).serials = {"S1", "490154203237519"};
       },
       "serials-check: Item a: Numbers not entered | 490154203237519 is not in stock (sold already, or never "
       "came in) | 490154203237519 looks like an IMEI but its last digit is wrong"},
      {"bought numbers already in stock", "purchase",
       [](BillDraft& d, World& w) {
         w.serials["a"] = {"S1"};
         add(d, serialItem("a"), 2000).serials = {"S1", "S2"};
       },
       "serials-check: S1 is already in stock"},
      {"the refusal wins over what was found before it", "sale",
       [](BillDraft& d, World&) {
         add(d, serialItem("a"), 1000);
         // The quantity of 1.5 is cut down to 1 whole piece, so two numbers are too many. The
         // refusal replaces the line already found for item "a", since both come from the same
         // check.
         add(d, serialItem("b"), 1500).serials = {"S1", "S2"};
       },
       "refused: Item b: enter one number per piece (1)"},
      {"right numbers in stock pass", "sale",
       [](BillDraft& d, World& w) {
         w.serials["a"] = {"S1", "S2"};
         add(d, serialItem("a"), 2000).serials = {"S1", "S2"};
       },
       ""},
  });
}

// Several checks at once: in check order, and a refusal ends the plan before
// the questions of later checks.
TEST(SavePlan, StepsComeInCheckOrderAndARefusalEndsThem) {
  // The debt becomes 5000 + 1000 = 6000 paise, ₹50.00 over the limit of ₹10.00.
  const auto overLimit = [](BillDraft& d, World& w) {
    d.partyId = "p1";
    w.parties = {party(1000, 5000)};
    w.total = 1000;
  };
  expectPlans({
      {"every question of a sale, in order", "sale",
       [=](BillDraft& d, World& w) {
         overLimit(d, w);
         w.lineNames = {"Item a"};
         w.marginsShown = true;
         w.margins = {LineMargin{.costPaise = 500, .marginPaise = -1}};
         w.godowns = true;
         // Two checks read two different stocks: this one sees 0 in the place and 1 in all, while
         // the reserved check uses the 5 pieces on the row's item, of which 5 are held.
         w.place["a"] = {0, 1000};
         w.reservations = {reserved("order-1", "a", 5000)};
         w.batches["a"] = {{"old", "B1", "2026-01-31", 5000, {}, {}}};
         ItemStock both = batchItem("a");
         both.item.trackSerials = true;
         BillRow& row = add(d, both, 1000);
         // With a batch set and the numbers left empty, the row raises the expiry and the serial
         // question but no refusal, so the plan runs to its end.
         row.batchId = "old";
       },
       "credit-limit: Ramesh will owe ₹60.00, ₹50.00 over the ₹10.00 credit limit. Save anyway?\n"
       "below cost: Item a\n"
       "godown-check: Only 0 in Main Godown (1 in all): Item a\n"
       "reserved-check: Item a: 0 free to sell (5 reserved)\n"
       "sell-expired-check: Item a, batch B1, expired 01/26. Sell it anyway?\n"
       "serials-check: Item a: Numbers not entered"},
      {"a missing batch ends the plan before the serial numbers", "purchase",
       [](BillDraft& d, World&) {
         d.partyId = "p1";
         ItemStock both = batchItem("a");
         both.item.trackSerials = true;
         // Neither batch nor numbers are set. The batch refusal ends the plan, so "Numbers not
         // entered" must not appear after it.
         add(d, both, 1000);
       },
       "refused: Choose batch: Item a"},
      {"questions before the refusal stay", "sale",
       [=](BillDraft& d, World& w) {
         overLimit(d, w);
         // One number for two pieces is refused. The credit question comes from an earlier check
         // and stays, unlike findings of the refusing check itself.
         add(d, serialItem("a"), 2000).serials = {"S1"};
       },
       "credit-limit: Ramesh will owe ₹60.00, ₹50.00 over the ₹10.00 credit limit. Save anyway?\n"
       "refused: Item a: enter one number per piece (2)"},
  });
}

// The page works out each check's steps only once the one before is
// answered: a check reads its own lookups and no other.
TEST(SavePlan, EachCheckReadsOnlyItsOwnLookups) {
  BillDraft draft(false, DocumentKind::sale, 1);
  // A named godown without an entry in the place map has no stock, so the place check finds a
  // shortage and has to look up the name for its text.
  draft.godownId = "g2";
  ItemStock both = batchItem("a");
  both.item.trackSerials = true;
  BillRow& row = add(draft, both, 1000);
  row.serials = {"S1"};
  row.batchId = "old";
  World world;
  world.lineNames = {"Item a"};
  // Both flags must be on, or the margin and place checks would stop before reading anything and
  // the test would prove nothing about them.
  world.marginsShown = true;
  world.godowns = true;
  std::string read;
  SaveFacts facts = factsOf(world);
  // Wraps a lookup so that each call adds its name to the log before passing the arguments on. The
  // lookup is taken by value, so the wrapper assigned over a field calls the old function and not
  // itself.
  const auto logged = [&read]<typename Lookup>(Lookup lookup, const char* name) {
    return [&read, lookup, name](const auto&... arguments) {
      read += read.empty() ? name : std::string(" ") + name;
      return lookup(arguments...);
    };
  };
  facts.lineMargins = logged(facts.lineMargins, "margins");
  facts.placeStockOf = logged(facts.placeStockOf, "place");
  facts.savedLinesOf = logged(facts.savedLinesOf, "saved");
  facts.godownNameOf = logged(facts.godownNameOf, "godown");
  facts.reservationsOf = logged(facts.reservationsOf, "reserved");
  facts.batchesOf = logged(facts.batchesOf, "batches");
  facts.serialsInStockOf = logged(facts.serialsInStockOf, "serials");
  // The names are in the order of reading. "saved" is wrapped too but expected nowhere, because
  // this draft edits no saved bill and has nothing to give back.
  const std::pair<SaveCheck, const char*> checks[] = {
      {SaveCheck::creditLimit, ""},      {SaveCheck::belowCost, "margins"}, {SaveCheck::place, "place godown"},
      {SaveCheck::reserved, "reserved"}, {SaveCheck::batches, "batches"},   {SaveCheck::serials, "serials"},
  };
  for (const auto& [check, expected] : checks) {
    // The log is shared by all wrappers, so it must be emptied before each check, or the reads of
    // earlier ones would be counted again.
    read.clear();
    (void)saveSteps(check, english(), draft, facts);
    EXPECT_EQ(read, expected) << static_cast<int>(check);
  }
}

// The questions keep the names that the keyboard and the screen tests find
// their parts by, and their answers' words.
TEST(SavePlan, QuestionsKeepTheirNamesAndAnswers) {
  // A part without a name is written as "-", so a name that goes missing shows up as a difference
  // and not as a blank.
  const auto describe = [](const SaveQuestion& q) {
    return q.key + " [" + q.tone + "] " + q.title + " / text " + (q.textName.empty() ? "-" : q.textName) +
           " / lines " + (q.linesName.empty() ? "-" : q.linesName) + " / " + q.no + " " + q.noName + " / " + q.yes +
           " " + q.yesName;
  };
  // Set up to raise five ordinary questions in one plan. Margins stay hidden, since the below-cost
  // step is another type that this description cannot hold.
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.partyId = "p1";
  ItemStock both = batchItem("a");
  both.item.trackSerials = true;
  add(draft, both, 1000).batchId = "old";
  World world;
  world.parties = {party(1000, 5000)};
  world.total = 1000;
  world.godowns = true;
  world.place["a"] = {0, 1000};
  world.reservations = {reserved("order-1", "a", 5000)};
  world.batches["a"] = {{"old", "B1", "2026-01-31", 5000, {}, {}}};
  std::vector<std::string> described;
  for (const SaveStep& step : savePlan(english(), draft, factsOf(world))) {
    // Stops the test here on another kind of step, as std::get on the next line would throw.
    ASSERT_TRUE(std::holds_alternative<SaveQuestion>(step));
    described.push_back(describe(std::get<SaveQuestion>(step)));
  }
  EXPECT_EQ(described,
            (std::vector<std::string>{
                "credit-limit [warning] Over the credit limit / text credit-limit-body / lines - / Keep editing "
                "credit-keep-editing / Save anyway credit-save-anyway",
                "godown-check [negative] Not enough in this place / text - / lines godown-line / Keep editing "
                "godown-keep-editing / Save anyway godown-save-anyway",
                "reserved-check [negative] Goods reserved for others / text - / lines reserved-line / Keep editing "
                "reserved-keep-editing / Save anyway reserved-save-anyway",
                "sell-expired-check [negative] This batch has expired / text - / lines - / Cancel "
                "sell-expired-cancel / Sell anyway sell-expired",
                "serials-check [negative] Check these numbers / text - / lines serials-line / Cancel "
                "serials-check-cancel / Save anyway serials-save-anyway",
            }));
}

}  // namespace
}  // namespace tamvio::features::billpage::save_plan_tests
