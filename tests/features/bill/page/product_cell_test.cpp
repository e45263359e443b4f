// The product cell of a bill row as a person (or a scanner, which types and
// presses Enter) uses it, over the sample shop on a database file.
#include "features/bill/page/row_parts.h"

#include <gtest/gtest.h>

#include <map>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "data/session/session.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/page/suggestion_popup.h"
#include "bill_host_rig.h"
#include "l10n/areas/bill_page_tests.h"

namespace tamvio::features::testing {
namespace {

using domain::documents::DocumentKind;

using billpage::BillBlock;
using billpage::BillRow;
using billpage::ProductCell;
using billpage::RowInfo;
using data::repositories::NewItem;

// A grid of product cells and row lines kept per row, as the page's grid keeps them.
class CellColumn : public BillBlock {
public:
  // Constructed with a parent, the QVBoxLayout becomes this widget's own layout, so layout() in
  // rebuild() returns it and nothing has to delete it.
  explicit CellColumn(billpage::BillPageHost& host) : BillBlock(host) { new QVBoxLayout(this); }
  // Matches widgets to the draft's rows by row address. A row met before keeps its pair of
  // widgets, a new one gets a fresh pair, and the pairs left in cells_ at the end belong to rows
  // that are gone. With no draft the loop does not run, so the whole old set is removed.
  void rebuild() override {
    auto* draft = host_.draft();
    std::map<const BillRow*, std::pair<ProductCell*, RowInfo*>> kept;
    for (std::size_t i = 0; draft != nullptr && i < draft->rows.size(); ++i) {
      BillRow& row = *draft->rows[i];
      auto found = cells_.find(&row);
      std::pair<ProductCell*, RowInfo*> parts;
      if (found == cells_.end()) {
        parts = {new ProductCell(host_, row, this), new RowInfo(host_, row, this)};
        layout()->addWidget(parts.first);
        layout()->addWidget(parts.second);
      } else {
        parts = found->second;
        // Taking a reused pair out of cells_ is what leaves behind just the widgets to delete
        // below; skipping it would destroy cells still in use.
        cells_.erase(found);
      }
      // Kept widgets are renumbered too, because a row added or removed above them shifts their
      // index, and the tests look parts up by the number in their object name.
      parts.first->setPosition(static_cast<int>(i));
      parts.second->setPosition(static_cast<int>(i));
      parts.first->sync();
      parts.second->sync();
      kept[&row] = parts;
    }
    for (auto& [row, parts] : cells_) {
      // Deletion is deferred, so a cell whose own signal led to this rebuild is not destroyed
      // while its code still runs. Until the deferred delete is handled the old cell stays a child
      // of the column, which is why tests call settle() before looking a cell up by name again.
      parts.first->deleteLater();
      parts.second->deleteLater();
    }
    cells_ = std::move(kept);
  }

private:
  // The widgets belong to this widget as their parent; the map merely points at them. The row
  // address serves as a key and is not dereferenced, so an entry may outlive its row until the
  // next rebuild.
  std::map<const BillRow*, std::pair<ProductCell*, RowInfo*>> cells_;
};

// Builds the shop anew for each test: five added items, one per way a cell can resolve its text,
// and an open cash sale whose cells are ready when the test body starts.
class ProductCellTest : public ::testing::Test {
protected:
  ProductCellTest() {
    // Full rights are the default here because the "Add product" entry depends on them; the test
    // about a user without that right signs in again to lose it.
    rig.session.change([](app::SessionView& view) {
      view.rights = data::session::Rights::all();
      view.visibleRights = view.rights;
    });
    sugar = add("Kesar candy", 5000, "8901000000011", [](NewItem&) {});
    dal = add("Loose dal", 12000, "00042", [](NewItem& item) { item.unit = "kg"; });
    // The opening stock of 2000 thousandths is two pieces, one for each of the two opening serial
    // numbers.
    phone = add("Redmi 12", 1200000, std::nullopt, [](NewItem& item) {
      item.extra["track_serials"] = true;
      item.openingSerials = {"SN-001", "SN-002"};
      item.openingStockMilli = 2000;
    });
    // The crate has to exist before the pouch, whose lambda reads the crate's id at the moment the
    // pouch is added.
    crate = add("Milk crate", 10000, std::nullopt, [](NewItem&) {});
    milk = add("Milk pouch", 3000, std::nullopt, [this](NewItem& item) { item.extra["container_item_id"] = crate; });
    rig.preferences.setValue("scale_labels", R"({"prefix": "20", "code_digits": 5, "value": "weight"})");
    host.add(&column);
    draft = &host.open(DocumentKind::sale, true);
    column.resize(600, 400);
    column.show();
    // Qt reports a focus widget only within the active window, and the test of the clear action
    // checks QApplication::focusWidget().
    QApplication::setActiveWindow(&column);
  }
  // Closes dialogs a test left open, then lets the deferred work finish. This body runs before the
  // members are destroyed, so the column, host and rig still exist while those dialogs wind down.
  ~ProductCellTest() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(widget) != nullptr) widget->close();
    }
    settle();
  }

  // Adds a stock-tracked item and returns its id. The price is in paise, so 5000 is ₹50.00. The
  // callback runs last, after the common fields are set, so it can override any of them.
  std::string add(const std::string& name, std::int64_t price, std::optional<std::string> barcode,
                  const std::function<void(NewItem&)>& more) {
    NewItem item;
    item.name = name;
    item.salePricePaise = price;
    item.trackStock = true;
    item.barcode = std::move(barcode);
    more(item);
    return rig.graph->repository()->items().addItem(item);
  }

  // Gives null when no cell has that position, whereas row() throws for an index past the end.
  ProductCell* cell(int position) { return column.findChild<ProductCell*>(QString("bp-product-%1").arg(position)); }
  BillRow& row(std::size_t position) { return *draft->rows.at(position); }
  // Deferred deletes are sent explicitly because processEvents() alone may leave them waiting.
  // Several rounds are run, as handling one event can post another.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Types into a row's cell as the keyboard does, then Enter.
  void enter(int position, const QString& text) {
    ProductCell* field = cell(position);
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }
  // Checks visibility as well as the name, so a dialog that is closed but not yet deleted counts
  // as absent.
  static QDialog* dialog(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    }
    return nullptr;
  }

  // Declaration order matters: the host refers to the rig and the column to the host, and members
  // are destroyed in reverse, so the column goes first and the rig last.
  BusinessRig rig{BusinessRig::Books::onFile};
  TestBillHost host{rig};
  CellColumn column{host};
  // Points at a draft the host opened. A test that opens another bill must assign it again, or
  // row() would go on reading the earlier one.
  billpage::BillDraft* draft = nullptr;
  std::string sugar, dal, phone, crate, milk;
};

