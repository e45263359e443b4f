// A sale billed from the keyboard alone, through the routed page as the
// program shows it: every key goes where the keyboard sends it, to the
// focused control of the active window, never to a control the test picks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWheelEvent>
#include <QTest>

#include <string>

#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "features/bill/page/bill_page.h"
#include "features/bill/rules/bill_draft.h"
#include "l10n/app_localizations.h"
#include "ui/choice_box.h"
#include "../rules/draft_rows.h"
#include "../../root_rig.h"

namespace tamvio::features::testing {
namespace {

class BillKeyboardTest : public RootRig {
protected:
  BillKeyboardTest() : RootRig(Books::onFile) {}

  // The control that has the keyboard; a failure when none has it.
  static QWidget* focused() {
    QWidget* widget = QApplication::focusWidget();
    EXPECT_NE(widget, nullptr) << "no control has the keyboard";
    return widget;
  }
  static std::string focusedName() {
    QWidget* widget = QApplication::focusWidget();
    return widget != nullptr ? widget->objectName().toStdString() : "(none)";
  }
  // "Kesar candy" at ₹25, barcode 8901000000011.
  void addCandy() {
    data::repositories::NewItem candy;
    candy.name = "Kesar candy";
    candy.salePricePaise = 2500;
    candy.barcode = "8901000000011";
    graph->repository()->items().addItem(candy);
  }
  // The window active, as a window system makes the one it shows: its own keys work.
  void activate() {
    QApplication::setActiveWindow(root.get());
    root->activateWindow();
    (void)QTest::qWaitForWindowActive(root.get(), 1000);
    letItSettle();
  }
  // A shown window of its own, as a suggestion list is.
  static QWidget* shownWindow(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->objectName() == name) return top;
    }
    return nullptr;
  }
  // Where the keyboard sends a key: an open popup, else the focused control, else the window.
  QWidget* keyTarget() const {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* widget = QApplication::focusWidget()) return widget;
    return root.get();
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWidget* widget = focused()) QTest::keyClick(widget, key, modifiers);
    letItSettle();
  }
  void typeText(const QString& text) {
    if (QWidget* widget = focused()) QTest::keyClicks(widget, text);
    letItSettle();
  }
  // Tab (or Shift+Tab) until the named control has the keyboard, at most `most` presses.
  bool tabTo(const std::string& name, bool back = false, int most = 12) {
    for (int i = 0; i < most && focusedName() != name; ++i) press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    return focusedName() == name;
  }
  // Ctrl+S on a cash sale with nothing typed as paid: Enter takes the
  // question's first answer, "Paid in full", and the page goes to the bill.
  void saveAsPaidInFull() {
    press(Qt::Key_S, Qt::ControlModifier);
    RootRig::runUntil([] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->objectName() == "bp-who-owes") return true;
      }
      return false;
    });
    press(Qt::Key_Return);
    RootRig::runUntil([this] { return root->router().location().path.rfind("/bill/new", 0) != 0; });
  }
  // The last bill's lines: name, quantity and price.
  std::string lines() const {
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT group_concat(name || ' ' || qty_milli || ' ' || unit_price_paise, ' | ') FROM "
                                "(SELECT * FROM invoice_lines WHERE invoice_id = (SELECT id FROM invoices ORDER BY rowid "
                                "DESC LIMIT 1) ORDER BY position)");
    select.step();
    return select.text(0);
  }
  std::int64_t count(const char* sql) const {
    data::sql::Statement select(graph->database()->connection(), sql);
    select.step();
    return select.integer(0);
  }
};

