// The bulk update table through the routed application on a database file,
// used by keys as a shopkeeper would: fifty new prices typed down the column
// and saved at once (a new bill then prices them anew), the column filters,
// a refused GST rate, and the question before leaving with edits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <string>

#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "features/items/bulk_update_rules.h"
#include "l10n/areas/items_tests.h"
#include "../root_rig.h"

namespace tamvio::features::testing {
namespace {

using items::BulkColumn;

constexpr int kProducts = 50;

class BulkUpdateScreenTest : public RootRig {
protected:
  BulkUpdateScreenTest() : RootRig(Books::onFile) {}

  void SetUp() override {
    RootRig::SetUp();
    // "Shelf item 00" to "Shelf item 49" at 100 to 149 rupees, in a category
    // of their own so that a filter finds them among the sample shop's.
    for (int n = 0; n < kProducts; ++n) {
      data::repositories::NewItem item;
      item.name = "Shelf item " + twoDigits(n);
      item.salePricePaise = (100 + n) * 100;
      item.category = "Shelf";
      item.barcode = "77000000000" + twoDigits(n);
      ids.push_back(graph->repository()->items().addItem(item));
    }
  }

  static std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
  const l10n::ItemsTestsTexts& t() const { return l10n::ItemsTestsTexts::of(root->texts()); }

  // Opens the table from the items list's menu, as the user reaches it.
  void openFromItems() {
    show(1280, "/items");
    QApplication::setActiveWindow(root.get());
    auto* menuButton = find<QToolButton>("items-menu");
    ASSERT_NE(menuButton, nullptr);
    emit menuButton->menu()->aboutToShow();
    auto* entry = menuButton->menu()->findChild<QAction*>("items-menu-bulk-update");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isVisible());
    entry->trigger();
    letItSettle();
    ASSERT_EQ(root->router().location().path, "/items/bulk-update");
    ASSERT_EQ(shownPage(), "bulk-update-screen");
    runUntil([this] { return table() != nullptr && table()->model()->rowCount() > 0; });
  }
  QTableView* table() const { return find<QTableView>("bu-table"); }
  QString cell(int row, BulkColumn column) const {
    return table()->model()->index(row, static_cast<int>(column)).data().toString();
  }
  int rows() const { return table()->model()->rowCount(); }
  void filter(BulkColumn column, const QString& text) {
    auto* field = find<QLineEdit>(("bu-filter-" + std::string(items::bulkColumnKey(column))).c_str());
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Delete);
    } else {
      QTest::keyClicks(field, text);
    }
    letItSettle();
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // Types into the current cell of the table and ends with the key.
  // Each key goes to whatever has the keyboard then: the first opens the cell's editor.
  void typeInCell(const QString& text, Qt::Key end = Qt::Key_Return) {
    for (const QChar key : text) QTest::keyClicks(focused(), QString(key));
    QTest::keyClick(focused(), end);
    letItSettle();
  }
  void startAt(int row, BulkColumn column) {
    table()->setFocus(Qt::OtherFocusReason);
    table()->setCurrentIndex(table()->model()->index(row, static_cast<int>(column)));
    letItSettle();
  }
  QString countText() const { return find<QLabel>("bu-count")->text(); }
  std::int64_t number(const std::string& sql) const {
    data::sql::Statement select(graph->database()->connection(), sql);
    select.step();
    return select.integer(0);
  }

  std::vector<std::string> ids;
};

