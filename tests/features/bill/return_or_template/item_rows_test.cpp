// What the items step lists, without its list: each row rendered as a line
// of text (kind, key, title, subtitle, then its controls) and compared whole.
#include "features/bill/return_or_template/item_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "l10n/areas/bill_return_or_template_tests.h"
#include "step_products.h"

namespace tamvio::features::stepeditor {
namespace {

using domain::batches::BatchStock;

using shelf::englishTexts;

// Price is in paise and stock in thousandths of a unit, so 45000 reads as ₹450.00 and 12500 as
// 12.5 in the expected rows.
ItemStock product(const std::string& id, const std::string& name, std::int64_t price, std::int64_t stock) {
  ItemStock row = shelf::product(id, name, price);
  row.stockMilli = stock;
  return row;
}

// One shelf for all the item cases, with a row for each way of tracking: batches on the syrup,
// serials on the radio, no stock on the fitting service, and plain stock on the kettle and its
// lid. The rows are expected in this same order.
ItemStockList shopShelf() {
  ItemStock syrup = product("syrup", "Cough syrup", 9000, 6000);
  syrup.item.trackBatches = true;
  ItemStock radio = product("radio", "Radio", 50000, 1000);
  radio.item.trackSerials = true;
  ItemStock service = product("fix", "Fitting", 20000, 0);
  service.item.trackStock = false;
  return ItemStockList(std::vector<ItemStock>{product("kettle", "Steel kettle", 45000, 5000),
                                              product("lid", "Steel kettle lid", 5000, 12500), syrup, radio, service});
}

// Only the syrup has batches. The one that expires later comes first in the list, so an editor
// that picks B1 has gone by expiry and not by place.
std::vector<BatchStock> syrupBatches(const std::string& id) {
  if (id != "syrup") return {};
  const auto batch = [](const char* id, const char* number, const char* expiry, std::int64_t stock) {
    BatchStock made;
    made.id = id;
    made.number = number;
    made.expiryOn = expiry;
    made.stockMilli = stock;
    return made;
  };
  return {batch("late", "B2", "2027-09-30", 4000), batch("early", "B1", "2027-03-31", 2000)};
}

// Turns each row into one line of text, so a case compares everything at once. Optional parts are
// written only when the row has them, which means an unexpected batch, serial or margin fails a
// case just as a missing one does.
std::string text(const std::vector<ItemRow>& rows) {
  // Indexed by the number behind row.kind, so the names must stand in the order of that enum; a
  // reordered enum would mislabel rows, and a longer one could read past the end.
  static const char* const kinds[] = {"product", "extra", "quick", "note"};
  std::string out;
  for (const ItemRow& row : rows) {
    out += std::string(kinds[static_cast<int>(row.kind)]) + " [" + row.key + "] " + row.title;
    if (!row.subtitle.empty()) out += " | " + row.subtitle;
    if (row.chosen) out += " | qty " + row.quantity;
    if (row.batch) out += " | batch " + row.batch->text + " (" + row.batch->glyph + ")";
    if (row.serials) out += " | serials " + row.serials->text + " (" + row.serials->glyph + ")";
    if (row.margin) out += " | margin " + row.margin->plain + row.margin->emphasis;
    out += "\n";
  }
  return out;
}

TEST(ItemRows, ShowWhatTheEditorHoldsRowByRow) {
  const std::string tail = "quick [] Product not in the list\nnote [] Add a note to this bill\n";
  struct Case {
    const char* what;
    StepMode mode;
    std::string search;
    std::function<void(StepEditor&)> act;
    std::string expected;
  };
  // The act functions change the editor by product id, while the brackets in the expected text
  // hold the row's key, which for the products here is the name. Searches are typed in small
  // letters and still find Radio and Fitting, so case is ignored.
  const std::vector<Case> cases = {
      {"untouched products show their price and stock; a service no stock", StepMode::creditNote, "",
       [](StepEditor&) {},
       "product [Steel kettle] Steel kettle | ₹450.00 / pcs · 5 in stock\n"
       "product [Steel kettle lid] Steel kettle lid | ₹50.00 / pcs · 12.5 in stock\n"
       "product [Cough syrup] Cough syrup | ₹90.00 / pcs · 6 in stock\n"
       "product [Radio] Radio | ₹500.00 / pcs · 1 in stock\n"
       "product [Fitting] Fitting | ₹200.00 / pcs\n" +
           tail},
      {"the search keeps the names that hold it, and the rows after the products", StepMode::creditNote, "lid",
       [](StepEditor&) {}, "product [Steel kettle lid] Steel kettle lid | ₹50.00 / pcs · 12.5 in stock\n" + tail},
      {"a return's serial line without numbers warns on its button", StepMode::creditNote, "radio",
       [](StepEditor& editor) { editor.bump("radio", 2000); },
       "product [Radio] Radio | ₹500.00 / pcs · 1 in stock | qty 2 | serials Serial / IMEI: Numbers not entered "
       "(warning)\n" +
           tail},
      {"a return's batch line asks for its batch until one is chosen", StepMode::creditNote, "syrup",
       [](StepEditor& editor) { editor.bump("syrup", 1000); },
       "product [Cough syrup] Cough syrup | ₹90.00 / pcs · 6 in stock | qty 1 | batch Choose batch (inventory)\n" + tail},
      {"a template takes the first batch to expire and warns of its expiry; no serials on a template",
       StepMode::repeat, "",
       [](StepEditor& editor) {
         // Quantities are in thousandths too, so 1000 is one unit. No batch is chosen by hand
         // here: in repeat mode the line gets B1 by itself, whereas the credit note case above
         // waits with Choose batch.
         editor.bump("syrup", 1000);
         editor.bump("radio", 1000);
       },
       "product [Steel kettle] Steel kettle | ₹450.00 / pcs · 5 in stock\n"
       "product [Steel kettle lid] Steel kettle lid | ₹50.00 / pcs · 12.5 in stock\n"
       "product [Cough syrup] Cough syrup | ₹90.00 / pcs · 6 in stock | qty 1 | batch Batch B1 · Exp 03/27 · Expires "
       "03/27 (warning)\n"
       "product [Radio] Radio | ₹500.00 / pcs · 1 in stock | qty 1\n"
       "product [Fitting] Fitting | ₹200.00 / pcs\n" +
           tail},
      {"lines added by hand follow the products by their place, and a note replaces the note's offer",
       StepMode::creditNote, "fitting",
       [](StepEditor& editor) {
         // Lines added by hand are keyed by their place, 0 and 1. 2000 thousandths at 500 paise
         // reads 2 × ₹5.00, and 1500 at 12000 reads 1.5 × ₹120.00. The search for fitting narrows
         // the products but leaves these rows in.
         BillLine bag{.name = "Carry bag", .qtyMilli = 2000, .unitPricePaise = 500};
         BillLine box{.name = "Gift box", .qtyMilli = 1500, .unitPricePaise = 12000};
         editor.addExtra(bag);
         editor.addExtra(box);
         // The blanks around the note are gone in the expected row, whose title is the note
         // itself. The shared tail therefore does not fit this case.
         editor.setNote("  Back gate  ");
       },
       "product [Fitting] Fitting | ₹200.00 / pcs\n"
       "extra [0] Carry bag | 2 × ₹5.00\n"
       "extra [1] Gift box | 1.5 × ₹120.00\n"
       "quick [] Product not in the list\n"
       "note [] Back gate | Note on this bill\n"},
  };
  const ItemStockList products = shopShelf();
  for (const Case& c : cases) {
    StepEditor editor(c.mode, std::nullopt);
    c.act(editor);
    // With today on 10 March 2027 and 30 days of warning, batch B1, which expires on 31 March, is
    // 21 days off and gets the warning glyph.
    const auto rows = itemRows(englishTexts(), {.editor = editor,
                                                .products = products,
                                                .search = c.search,
                                                .batchesOf = syrupBatches,
                                                .batchWarningDays = 30,
                                                .today = "2027-03-10"});
    EXPECT_EQ(text(rows), c.expected) << c.what;
  }
}

// Margins show only where the screen hands them over: a product without a
// cost says so, a chosen one under its cost shows the loss.
TEST(ItemRows, MarginsShowWhereGivenWithTheCostOfTheRowsUnit) {
  const ItemStockList products = shopShelf();
  StepEditor editor(StepMode::repeat, std::nullopt);
  editor.bump("kettle", 1000);
  // The kettle sells at 45000 paise and costs 50000, a loss of 5000. The lid has no entry, so its
  // row has to say that the cost is not known.
  const std::map<std::string, std::int64_t> costs = {{"kettle", 50000}};
  const std::map<std::string, std::optional<domain::billing::LineMargin>> margins;
  const auto rows = itemRows(englishTexts(), {.editor = editor,
                                              .products = products,
                                              .search = "steel",
                                              .batchesOf = syrupBatches,
                                              .today = "2027-03-10",
                                              .margins = &margins,
                                              .costs = &costs});
  ASSERT_GE(rows.size(), 2u);
  ASSERT_TRUE(rows[0].margin.has_value());
  ASSERT_TRUE(rows[1].margin.has_value());
  EXPECT_EQ(rows[1].margin->plain, "Cost not known");
  // Only the digits are looked for, since the cost of 50000 paise is 500 rupees; the wording
  // around them is left open.
  EXPECT_NE(rows[0].margin->plain.find("500"), std::string::npos) << rows[0].margin->plain;

  // Without margins handed over, no row has a margin line.
  for (const ItemRow& row :
       itemRows(englishTexts(), {.editor = editor, .products = products, .batchesOf = syrupBatches})) {
    EXPECT_FALSE(row.margin.has_value()) << row.title;
  }
}

}  // namespace
}  // namespace tamvio::features::stepeditor

