// Adjusting stock as a person does it over a page of the sample shop on a
// database file: the quantity read from one field or several units, what an
// unreadable quantity does, the serial count check and what reaches the books.
#include "features/items/adjust_stock_dialog.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "data/local/sql/table_read.h"
#include "data/local/tables/stock_movements_table.h"
#include "data/repositories/item_commands.h"
#include "features/items/adjust_stock_model.h"
#include "l10n/areas/items_tests.h"
#include "ui/message_bar.h"
#include "../common/pickers/picker_rig.h"
#include "../english_texts.h"
#include "stock_places.h"

namespace tamvio::features::items {
namespace {

// Tests stock adjustment at two levels: AdjustStockTest works the dialog over a database, and
// AdjustStockRules calls the functions that read quantities, check serial numbers, build the
// record and pick the godowns. Quantities are whole numbers in thousandths, so 13 pieces are 13000
// and a removal is negative. A dialog test adds an item, opens the dialog with start, fills the
// fields, clicks save and waits for outcome.done before it reads the movements back. outcome is
// shared by start, the waits and the destructor, and start resets it each time.
class AdjustStockTest : public pickers::testing::PickerRig {
protected:
  AdjustStockTest() { new ui::MessageBarHost(&page); }
  // The dialog's result is written into outcome, so the dialog has to be finished before that
  // member is destroyed, even when a test failed early and left it open.
  ~AdjustStockTest() override { closeAndWait([this] { return outcome.done; }); }

  data::local::Item itemRow(const std::string& id) {
    // at(0) throws when no item has this id, which ends the test instead of handing on an empty
    // row.
    return data::sql::selectRows<data::local::Item>(graph->database()->connection(), "WHERE id = ?", {id}).at(0);
  }
  // Gives every movement of the item, oldest first, including those from its opening stock.
  std::vector<std::int64_t> moves(const std::string& id) {
    std::vector<std::int64_t> deltas;
    for (const auto& row : data::sql::selectRows<data::local::StockMovement>(
             graph->database()->connection(), "WHERE item_id = ? ORDER BY rowid", {id}))
      deltas.push_back(row.qtyDeltaMilli);
    return deltas;
  }
  QDialog* start(const std::string& id, const std::string& unit) {
    // Clears the result of an earlier dialog; otherwise the next wait for outcome.done would end
    // before the new dialog had closed.
    outcome = {};
    tamvio::testing::keepVoid(showAdjustStock(&page, *context, itemRow(id), id, unit), outcome);
    // The dialog need not be up when showAdjustStock returns. If it never appears the result is
    // null, which is why callers assert on it.
    runUntil([] { return shown<QDialog>("adjust-stock") != nullptr; });
    return shown<QDialog>("adjust-stock");
  }
  // Key clicks add to what the field already holds, so a field typed into before has to be cleared
  // first.
  static void type(QDialog* dialog, const char* name, const QString& text) {
    QTest::keyClicks(part<QLineEdit>(dialog, name), text);
  }

