// A sale billed from the keyboard alone, through the routed page as the
// program shows it: every key goes where the keyboard sends it, to the
// focused control of the active window, never to a control the test picks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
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
  data::repositories::NewItem candy;
  candy.name = "Kesar candy";
  candy.salePricePaise = 2500;
  candy.barcode = "8901000000011";
  graph->repository()->items().addItem(candy);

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
  // Part of a name shows the suggestions; Down and Enter take the first.
  typeText("basm");
  press(Qt::Key_Down);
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
  press(Qt::Key_S, Qt::ControlModifier);
  RootRig::runUntil([] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->objectName() == "bp-who-owes") return true;
    }
    return false;
  });
  press(Qt::Key_Return);
  RootRig::runUntil([this] { return root->router().location().path.rfind("/bill/new", 0) != 0; });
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

}  // namespace
}  // namespace tamvio::features::testing