namespace tamvio::features::stepeditor {
namespace {

// The customer step's rows: nothing while the parties load, only why when
// they could not be read, else each party found with its phone and balance;
// the add button last wherever its page exists.
TEST(PartyRows, ShowThePartiesFoundOrWhyNot) {
  const auto party = [](const char* id, const char* name, std::optional<std::string> phone, std::int64_t balance) {
    data::repositories::PartyBalance row;
    row.party.id = id;
    row.party.name = name;
    row.party.phone = std::move(phone);
    row.balancePaise = balance;
    return row;
  };
  const std::vector<data::repositories::PartyBalance> found{party("p1", "Meena Stores", "+919800000001", -2500),
                                                            party("p2", "Ravi", std::nullopt, 0)};
  const auto text = [](const std::vector<PartyRow>& rows) {
    static const char* const kinds[] = {"party", "error", "add"};
    std::string out;
    for (const PartyRow& row : rows) {
      out += std::string(kinds[static_cast<int>(row.kind)]) + " [" + row.key + "]";
      // The words of an error are left out of the text and only their presence is marked, so the
      // case does not depend on how a failure is phrased.
      if (row.kind != PartyRow::Kind::error) out += " " + row.name;
      else if (!row.name.empty()) out += " (words)";
      if (!row.phone.empty()) out += " | " + row.phone;
      // The balance is written even when the row says not to show it, followed by hidden: the row
      // still carries the amount, and whoever draws it must obey balanceShows.
      if (row.kind == PartyRow::Kind::party) out += " | " + std::to_string(row.balancePaise) + (row.balanceShows ? "" : " hidden");
      out += "\n";
    }
    return out;
  };
  // A null list means the parties are still loading. The failed case also passes the found
  // parties, so the error row has to win over a list that exists.
  const struct {
    const char* what;
    const std::vector<data::repositories::PartyBalance>* parties;
    bool failed;
    bool balances;
    bool add;
    std::string rows;
  } cases[] = {
      {"loading", nullptr, false, true, false, ""},
      {"loading, add offered", nullptr, false, true, true, "add [] Add new customer\n"},
      {"failed", &found, true, true, true, "error [] (words)\nadd [] Add new customer\n"},
      {"found", &found, false, true, false,
       "party [p1] Meena Stores | +919800000001 | -2500\nparty [p2] Ravi | 0\n"},
      {"found, balances hidden", &found, false, false, true,
       "party [p1] Meena Stores | +919800000001 | -2500 hidden\nparty [p2] Ravi | 0 hidden\nadd [] Add new customer\n"},
  };
  for (const auto& c : cases) {
    // A null exception_ptr means nothing failed; make_exception_ptr wraps the error without a
    // throw in the test.
    const auto failure = c.failed ? std::make_exception_ptr(std::runtime_error("disk full")) : std::exception_ptr();
    EXPECT_EQ(text(partyRows(englishTexts(), c.parties, failure, c.balances, c.add)), c.rows) << c.what;
  }
}

}  // namespace
}  // namespace tamvio::features::stepeditor