// A cash sale: scan "2*" and a barcode, pick a product from its suggestions,
// type a free name, Tab back to its price, Ctrl+S, Enter for "Paid in full":
// the bill is saved and its view opens. The suggestion lists shown while
// typing must give the keyboard back to the page when they close.
TEST_F(BillKeyboardTest, ASaleIsScannedTypedPricedAndSavedWithKeysAlone) {
  addCandy();

  show(1280, "/bill/new?cash=true");
  ASSERT_EQ(shownPage(), "bill-page");
  QApplication::setActiveWindow(root.get());  // as a window system does for a window it shows
  auto* first = find<QLineEdit>("bp-product-0");
  ASSERT_NE(first, nullptr);
  first->setFocus(Qt::OtherFocusReason);
  letItSettle();
  ASSERT_EQ(focusedName(), "bp-product-0");

  typeText("2*8901000000011");
  press(Qt::Key_Return);
  EXPECT_EQ(focusedName(), "bp-product-1") << "Enter on a scanned row goes to the next row";
  // Part of a name shows the suggestions; Down and Enter take the first, and
  // its quantity is next; Enter there goes on to the next row.
  typeText("basm");
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  EXPECT_EQ(focusedName(), "bp-qty-1");
  press(Qt::Key_Return);
  EXPECT_EQ(focusedName(), "bp-product-2");
  EXPECT_EQ(QApplication::activeWindow(), root.get()) << "a closed suggestion list kept the window's activation";
  typeText("widget thing");
  press(Qt::Key_Return);
  EXPECT_EQ(focusedName(), "bp-product-3");

  ASSERT_TRUE(tabTo("bp-price-2", /*back=*/true)) << "Shift+Tab stopped at " << focusedName();
  press(Qt::Key_A, Qt::ControlModifier);
  typeText("40");
  ASSERT_TRUE(tabTo("bp-product-3")) << "Tab stopped at " << focusedName();

  const std::int64_t before = count("SELECT count(*) FROM invoices");
  press(Qt::Key_S, Qt::ControlModifier);
  // Nothing typed in the paid box of a cash sale: the page asks, and Enter
  // takes its first answer, "Paid in full".
  const auto asking = [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->objectName() == "bp-who-owes") return true;
    }
    return false;
  };
  RootRig::runUntil(asking);
  EXPECT_EQ(focusedName(), "bp-who-owes-full");
  press(Qt::Key_Return);
  const auto path = [this] { return root->router().location().path; };
  RootRig::runUntil([&] { return path().rfind("/bill/", 0) == 0 && path() != "/bill/new"; });
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top != root.get()) ADD_FAILURE() << "still open: " << top->objectName().toStdString();
  }
  letItSettle();
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), before + 1);
  EXPECT_EQ(lines(), "Kesar candy 2000 2500 | Basmati Rice 1000 12000 | widget thing 1000 4000");
}

// Ctrl+N from home: the first row's product cell has the keyboard. A product
// picked from the suggestions goes to its quantity with the "1" ready to be
// typed over, Enter there to the next row, and a scan there to the row after.
TEST_F(BillKeyboardTest, CtrlNStartsOnTheFirstRowAndAPickedProductAsksItsQuantity) {
  addCandy();
  show(1280, "/");
  activate();
  letItSettle();
  QTest::keyClick(keyTarget(), Qt::Key_N, Qt::ControlModifier);
  letItSettle();
  RootRig::runUntil([this] { return shownPage() == "bill-page" && root->focusWidget() != nullptr; });
  ASSERT_EQ(shownPage(), "bill-page");
  // The window's own focus: the offscreen platform may have let the window's activation go meanwhile.
  ASSERT_NE(root->focusWidget(), nullptr);
  ASSERT_EQ(root->focusWidget()->objectName().toStdString(), "bp-product-0");
  activate();
  ASSERT_EQ(focusedName(), "bp-product-0");

  typeText("basm");
  // "Add product" heads the list; the match is the row under it.
  QTest::keyClick(keyTarget(), Qt::Key_Down);
  QTest::keyClick(keyTarget(), Qt::Key_Down);
  QTest::keyClick(keyTarget(), Qt::Key_Return);
  letItSettle();
  ASSERT_EQ(focusedName(), "bp-qty-0");
  EXPECT_EQ(qobject_cast<QLineEdit*>(focused())->selectedText(), "1");
  typeText("3");
  press(Qt::Key_Return);
  EXPECT_EQ(focusedName(), "bp-product-1");
  typeText("8901000000011");
  press(Qt::Key_Return);
  EXPECT_EQ(focusedName(), "bp-product-2") << "a scan entered goes on to the next row";

  saveAsPaidInFull();
  EXPECT_EQ(lines(), "Basmati Rice 3000 12000 | Kesar candy 1000 2500");
}

