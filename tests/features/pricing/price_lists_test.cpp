// The price lists in the whole application over a database file: a list made,
// priced and given to a customer on the party form, whose next bill starts at
// the list's price; a list renamed; and a delete that asks first.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QTableView>

#include <string>

#include "pricing_rig.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/party_commands.h"

namespace tamvio::features::testing {
namespace {

// Follows price lists from their making to a customer's bill, by keyboard and click, and checks
// both the page and the database. The list's id ties the steps together: it is part of the page's
// address, it keys the list's prices and it is stored on the party. Each test makes its own list,
// so the database starts with none. The table helpers need the page of a single list to be open,
// and giveName needs the name dialog to be open already.
class PriceListsTest : public PricingRig {
protected:
  QDialog* nameDialog() const { return dialog("price-list-name-dialog"); }
  // Types the name into the open name dialog and Enter.
  void giveName(const QString& name) {
    QDialog* asked = nameDialog();
    ASSERT_NE(asked, nullptr);
    auto* box = inDialog<QLineEdit>(asked, "price-list-name");
    ASSERT_NE(box, nullptr);
    // On a rename the box already holds the old name; selecting it makes the typed name replace it
    // instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
    letItSettle();
  }
  QTableView* table() const { return find<QTableView>("price-list-table"); }
  int rowOf(const std::string& key) const {
    auto* model = table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 0).data(Qt::UserRole).toString().toStdString() == key) return row;
    }
    return -1;
  }

};

TEST_F(PriceListsTest, AListGivenToACustomerOnThePartyFormPricesTheirNextBill) {
  show(1100, "/price-lists");
  ASSERT_EQ(shownPage(), "PriceListsScreen");
  EXPECT_NE(find<QWidget>("price-lists-empty"), nullptr) << "no list yet";
  press("price-lists-add");
  giveName("Hotel rate");
  EXPECT_EQ(nameDialog(), nullptr);
  ASSERT_EQ(shownPage(), "PriceListScreen") << "a new list opens at once";
  // The page made the id itself, so it is read back by name; the address and the party's column
  // are compared with it later.
  const std::string listId = text("SELECT id FROM price_lists WHERE name = 'Hotel rate'");
  EXPECT_EQ(root->router().location().path, "/price-lists/" + listId);
  EXPECT_EQ(find<QLabel>("app-bar-title")->text(), "Hotel rate");

  // The list's price of the candy, typed in its row.
  ASSERT_NE(table(), nullptr);
  const int row = rowOf(candyId);
  ASSERT_GE(row, 0);
  EXPECT_EQ(table()->model()->index(row, 2).data().toString(), "Universal");
  table()->setFocus(Qt::TabFocusReason);
  table()->setCurrentIndex(table()->model()->index(row, 2));
  // The two digits of 20 go to different widgets: "2" opens the editor from the table and "0" is
  // typed into it.
  QTest::keyClicks(table(), "2");
  letItSettle();
  auto* editor = table()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "a key opens the price for typing";
  QTest::keyClicks(editor, "0");
  QTest::keyClick(editor, Qt::Key_Return);
  letItSettle();
  // No save button is pressed: Enter in the cell stores the price at once, as 2000 paise.
  EXPECT_EQ(text("SELECT price_paise FROM price_list_prices WHERE price_list_id = '" + listId + "'"), "2000");
  EXPECT_EQ(find<QLabel>("price-list-count")->text(), "1 products priced");

  // The party form gives the hotel that list.
  show(1100, ("/party/" + hotelId + "/edit").c_str());
  auto* choice = find<QComboBox>("party-price-list");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->currentText(), "Products' own prices");
  choice->setFocus();
  // The first entry stands for no list, and this shop has a single list, so one step down reaches
  // it.
  QTest::keyClick(choice, Qt::Key_Down);
  letItSettle();
  EXPECT_EQ(choice->currentText(), "Hotel rate");
  press("save-party");
  EXPECT_EQ(text("SELECT price_list_id FROM parties WHERE id = '" + hotelId + "'"), listId);

  EXPECT_EQ(hotelsCandyPrice(), "20") << "the list's price, not the universal 25";
}

TEST_F(PriceListsTest, AListIsOpenedFromTheListAndRenamed) {
  // With no id given, savePriceList makes a new list and returns its id.
  const std::string listId = graph->repository()->parties().savePriceList(std::nullopt, "Wholesale");
  show(1100, "/price-lists");
  auto* lists = find<QListView>("price-lists-list");
  ASSERT_NE(lists, nullptr);
  ASSERT_EQ(lists->model()->rowCount(), 1);
  lists->setFocus();
  lists->setCurrentIndex(lists->model()->index(0, 0));
  QTest::keyClick(lists, Qt::Key_Return);
  letItSettle();
  EXPECT_EQ(root->router().location().path, "/price-lists/" + listId);

  press("price-list-rename");
  EXPECT_EQ(inDialog<QLineEdit>(nameDialog(), "price-list-name")->text(), "Wholesale");
  giveName("Wholesale 2026");
  EXPECT_EQ(text("SELECT name FROM price_lists WHERE id = '" + listId + "'"), "Wholesale 2026");
  EXPECT_EQ(find<QLabel>("app-bar-title")->text(), "Wholesale 2026");

  // A blank name is not taken.
  press("price-list-rename");
  // A name of spaces alone counts as blank, so the name from the rename before must still be
  // stored.
  giveName("   ");
  EXPECT_EQ(text("SELECT name FROM price_lists WHERE id = '" + listId + "'"), "Wholesale 2026");
}

TEST_F(PriceListsTest, DeletingAListAsksAndKeepsItWhenTheAnswerIsNo) {
  const std::string listId = graph->repository()->parties().savePriceList(std::nullopt, "Wholesale");
  show(1100, "/price-lists");
  // The list is pushed on top of the lists page, so there is a page to go back to once the list is
  // deleted.
  root->router().push("/price-lists/" + listId);
  letItSettle();

  press("price-list-delete");
  QDialog* asked = dialog("price-list-delete-dialog");
  ASSERT_NE(asked, nullptr) << "a delete asks first";
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "price-list-delete-dialog-no") << "Enter keeps the list";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  letItSettle();
  // A live list has an empty deleted_at, so the query gives 1.
  EXPECT_EQ(text("SELECT deleted_at IS NULL FROM price_lists WHERE id = '" + listId + "'"), "1");
  EXPECT_EQ(shownPage(), "PriceListScreen");

  press("price-list-delete");
  asked = dialog("price-list-delete-dialog");
  ASSERT_NE(asked, nullptr);
  QTest::mouseClick(inDialog<QAbstractButton>(asked, "price-list-delete-dialog-yes"), Qt::LeftButton);
  letItSettle();
  // The row is marked, not removed: it can still be queried by id and now gives 0, while the lists
  // page no longer shows it.
  EXPECT_EQ(text("SELECT deleted_at IS NULL FROM price_lists WHERE id = '" + listId + "'"), "0");
  EXPECT_EQ(shownPage(), "PriceListsScreen") << "back on the lists";
  EXPECT_NE(find<QWidget>("price-lists-empty"), nullptr);
}

}  // namespace
}  // namespace tamvio::features::testing