  // Filled in when the dialog's task ends, whether the change was recorded or refused.
  tamvio::testing::Outcome<bool> outcome;
};

TEST_F(AdjustStockTest, OneBoxAndThreePiecesRecordThirteenPieces) {
  data::repositories::NewItem soap;
  soap.name = "Lux soap";
  soap.trackStock = true;
  soap.extra["base_unit"] = "box";
  // A box holds 10 pieces, so one box and three pieces come to 10000 + 3000 = 13000.
  soap.extra["base_size_milli"] = 10000;
  const std::string id = books().items().addItem(soap);
  QDialog* dialog = start(id, "pcs");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("adjust-qty"), nullptr);  // no single field beside the mixed row
  type(dialog, "adjust-qty-box", "1");
  type(dialog, "adjust-qty-pcs", "3");
  type(dialog, "adjust-note", "  found in the back  ");
  part<QPushButton>(dialog, "adjust-save")->click();
  runUntil([this] { return outcome.done; });
  // The item has no opening stock, so this list holds the adjustment alone.
  EXPECT_EQ(moves(id), (std::vector<std::int64_t>{13000}));
  EXPECT_EQ(labelTexts(&page, "message-bar-text"), (std::vector<std::string>{"Saved"}));
}

// Save never closes on a quantity it cannot read, which would record nothing
// behind a closed dialog; the message names the fault and goes on typing.
TEST_F(AdjustStockTest, AnUnreadableQuantityKeepsTheDialogOpenWithItsMessage) {
  data::repositories::NewItem rice;
  rice.name = "Sona masoori";
  rice.unit = "kg";
  rice.trackStock = true;
  const std::string id = books().items().addItem(rice);
  QDialog* dialog = start(id, "kg");
  ASSERT_NE(dialog, nullptr);
  auto* error = part<QLabel>(dialog, "adjust-qty-error");
  auto* save = part<QPushButton>(dialog, "adjust-save");
  const std::string invalid = l10n::ItemsTestsTexts::of(context->texts()).invalidQuantity();
  // Nothing typed, zero, a comma in place of the decimal point, and 0.0005 kg, which is half a
  // thousandth and so finer than the smallest amount that can be stored.
  for (const QString& typed : {QString(), QString("0"), QString("2,5"), QString("0.0005")}) {
    SCOPED_TRACE(typed.toStdString());
    auto* kg = part<QLineEdit>(dialog, "adjust-qty-kg");
    kg->clear();
    QTest::keyClicks(kg, typed);
    save->click();
    // The dialog is expected to stay open, so there is no outcome to wait for; the pending events
    // are simply let through.
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(error->isVisibleTo(dialog));
    EXPECT_EQ(error->text().toStdString(), invalid);
  }
  type(dialog, "adjust-qty-g", "x");
  EXPECT_FALSE(error->isVisibleTo(dialog));  // typing clears the message
  // setText replaces the contents, which removes the x typed above and whatever was left in the kg
  // field.
  part<QLineEdit>(dialog, "adjust-qty-kg")->setText("");
  part<QLineEdit>(dialog, "adjust-qty-g")->setText("250");
  QTest::mouseClick(part<QPushButton>(dialog, "segment-removed"), Qt::LeftButton);
  save->click();
  runUntil([this] { return outcome.done; });
  // 250 g is 0.25 kg, so 250 thousandths, negative because the removed side is chosen. Being the
  // only movement, it also shows that the four refused saves recorded nothing.
  EXPECT_EQ(moves(id), (std::vector<std::int64_t>{-250}));
}

TEST_F(AdjustStockTest, RemovingMoreSerialNumbersThanPiecesIsRefused) {
  data::repositories::NewItem phone;
  phone.name = "Galaxy A15";
  phone.trackStock = true;
  phone.extra["track_serials"] = true;
  phone.openingSerials = {"SN-1", "SN-2", "SN-3", "SN-4", "SN-5"};
  phone.openingStockMilli = 5000;
  const std::string id = books().items().addItem(phone);
  // The opening stock may already have left movements, so the check at the end compares with this
  // list and not with an empty one.
  const std::vector<std::int64_t> before = moves(id);
  QDialog* dialog = start(id, "pcs");
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(part<QPushButton>(dialog, "segment-removed"), Qt::LeftButton);
  type(dialog, "adjust-qty", "3");
  part<QPushButton>(dialog, "adjust-save")->click();
  // Saving an item with serial numbers first opens a second dialog to ask for them.
  runUntil([] { return shown<QDialog>("serial-picker") != nullptr; });
  QDialog* serials = shown<QDialog>("serial-picker");
  ASSERT_NE(serials, nullptr);
  // Four numbers for three pieces. All four are in stock, so the count is the only thing to object
  // to.
  part<QPlainTextEdit>(serials, "serial-field")->setPlainText("SN-1\nSN-2\nSN-3\nSN-4");
  part<QPushButton>(serials, "serial-done")->click();
  // The refusal ends the adjustment too: outcome is done, nothing is recorded, and the reason
  // appears in the page's message bar.
  runUntil([this] { return outcome.done; });
  EXPECT_EQ(moves(id), before);
  EXPECT_EQ(
      labelTexts(&page, "message-bar-text"),
      (std::vector<std::string>{l10n::ItemsTestsTexts::of(context->texts()).serialsCountMismatch("Galaxy A15", 3)}));
}

using tamvio::features::testing::english;

// Where the change goes follows the bill page: no choice with one stock, else
// the godowns in use, starting on this computer's counter godown.
TEST_F(AdjustStockTest, TheGodownChoiceFollowsTheSwitchAndStartsOnTheCounterGodown) {
  const auto places = stockplaces::StockPlaces::make(*graph);
  data::repositories::NewItem rope;
  rope.name = "Jute rope";
  rope.trackStock = true;
  const std::string id = books().items().addItem(rope);
  // The same item goes through every case and movedInto returns all its movements, so the expected
  // list grows by one entry each round.
  std::vector<std::optional<std::string>> expected;
  for (const auto& c : stockplaces::placeCases()) {
    SCOPED_TRACE(c.what);
    stockplaces::arrange(*graph, places, c);
    QDialog* dialog = start(id, "pcs");
    ASSERT_NE(dialog, nullptr);
    auto* godown = part<QComboBox>(dialog, "adjust-godown");
    ASSERT_NE(godown, nullptr);
    // The menu exists in every case; with one stock it is hidden, not left out.
    EXPECT_EQ(godown->isVisibleTo(dialog), !c.offered.empty());
    if (!c.offered.empty()) {
      std::vector<std::string> entries;
      for (int i = 0; i < godown->count(); ++i) entries.push_back(godown->itemText(i).toStdString());
      EXPECT_EQ(entries, c.offered);
      EXPECT_EQ(godown->currentText().toStdString(), c.shown);
    }
    type(dialog, "adjust-qty", "2");
    part<QPushButton>(dialog, "adjust-save")->click();
    runUntil([this] { return outcome.done; });
    // An empty entry stands for a movement recorded without a godown.
    expected.push_back(stockplaces::idOf(places, c.recorded));
    EXPECT_EQ(stockplaces::movedInto(*graph, id), expected);
  }
}

// A place picked by keys is the one recorded, away from the counter godown.
TEST_F(AdjustStockTest, AGodownPickedByKeysTakesTheChange) {
  const auto places = stockplaces::StockPlaces::make(*graph);
  // The test leans on the case at index 1 and on the order of its entries: a single Down has to
  // lead to the van.
  stockplaces::arrange(*graph, places, stockplaces::placeCases().at(1));
  data::repositories::NewItem rope;
  rope.name = "Jute rope";
  rope.trackStock = true;
  const std::string id = books().items().addItem(rope);
  QDialog* dialog = start(id, "pcs");
  ASSERT_NE(dialog, nullptr);
  type(dialog, "adjust-qty", "3");
  auto* godown = part<QComboBox>(dialog, "adjust-godown");
  godown->setFocus();
  QTest::keyClick(godown, Qt::Key_Down);  // from the back room to the van
  // Checked before saving, so that a key press that went astray is told apart from a wrong record.
  EXPECT_EQ(godown->currentText(), "Delivery van");
  part<QPushButton>(dialog, "adjust-save")->click();
  runUntil([this] { return outcome.done; });
  EXPECT_EQ(stockplaces::movedInto(*graph, id), (std::vector<std::optional<std::string>>{places.van}));
}

TEST(AdjustStockRules, QuantitiesAreReadOrRefusedWithTheirMessage) {
  const l10n::ItemsTestsTexts& texts = english();
  using Levels = std::vector<domain::units::CountLevel>;
  struct Case {
    // typed holds one text per level in the same order, and each level gives its unit and that
    // unit's size in thousandths.
    Levels levels;
    std::vector<std::string> typed;
    std::optional<std::int64_t> milli;
    std::string error;
  };
  const std::string invalid = texts.invalidQuantity();
  // A value is the sum of each text times its level's size: 0.25 kg is 250, and 1 box of 12000
  // with 3 pieces of 1000 is 15000. Blank levels are allowed as long as another one holds a
  // quantity, but one unreadable text refuses the whole entry. The last case comes to just under
  // 10^18 thousandths and gets the message for too large a quantity, not the one for an unreadable
  // one.
  const std::vector<Case> cases{
      {{{"kg", 1000}}, {" 0.25 "}, 250, ""},
      {{{"pcs", 1000}}, {"5"}, 5000, ""},
      {{{"pcs", 1000}}, {""}, std::nullopt, invalid},
      {{{"pcs", 1000}}, {"0"}, std::nullopt, invalid},
      {{{"pcs", 1000}}, {"1.2.3"}, std::nullopt, invalid},
      {{{"box", 12000}, {"pcs", 1000}}, {"1", "3"}, 15000, ""},
      {{{"box", 12000}, {"pcs", 1000}}, {"", ""}, std::nullopt, invalid},
      {{{"box", 12000}, {"pcs", 1000}}, {"1", "x"}, std::nullopt, invalid},
      {{{"ton", 1'000'000'000}, {"kg", 1000}}, {"999999999", ""}, std::nullopt, texts.adjustQtyTooLarge()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.front());
    const AdjustQty read = readAdjustQty(texts, c.levels, c.typed);
    EXPECT_EQ(read.milli, c.milli);
    // An absent error is compared as empty text, so a single column in the table covers both
    // outcomes.
    EXPECT_EQ(read.error.value_or(""), c.error);
  }
}

TEST(AdjustStockRules, SerialNumbersOnlyForWholePiecesAndOnePerPiece) {
  const l10n::ItemsTestsTexts& texts = english();
  data::local::Item phone;
  phone.name = "Galaxy A15";
  phone.trackSerials = true;
  data::local::Item plain = phone;
  plain.trackSerials = false;
  // A result means serial numbers are to be asked for, one per piece: 3000 gives 3. For 2.5
  // pieces, an item without serial tracking or no item at all, there is none.
  EXPECT_EQ(adjustSerialPieces(phone, 3000), 3);
  EXPECT_EQ(adjustSerialPieces(phone, 2500), std::nullopt);
  EXPECT_EQ(adjustSerialPieces(plain, 3000), std::nullopt);
  EXPECT_EQ(adjustSerialPieces(std::nullopt, 3000), std::nullopt);
  // The return value is the refusal itself, so nullopt means the numbers are accepted.
  EXPECT_EQ(adjustSerialsRefusal(texts, "Galaxy A15", 3, {"A", "B"}), "Galaxy A15: enter one number per piece (3)");
  EXPECT_EQ(adjustSerialsRefusal(texts, "Galaxy A15", 3, {"A", "B", "C"}), std::nullopt);
  // Giving no numbers at all is accepted; only a list that was started has to match the count.
  EXPECT_EQ(adjustSerialsRefusal(texts, "Galaxy A15", 3, {}), std::nullopt);

  // The first argument is false for a removal, which turns the positive 5000 into -5000. The
  // spaces around the note are dropped.
  const AdjustRecord removed = adjustRecord(false, 5000, "  broken  ", std::nullopt, std::string("b1"), {});
  EXPECT_EQ(removed.deltaMilli, -5000);
  EXPECT_EQ(removed.note, "broken");
  EXPECT_EQ(removed.batchId, "b1");
}

TEST(AdjustStockRules, OnlyActiveGodownsOfTheFirmTheUserMayEnter) {
  auto godown = [](const char* id, std::optional<std::string> firm, bool active) {
    data::local::Godown row;
    row.id = id;
    row.name = id;
    row.firmId = std::move(firm);
    row.isActive = active;
    return row;
  };
  // One godown belongs to no firm, two belong to different firms, and one is out of use; that last
  // one appears in none of the results below.
  const std::vector<data::local::Godown> all{godown("shared", std::nullopt, true), godown("mine", "f1", true),
                                             godown("other", "f2", true), godown("off", std::nullopt, false)};
  auto ids = [](const std::vector<data::local::Godown>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.id);
    return out;
  };
  const domain::rights::UserGrid open;
  // With a firm given, its own godowns and those without a firm remain, in the order of the input.
  EXPECT_EQ(ids(adjustGodowns(all, std::string("f1"), open)), (std::vector<std::string>{"shared", "mine"}));
  EXPECT_EQ(ids(adjustGodowns(all, std::nullopt, open)), (std::vector<std::string>{"shared", "mine", "other"}));
  const auto onlyF1 = domain::rights::UserGrid::fromJson(nlohmann::ordered_json::parse(R"({"firm_ids":["f1"]})"));
  // No firm is given here, so the user's own limit to f1 is what removes the other firm's godown.
  // The one without a firm stays.
  EXPECT_EQ(ids(adjustGodowns(all, std::nullopt, onlyF1)), (std::vector<std::string>{"shared", "mine"}));
}

}  // namespace
}  // namespace tamvio::features::items