// A typed name that matched no product and was never priced is asked about
// before the save: "Keep editing" saves nothing, neither a ₹0 line nor a ₹0
// product.
TEST_F(BillKeyboardTest, ALineLeftAtNoPriceIsAskedAboutBeforeTheSave) {
  show(1280, "/bill/new?cash=true");
  activate();
  find<QLineEdit>("bp-product-0")->setFocus(Qt::OtherFocusReason);
  letItSettle();
  typeText("widget thing");
  press(Qt::Key_Return);
  const std::int64_t bills = count("SELECT count(*) FROM invoices");
  const std::int64_t products = count("SELECT count(*) FROM items");
  const auto asked = [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->objectName() == "unpriced") return qobject_cast<QDialog*>(top);
    }
    return static_cast<QDialog*>(nullptr);
  };
  press(Qt::Key_S, Qt::ControlModifier);
  RootRig::runUntil([&] { return asked() != nullptr; });
  ASSERT_NE(asked(), nullptr) << "saved at ₹0 without a word";
  auto* body = asked()->findChild<QLabel*>("unpriced-body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->text().toStdString(), "These lines are at ₹0: widget thing. Save the bill anyway?");
  QTest::mouseClick(asked()->findChild<QAbstractButton*>("unpriced-keep-editing"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(root->router().location().path, "/bill/new");
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), bills);
  EXPECT_EQ(count("SELECT count(*) FROM items"), products);
}

// Tab from the bill's details goes into the grid: only the grid's own shown
// controls stand between the last detail and the first row's product cell.
TEST_F(BillKeyboardTest, TabFromTheDetailsReachesTheGrid) {
  show(1280, "/bill/new?cash=true");
  activate();
  letItSettle();
  auto* transport = find<QWidget>("bp-transport");
  ASSERT_NE(transport, nullptr);
  transport->setFocus(Qt::TabFocusReason);
  letItSettle();
  ASSERT_EQ(focusedName(), "bp-transport");
  QWidget* grid = find<QWidget>("bp-grid");
  ASSERT_NE(grid, nullptr);
  std::string passed;
  for (int i = 0; i < 6 && focusedName() != "bp-product-0"; ++i) {
    press(Qt::Key_Tab);
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    passed += " " + focusedName();
    EXPECT_TRUE(at->isVisible()) << "an invisible stop:" << passed;
    ASSERT_TRUE(grid->isAncestorOf(at)) << "Tab left the grid behind:" << passed;
  }
  EXPECT_EQ(focusedName(), "bp-product-0") << passed;
  press(Qt::Key_Tab, Qt::ShiftModifier);
  for (int i = 0; i < 6 && focusedName() != "bp-transport"; ++i) press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focusedName(), "bp-transport") << "Shift+Tab does not go back the same way";
}

// Esc closes the innermost thing only: the suggestions first, with the typed
// text kept; the page goes with the next press.
TEST_F(BillKeyboardTest, EscClosesTheSuggestionsBeforeItLeavesThePage) {
  show(1280, "/");
  activate();
  letItSettle();
  const std::string home = root->router().location().path;
  QTest::keyClick(keyTarget(), Qt::Key_N, Qt::ControlModifier);
  letItSettle();
  RootRig::runUntil([this] { return shownPage() == "bill-page" && root->focusWidget() != nullptr; });
  ASSERT_NE(root->focusWidget(), nullptr);
  ASSERT_EQ(root->focusWidget()->objectName().toStdString(), "bp-product-0");
  activate();
  typeText("basm");
  ASSERT_NE(shownWindow("bp-product-options-0"), nullptr) << "the suggestions show";
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(shownWindow("bp-product-options-0"), nullptr) << "the suggestions stay open";
  EXPECT_EQ(shownPage(), "bill-page");
  EXPECT_EQ(root->router().location().path, "/bill/new");
  EXPECT_EQ(find<QLineEdit>("bp-product-0")->text(), "basm");
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(root->router().location().path, home);
}