TEST_F(ProductCellTest, EnterPutsWhatTheTextNamesOnTheRow) {
  struct Case {
    const char* what;
    QString text;
    const char* item;  // "" for a free name
    std::int64_t qtyMilli;
    std::vector<std::string> serials;
  };
  // Quantities are in thousandths of a unit, so "2*" gives 2000. The label 2000042015008 splits by
  // the scale_labels setting into prefix 20, item code 00042 (the loose dal's barcode), weight
  // 01500 and a last check digit. The weight 1500 is 1.5 kg, or 1500 thousandths, and replaces the
  // 3000 that "3*" would have given.
  const std::vector<Case> cases = {
      {"a scanned barcode after 2*", "2*8901000000011", "Kesar candy", 2000, {}},
      {"a scale label: its weight wins over 3*", "3*2000042015008", "Loose dal", 1500, {}},
      {"a serial number in stock, on a sale", "sn-002", "Redmi 12", 1000, {"SN-002"}},
      {"a free name keeps its typed quantity", "3*widget thing", "", 3000, {}},
  };
  for (const Case& c : cases) {
    draft = &host.open(DocumentKind::sale, true);
    settle();  // the cells of the last tab's rows go
    enter(0, c.text);
    // Typing a serial number already says which piece is sold, so no picker may open; typing the
    // same item's name does open one.
    ASSERT_EQ(dialog("serial-picker"), nullptr) << c.what;
    const BillRow& filled = row(0);
    // For a free name the quantity prefix is cut from typedName but stays in the cell's text,
    // while a matched item replaces that text with its own name.
    if (std::string(c.item).empty()) {
      EXPECT_FALSE(filled.item) << c.what;
      EXPECT_EQ(filled.typedName, "widget thing") << c.what;
      EXPECT_EQ(filled.taxRateBp, 0) << c.what;
      EXPECT_EQ(cell(0)->text(), c.text) << c.what;  // the cell keeps what was typed
    } else {
      ASSERT_TRUE(filled.item) << c.what;
      EXPECT_EQ(filled.item->item.name, c.item) << c.what;
      EXPECT_EQ(cell(0)->text().toStdString(), c.item) << c.what;
      EXPECT_GT(filled.pricePaise, 0) << c.what;
    }
    EXPECT_EQ(filled.qtyMilli, c.qtyMilli) << c.what;
    EXPECT_EQ(filled.serials, c.serials) << c.what;
    EXPECT_EQ(draft->rows.size(), 2U) << c.what;  // an empty row kept last
  }
}

