/*
 * Drives the product table of a bill with simulated keys, clicks and drags, and checks that the
 * draft, the cells and the worked-out preview agree. A rig puts the grid in a window over a sample
 * business; typing in a cell changes the draft row, and the host then refreshes the grid and the
 * preview. A second rig adds the columns dialog, whose result is stored in the business's print
 * settings and comes back to the grid from there. Saving finishes through the event loop, so those
 * tests wait before they look.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/printing/print_setup.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/row_rules.h"
#include "features/bill/page/bill_blocks.h"
#include "features/common/table_columns_dialog.h"
#include "l10n/areas/bill_page_tests.h"
#include "ui/message_bar.h"
#include "features/bill/page/row_parts.h"
#include "bill_host_rig.h"

// The test library finds this printer through the namespace of QString, so it has to stand in Qt's
// own namespace, whichever that is in the build. It makes failed comparisons show readable quoted
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tamvio::features::testing {
namespace {

using domain::documents::DocumentKind;

using billpage::BillDraft;
using billpage::BillRow;

// Makes a stock item priced with tax included. The id comes from the unit, so two items made with
// the same unit share one id.
data::repositories::ItemStock soldIn(const std::string& unit, std::int64_t pricePaise) {
  data::repositories::ItemStock stock;
  stock.item.id = "grid-item-" + unit;
  stock.item.name = "Loose " + unit;
  stock.item.unit = unit;
  stock.item.kind = "product";
  stock.item.salePricePaise = pricePaise;
  stock.item.priceIncludesTax = true;
  return stock;
}

// The grid alone in a window, over a draft of the sample shop on file.
struct GridRig {
  explicit GridRig(int width = 1280) {
    auto* layout = new QVBoxLayout(&window);
    grid = billpage::makeBillGrid(host, &window);
    layout->addWidget(grid);
    layout->addStretch(1);
    host.add(grid);
    window.resize(width, 700);
    window.show();
    // Keyboard focus exists only in the active window; without this the checks on focus and the
    // Tab walk would not hold.
    QApplication::setActiveWindow(&window);
    draft = &host.open(DocumentKind::sale, true);
  }

  template <typename T = QWidget>
  T* find(const QString& name) const {
    // Gives null when no widget has the name, which the tests use to show that a cell is gone.
    // Names hold the row position, so look a cell up again after rows have moved.
    return window.findChild<T*>(name);
  }
  // The prefix includes its last dash and positions start at 0: "bp-price-" with 0 finds
  // "bp-price-0".
  QLineEdit* field(const char* prefix, int position) const {
    return find<QLineEdit>(QString::fromLatin1(prefix) + QString::number(position));
  }
  // Types into a cell as a person would: focus it, select what stands there, type.
  void type(const char* prefix, int position, const QString& text) const {
    // The cell must already be in the grid. Keys go in one at a time, so the grid also sees the
    // half-typed values on the way.
    QLineEdit* cell = field(prefix, position);
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
  }
  // Names a free product on the row and presses Enter.
  void freeName(int position, const QString& name, const QString& price) const {
    // Enter settles the name before the price is typed. An empty price sends no keys and leaves
    // the price cell as it is.
    type("bp-product-", position, name);
    QTest::keyClick(field("bp-product-", position), Qt::Key_Return);
    type("bp-price-", position, price);
  }
  // Chooses the item by the row rules directly, without the product search. No cell reports this
  // change, so the host has to be told by hand.
  void pick(BillRow& row, const data::repositories::ItemStock& item) {
    billpage::RowRules::choose(row, item, host.rowContext());
    host.touch();
  }

  // The order matters: the host uses the rig, and the grid in the window uses the host. Members
  // are destroyed in reverse, so the window goes first.
  BusinessRig rig{BusinessRig::Books::onFile};
  TestBillHost host{rig};
  QWidget window;
  billpage::BillBlock* grid = nullptr;
  BillDraft* draft = nullptr;
};

TEST(BillGrid, TabGoesThroughARowAndOnToTheNextRowsProduct) {
  GridRig rig;
  rig.freeName(0, "Kulhad tea", "120");
  // Naming the first row added an empty second one, which gives the walk a place to end.
  ASSERT_EQ(rig.draft->rows.size(), 2U);
  std::vector<QString> visited;
  rig.field("bp-product-", 0)->setFocus();
  // The limit of 12 steps stops the walk if the focus goes in circles and never reaches the next
  // row.
  for (int i = 0; i < 12 && QApplication::focusWidget() != nullptr; ++i) {
    visited.push_back(QApplication::focusWidget()->objectName());
    if (visited.back() == "bp-product-1") break;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // Never customised, a regular GST shop: HSN and the GST pair (before the discounts); the unit of
  // a free name is a drop-down.
  EXPECT_EQ(visited, (std::vector<QString>{"bp-product-0", "bp-hsn-0", "bp-qty-0", "bp-unit-0", "bp-price-0",
                                           "bp-gst-0", "bp-discount-pct-0", "bp-discount-0", "bp-amount-0",
                                           "bp-product-1"}));
}

TEST(BillGrid, AKgItemIsTypedInGramsAndTheLineCarriesThem) {
  GridRig rig;
  BillRow& row = *rig.draft->rows.front();
  // Prices are in paise, 100 to the rupee.
  rig.pick(row, soldIn("kg", 6000));  // ₹60 a kg
  auto* unit = rig.find<QComboBox>("bp-unit-0");
  ASSERT_NE(unit, nullptr);
  ASSERT_TRUE(unit->isVisible());
  const int grams = unit->findText("g");
  ASSERT_GE(grams, 0);
  unit->setFocus();
  unit->setCurrentIndex(grams);
  // Setting the index from code does not send the signal for a choice made by a person, so the
  // test sends it itself.
  emit unit->activated(grams);
  rig.type("bp-qty-", 0, "250");

  // The row keeps counting in the item's own unit: 250 g is 250 thousandths of a kilo. Only the
  // shown unit and its 1000 to the kilo record how it was typed. The total is 0.25 * 6000 = 1500
  // paise, shown as 15.
  EXPECT_EQ(row.qtyMilli, 250);  // 0.25 kg
  EXPECT_EQ(row.unitSizeMilli, 1000);
  EXPECT_EQ(row.shownUnit, "g");
  EXPECT_EQ(row.shownPer, 1000);
  ASSERT_NE(rig.host.preview(), nullptr);
  EXPECT_EQ(rig.host.preview()->totalPaise, 1500);
  EXPECT_EQ(rig.field("bp-amount-", 0)->text(), "15");
  const auto lines = rig.draft->lines("Shipping");
  // The empty last row gives no line.
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines.front().details->at("shown_unit"), "g");
  EXPECT_EQ(lines.front().details->at("shown_per"), 1000);

  const int kg = unit->findText("kg");
  emit unit->activated(kg);  // the typed 250 stays and now counts in kg
  EXPECT_EQ(rig.field("bp-qty-", 0)->text(), "250");
  EXPECT_EQ(row.qtyMilli, 250000);
  // The kilo is the item's own unit, so no shown unit is kept beside it.
  EXPECT_FALSE(row.shownUnit.has_value());
}

TEST(BillGrid, ARebuildKeepsTheCellItsFocusAndItsCursorWhileTyping) {
  GridRig rig;
  rig.freeName(0, "Kulhad tea", "");
  QLineEdit* price = rig.field("bp-price-", 0);
  price->setFocus();
  QTest::keyClicks(price, "12");
  // The counter is taken just before one more key, so a rise can only come from that key.
  const int touches = rig.host.touches;
  QTest::keyClicks(price, "5");
  EXPECT_GT(rig.host.touches, touches);  // every key rebuilt the grid
  // The same pointer shows that the rebuild reused the cell; a new one would have lost focus and
  // cursor in the middle of typing.
  EXPECT_EQ(rig.field("bp-price-", 0), price);
  EXPECT_TRUE(price->hasFocus());
  EXPECT_EQ(price->text(), "125");
  EXPECT_EQ(price->cursorPosition(), 3);
  // The cursor goes from 3 to 2, between 12 and 5. Two typed characters make 12.55 and leave it at
  // 4; a cell that was refilled on each key would put it at the end.
  QTest::keyClick(price, Qt::Key_Left);
  QTest::keyClicks(price, ".5");  // typed in the middle: the cursor stays where the person put it
  EXPECT_EQ(price->text(), "12.55");
  EXPECT_EQ(price->cursorPosition(), 4);
  EXPECT_EQ(rig.draft->rows.front()->pricePaise, 1255);
}

TEST(BillGrid, TheAmountCellFollowsTheTotalOnlyWithoutFocus) {
  GridRig rig;
  rig.freeName(0, "Kulhad tea", "100");
  rig.type("bp-qty-", 0, "3");
  QLineEdit* amount = rig.field("bp-amount-", 0);
  EXPECT_EQ(amount->text(), "300");  // followed while the focus was elsewhere

  // Typing an amount works the price back: 250 over 3 pieces is 83.33 and a remainder, not whole
  // paise. The total must still be exactly 25000, and the price cell is compared with whatever
  // price the row holds.
  rig.type("bp-amount-", 0, "250");
  BillRow& row = *rig.draft->rows.front();
  EXPECT_TRUE(row.priceByHand);
  EXPECT_EQ(rig.field("bp-price-", 0)->text(), QString::fromStdString(billpage::RowRules::plain(row.pricePaise)));
  ASSERT_NE(rig.host.preview(), nullptr);
  EXPECT_EQ(rig.host.preview()->totalPaise, 25000);
  EXPECT_EQ(amount->text(), "250");

  // Text that cannot be read as an amount leaves both the last good total and the typed text
  // alone, so the person can go on correcting it.
  QTest::keyClicks(amount, "x");  // not an amount: nothing changes, the text stays
  EXPECT_EQ(amount->text(), "250x");
  EXPECT_EQ(rig.host.preview()->totalPaise, 25000);

  rig.type("bp-qty-", 0, "2");  // the amount cell lost the focus: it follows the line again
  ASSERT_NE(rig.host.preview(), nullptr);
  // The expected text comes from the line's own total, since the price was worked back from an
  // amount and may not be a round figure.
  EXPECT_EQ(amount->text(), QString::fromStdString(billpage::RowRules::plain(rig.host.preview()->lines[0].totalPaise)));
}

TEST(BillGrid, ARowTooLargeToWorkOutSaysSoUnderItsCellsAndGetsNoPreview) {
  GridRig rig;
  rig.freeName(0, "Gold coin", "999999999999");
  rig.type("bp-discount-pct-", 0, "5");
  // About 10^14 paise times 10^9 pieces is far beyond a 64-bit number. The grid must report that
  // on the row, as an exception from a key press would have nobody to catch it.
  EXPECT_NO_THROW(rig.type("bp-qty-", 0, "999999999"));
  EXPECT_EQ(rig.host.preview(), nullptr);
  auto* message = rig.find<QLabel>("bp-row-message-0");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->text(), QString::fromStdString(l10n::BillPageTestsTexts::of(*rig.rig.texts).bpTooLarge()));
  // The discount and amount cells work from the same oversized line, so they too must take keys
  // without throwing.
  EXPECT_NO_THROW(rig.type("bp-discount-", 0, "10"));
  EXPECT_NO_THROW(rig.type("bp-amount-", 0, "100"));

  // Ordinary values clear the state again: the message hides and the preview returns, with no need
  // for a new row.
  rig.type("bp-qty-", 0, "2");
  rig.type("bp-price-", 0, "100");
  EXPECT_FALSE(message->isVisible());
  EXPECT_NE(rig.host.preview(), nullptr);
}

// A row of a serial-tracked item has one serial button, in the lines under
// the row, keyed by the row's own position.
TEST(BillGrid, ASerialRowHasOneSerialButtonUnderIt) {
  GridRig g;
  data::repositories::ItemStock phone = soldIn("pcs", 1200000);
  phone.item.trackSerials = true;
  phone.item.trackStock = true;
  g.pick(*g.draft->rows[0], phone);
  // The second row is there because choosing an item in the first added it.
  g.pick(*g.draft->rows[1], phone);
  QApplication::processEvents();
  for (const int position : {0, 1}) {
    const QString key = QStringLiteral("bp-serials-") + QString::number(position);
    std::vector<QWidget*> shown;
    for (QWidget* found : g.window.findChildren<QWidget*>(key)) {
      // Counts only buttons that would show in the window, so a hidden one with the same name does
      // not count as a second.
      if (found->isVisibleTo(&g.window)) shown.push_back(found);
    }
    ASSERT_EQ(shown.size(), 1U) << key.toStdString();
    // Two parents up must be the block of lines under the row, which shows that the button is not
    // among the row's cells.
    EXPECT_NE(dynamic_cast<billpage::RowInfo*>(shown.front()->parentWidget()->parentWidget()), nullptr);
    EXPECT_EQ(shown.front()->property("text").toString(), "Serial / IMEI: Numbers not entered");
  }
}

TEST(BillGrid, RemovingTheMiddleRowKeepsTheOthersAndRenumbers) {
  GridRig rig;
  rig.freeName(0, "Kulhad tea", "10");
  rig.freeName(1, "Camel milk", "20");
  rig.freeName(2, "Rock salt lump", "30");
  // Three named rows and the empty one at the end.
  ASSERT_EQ(rig.draft->rows.size(), 4U);
  // Held across the removal, to compare with the cell found afterwards at position 1.
  QLineEdit* salt = rig.field("bp-product-", 2);
  QTest::mouseClick(rig.find<QToolButton>("bp-delete-1"), Qt::LeftButton);

  ASSERT_EQ(rig.draft->rows.size(), 3U);
  EXPECT_EQ(rig.draft->rows[1]->typedName, "Rock salt lump");
  EXPECT_EQ(rig.field("bp-product-", 1), salt);  // the same cell, under its new position
  EXPECT_EQ(rig.field("bp-price-", 1)->text(), "30");
  // Positions now run from 0 to 2, and no cell is left behind under the old last number.
  EXPECT_EQ(rig.field("bp-product-", 3), nullptr);
  ASSERT_NE(rig.host.preview(), nullptr);
  // The rows of 10 and 30 rupees remain, which makes 4000 paise.
  EXPECT_EQ(rig.host.preview()->totalPaise, 4000);
  EXPECT_EQ(rig.find<QLabel>("bp-total-amount")->text(), "₹40.00");
  EXPECT_FALSE(rig.find<QToolButton>("bp-delete-2")->isVisible());  // the empty last row has none
}

TEST(BillGrid, TheTaxBasisOfThePricesSwitchesFromTheHeader) {
  GridRig rig;
  auto* basis = rig.find<QComboBox>("bp-price-tax");
  ASSERT_NE(basis, nullptr);
  EXPECT_EQ(basis->currentIndex(), 0);  // a sale counts with tax while undecided
  // Entry 1 means prices without tax. The draft had no decision before, so this choice is what
  // sets it.
  emit basis->activated(1);
  EXPECT_EQ(rig.draft->pricesIncludeTax, false);
  EXPECT_EQ(basis->currentIndex(), 1);
}

TEST(BillGrid, ChoosingATaxRateKeepsThePriceAndTheLineFollows) {
  GridRig rig;
  rig.freeName(0, "Kulhad tea", "118");
  auto* rate = rig.find<QComboBox>("bp-gst-0");
  ASSERT_NE(rate, nullptr);
  int eighteen = -1;
  // The rate is found by the text kept with each entry, so the test does not depend on the order
  // of the list. If no entry matches, the index stays -1 and the check after the loop stops the
  // test.
  for (int i = 0; i < rate->count(); ++i) {
    if (rate->itemData(i, Qt::UserRole + 1).toString() == "18%") eighteen = i;
  }
  ASSERT_GE(eighteen, 0);
  emit rate->activated(eighteen);
  const BillRow& row = *rig.draft->rows.front();
  EXPECT_EQ(row.taxRateBp, 1800);
  EXPECT_EQ(rig.field("bp-price-", 0)->text(), "118");
  ASSERT_NE(rig.host.preview(), nullptr);
  // The price stays as typed and the tax is taken out of it: 11800 * 100 / 118 = 10000 paise
  // before tax.
  EXPECT_EQ(rig.host.preview()->lines[0].taxablePaise, 10000);  // with tax: 118 holds 18 of GST
  EXPECT_EQ(rate->currentIndex(), eighteen);
}

TEST(BillGrid, ANarrowWindowScrollsSidewaysAndKeepsTheWidths) {
  GridRig narrow(600);
  GridRig wide(1600);
  QLineEdit* small = narrow.field("bp-qty-", 0);
  QLineEdit* large = wide.field("bp-qty-", 0);
  // The quantity column has one width in both windows; the product column takes up the extra room,
  // but stays above 200 even where the table has to scroll.
  EXPECT_EQ(small->parentWidget()->width(), large->parentWidget()->width());
  EXPECT_GT(narrow.field("bp-product-", 0)->width(), 200);
  EXPECT_GT(wide.field("bp-product-", 0)->width(), narrow.field("bp-product-", 0)->width());
}

// The columns dialog of the grid's header, and the business's print setup it saves.
struct ColumnsRig : GridRig {
  QDialog* openDialog() {
    auto* button = find<QToolButton>("bp-columns");
    // Reports the failure and returns null, because the asserting form cannot be used in a
    // function that returns a value. Callers check the result for null.
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    auto* dialog = find<QDialog>("pt-dialog");
    if (dialog != nullptr) settle(dialog);
    return dialog;
  }
  // Gives the dialog a fixed size and forces its layout, because the column order and the drags
  // below are read from the positions of the cells.
  static void settle(QDialog* dialog) {
    dialog->resize(1048, 640);
    QCoreApplication::processEvents();
    dialog->layout()->activate();
  }
  // Reads the setup from the current business and not from the dialog, so it shows what was really
  // stored. Without a business, or without a stored setup, it gives nothing.
  std::optional<std::string> storedSetup() const {
    const auto& business = rig.graph->views().business()->value().value();
    return business && *business ? (*business)->printSettings : std::nullopt;
  }
  // The header offers its headings as one accessible text, which saves looking up each label.
  QString headings() const { return find("bp-grid-header")->accessibleName(); }
};

// Order of the sample table's cells, left to right.
std::vector<QString> sampleOrder(QDialog* dialog) {
  // The order is read from where the cells stand, not from a list in the dialog. Only direct
  // children count, and the first 8 characters of the name, "pt-cell-", are cut off: "pt-cell-qty"
  // gives "qty".
  auto* sample = dialog->findChild<QWidget*>("pt-sample");
  std::vector<std::pair<int, QString>> cells;
  for (auto* cell : sample->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
    if (cell->isVisible()) cells.emplace_back(cell->x(), cell->objectName().mid(8));
  }
  std::sort(cells.begin(), cells.end());
  std::vector<QString> keys;
  for (const auto& [x, key] : cells) keys.push_back(key);
  return keys;
}

// Presses on one sample cell and lets go over the left edge of another.
void drag(QDialog* dialog, const QString& from, const QString& onto) {
  auto* cell = dialog->findChild<QWidget*>("pt-cell-" + from);
  auto* target = dialog->findChild<QWidget*>("pt-cell-" + onto);
  // The pressed cell keeps getting the mouse events until the button is released, so the drop
  // point is given in its coordinates. Two pixels inside the left edge means in front of the
  // target.
  const QPoint drop = cell->mapFromGlobal(target->mapToGlobal(QPoint(2, target->height() / 2)));
  QTest::mousePress(cell, Qt::LeftButton, {}, cell->rect().center());
  QTest::mouseMove(cell, drop);
  QTest::mouseRelease(cell, Qt::LeftButton, {}, drop);
}

using Outcome = std::optional<std::optional<std::vector<domain::printing::TableColumn>>>;
// Stores the dialog's result once it ends. The outer optional is empty while the dialog is open;
// the inner one is empty when it closed without columns. The outcome is held by reference and must
// outlive the task.
QCoro::Task<void> keepOutcome(QCoro::Task<std::optional<std::vector<domain::printing::TableColumn>>> dialog,
                              Outcome& outcome) {
  outcome = co_await std::move(dialog);
}

TEST(BillGridColumns, OnlyAUserWithTheSettingsRightGetsTheButton) {
  ColumnsRig rig;
  auto* button = rig.find<QToolButton>("bp-columns");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->toolTip(), "Customise product table");
  rig.rig.signInAs({"sales", "billing"}, nullptr);
  // The change of user alone does not reach the grid in this test; the refresh makes it read the
  // rights again.
  rig.host.touch();
  EXPECT_FALSE(rig.find<QToolButton>("bp-columns")->isVisible());
}

TEST(BillGridColumns, ASwitchedOffAndARenamedColumnReachTheGridOnceSaved) {
  ColumnsRig rig;
  ASSERT_NE(rig.field("bp-discount-", 0), nullptr);
  QDialog* dialog = rig.openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("pt-on-qty")->isEnabled());  // always on
  auto* discount = dialog->findChild<QCheckBox*>("pt-on-discount");
  ASSERT_TRUE(discount->isChecked());
  discount->setFocus();
  QTest::keyClick(discount, Qt::Key_Space);
  auto* heading = dialog->findChild<QLineEdit*>("pt-heading-qty");
  heading->setFocus();
  // The spaces around the heading are typed on purpose: the sample cell and the stored label must
  // both come out trimmed.
  QTest::keyClicks(heading, "  Qty (kg) ");
  EXPECT_EQ(dialog->findChild<QLabel*>("pt-cell-heading-qty")->text(), QString::fromUtf8("\u2261 Qty (kg)"));
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-done"), Qt::LeftButton);
  // Waits for both effects, the closed dialog and the changed grid, since the grid changes only
  // once the save has gone through.
  BusinessRig::runUntil([&] { return rig.find<QDialog>("pt-dialog") == nullptr && rig.field("bp-discount-", 0) == nullptr; });

  EXPECT_EQ(rig.field("bp-discount-", 0), nullptr);
  // The percent discount is a column of its own and stays when the plain discount is switched off.
  EXPECT_NE(rig.field("bp-discount-pct-", 0), nullptr);
  EXPECT_TRUE(rig.headings().contains("Qty (kg)")) << rig.headings().toStdString();
  // Parses the stored text again, so the check covers what the next reader of the setup will get.
  const auto setup = domain::printing::PrintSetup::parse(rig.storedSetup());
  ASSERT_TRUE(setup.columns.has_value());
  const auto qty = std::find_if(setup.columns->begin(), setup.columns->end(), [](const auto& c) { return c.key == "qty"; });
  ASSERT_NE(qty, setup.columns->end());
  EXPECT_EQ(qty->label, std::optional<std::string>("Qty (kg)"));
}

TEST(BillGridColumns, CancelOrClosingChangesNothing) {
  ColumnsRig rig;
  const auto before = rig.storedSetup();
  const QString headings = rig.headings();
  // Both ways out run in the same window, so the second round also shows that the dialog opens
  // again after a cancel.
  for (const bool cancel : {true, false}) {
    QDialog* dialog = rig.openDialog();
    ASSERT_NE(dialog, nullptr);
    // Real edits are made first; otherwise leaving without a change would prove nothing.
    QTest::keyClick(dialog->findChild<QCheckBox*>("pt-on-discount"), Qt::Key_Space);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("pt-heading-qty"), "Qty");
    if (cancel) {
      QTest::mouseClick(dialog->findChild<QPushButton*>("pt-cancel"), Qt::LeftButton);
    } else {
      QTest::keyClick(dialog, Qt::Key_Escape);
    }
    BusinessRig::runUntil([&] { return rig.find<QDialog>("pt-dialog") == nullptr; });
    EXPECT_EQ(rig.storedSetup(), before);
    EXPECT_EQ(rig.headings(), headings);
    EXPECT_NE(rig.field("bp-discount-", 0), nullptr);
  }
}

TEST(BillGridColumns, ASaveTheRepositoryRefusesIsShownAndChangesNothing) {
  ColumnsRig rig;
  ui::MessageBarHost bars{&rig.window};
  const auto before = rig.storedSetup();
  QDialog* dialog = rig.openDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClick(dialog->findChild<QCheckBox*>("pt-on-discount"), Qt::Key_Space);
  // The dialog was opened while the right was still there, so its button works and the refusal has
  // to come from the save itself.
  rig.rig.signInAs({"sales", "billing"}, nullptr);  // the settings right taken away meanwhile
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-done"), Qt::LeftButton);
  // A bar may exist while hidden or empty, so only a visible label with text counts as a message.
  const auto shown = [&] {
    for (auto* label : rig.window.findChildren<QLabel*>("message-bar-text")) {
      if (label->isVisible() && !label->text().isEmpty()) return true;
    }
    return false;
  };
  BusinessRig::runUntil(shown);
  EXPECT_EQ(rig.storedSetup(), before);
  EXPECT_NE(rig.field("bp-discount-", 0), nullptr);
}

TEST(BillGridColumns, ColumnsMoveByDragAndByKeysAndRefuseWhatTheRuleRefuses) {
  ColumnsRig rig;
  QDialog* dialog = rig.openDialog();
  ASSERT_NE(dialog, nullptr);
  const std::vector<QString> start = sampleOrder(dialog);
  ASSERT_GE(start.size(), 4U);
  ASSERT_EQ(start.front(), "sno");
  ASSERT_EQ(start.back(), "amount");

  // A drop on its own place must change nothing.
  drag(dialog, "sno", "sno");  // let go where it was
  EXPECT_EQ(sampleOrder(dialog), start);
  auto* first = dialog->findChild<QWidget*>("pt-cell-sno");
  first->setFocus();
  // Control with an arrow key moves the focused column one place. The first column has nowhere to
  // go on the left, so the order stays.
  QTest::keyClick(first, Qt::Key_Left, Qt::ControlModifier);  // already first
  EXPECT_EQ(sampleOrder(dialog), start);

  drag(dialog, "amount", "sno");
  std::vector<QString> expected = start;
  // Dropping the last column in front of the first shifts the others one place to the right: a, b,
  // c, d becomes d, a, b, c.
  std::rotate(expected.begin(), expected.end() - 1, expected.end());
  EXPECT_EQ(sampleOrder(dialog), expected);

  auto* amount = dialog->findChild<QWidget*>("pt-cell-amount");
  QTest::keyClick(amount, Qt::Key_Right, Qt::ControlModifier);
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(sampleOrder(dialog), expected);
  // Focus has to stay on the moved heading, so that pressing the keys again moves the same column
  // further.
  EXPECT_EQ(QApplication::focusWidget(), amount);  // the moved heading keeps the focus
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-cancel"), Qt::LeftButton);
}

TEST(BillGridColumns, ReadOnlyTheDialogNeitherEditsNorMovesNorGivesAnything) {
  ColumnsRig rig;
  const std::vector<domain::printing::TableColumn> columns{
      {"sno", true, {}}, {"name", true, {}}, {"brand", true, {}}, {"qty", true, {}}, {"amount", true, {}}};
  // Declared before the task, which writes to it through a reference.
  Outcome outcome;
  auto task = keepOutcome(billpage::showTableColumnsDialog(&rig.window, *rig.rig.texts, false, columns, {}, false,
                                                           domain::products::ProductSettings{}),
                          outcome);
  auto* dialog = rig.find<QDialog>("pt-dialog");
  ASSERT_NE(dialog, nullptr);
  ColumnsRig::settle(dialog);
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("pt-on-brand")->isEnabled());
  EXPECT_FALSE(dialog->findChild<QLineEdit*>("pt-heading-brand")->isEnabled());
  EXPECT_FALSE(dialog->findChild<QPushButton*>("pt-done")->isEnabled());
  const auto start = sampleOrder(dialog);
  // The same drag that moves the column in an editable dialog has to leave the order alone here.
  drag(dialog, "amount", "sno");
  EXPECT_EQ(sampleOrder(dialog), start);
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-done"), Qt::LeftButton);  // disabled: nothing
  // Still empty, so the click on the disabled button neither closed the dialog nor gave a result.
  EXPECT_FALSE(outcome.has_value());
  QTest::mouseClick(dialog->findChild<QPushButton*>("pt-cancel"), Qt::LeftButton);
  BusinessRig::runUntil([&] { return outcome.has_value(); });
  // The dialog has ended, but its result holds no columns, which a caller can tell apart from an
  // empty list.
  EXPECT_EQ(*outcome, std::nullopt);
}

}  // namespace
}  // namespace tamvio::features::testing