// Scrolling down a bill with the wheel changes no row: a notch over a row's
// unit or tax rate, or over the grid's price choice, scrolls the page; the
// same notch in the unit cell that has the keyboard changes the unit.
TEST_F(BillKeyboardTest, TheWheelScrollsPastTheChoicesAndStepsOnlyTheFocusedOne) {
  show(1280, "/bill/new?cash=true");
  root->resize(1280, 560);
  activate();
  letItSettle();
  RootRig::runUntil([this] { return focusedName() == "bp-product-0"; });
  typeText("Basmati");
  press(Qt::Key_Return);
  ASSERT_NE(find<QComboBox>("bp-unit-0"), nullptr) << "the row offers other units";
  auto* page = find<QScrollArea>("bp-scroll");
  ASSERT_NE(page, nullptr);
  QScrollBar* bar = page->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the page does not scroll at this height";
  // One notch over the middle of `box`, towards the side the page can still go.
  const auto notch = [bar](QWidget* box) {
    const int towards = bar->value() == bar->maximum() ? 120 : -120;
    const QPointF at = QRectF(box->rect()).center();
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, towards), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    letItSettle();
  };
  for (const char* name : {"bp-unit-0", "bp-gst-0", "bp-price-tax"}) {
    SCOPED_TRACE(name);
    auto* box = find<QComboBox>(name);
    ASSERT_NE(box, nullptr);
    page->ensureWidgetVisible(box);
    letItSettle();
    ASSERT_FALSE(box->hasFocus());
    const int chosen = box->currentIndex();
    const int scrolled = bar->value();
    notch(box);
    EXPECT_EQ(box->currentIndex(), chosen) << "changed under the wheel";
    EXPECT_NE(bar->value(), scrolled) << "the page did not scroll";
  }
  auto* unit = find<QComboBox>("bp-unit-0");
  page->ensureWidgetVisible(unit);
  unit->setFocus(Qt::TabFocusReason);
  letItSettle();
  const int chosen = unit->currentIndex();
  const int scrolled = bar->value();
  notch(unit);
  EXPECT_NE(find<QComboBox>("bp-unit-0")->currentIndex(), chosen) << "the focused unit cell no longer steps";
  EXPECT_EQ(bar->value(), scrolled);
}

