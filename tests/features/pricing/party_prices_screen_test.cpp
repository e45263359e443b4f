// The party prices page in the whole application over a database file:
// prices typed for a customer and saved, then found again on that customer's
// next bill; "% of the universal price" on the ticked rows; a sheet read in
// after its preview; and the page by product.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

#include <string>

#include "pricing_rig.h"
#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_commands.h"
#include "ui/message_bar.h"

namespace tamvio::features::testing {
namespace {

// Drives the party prices page with key presses and clicks, then checks the result in the table's
// model and, by SQL, in the database. SetUp adds a tea next to the rig's candy and makes the price
// list that turns party prices on. A test opens the page for a party or an item, finds a row by
// the key kept under Qt::UserRole, edits it and saves. Edits stay on the page until Save, so the
// database is read only after that press or after a sheet is confirmed.
class PartyPricesScreenTest : public PricingRig {
protected:
  void SetUp() override {
    PricingRig::SetUp();
    data::repositories::NewItem tea;
    tea.name = "Masala tea";
    tea.salePricePaise = 12000;
    teaId = graph->repository()->items().addItem(tea);
    // A price list makes the shop's party prices on, as the settings say when they do not.
    graph->repository()->parties().savePriceList(std::nullopt, "Wholesale");
  }

  // A sheet file of that content in the test's folder, picked when the page asks.
  void pickSheet(const char* name, const char* content) {
    // Call this before pressing import, because the path is only the prepared answer to the file
    // question. The file is closed first so that its whole content is on disk when the page reads
    // it.
    const QString path = folder.filePath(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    services.openFileAnswer = path;
  }

  // The saved own prices of the hotel: "item paise", by item name.
  std::string hotelPrices() const {
    // group_concat gives NULL when no row matches, and coalesce turns that into the empty text the
    // tests compare with. Rows whose price is NULL are left out, and the inner query sorts by item
    // name so that the joined text has a fixed order.
    return text("SELECT coalesce(group_concat(line, ' | '), '') FROM (SELECT i.name || ' ' || pp.price_paise AS line "
                "FROM party_prices pp JOIN items i ON i.id = pp.item_id WHERE pp.party_id = '" + hotelId +
                "' AND pp.price_paise IS NOT NULL ORDER BY i.name)");
  }
  QTableView* table() const { return find<QTableView>("pp-table"); }
  // The table's row of the key (an item id by customer), -1 when none shows it.
  int rowOf(const std::string& key) const {
    auto* model = table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 0).data(Qt::UserRole).toString().toStdString() == key) return row;
    }
    return -1;
  }
  QString shownOwn(const std::string& key) const {
    // Column 2 holds the own price; column 0 has the tick box and column 1 the universal price.
    return table()->model()->index(rowOf(key), 2).data().toString();
  }
  // Types the own price of the row from the keyboard and Enter: the first
  // key opens the price for typing, as in a sheet.
  void typeOwn(const std::string& key, const QString& price) {
    QTableView* view = table();
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(rowOf(key), 2));
    // For "22" the first "2" goes to the table and opens the editor, and the second goes to the
    // editor itself. Sending the whole text to the table would not show that the editor was opened
    // by the first key.
    QTest::keyClicks(view, price.left(1));
    letItSettle();
    // Qt makes an item view's editor a child of the viewport, and it exists only while a cell is
    // being edited, so it is looked up afresh each time.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "a key opens the price for typing";
    QTest::keyClicks(editor, price.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    letItSettle();
  }
  // Ticks the row's box with Space, as the keys do.
  void tick(const std::string& key) {
    QTableView* view = table();
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(rowOf(key), 0));
    QTest::keyClick(view, Qt::Key_Space);
    letItSettle();
  }
  QString message() const {
    // Gives an empty text when the page has no message host or no message is showing, so a
    // comparison fails plainly instead of crashing.
    auto* host = ui::MessageBarHost::of(root->findChild<QWidget*>("PartyPricesScreen"));
    return host != nullptr && host->current() != nullptr ? host->current()->text() : QString();
  }

  QTemporaryDir folder;
  std::string teaId;
};