TEST_F(ProductCellTest, DownAndEnterTakeASuggestionAfterTheAddEntry) {
  ProductCell* field = cell(0);
  field->setFocus();
  QTest::keyClicks(field, "2*kesar");
  auto& popup = field->suggestions();
  ASSERT_TRUE(popup.shown());
  auto* list = popup.list();
  // Row 0 is the add entry and row 1 the single match, which is found although the text starts
  // with a quantity.
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Add product");
  EXPECT_TRUE(list->model()->index(1, 0).data().toString().startsWith("Kesar candy\n"));
  // The item's two lines show whole under the one-line add entry.
  const QRect add = list->visualRect(list->model()->index(0, 0));
  const QRect item = list->visualRect(list->model()->index(1, 0));
  EXPECT_GT(item.height(), add.height());
  EXPECT_LE(item.bottom(), list->viewport()->rect().bottom());
  // The list starts with no entry chosen: the first Down lands on the add entry, the second on the
  // candy.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  settle();
  ASSERT_TRUE(row(0).item);
  EXPECT_EQ(row(0).item->item.id, sugar);
  // The "2*" typed before the search still applies when the item is taken from the list instead of
  // by Enter in the cell.
  EXPECT_EQ(row(0).qtyMilli, 2000);
  EXPECT_EQ(field->text(), "Kesar candy");
  EXPECT_FALSE(popup.shown());
}

TEST_F(ProductCellTest, TheAddEntryOpensTheItemFormWithTheTypedName) {
  ProductCell* field = cell(0);
  field->setFocus();
  QTest::keyClicks(field, "2*Rose & jasmine");
  QTest::keyClick(field->suggestions().list(), Qt::Key_Down);
  QTest::keyClick(field->suggestions().list(), Qt::Key_Return);
  settle();
  EXPECT_EQ(rig.router->location().path, "/item/new");
  // The quantity prefix is not part of the name handed on, and the ampersand arrives intact
  // instead of ending the query value early.
  EXPECT_EQ(rig.router->location().query.at("name"), "Rose & jasmine");
}

TEST_F(ProductCellTest, AUserWhoMayNotAddProductsSeesOnlyMatches) {
  rig.signInAs({"billing"}, nullptr);
  ProductCell* field = cell(0);
  field->setFocus();
  QTest::keyClicks(field, "kesar");
  ASSERT_TRUE(field->suggestions().shown());
  // A user with full rights gets two entries for the candy; here the match stands alone, with no
  // add entry above it.
  EXPECT_EQ(field->suggestions().list()->model()->rowCount(), 1);
}

TEST_F(ProductCellTest, AContainerIsAddedOnceInTheSoldQuantity) {
  // Gives three rows: the pouch, the crate added on its behalf with the same 4 pieces (4000), and
  // the empty row at the end.
  enter(0, "4*milk pouch");
  ASSERT_EQ(draft->rows.size(), 3U);
  ASSERT_TRUE(row(1).item);
  EXPECT_EQ(row(1).item->item.id, crate);
  EXPECT_EQ(row(1).qtyMilli, 4000);
  EXPECT_EQ(row(1).productText, "Milk crate");
  enter(2, "milk pouch");
  EXPECT_EQ(draft->rows.size(), 4U);  // the second pouch row and the empty one: no second crate
  EXPECT_EQ(row(2).item->item.id, milk);
}

