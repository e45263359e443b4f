// The item form over the sample shop on a database file, used by typing,
// clicks and keys: a new product with batches and opening stock read back,
// an edit that sends only what changed, the above-MRP warning, an id with
// no item, a failure after the item was made, refused quantities, the new
// id handed back, and the whole form by keyboard.
#include "features/items/item_form_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/settings_commands.h"
#include "l10n/areas/items_tests.h"
#include "ui/segmented_switch.h"
#include "data/local/sql/connection.h"
#include "data/repositories/item_stock.h"
#include "data/repositories/queries.h"
#include "../common/pickers/picker_rig.h"
#include "stock_places.h"

namespace tamvio::features::items {
namespace {

using Json = nlohmann::ordered_json;

// Drives one item form at a time inside the fixture's page and checks both what the widgets show
// and what reaches the database: item rows, stock and the payloads queued in the outbox. Switches
// and sign-in are usually set first, then open() builds the form and ties its saved callback to
// `savedTimes` and `saved`, which the tests read after a click on save. The helpers look widgets
// up by object name and work them with real key and mouse events, calling settle() where pending
// work has to run before the next check. A test that opens a second form deletes the first,
// because `form` holds just one.
class ItemFormTest : public pickers::testing::PickerRig {
protected:
  // The layout installs itself on the page, which then owns it; open() relies on page.layout()
  // being there.
  ItemFormTest() { new QVBoxLayout(&page); }
  // The form goes before closeAndWait() and before the base class members it was built from. A
  // test that deletes its form and opens no other sets `form` to null, or it would be deleted
  // twice here.
  ~ItemFormTest() override {
    delete form;
    closeAndWait([] { return true; });
  }

  // Settles so that a form opened next, or already open, meets the new switches rather than the
  // old ones.
  void switchOn(const Json& switches) {
    books().settings().saveProductSettings({.switches = switches});
    settle();
  }

  ItemFormScreen* open(std::optional<std::string> id = std::nullopt, std::optional<std::string> barcode = std::nullopt,
                       std::optional<std::string> name = std::nullopt) {
    form = new ItemFormScreen(*context, std::move(id), std::move(barcode), std::move(name), &page);
    // An edit reports no id, so `saved` is empty both before a save and after a saved edit;
    // `savedTimes` is what tells the two apart. The lambda's own `id` hides the argument, which
    // has been moved from by now.
    form->setOnSaved([this](std::optional<std::string> id) {
      ++savedTimes;
      saved = id;
    });
    page.layout()->addWidget(form);
    form->show();
    settle();
    settle();
    return form;
  }