// Fifty prices typed down the sale column, each ended with Enter, then one
// save: every product holds its new price, and a new bill prices a product
// at it.
TEST_F(BulkUpdateScreenTest, FiftyPricesTypedDownTheColumnAreSavedTogetherAndBilledAnew) {
  ASSERT_NO_FATAL_FAILURE(openFromItems());
  filter(BulkColumn::category, "shelf");
  ASSERT_EQ(rows(), kProducts);
  EXPECT_EQ(countText(), QString::fromStdString(t().buNoChanges()));
  EXPECT_FALSE(find<QAbstractButton>("bu-save")->isEnabled());

  startAt(0, BulkColumn::salePrice);
  for (int n = 0; n < kProducts; ++n) {
    ASSERT_EQ(table()->currentIndex().row(), n) << "Enter goes down the column";
    typeInCell(QString::number(200 + n));
  }
  EXPECT_EQ(countText(), QString::fromStdString(t().buChangedCount(kProducts)));
  EXPECT_EQ(cell(7, BulkColumn::salePrice), "207.00");
  const std::string since = std::to_string(number("SELECT coalesce(max(seq), 0) FROM outbox"));
  press("bu-save");

  EXPECT_EQ(countText(), QString::fromStdString(t().buNoChanges()));
  for (int n = 0; n < kProducts; ++n) {
    EXPECT_EQ(number("SELECT sale_price_paise FROM items WHERE id = '" + ids[static_cast<std::size_t>(n)] + "'"),
              (200 + n) * 100)
        << n;
  }
  // Only the sale price went, once per product.
  const std::string sent = "SELECT count(*) FROM outbox WHERE entity = 'item' AND seq > " + since;
  EXPECT_EQ(number(sent), kProducts);
  EXPECT_EQ(number(sent + " AND payload LIKE '%sale_price_paise%'"), kProducts);
  EXPECT_EQ(number(sent + " AND (payload LIKE '%category%' OR payload LIKE '%hsn_sac%')"), 0);
  EXPECT_EQ(cell(7, BulkColumn::salePrice), "207.00") << "the table shows the saved price";

  show(1280, "/bill/new?cash=true");
  ASSERT_EQ(shownPage(), "bill-page");
  auto* product = find<QLineEdit>("bp-product-0");
  ASSERT_NE(product, nullptr);
  product->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(product, "7700000000007");
  QTest::keyClick(product, Qt::Key_Return);
  letItSettle();
  auto* price = find<QLineEdit>("bp-price-0");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->text(), "207");
}

// Each filter narrows the rows by what its column shows, edits included;
// filters add up, and emptied they give every row back.
TEST_F(BulkUpdateScreenTest, FiltersNarrowTheRowsByTheirColumns) {
  ASSERT_NO_FATAL_FAILURE(openFromItems());
  const int all = rows();
  ASSERT_GE(all, kProducts);
  filter(BulkColumn::name, "SHELF ITEM 1");
  EXPECT_EQ(rows(), 10);
  EXPECT_EQ(cell(0, BulkColumn::name), "Shelf item 10");
  filter(BulkColumn::salePrice, "115");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, BulkColumn::name), "Shelf item 15");

  // An edited price is what the filter reads.
  filter(BulkColumn::salePrice, "");
  startAt(2, BulkColumn::salePrice);  // Shelf item 12
  typeInCell("999");
  filter(BulkColumn::salePrice, "999");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, BulkColumn::name), "Shelf item 12");
  EXPECT_EQ(countText(), QString::fromStdString(t().buChangedCount(1))) << "a filter keeps the edits";

  filter(BulkColumn::salePrice, "");
  filter(BulkColumn::name, "");
  EXPECT_EQ(rows(), all);
}