TEST_F(ProductCellTest, PickedSerialNumbersSetTheQuantity) {
  // Part of the name is enough to find the phone, and since it tracks serial numbers the cell asks
  // which pieces are sold.
  enter(0, "redmi");
  QDialog* picker = dialog("serial-picker");
  ASSERT_NE(picker, nullptr);
  auto* numbers = picker->findChild<QPlainTextEdit*>("serial-field");
  ASSERT_NE(numbers, nullptr);
  // Return after each number puts it on a line of its own in the text box, as a scanner would.
  for (const char* number : {"SN-001", "SN-002"}) {
    QTest::keyClicks(numbers, number);
    QTest::keyClick(numbers, Qt::Key_Return);
  }
  QTest::mouseClick(picker->findChild<QPushButton*>("serial-done"), Qt::LeftButton);
  settle();
  EXPECT_EQ(row(0).serials, (std::vector<std::string>{"SN-001", "SN-002"}));
  // The quantity follows the count of numbers: two serials make 2000 thousandths, shown as "2".
  EXPECT_EQ(row(0).qtyMilli, 2000);
  EXPECT_EQ(row(0).qtyText, "2");
  auto* serials = column.findChild<QPushButton*>("bp-serials-0");
  ASSERT_NE(serials, nullptr);
  EXPECT_TRUE(serials->isVisibleTo(&column));
}

TEST_F(ProductCellTest, ClearPutsAnEmptyRowInItsPlace) {
  enter(0, "2*8901000000011");
  // Kept for comparing addresses only. Once the row is cleared this pointer must not be
  // dereferenced, as the row it named has been replaced.
  const BillRow* before = &row(0);
  QAction* clear = cell(0)->findChild<QAction*>("bp-product-clear-0");
  ASSERT_NE(clear, nullptr);
  clear->trigger();
  settle();
  EXPECT_NE(&row(0), before);
  EXPECT_TRUE(row(0).isEmpty());
  EXPECT_EQ(draft->rows.size(), 2U);
  // A new row object means a new cell from rebuild(), so focus has to move to that cell and not
  // stay with the one being deleted.
  EXPECT_EQ(QApplication::focusWidget(), cell(0));
}

// A row in boxes of ten takes a price billed per piece times ten; a price on
// the other tax basis shows its basis and cannot be taken.
TEST_F(ProductCellTest, RecentPricesScaleToTheRowsUnitAndKeepToItsTaxBasis) {
  auto& books = *rig.graph->repository();
  const std::string party = books.parties().addParty("Ravi Traders", std::nullopt);
  // Stores a bill for one piece of candy, so the unit price passed in is the price per base unit
  // that the dialog later lists.
  const auto sell = [&](std::int64_t price, bool includesTax, const std::string& date) {
    data::repositories::BillLine line;
    line.itemId = sugar;
    line.name = "Kesar candy";
    line.unit = "pcs";
    line.qtyMilli = 1000;
    line.unitPricePaise = price;
    line.priceIncludesTax = includesTax;
    data::repositories::BillRequest request;
    request.partyId = party;
    request.date = date;
    books.documents().createBill({line}, request);
  };
  sell(1250, true, "2026-04-10");
  sell(1100, false, "2026-04-12");
  draft->partyId = party;
  draft->cash = false;
  enter(0, "8901000000011");
  // Ten base units in thousandths: the row now sells boxes of ten, while both stored bills are
  // priced per piece.
  row(0).unitSizeMilli = 10000;
  bool done = false;
  std::exception_ptr failure;
  // The picking runs on while the test drives the dialog. The flag and the failure it reports into
  // are declared before it, so they outlive it.
  auto picking = BusinessRig::keep(billpage::pickRecentPrice(host, row(0), &column), done, failure);
  BusinessRig::runUntil([&] { return dialog("recent-prices") != nullptr; });
  QDialog* prices = dialog("recent-prices");
  EXPECT_EQ(prices->windowTitle(), "Last prices: Kesar candy");
  // Entries are numbered from the latest bill back, so index 0 is the bill of 12 April and index 1
  // that of 10 April.
  auto* newest = prices->findChild<QPushButton*>("recent-price-0");
  auto* older = prices->findChild<QPushButton*>("recent-price-1");
  ASSERT_NE(newest, nullptr);
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(prices->findChild<QLabel*>("recent-price-amount-0")->text(), "₹11.00 / pcs (Without tax)");
  EXPECT_FALSE(newest->isEnabled());
  EXPECT_EQ(prices->findChild<QLabel*>("recent-price-amount-1")->text(), "₹12.50 / pcs");
  QTest::mouseClick(older, Qt::LeftButton);
  BusinessRig::runUntil([&] { return done; });
  ASSERT_FALSE(failure);
  // 1250 paise a piece times 10000 / 1000 pieces in the row's unit is 12500 paise, shown as "125".
  EXPECT_EQ(row(0).pricePaise, 12500);
  EXPECT_TRUE(row(0).priceByHand);
  EXPECT_EQ(row(0).priceText, "125");
}