// The item form asks before a half-filled product is thrown away by Esc; a
// form as it opened (its name brought from a bill row included) goes at once.
TEST_F(BillKeyboardTest, EscOnTheItemFormAsksOnlyWhenSomethingWasTyped) {
  show(1280, "/");
  activate();
  letItSettle();
  const std::string home = root->router().location().path;
  const auto asked = [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->objectName() == "item-leave-dialog") return qobject_cast<QDialog*>(top);
    }
    return static_cast<QDialog*>(nullptr);
  };
  const auto escape = [this] {
    QWidget* target = QApplication::activeModalWidget();
    QTest::keyClick(target != nullptr ? target : keyTarget(), Qt::Key_Escape);
    letItSettle();
  };
  for (const char* path : {"/item/new", "/item/new?name=Kaju%20katli"}) {
    SCOPED_TRACE(path);
    root->router().push(path);
    RootRig::runUntil([this] { return shownPage() == "item-form" && focusedName() == "item-name"; });
    ASSERT_EQ(shownPage(), "item-form");
    escape();
    EXPECT_EQ(asked(), nullptr);
    EXPECT_EQ(root->router().location().path, home);
  }

  root->router().push("/item/new");
  RootRig::runUntil([this] { return shownPage() == "item-form" && focusedName() == "item-name"; });
  activate();
  typeText("Kaju");
  if (QApplication::activePopupWidget() != nullptr) escape();  // the name's suggestions close first
  escape();
  ASSERT_NE(asked(), nullptr) << "the typed name was dropped unasked; now at " << root->router().location().path;
  escape();  // the question closes alone
  EXPECT_EQ(asked(), nullptr);
  EXPECT_EQ(shownPage(), "item-form");
  EXPECT_EQ(find<QLineEdit>("item-name")->text(), "Kaju");
  activate();  // as a window system gives the window back once its question closed
  escape();
  ASSERT_NE(asked(), nullptr);
  QTest::mouseClick(asked()->findChild<QAbstractButton*>("item-leave-confirm"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(root->router().location().path, home);
  EXPECT_EQ(count("SELECT count(*) FROM items WHERE name = 'Kaju'"), 0);
}

// A name that matches no product, "Add product" from its suggestions, the
// item form filled with a price and 18 % GST and saved: back on the bill the
// row holds the new product with its price and tax, as if it had been picked.
TEST_F(BillKeyboardTest, AProductAddedFromARowComesBackOnItWithItsPriceAndTax) {
  show(1280, "/bill/new?cash=true");
  ASSERT_EQ(shownPage(), "bill-page");
  QApplication::setActiveWindow(root.get());
  find<QLineEdit>("bp-product-0")->setFocus(Qt::OtherFocusReason);
  letItSettle();
  typeText("Kaju katli roll");
  // The suggestions are a popup window, which takes the keys while it shows.
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Down);  // the one entry: "Add product"
  QTest::keyClick(popup, Qt::Key_Return);
  letItSettle();
  RootRig::runUntil([this] { return shownPage() == "item-form"; });
  ASSERT_EQ(shownPage(), "item-form");
  EXPECT_EQ(find<QLineEdit>("item-name")->text(), "Kaju katli roll");

  find<QLineEdit>("item-sale-price")->setFocus(Qt::TabFocusReason);
  letItSettle();
  typeText("250");
  auto* gst = find<QComboBox>("item-gst-rate");
  ASSERT_NE(gst, nullptr);
  gst->setFocus(Qt::TabFocusReason);
  letItSettle();
  for (int i = 0; i < gst->count() && !gst->currentText().contains("18"); ++i) press(Qt::Key_Down);
  ASSERT_TRUE(gst->currentText().contains("18")) << gst->currentText().toStdString();
  find<QAbstractButton>("item-save")->setFocus(Qt::TabFocusReason);
  letItSettle();
  press(Qt::Key_Space);
  RootRig::runUntil([this] { return shownPage() == "bill-page" && find<QLineEdit>("bp-product-1") != nullptr; });
  ASSERT_EQ(shownPage(), "bill-page");
  const std::string itemId =
      [this] {
        data::sql::Statement select(graph->database()->connection(),
                                    "SELECT id FROM items WHERE name = 'Kaju katli roll' AND deleted_at IS NULL");
        return select.step() ? select.text(0) : std::string("(none)");
      }();
  EXPECT_EQ(find<QLineEdit>("bp-product-0")->text(), "Kaju katli roll");
  EXPECT_NE(find<QWidget>("bp-gst-0"), nullptr);

  // Saved as it stands, the line is that product at ₹250 with 18 % GST.
  find<QLineEdit>("bp-product-1")->setFocus(Qt::OtherFocusReason);
  letItSettle();
  saveAsPaidInFull();
  data::sql::Statement line(graph->database()->connection(),
                            "SELECT item_id, name, qty_milli, unit_price_paise, tax_rate_bp FROM invoice_lines WHERE "
                            "invoice_id = (SELECT id FROM invoices ORDER BY rowid DESC LIMIT 1) ORDER BY position");
  ASSERT_TRUE(line.step());
  EXPECT_EQ(line.text(0), itemId);
  EXPECT_EQ(line.text(1), "Kaju katli roll");
  EXPECT_EQ(line.integer(2), 1000);
  EXPECT_EQ(line.integer(3), 25000);
  EXPECT_EQ(line.integer(4), 1800);
  EXPECT_FALSE(line.step());
}

// The suggestions open below the lines under the row (a typed name's note),
// which stay in sight while the list shows.
TEST_F(BillKeyboardTest, TheSuggestionsOpenBelowTheRowsOwnLines) {
  show(1280, "/");
  activate();
  QTest::keyClick(keyTarget(), Qt::Key_N, Qt::ControlModifier);
  letItSettle();
  RootRig::runUntil([this] { return shownPage() == "bill-page" && root->focusWidget() != nullptr; });
  activate();
  typeText("basm");
  QWidget* list = shownWindow("bp-product-options-0");
  ASSERT_NE(list, nullptr) << "the suggestions show";
  auto* note = find("bp-typed-0");
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(note->isVisible()) << "a typed name tells what becomes of it";
  EXPECT_GE(list->geometry().top(), note->mapToGlobal(QPoint(0, note->height())).y());
  EXPECT_GE(list->geometry().top(), find("bp-product-0")->mapToGlobal(QPoint(0, find("bp-product-0")->height())).y());
}