  // A missing name, or a widget of another type, fails the test with that name and still returns
  // null: an ASSERT cannot be used in a function that returns a value.
  template <typename T = QWidget>
  T* find(const QString& name) {
    T* found = form->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Asks whether the widget would be seen if the form were, so a field inside a hidden section
  // counts as not shown. A widget that does not exist also gives false, so a false result does not
  // prove that it was built.
  bool shows(const QString& name) {
    auto* found = form->findChild<QWidget*>(name);
    return found != nullptr && found->isVisibleTo(form);
  }
  // Replaces the whole text by key presses, so that validators and the signals for user edits take
  // part; setText() would skip textEdited.
  void type(const QString& name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // The ASSERT leaves only this helper: the test is marked as failed but runs on after the call.
  void click(const QString& name) {
    auto* button = find<QAbstractButton>(name);
    ASSERT_TRUE(button->isVisibleTo(form)) << name.toStdString();
    // A check box takes a click on its box, not anywhere in its row.
    const QPoint at = qobject_cast<QCheckBox*>(button) != nullptr ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    settle();
  }
  // Relies on the naming rule that the message for field "x" is a label called "x-error". A hidden
  // label counts as no error, even if it still holds text.
  QString error(const QString& name) {
    auto* label = find<QLabel>(name + "-error");
    return label->isVisibleTo(form) ? label->text() : QString();
  }
  // Expects exactly one live row, so a save that made the item twice fails here and not just in a
  // later check.
  std::string itemNamed(const std::string& name) {
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT id FROM items WHERE name = ?1 AND deleted_at IS NULL");
    select.bind(1, name);
    std::string id;
    int found = 0;
    while (select.step()) {
      id = select.text(0);
      ++found;
    }
    EXPECT_EQ(found, 1) << name;
    return id;
  }
  // The highest seq is the latest update queued for the item. With none queued the result is a
  // null Json, so comparing with Json() means that no update was sent.
  Json lastUpdateOf(const std::string& itemId) {
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT payload FROM outbox WHERE entity = 'item' AND op_type = 'update' "
                                "AND entity_id = ?1 ORDER BY seq DESC LIMIT 1");
    select.bind(1, itemId);
    return select.step() ? Json::parse(select.text(0)) : Json();
  }
  // The id must exist, as the result is dereferenced unchecked. Items in the bin can be read too,
  // which the delete test needs.
  data::repositories::ItemStock read(const std::string& id) {
    return *app::runOnce(graph->queries().items().item(id));
  }

  ItemFormScreen* form = nullptr;
  int savedTimes = 0;
  std::optional<std::string> saved;
};

TEST_F(ItemFormTest, AProductWithBatchesAndOpeningStockIsSavedAndReadBack) {
  switchOn({{"batches", true}});
  open();
  type("item-name", "Paracetamol 500");
  type("item-sale-price", "20");
  EXPECT_FALSE(shows("item-batch-0"));
  click("item-track-batches");
  ASSERT_TRUE(shows("item-batch-0"));  // one empty row at once
  type("item-batch-number-0", "PX1");
  // Month and year only: it is stored as the last day of that month, so 03/27 becomes 2027-03-31.
  // The second batch gets no expiry at all.
  type("item-batch-expiry-0", "03/27");
  type("item-batch-qty-0", "4");
  click("item-add-batch");
  type("item-batch-number-1", "PX2");
  type("item-batch-qty-1", "6");
  type("item-opening-cost", "12.5");
  click("item-save");

  ASSERT_EQ(savedTimes, 1);
  ASSERT_TRUE(saved.has_value());
  const auto stock = read(*saved);
  EXPECT_EQ(stock.item.name, "Paracetamol 500");
  EXPECT_EQ(stock.item.salePricePaise, 2000);
  EXPECT_TRUE(stock.item.trackBatches);
  // Money is kept in paise and quantities in thousandths: a cost of 12.5 is 1250, and the batches
  // of 4 and 6 add up to 4000 + 6000 = 10000.
  EXPECT_EQ(stock.item.openingUnitCostPaise, 1250);
  EXPECT_EQ(stock.stockMilli, 10000);
  auto batches = app::runOnce(graph->queries().items().batches(*saved, true));
  ASSERT_EQ(batches.size(), 2u);
  // Sorted by number so that the checks by index do not depend on the order in which batches are
  // read.
  std::sort(batches.begin(), batches.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  EXPECT_EQ(batches[0].number, "PX1");
  EXPECT_EQ(batches[0].expiryOn, "2027-03-31");
  EXPECT_EQ(batches[0].stockMilli, 4000);
  EXPECT_EQ(batches[1].stockMilli, 6000);
}

TEST_F(ItemFormTest, ANameOnlyEditSendsNoUnitColumn) {
  data::repositories::NewItem made;
  made.name = "Cable";
  made.unit = "pcs";
  made.salePricePaise = 25000;
  // Sizes are in thousandths of the smallest unit: a box is 25 pcs and a strip is 3 pcs.
  made.extra = Json{{"base_unit", "box"}, {"base_size_milli", 25000}, {"mid_unit", "strip"}, {"mid_size_milli", 3000}};
  const std::string id = books().items().addItem(made);
  open(id);
  EXPECT_EQ(find<QLabel>("item-form-title")->text(), "Edit product");
  ASSERT_EQ(find<QLineEdit>("item-name")->text(), "Cable");
  type("item-name", "Cable 2m");
  click("item-save");

  EXPECT_EQ(savedTimes, 1);
  EXPECT_EQ(saved, std::nullopt);  // an edit hands back nothing
  // Compares the whole payload, so a unit or price column sent along with the name would fail the
  // test even if its value were unchanged.
  EXPECT_EQ(lastUpdateOf(id), (Json{{"name", "Cable 2m"}}));
  const auto stock = read(id);
  EXPECT_EQ(stock.item.baseSizeMilli, 25000);
  EXPECT_EQ(stock.item.midSizeMilli, 3000);
}

// Delete shows only when editing, for a user who may delete products;
// confirmed, the item goes to the bin and the app goes to the items list.
TEST_F(ItemFormTest, DeleteWhileEditingBinsTheItemAndGoesToTheItems) {
  const std::string id = itemNamed("Basmati Rice");
  open();
  EXPECT_FALSE(shows("item-delete"));
  delete form;
  domain::rights::UserGrid noDelete;
  // All but the delete right on items, so the missing button can only come from that right.
  noDelete.permissions = domain::rights::Permissions{{"items", {"view", "create", "edit"}}};
  signInAs({"items"}, std::make_shared<domain::rights::UserGrid>(noDelete));
  open(id);
  EXPECT_FALSE(shows("item-delete"));
  delete form;

  signInAs({"items"}, nullptr);
  // Builds the stack a user would have: the list, the item's page, then its edit page. One entry
  // left at the end proves that both item pages were dropped.
  router->go("/items");
  router->push("/item/" + id);
  router->push("/item/" + id + "/edit");
  open(id);
  ASSERT_TRUE(shows("item-delete"));
  EXPECT_EQ(find<QPushButton>("item-delete")->toolTip(), "Delete");
  click("item-delete");
  QDialog* dialog = nullptr;
  runUntil([&] { return (dialog = shown<QDialog>("delete-products-dialog")) != nullptr; });
  QTest::mouseClick(part<QPushButton>(dialog, "delete-products-confirm"), Qt::LeftButton);
  runUntil([&] { return path() == "/items"; });
  EXPECT_EQ(router->stack().size(), 1u);  // not back onto the page of the binned item
  // The row stays in the table with a deletion time. Deleting does not count as saving, so the
  // saved callback must stay silent.
  EXPECT_TRUE(read(id).item.deletedAt);
  EXPECT_EQ(savedTimes, 0);
}

TEST_F(ItemFormTest, ASalePriceAboveTheMrpIsWarnedAndStillSaved) {
  switchOn({{"mrp", true}});
  open(std::nullopt, std::nullopt, "Biscuits");
  EXPECT_EQ(find<QLineEdit>("item-name")->text(), "Biscuits");
  type("item-mrp", "100");
  // Equal to the MRP is not above it: 10000 against 10000 gives no warning, while 100.50 is 10050
  // and does.
  type("item-sale-price", "100");
  EXPECT_FALSE(shows("item-above-mrp"));
  type("item-sale-price", "100.50");
  EXPECT_TRUE(shows("item-above-mrp"));
  click("item-save");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(read(*saved).item.mrpPaise, 10000);
  EXPECT_EQ(read(*saved).item.salePricePaise, 10050);
}

// The grid's sale-price view hides prices in lists, not from the person
// pricing a product: whatever they type is what is saved.
TEST_F(ItemFormTest, AUserWhoseGridHidesSalePricesStillPricesTheProduct) {
  switchOn({{"mrp", true}, {"wholesale", true}});
  auto grid = std::make_shared<domain::rights::UserGrid>();
  // Full rights on items and stock, with nothing in the grid that grants a view of sale prices.
  grid->permissions = domain::rights::Permissions{{"items", {"full"}}, {"stock", {"full"}}};
  books();
  signInAs({"items", "stock"}, grid);
  settle();
  open();
  ASSERT_TRUE(shows("item-sale-price"));
  ASSERT_TRUE(shows("item-mrp"));
  ASSERT_TRUE(shows("item-wholesale-price"));
  type("item-name", "Notebook");
  type("item-sale-price", "45");
  type("item-mrp", "50");
  type("item-wholesale-price", "40");
  click("item-save");
  ASSERT_TRUE(saved.has_value());
  const auto item = read(*saved).item;
  EXPECT_EQ(item.salePricePaise, 4500);
  EXPECT_EQ(item.mrpPaise, 5000);
  EXPECT_EQ(item.wholesalePricePaise, 4000);
}

// Per piece of a box of 10 the price is stored ten times over: one that
// does not fit is shown under the field, and the stored price stays.
TEST_F(ItemFormTest, APerPiecePriceTooLargeForTheBoxIsShownNotSavedAsNothing) {
  data::repositories::NewItem made;
  made.name = "Chalk";
  // The stored price belongs to the base unit: 420.00 for a box, and base_size_milli makes that
  // box 10 pieces.
  made.salePricePaise = 42000;
  made.extra = Json{{"base_unit", "box"}, {"base_size_milli", 10000}};
  const std::string id = books().items().addItem(made);
  open(id);
  auto* level = find<QComboBox>("item-level-sale");
  ASSERT_TRUE(level->isVisibleTo(form));
  level->setCurrentIndex(1);
  // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so it is
  // emitted by hand to make the form switch to the price per piece.
  emit level->activated(1);
  // In paise this is 99,999,999,999,900 a piece, and ten times that for the box, which the form
  // refuses.
  type("item-sale-price", "999999999999");
  click("item-save");
  EXPECT_EQ(error("item-sale-price").toStdString(), l10n::ItemsTestsTexts::of(*texts).priceTooLarge());
  EXPECT_EQ(savedTimes, 0);
  EXPECT_FALSE(form->saving());
  EXPECT_EQ(read(id).item.salePricePaise, 42000);
  // No update was queued, so the refusal came before anything was written.
  EXPECT_EQ(lastUpdateOf(id), Json());
}

TEST_F(ItemFormTest, AnIdWithNoItemShowsNotFoundAndNoSave) {
  open("0190a1b2-0000-7000-8000-00000000dead");
  EXPECT_TRUE(shows("item-not-found"));
  EXPECT_FALSE(shows("item-save"));
  EXPECT_FALSE(shows("item-name"));
}

TEST_F(ItemFormTest, AFailureAfterTheItemIsMadeLeavesTheFormEditingIt) {
  // Box of 10 pieces teaches the shop a conversion; writing it fails once.
  switchOn({{"second_unit", true}});
  // A temp trigger exists on this connection alone. It aborts outbox rows for 'business', where
  // the settings change is queued, and lets 'item' rows pass; so the item is stored first and the
  // step after it fails.
  graph->database()->connection().exec(
      "CREATE TEMP TRIGGER no_settings BEFORE INSERT ON outbox WHEN NEW.entity = 'business' "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  open();
  type("item-name", "Soap");
  type("item-sale-price", "30");
  click("item-select-unit");
  QDialog* picker = nullptr;
  runUntil([&] { return (picker = shown<QDialog>("unit-picker")) != nullptr; });
  auto* base = part<QComboBox>(picker, "unit-base");
  base->setFocus();
  base->setCurrentIndex(base->findText("Box (box)"));
  emit base->activated(base->currentIndex());
  auto* secondary = part<QComboBox>(picker, "unit-secondary");
  secondary->setCurrentIndex(secondary->findText("Pieces (pcs)"));
  emit secondary->activated(secondary->currentIndex());
  auto* rate = part<QLineEdit>(picker, "unit-base-rate");
  rate->selectAll();
  QTest::keyClicks(rate, "10");
  QTest::mouseClick(part<QPushButton>(picker, "unit-save"), Qt::LeftButton);
  // The picker's answer reaches the form later. Saving before the summary shows it would save the
  // item without its units, and no conversion would be written.
  runUntil([&] { return find<QLabel>("item-units-summary")->text() == "box · 1 box = 10 pcs"; });
  click("item-save");

  EXPECT_EQ(savedTimes, 0);  // the form stays open with the error
  // The title shows that the form now holds the new item's id, so the next save updates that item
  // instead of making a second one.
  EXPECT_EQ(find<QLabel>("item-form-title")->text(), "Edit product");
  EXPECT_FALSE(form->saving());
  const std::string id = itemNamed("Soap");

  // With the trigger gone the same form can finish its work, with nothing typed again.
  graph->database()->connection().exec("DROP TRIGGER no_settings");
  click("item-save");
  EXPECT_EQ(itemNamed("Soap"), id);  // still one
  ASSERT_EQ(savedTimes, 1);
  EXPECT_EQ(saved, id);  // the id made by this form, handed back
  const auto& rules = graph->views().productSettings().conversions();
  // The rate of 10 typed in the picker is learnt as 10000 thousandths, so the second save also
  // wrote the conversion that failed the first time.
  EXPECT_NE(std::find(rules.begin(), rules.end(), domain::products::UnitConversionRule{"box", "pcs", 10000}),
            rules.end());
}

TEST_F(ItemFormTest, AnUnreadableOpeningQuantityKeepsTheFormOpen) {
  open();
  type("item-name", "Rope");
  type("item-sale-price", "15");
  // The comma makes it unreadable. It must not be taken as 2, as 25 or as no opening stock; the
  // form shows the message and moves the focus to the field.
  type("item-opening-stock", "2,5");
  click("item-save");
  EXPECT_EQ(savedTimes, 0);
  EXPECT_EQ(error("item-opening-stock"), "Enter a quantity above 0, like 12 or 2.5");
  EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("item-opening-stock"));
  type("item-opening-stock", "2.5");
  // The same form saves once the text is corrected, so the refusal left nothing blocked; 2.5 is
  // stored as 2500.
  click("item-save");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(read(*saved).stockMilli, 2500);
}

// The opening stock goes where the bill page's sales come from: no choice
// with one stock, else the godowns in use, starting on the counter godown.
TEST_F(ItemFormTest, TheOpeningGodownFollowsTheSwitchAndStartsOnTheCounterGodown) {
  const auto places = stockplaces::StockPlaces::make(*graph);
  int made = 0;
  for (const auto& c : stockplaces::placeCases()) {
    SCOPED_TRACE(c.what);
    stockplaces::arrange(*graph, places, c);
    open();
    // An empty `offered` list stands for a shop with one stock. The combo box still exists then,
    // only hidden, so find() succeeds in both cases.
    EXPECT_EQ(shows("item-opening-godown"), !c.offered.empty());
    auto* godown = find<QComboBox>("item-opening-godown");
    if (!c.offered.empty()) {
      std::vector<std::string> entries;
      for (int i = 0; i < godown->count(); ++i) entries.push_back(godown->itemText(i).toStdString());
      EXPECT_EQ(entries, c.offered);
      EXPECT_EQ(godown->currentText().toStdString(), c.shown);
    }
    // Each case makes an item with its own name: Rope 1, Rope 2 and so on.
    type("item-name", QString("Rope %1").arg(++made));
    type("item-sale-price", "15");
    type("item-opening-stock", "4");
    click("item-save");
    ASSERT_TRUE(saved.has_value());
    // The list must hold exactly one place, so stock booked twice or split between godowns fails
    // as well as stock in the wrong one.
    EXPECT_EQ(stockplaces::movedInto(*graph, *saved),
              (std::vector<std::optional<std::string>>{stockplaces::idOf(places, c.recorded)}));
    delete form;
    form = nullptr;
    // Without this the id from the case before would satisfy the next ASSERT even if that save had
    // failed.
    saved.reset();
  }
}

// A godown coming into use while the form is open is offered at once, and
// one picked by keys takes the opening stock.
TEST_F(ItemFormTest, AGodownPickedByKeysTakesTheOpeningStock) {
  const auto places = stockplaces::StockPlaces::make(*graph);
  stockplaces::arrange(*graph, places, stockplaces::placeCases().at(0));  // one stock while the form opens
  open();
  EXPECT_FALSE(shows("item-opening-godown"));
  stockplaces::arrange(*graph, places, stockplaces::placeCases().at(1));
  // The form learns of the godown through its live view, so the choice appears some time after
  // arrange() returns.
  runUntil([this] { return shows("item-opening-godown"); });
  auto* godown = find<QComboBox>("item-opening-godown");
  EXPECT_EQ(godown->currentText(), "Back room");
  type("item-name", "Jute rope");
  type("item-sale-price", "15");
  type("item-opening-stock", "4");
  godown->setFocus();
  // Down moves one entry on from the preselected one, from Back room to Delivery van.
  QTest::keyClick(godown, Qt::Key_Down);
  EXPECT_EQ(godown->currentText(), "Delivery van");
  click("item-save");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(stockplaces::movedInto(*graph, *saved), (std::vector<std::optional<std::string>>{places.van}));
}

TEST_F(ItemFormTest, TheNewIdCanBeAwaited) {
  open(std::nullopt, "8901234567890");
  EXPECT_TRUE(shows("item-barcode"));  // more details open with the barcode
  EXPECT_EQ(find<QLineEdit>("item-barcode")->text(), "8901234567890");
  // With a barcode already filled in, there is no offer to make one.
  EXPECT_FALSE(shows("item-make-barcode"));
  tamvio::testing::Outcome<std::optional<std::string>> awaited;
  // The wait begins before the save, and the test polls `done` afterwards because the result
  // arrives through the event loop.
  tamvio::testing::keep(newItemIdFrom(form), awaited);
  type("item-name", "Tea");
  // A price of zero is accepted; it is not treated as a missing price.
  type("item-sale-price", "0");
  click("item-save");
  runUntil([&] { return awaited.done; });
  // Two layers of optional: the outer one says that a result arrived, the inner one that it
  // carries an id.
  ASSERT_TRUE(awaited.value && awaited.value->has_value());
  EXPECT_EQ(read(**awaited.value).item.barcode, "8901234567890");
}

TEST_F(ItemFormTest, TheWholeFormByKeyboard) {
  switchOn({{"mrp", true}});
  open();
  ASSERT_EQ(QApplication::focusWidget(), find<QWidget>("item-name"));
  QTest::keyClicks(QApplication::focusWidget(), "Ink");
  // Goes by Tab alone, reading the focused widget afresh after each press. The limit of 80 turns a
  // field that cannot be reached into a failure instead of an endless loop. Fields must be visited
  // in tab order, or the walk has to go round the form.
  const auto tabTo = [&](const QString& name) {
    for (int presses = 0; presses < 80 && QApplication::focusWidget()->objectName() != name; ++presses) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget()->objectName(), name);
  };
  tabTo("item-sale-price");
  QTest::keyClicks(QApplication::focusWidget(), "40");
  tabTo("item-mrp");
  QTest::keyClicks(QApplication::focusWidget(), "45");
  tabTo("item-opening-stock");
  QTest::keyClicks(QApplication::focusWidget(), "3");
  tabTo("item-opening-date");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  QWidget* calendar = QApplication::activePopupWidget();
  ASSERT_NE(calendar, nullptr);
  ASSERT_EQ(calendar->objectName(), "item-opening-calendar");
  // The calendar starts on April 15, 2026, so one step left gives the April 14 expected below.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);   // the day before
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  EXPECT_EQ(find<QPushButton>("item-opening-date")->text(), "As of Apr 14, 2026");
  // Closing the calendar must give the focus back to its button, or the next Tab would start from
  // somewhere else.
  ASSERT_EQ(QApplication::focusWidget(), find<QWidget>("item-opening-date"));
  tabTo("item-more-details");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  // Opening the details moves the focus straight to their first field, so no Tab is needed here.
  ASSERT_EQ(QApplication::focusWidget(), find<QWidget>("item-category"));
  QTest::keyClicks(QApplication::focusWidget(), "Stationery");
  tabTo("item-save");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  ASSERT_TRUE(saved.has_value());
  const auto stock = read(*saved);
  EXPECT_EQ(stock.item.name, "Ink");
  EXPECT_EQ(stock.item.salePricePaise, 4000);
  EXPECT_EQ(stock.item.mrpPaise, 4500);
  EXPECT_EQ(stock.item.category, "Stationery");
  EXPECT_EQ(stock.stockMilli, 3000);
  // The opening date is checked in the queued create payload, where it stands as an ISO date
  // rather than in the form's display style.
  data::sql::Statement made(graph->database()->connection(),
                            "SELECT payload FROM outbox WHERE entity = 'item' AND op_type = 'create' AND entity_id = ?1");
  made.bind(1, *saved);
  ASSERT_TRUE(made.step());
  EXPECT_EQ(Json::parse(made.text(0))["opening_stock_date"], "2026-04-14");
}

TEST_F(ItemFormTest, WhatEachUserMayChange) {
  // Turns on the parts whose rights are compared, so that a hidden or disabled field below is due
  // to the user and not to a switch.
  switchOn({{"services", true}, {"purchase_price", true}, {"batches", true}});
  data::repositories::NewItem made;
  made.name = "Kettle";
  made.trackStock = true;
  const std::string id = books().items().addItem(made);
  // One user and one way of opening the form, with what is expected. `changesKind` stands for the
  // kind, the unit and the batch box together, which are disabled rather than hidden when it is
  // false.
  struct Case {
    const char* who;
    std::vector<std::string> rights;
    bool editing;
    bool saves;
    bool changesKind;
    bool seesCost;
  };
  const Case cases[] = {
      {"stock only, a new item", {"stock"}, false, true, true, false},
      {"stock only, an edit", {"stock"}, true, false, false, false},
      {"items, a new item", {"items"}, false, true, true, false},
      {"items and purchases, an edit", {"items", "purchases"}, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    // No grid is passed, so the listed rights alone decide.
    signInAs(c.rights, nullptr);
    settle();
    open(c.editing ? std::optional<std::string>(id) : std::nullopt);
    EXPECT_EQ(shows("item-save"), c.saves);
    EXPECT_EQ(find<QWidget>("item-kind")->isEnabled(), c.changesKind);
    EXPECT_EQ(find<QWidget>("item-select-unit")->isEnabled(), c.changesKind);
    EXPECT_EQ(find<QWidget>("item-track-batches")->isEnabled(), c.changesKind);
    EXPECT_EQ(shows("item-purchase-price"), c.seesCost);
    // Neither user who opens a new item here has the purchases right, so the opening cost stays
    // hidden like the purchase price.
    if (!c.editing) {
      EXPECT_FALSE(shows("item-opening-cost"));
    }
    delete form;
    form = nullptr;
  }
}

TEST_F(ItemFormTest, APriceLevelIsRememberedOnThisComputer) {
  data::repositories::NewItem made;
  made.name = "Soap";
  made.salePricePaise = 42000;  // a box of 10
  made.extra = Json{{"base_unit", "box"}, {"base_size_milli", 10000}};
  const std::string id = books().items().addItem(made);
  open(id);
  ASSERT_EQ(find<QLineEdit>("item-sale-price")->text(), "420.00");
  auto* level = find<QComboBox>("item-level-sale");
  ASSERT_TRUE(level->isVisibleTo(form));
  level->setCurrentIndex(1);
  emit level->activated(1);
  EXPECT_EQ(find<QLineEdit>("item-sale-price")->text(), "42.00");
  // The choice is remembered as soon as it is made, before any save.
  EXPECT_EQ(preferences.value("price_level.sale"), "1");
  click("item-save");
  // 420.00 a box and 42.00 a piece are the same stored 42000 paise, so changing the level alone
  // must send nothing.
  EXPECT_EQ(lastUpdateOf(id), Json());  // nothing changed
  delete form;
  form = nullptr;

  // A new form starts on the remembered level and shows the price in it at once.
  open(id);
  EXPECT_EQ(find<QComboBox>("item-level-sale")->currentText(), "/ pcs");
  EXPECT_EQ(find<QLineEdit>("item-sale-price")->text(), "42.00");
  type("item-sale-price", "45");
  click("item-save");
  // 45 a piece times 10 pieces is 450.00 a box, and the price per box is what is sent: 45000
  // paise.
  EXPECT_EQ(lastUpdateOf(id), (Json{{"sale_price_paise", 45000}}));
}

TEST_F(ItemFormTest, ARefusedSaveKeepsEverythingTyped) {
  data::repositories::NewItem made;
  made.name = "Fan";
  made.trackStock = true;
  const std::string id = books().items().addItem(made);
  // Gives the item a stock of 2 before the form tries to turn it into a service; that save is
  // refused below.
  books().items().adjustStock(id, 2000, "", std::nullopt);
  switchOn({{"services", true}});
  open(id);
  find<ui::SegmentedSwitch>("item-kind")->setValue("service");
  // Emitted by hand so that the form hears of the new kind as it would from a click.
  emit find<ui::SegmentedSwitch>("item-kind")->valueChanged("service");
  EXPECT_FALSE(shows("item-stock-section"));
  EXPECT_EQ(find<QLabel>("item-hsn-label")->text(), "SAC (optional)");
  click("item-save");
  EXPECT_EQ(savedTimes, 0);
  EXPECT_FALSE(form->saving());
  EXPECT_TRUE(shows("item-save"));
  EXPECT_EQ(find<ui::SegmentedSwitch>("item-kind")->value(), "service");
  // The form keeps the chosen kind on screen while the stored item stays a product.
  EXPECT_EQ(read(id).item.kind, "product");
}

// Every section on, in each language at a phone's, a half window's and a
// wide window's width: no text is narrower or shorter than it needs, and
// nothing reaches past the form's right edge.
TEST_F(ItemFormTest, NothingIsCutOffInAnyLanguageOrWidth) {
  Json everything = Json::object();
  for (const char* key : {"services", "purchase_price", "mrp", "sale_discount", "wholesale", "description", "location",
                          "batches", "serials", "medicines", "containers", "second_unit"}) {
    everything[key] = true;
  }
  switchOn(everything);
  data::repositories::NewItem soap;
  soap.name = "Bath soap";
  soap.salePricePaise = 42000;
  soap.extra = Json{{"base_unit", "box"}, {"base_size_milli", 10000}};
  const std::string soapId = books().items().addItem(soap);
  // Five languages, three widths and two ways of opening make 30 forms, each named by the trace
  // when a check fails.
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    texts = l10n::localizationsFor(language);
    for (const int width : {420, 640, 1280}) {
      for (const bool editing : {false, true}) {
        SCOPED_TRACE(std::string(language) + " at " + std::to_string(width) + (editing ? ", editing" : ", new"));
        // Set before the form is added, so that it is laid out at this width from the start.
        page.resize(width, 900);
        // A new form given a barcode opens with its further details showing, so those fields are
        // measured too.
        open(editing ? std::optional<std::string>(soapId) : std::nullopt, "8901234567890");
        if (!editing) {
          click("item-track-batches");
          click("item-save");  // every message shows
        }
        settle();
        auto* body = find<QWidget>("item-form-body");
        // Measured once laid out: a field the loaded item shows is laid out
        // by requests that reach the scroll area a pass or more later, and
        // under a busy machine a pass more than settle() gives. The checks
        // below tell what is still cut when the wait ends.
        static_cast<void>(QTest::qWaitFor(
            [&] {
              const auto labels = body->findChildren<QLabel*>();
              return std::all_of(labels.begin(), labels.end(), [&](QLabel* label) {
                return !label->isVisibleTo(body) || !label->wordWrap() || label->text().isEmpty() ||
                       label->height() >= label->heightForWidth(label->width());
              });
            },
            1000));
        const int right = body->width();
        for (QWidget* widget : body->findChildren<QWidget*>()) {
          // Hidden or zero-width widgets have no layout to judge.
          if (!widget->isVisibleTo(body) || widget->width() == 0) continue;
          const std::string name = widget->objectName().toStdString();
          const QRect inBody(widget->mapTo(body, QPoint(0, 0)), widget->size());
          // QRect::right() is left + width - 1, so a widget flush with the edge of a 420 wide body
          // ends at 419 and passes.
          EXPECT_LE(inBody.right(), right) << name << " reaches past the form";
          if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
            // A wrapping label can be narrow as long as it is tall enough for its width; other
            // labels, and buttons, need the full width of their text.
            if (label->wordWrap()) {
              EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " is cut below";
            } else {
              EXPECT_GE(label->width(), label->sizeHint().width()) << name << " \"" << label->text().toStdString() << "\"";
            }
          } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << " \"" << button->text().toStdString() << "\"";
          }
        }
        delete form;
        form = nullptr;
      }
    }
  }
}

TEST_F(ItemFormTest, AnotherLanguageKeepsEverythingTyped) {
  switchOn({{"batches", true}, {"mrp", true}});
  open();
  type("item-name", "Ink");
  type("item-sale-price", "40");
  type("item-mrp", "45");
  click("item-track-batches");
  type("item-batch-number-0", "K1");
  type("item-batch-qty-0", "5");
  click("item-more-details");
  type("item-category", "Stationery");

  // Swaps the texts behind the open form. The event is then sent straight to the form, which has
  // to replace its wording without losing its fields.
  texts = l10n::localizationsFor("hi");
  QEvent changed(QEvent::LanguageChange);
  QApplication::sendEvent(form, &changed);
  settle();
  EXPECT_EQ(find<QLabel>("item-form-title")->text().toStdString(), l10n::ItemsTestsTexts::of(*texts).addItem());
  EXPECT_EQ(find<QPushButton>("item-save")->text().toStdString(), l10n::ItemsTestsTexts::of(*texts).save());
  EXPECT_EQ(find<QLineEdit>("item-name")->text(), "Ink");
  EXPECT_EQ(find<QLineEdit>("item-batch-number-0")->text(), "K1");
  EXPECT_TRUE(find<QCheckBox>("item-track-batches")->isChecked());
  // The details opened before the change must still be open.
  EXPECT_TRUE(shows("item-category"));
  // Saving shows that the form still holds the values and does not merely display them: the batch
  // of 5 comes back as a stock of 5000.
  click("item-save");
  ASSERT_TRUE(saved.has_value());
  const auto stock = read(*saved);
  EXPECT_EQ(stock.item.salePricePaise, 4000);
  EXPECT_EQ(stock.item.mrpPaise, 4500);
  EXPECT_EQ(stock.item.category, "Stationery");
  EXPECT_EQ(stock.stockMilli, 5000);
}

}  // namespace
}  // namespace tamvio::features::items