// The lines under the rows: what a typed name becomes, the stock, and the
// by-hand price saved as the party's own (per base unit of the item).
TEST_F(ProductCellTest, RowLinesFollowTheRowsAndSaveTheOwnPrice) {
  auto& books = *rig.graph->repository();
  const std::string party = books.parties().addParty("Ravi Traders", std::nullopt);
  books.parties().savePriceList(std::nullopt, "Hotel rate");  // party prices are in use
  draft->partyId = party;
  draft->cash = false;
  enter(0, "widget thing");
  enter(1, "8901000000011");
  // Returns null both for a line that does not exist and for one that is hidden, so the checks
  // below need not tell the two apart.
  const auto line = [&](const char* name) -> QWidget* {
    auto* found = column.findChild<QWidget*>(name);
    return found != nullptr && found->isVisibleTo(&column) ? found : nullptr;
  };
  ASSERT_NE(line("bp-typed-0"), nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(line("bp-typed-0"))->text().toStdString(),
            l10n::BillPageTestsTexts::of(*rig.texts).bpAddedOnSave());
  EXPECT_EQ(line("bp-typed-1"), nullptr);
  ASSERT_NE(line("bp-stock-1"), nullptr);
  // The candy tracks stock but was added without an opening quantity, so the line reads zero.
  EXPECT_EQ(qobject_cast<QLabel*>(line("bp-stock-1"))->text().toStdString(),
            l10n::BillPageTestsTexts::of(*rig.texts).inStock("0"));
  EXPECT_EQ(line("bp-save-own-1"), nullptr);  // the price is the product's own

  row(1).pricePaise = 6000;
  row(1).priceByHand = true;
  row(1).unitSizeMilli = 2000;
  // The row's fields were set directly, past the cell, so the host has to be told before the lines
  // under the rows catch up.
  host.touch();
  auto* save = qobject_cast<QPushButton*>(line("bp-save-own-1"));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->text().toStdString(), l10n::BillPageTestsTexts::of(*rig.texts).saveAsOwnPrice("Ravi Traders"));
  QTest::mouseClick(save, Qt::LeftButton);
  settle();
  // Reads the price back through the queries, which shows that it was stored and not merely
  // displayed.
  const auto own = app::runOnce(rig.graph->queries().parties().partyOwnPrices(party));
  ASSERT_TRUE(own.contains(sugar));
  EXPECT_EQ(own.at(sugar).pricePaise, 3000);  // 60.00 for two pieces is 30.00 a piece
}

// A sale takes the first batch to expire and shows it under the row; a
// supplier bill asks for the batch, and a closed picker leaves the row
// without one.
TEST_F(ProductCellTest, BatchesComeFromTheRulesOnASaleAndFromThePickerOnAPurchase) {
  // The batch that expires later is listed first on purpose: taking B-3 then proves that the
  // expiry date decides and not the order of entry. The two quantities, 5000 and 2000, add up to
  // the opening stock.
  const std::string syrup = add("Cough syrup", 9000, "8902000000001", [](NewItem& item) {
    item.extra["track_batches"] = true;
    item.openingBatches = {{"B-7", "2027-06-30", 5000}, {"B-3", "2027-01-31", 2000}};
    item.openingStockMilli = 7000;
  });
  enter(0, "8902000000001");
  ASSERT_TRUE(row(0).batchId);
  auto* batch = column.findChild<QPushButton*>("bp-batch-0");
  ASSERT_NE(batch, nullptr);
  EXPECT_TRUE(batch->isVisibleTo(&column));
  EXPECT_EQ(batch->text().toStdString(), l10n::BillPageTestsTexts::of(*rig.texts).batchLine("B-3") + " \u00b7 " +
                                             l10n::BillPageTestsTexts::of(*rig.texts).expShort("01/27"));

  // Opening the purchase replaces the rows, and settling afterwards removes the sale's cells, so
  // that cell(0) cannot find an old one by the same name.
  draft = &host.open(DocumentKind::purchase, false);
  settle();
  enter(0, "8902000000001");
  QDialog* picker = dialog("batch-picker");
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(picker->findChild<QPushButton*>("batch-cancel"), Qt::LeftButton);
  settle();
  // Cancelling the batch picker does not undo the choice of product: the item stays on the row and
  // just the batch is left unset.
  ASSERT_TRUE(row(0).item);
  EXPECT_EQ(row(0).item->item.id, syrup);
  EXPECT_FALSE(row(0).batchId);
}

}  // namespace
}  // namespace tamvio::features::testing