// A GST rate the business has not got, or a short HSN, marks its cell and
// blocks the save; putting it right lets the rest be saved.
TEST_F(BulkUpdateScreenTest, ABadGstRateIsRefusedUntilPutRight) {
  ASSERT_NO_FATAL_FAILURE(openFromItems());
  filter(BulkColumn::category, "shelf");
  startAt(0, BulkColumn::salePrice);
  typeInCell("250", Qt::Key_Tab);
  startAt(0, BulkColumn::gst);
  typeInCell("7");
  const QModelIndex gst = table()->model()->index(0, static_cast<int>(BulkColumn::gst));
  EXPECT_EQ(gst.data().toString(), "7") << "the typed text stays to be corrected";
  EXPECT_EQ(gst.data(Qt::ToolTipRole).toString(), QString::fromStdString(t().ipUnknownGst()));
  auto* problem = find<QLabel>("bu-problem");
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->text(), QString::fromStdString(t().buFixMarked()));
  EXPECT_FALSE(find<QAbstractButton>("bu-save")->isEnabled());
  startAt(1, BulkColumn::hsn);
  typeInCell("12");
  EXPECT_FALSE(table()->model()->index(1, static_cast<int>(BulkColumn::hsn)).data(Qt::ToolTipRole).isNull());

  startAt(0, BulkColumn::gst);
  typeInCell("18");
  startAt(1, BulkColumn::hsn);
  typeInCell("1006");
  EXPECT_EQ(find<QLabel>("bu-problem"), nullptr) << "no marked cell is left";
  press("bu-save");
  EXPECT_EQ(number("SELECT count(*) FROM items i JOIN tax_rates r ON r.id = i.tax_rate_id WHERE i.id = '" + ids[0] +
                   "' AND r.rate_bp = 1800 AND i.sale_price_paise = 25000"),
            1);
  EXPECT_EQ(number("SELECT count(*) FROM items WHERE id = '" + ids[1] + "' AND hsn_sac = '1006'"), 1);
}

// Leaving with edits asks first: "Keep editing" stays with them, "Leave"
// goes back and saves nothing. With no edits, Esc simply goes back.
TEST_F(BulkUpdateScreenTest, LeavingWithEditsAsks) {
  ASSERT_NO_FATAL_FAILURE(openFromItems());
  filter(BulkColumn::category, "shelf");
  startAt(3, BulkColumn::salePrice);
  typeInCell("333");
  const auto asked = [this] { return dialog("bu-leave") != nullptr; };

  QTest::keyClick(focused(), Qt::Key_Escape);
  runUntil(asked);
  QDialog* question = dialog("bu-leave");
  ASSERT_NE(question, nullptr);
  EXPECT_NE(inDialog<QWidget>(question, "bu-leave-text"), nullptr);
  QTest::mouseClick(inDialog<QAbstractButton>(question, "bu-leave-no"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(root->router().location().path, "/items/bulk-update");
  EXPECT_EQ(countText(), QString::fromStdString(t().buChangedCount(1)));

  // The bar's back arrow asks too.
  press("back");
  runUntil(asked);
  question = dialog("bu-leave");
  ASSERT_NE(question, nullptr);
  QTest::mouseClick(inDialog<QAbstractButton>(question, "bu-leave-yes"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(root->router().location().path, "/items");
  EXPECT_EQ(number("SELECT sale_price_paise FROM items WHERE id = '" + ids[3] + "'"), 10300);

  // Undone edits leave without a question.
  ASSERT_NO_FATAL_FAILURE(openFromItems());
  filter(BulkColumn::category, "shelf");
  startAt(3, BulkColumn::salePrice);
  typeInCell("333");
  press("bu-undo");
  EXPECT_EQ(cell(3, BulkColumn::salePrice), "103.00");
  table()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(focused(), Qt::Key_Escape);
  letItSettle();
  EXPECT_EQ(dialog("bu-leave"), nullptr);
  EXPECT_EQ(root->router().location().path, "/items");
}

// A user who may see products but not change them gets the table to look
// at: typing changes no cell and there is nothing to save.
TEST_F(BulkUpdateScreenTest, WithoutTheRightToChangeProductsTheTableOnlyShows) {
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = {"billing", "items"};
  });
  letItSettle();
  show(1280, "/items/bulk-update");
  ASSERT_EQ(shownPage(), "bulk-update-screen");
  runUntil([this] { return table() != nullptr && table()->model()->rowCount() > 0; });
  filter(BulkColumn::category, "shelf");
  startAt(0, BulkColumn::salePrice);
  typeInCell("999");
  EXPECT_EQ(cell(0, BulkColumn::salePrice), "100.00");
  EXPECT_EQ(countText(), QString::fromStdString(t().buNoChanges()));
  EXPECT_FALSE(find<QAbstractButton>("bu-save")->isEnabled());
}

}  // namespace
}  // namespace tamvio::features::testing