// What a row's fixed-width cells hold, as they draw it: the room inside a
// field or a drop-down's box less its text margins.
int roomIn(QWidget* cell) {
  if (auto* box = qobject_cast<QComboBox*>(cell)) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() - 2;
  }
  auto* field = qobject_cast<QLineEdit*>(cell);
  QStyleOptionFrame option;
  option.initFrom(field);
  option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
  const QMargins margins = field->textMargins();
  return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - margins.left() -
         margins.right() - 4;
}

QString shownIn(QWidget* cell) {
  if (auto* box = qobject_cast<QComboBox*>(cell)) {
    const QVariant chosen = box->itemData(box->currentIndex(), ui::ChoiceBox::shortRole);
    return chosen.isValid() ? chosen.toString() : box->currentText();
  }
  return qobject_cast<QLineEdit*>(cell)->text();
}

// At the laptop sizes, in every language: the price basis "without tax", a
// row's unit "dozen" and its amount 262.5 show whole in their cells.
TEST_F(BillKeyboardTest, ThePriceBasisAUnitAndAnAmountShowWholeInTheirCells) {
  for (const int width : {1280, 1366}) {
    for (const std::string_view language : l10n::supportedLocales) {
      show(width, "/bill/new");
      speak(std::string(language));
      const std::string where = std::to_string(width) + " " + std::string(language);
      auto* page = static_cast<billpage::BillPage*>(find("bill-page"));
      ASSERT_NE(page, nullptr) << where;
      billpage::BillDraft* draft = page->draft();
      ASSERT_NE(draft, nullptr) << where;
      billpage::BillRow& row = billpage::testing::fillRow(*draft, std::nullopt, "Gift wrap roll", 1500, 17500, 0);
      row.unitOverride = "dozen";
      row.qtyText = "1.5";
      row.priceText = "175";
      page->touch();
      letItSettle();
      auto* basis = find<QComboBox>("bp-price-tax");
      ASSERT_NE(basis, nullptr) << where;
      basis->setFocus();
      QTest::keyClick(basis, Qt::Key_Down);  // "Without tax"
      letItSettle();
      ASSERT_EQ(basis->currentIndex(), 1) << where;
      for (const char* name : {"bp-price-tax", "bp-unit-0", "bp-amount-0"}) {
        QWidget* cell = find(name);
        ASSERT_NE(cell, nullptr) << where << " " << name;
        ASSERT_TRUE(cell->isVisible()) << where << " " << name;
        const QString text = shownIn(cell);
        EXPECT_FALSE(text.isEmpty()) << where << " " << name;
        EXPECT_LE(cell->fontMetrics().horizontalAdvance(text), roomIn(cell))
            << where << " " << name << " \"" << text.toStdString() << "\"";
      }
      EXPECT_EQ(shownIn(find("bp-amount-0")), "262.5") << where;  // the amount as the field keeps it
      EXPECT_EQ(shownIn(find("bp-unit-0")), "dozen") << where;
    }
  }
}

// A choice too long for its box ends in "…" and tells the whole as its tool
// tip; one that fits keeps the tool tip the screen gave it.
TEST_F(BillKeyboardTest, AChoiceTooLongForItsBoxIsCutWithAToolTip) {
  ui::ChoiceBox box;
  box.addChoice("Without tax", "Without tax", false);
  box.addChoice("Tax", "Tax", true);
  box.resize(70, 40);
  box.setToolTip("The prices' basis");
  (void)box.grab();
  EXPECT_EQ(box.toolTip(), "The prices' basis");
  box.setToolTip(QString());
  (void)box.grab();
  EXPECT_EQ(box.toolTip(), "Without tax");
  box.setCurrentIndex(1);
  (void)box.grab();
  EXPECT_TRUE(box.toolTip().isEmpty());
}

}  // namespace
}  // namespace tamvio::features::testing