TEST_F(PartyPricesScreenTest, AnOwnPriceSavedHereIsTheNextBillsPriceForThatCustomer) {
  // Without the price list from SetUp this could be false, so the test stops here before looking
  // for the page.
  ASSERT_TRUE(graph->views().partyPricesOn());
  show(1100, ("/items/party-prices?party=" + hotelId).c_str());
  ASSERT_EQ(shownPage(), "PartyPricesScreen");
  ASSERT_NE(table(), nullptr);
  ASSERT_GE(rowOf(candyId), 0);
  EXPECT_EQ(shownOwn(candyId), "Universal") << "no own price yet";
  EXPECT_FALSE(find<QAbstractButton>("pp-save")->isEnabled()) << "nothing typed, nothing to save";

  typeOwn(candyId, "22");
  EXPECT_EQ(shownOwn(candyId), QString::fromUtf8("₹22.00"));
  press("pp-save");
  // The table shows rupees but the database keeps paise, so 22 typed is 2200 stored.
  EXPECT_EQ(hotelPrices(), "Kesar candy 2200");
  EXPECT_EQ(message(), "1 prices saved for Hotel Sagar");

  EXPECT_EQ(hotelsCandyPrice(), "22") << "the customer's own price, not the universal 25";
}

TEST_F(PartyPricesScreenTest, APercentOfTheUniversalPriceSetsOnlyTheTickedRows) {
  // Saved before the page opens, so the tea starts with an own price that the percent must leave
  // alone. Had the row been ticked, -10 would have made it 12000 x 0.9 = 10800, not 11000.
  graph->repository()->parties().setPartyPrices({{hotelId, teaId, 11000, true}});
  show(1100, ("/items/party-prices?party=" + hotelId).c_str());
  ASSERT_NE(table(), nullptr);
  tick(candyId);
  press("pp-percent");
  QDialog* asked = dialog("pp-percent-dialog");
  ASSERT_NE(asked, nullptr);
  auto* value = inDialog<QLineEdit>(asked, "pp-percent-value");
  ASSERT_NE(value, nullptr);
  value->setFocus();
  QTest::keyClicks(value, "-10");
  QTest::keyClick(value, Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(dialog("pp-percent-dialog"), nullptr);
  EXPECT_EQ(shownOwn(candyId), QString::fromUtf8("₹22.50")) << "10 % below 25";
  EXPECT_EQ(shownOwn(teaId), QString::fromUtf8("₹110.00")) << "not ticked: its own price stands";
  press("pp-save");
  EXPECT_EQ(hotelPrices(), "Kesar candy 2250 | Masala tea 11000");
}

TEST_F(PartyPricesScreenTest, APercentThatDoesNotReadChangesNoPrice) {
  show(1100, ("/items/party-prices?party=" + hotelId).c_str());
  tick(teaId);
  press("pp-percent");
  QDialog* asked = dialog("pp-percent-dialog");
  ASSERT_NE(asked, nullptr);
  auto* value = inDialog<QLineEdit>(asked, "pp-percent-value");
  QTest::keyClicks(value, "ten");
  QTest::keyClick(value, Qt::Key_Return);
  letItSettle();
  // The row is ticked, so a text taken as 0 percent would have given it an own price of 12000
  // paise. "Universal" shows that no price was set at all.
  EXPECT_EQ(shownOwn(teaId), "Universal");
  EXPECT_EQ(message(), "e.g. -5 for 5% below");
  EXPECT_FALSE(find<QAbstractButton>("pp-save")->isEnabled());
}

TEST_F(PartyPricesScreenTest, ASheetIsPreviewedWithItsProblemsAndSavedOnlyWhenTold) {
  // The heading is row 1, so the four products are rows 2 to 5, the numbers the problems below
  // use. Only row 2 is taken: "Rs. 21" reads as 2100 paise, while the other three are a repeat, an
  // unreadable price and an unknown product.
  pickSheet("prices.csv", "Item,Rate\nKesar candy,Rs. 21\n8901000000011,30\nMasala tea,abc\nNo such thing,5\n");
  show(1100, ("/items/party-prices?party=" + hotelId).c_str());

  press("pp-import");
  QDialog* preview = dialog("pp-import-preview");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(inDialog<QLabel>(preview, "pp-import-found")->text(), "1 prices for 1 customers")
      << "the chosen customer stands for a sheet without a customer column";
  EXPECT_EQ(inDialog<QLabel>(preview, "pp-import-skipped")->text(), "3 rows not taken");
  EXPECT_EQ(inDialog<QLabel>(preview, "pp-import-problem-0")->text(), "Row 3: same customer and product again")
      << "the barcode names the candy again";
  EXPECT_EQ(inDialog<QLabel>(preview, "pp-import-problem-1")->text(), "Row 4: Enter an amount like 120 or 120.50");
  EXPECT_EQ(inDialog<QLabel>(preview, "pp-import-problem-2")->text(), "Row 5: product not found");
  EXPECT_EQ(hotelPrices(), "") << "nothing is saved while the preview shows";

  QTest::mouseClick(inDialog<QAbstractButton>(preview, "pp-import-preview-yes"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(hotelPrices(), "Kesar candy 2100");
  EXPECT_EQ(message(), "1 prices saved");
  EXPECT_EQ(shownOwn(candyId), QString::fromUtf8("₹21.00")) << "the table follows what was saved";
}

TEST_F(PartyPricesScreenTest, ASheetWithoutTheColumnsOrWithoutAnyPriceSavesNothing) {
  // "Amount" does not count as a price column and there is no product column, so the page answers
  // with a message and never reaches the preview.
  pickSheet("none.csv", "Customer,Amount\nHotel Sagar,5\n");
  show(1100, ("/items/party-prices?party=" + hotelId).c_str());
  press("pp-import");
  EXPECT_EQ(dialog("pp-import-preview"), nullptr);
  EXPECT_EQ(message(),
            "The sheet needs a Product and a Price column (and Customer, unless a customer is chosen).");

  // Both columns are found this time, so the preview opens, but "free" is not an amount and leaves
  // no price to save.
  pickSheet("bad.csv", "Product,Price\nKesar candy,free\n");
  press("pp-import");
  QDialog* preview = dialog("pp-import-preview");
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(inDialog<QAbstractButton>(preview, "pp-import-preview-yes")->isEnabled())
      << "no price read: nothing to save";
  QTest::mouseClick(inDialog<QAbstractButton>(preview, "pp-import-preview-no"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(hotelPrices(), "");
}

TEST_F(PartyPricesScreenTest, ByProductEveryCustomerWithAnOwnPriceShowsAndCanBeChanged) {
  // With item in the address the rows are customers, so rowOf takes a party id in this test.
  show(1100, ("/items/party-prices?item=" + teaId).c_str());
  ASSERT_NE(find<QWidget>("pp-empty"), nullptr);
  EXPECT_EQ(find<QWidget>("pp-empty")->findChild<QLabel*>() != nullptr, true);
  EXPECT_EQ(table(), nullptr) << "no customer has an own price for the tea yet";

  // Written through the repository while the page is open, without touching the page; letItSettle
  // gives it time to swap the empty notice for the table.
  graph->repository()->parties().setPartyPrices({{hotelId, teaId, 11000, true}});
  letItSettle();
  ASSERT_NE(table(), nullptr) << "the page follows a price saved elsewhere";
  ASSERT_EQ(rowOf(hotelId), 0);
  EXPECT_EQ(table()->model()->index(0, 1).data().toString(), QString::fromUtf8("₹120.00"));
  typeOwn(hotelId, "105");
  press("pp-save");
  EXPECT_EQ(hotelPrices(), "Masala tea 10500");
  EXPECT_EQ(message(), "1 prices saved for Masala tea");
}

}  // namespace
}  // namespace tamvio::features::testing
