// The items list over the sample shop on a database file, used by keys and
// clicks: deleting a parent with its variants, "Delete (n)" after the search
// changed, opening a product with Enter, and who is offered what.
#include "features/items/items_list_screen.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "features/items/items_list_model.h"
#include "../common/pickers/picker_rig.h"
#include "ui/message_bar.h"

namespace tamvio::features::items {
namespace {

class ItemsScreenTest : public pickers::testing::PickerRig {
protected:
  ItemsScreenTest() {
    kurta = added("Zari Kurta", "Festive");
    variants = books().items().makeVariants("Size", "", kurta, {{"S", {}}, {"M", {}}});
    atta = added("Zari Atta 5 kg", "Festive");
    open();
  }
  ~ItemsScreenTest() override {
    closeAndWait([] { return true; });
  }

  std::string added(const std::string& name, const std::string& category) {
    data::repositories::NewItem item;
    item.name = name;
    item.salePricePaise = 45000;
    item.trackStock = true;
    item.category = category;
    return books().items().addItem(item);
  }
  void open() {
    delete screen;
    auto* column = page.layout() != nullptr ? static_cast<QVBoxLayout*>(page.layout()) : new QVBoxLayout(&page);
    screen = new ItemsScreen(*context, &page);
    column->addWidget(screen);
    settle();
  }
  template <typename T>
  T* in(const char* name) {
    T* found = screen->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  bool showing(const char* name) {
    auto* found = screen->findChild<QWidget*>(name);
    return found != nullptr && found->isVisibleTo(screen);
  }
  // The names of the rows listed, top to bottom.
  std::vector<std::string> listed() {
    std::vector<std::string> names;
    auto* model = in<QListView>("items-list")->model();
    for (int n = 0; n < model->rowCount(); ++n) names.push_back(model->index(n, 0).data().toString().toStdString());
    return names;
  }
  void search(const QString& text) {
    auto* field = in<QLineEdit>("items-search");
    field->clear();
    QTest::keyClicks(field, text);
    settle();
  }
  // The menu's entries as they would open now.
  QAction* menuEntry(const char* name) {
    auto* menu = in<QToolButton>("items-menu")->menu();
    emit menu->aboutToShow();
    return menu->findChild<QAction*>(name);
  }
  // Ticks the listed row of that name with the keyboard.
  void tick(const std::string& name) {
    auto* list = in<QListView>("items-list");
    auto* model = list->model();
    for (int n = 0; n < model->rowCount(); ++n) {
      if (model->index(n, 0).data().toString().toStdString() == name) {
        list->setFocus();
        list->setCurrentIndex(model->index(n, 0));
        QTest::keyClick(list, Qt::Key_Space);
        settle();
        return;
      }
    }
    ADD_FAILURE() << "not listed: " << name;
  }
  bool live(const std::string& id) {
    const auto row = app::runOnce(graph->queries().items().item(id));
    return row && !row->item.deletedAt;
  }
  void confirmDeleting() {
    QDialog* dialog = nullptr;
    runUntil([&] { return (dialog = shown<QDialog>("delete-products-dialog")) != nullptr; });
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(part<QPushButton>(dialog, "delete-products-confirm"), Qt::LeftButton);
    // Done once the bar tells how many went to the bin.
    runUntil([this] { return screen->findChild<ui::MessageBar*>() != nullptr; });
    settle();
  }
  QString told() {
    auto* bar = screen->findChild<ui::MessageBar*>();
    return bar != nullptr ? bar->text() : QString("(none)");
  }

  std::string kurta;
  std::vector<std::string> variants;
  std::string atta;
  ItemsScreen* screen = nullptr;
};

TEST_F(ItemsScreenTest, DeletingAParentTakesItsVariantsAndSaysSoFirst) {
  search("Zari");
  EXPECT_EQ(listed(), (std::vector<std::string>{"Zari Atta 5 kg", "Zari Kurta", "Zari Kurta M", "Zari Kurta S"}));
  menuEntry("items-menu-delete")->trigger();
  settle();
  ASSERT_TRUE(showing("items-selection-bar"));
  tick("Zari Kurta");
  EXPECT_EQ(in<QPushButton>("items-delete-ticked")->text(), "Delete (1)");
  QTest::mouseClick(in<QPushButton>("items-delete-ticked"), Qt::LeftButton);
  QDialog* dialog = nullptr;
  runUntil([&] { return (dialog = shown<QDialog>("delete-products-dialog")) != nullptr; });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Delete Zari Kurta?");
  EXPECT_TRUE(part<QLabel>(dialog, "delete-products-variants")->isVisibleTo(dialog));
  confirmDeleting();
  EXPECT_EQ(told(), "1 moved to the Recycle bin");
  EXPECT_FALSE(live(kurta));
  for (const std::string& variant : variants) EXPECT_FALSE(live(variant));
  EXPECT_TRUE(live(atta));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Zari Atta 5 kg"}));
  EXPECT_FALSE(showing("items-selection-bar"));
}

// A stock movement redraws the rows of the products it moved, in place: the
// list is not made again, and a variant's movement redraws its parent's row
// (whose figure sums its variants) beside its own.
TEST_F(ItemsScreenTest, AStockMovementRedrawsOnlyTheRowsItMoved) {
  search("Zari");
  ASSERT_EQ(listed(), (std::vector<std::string>{"Zari Atta 5 kg", "Zari Kurta", "Zari Kurta M", "Zari Kurta S"}));
  auto* model = in<QListView>("items-list")->model();
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  const auto stockOf = [&](int row) {
    return model->index(row, 0).data(ItemsListModel::stockTextRole).toString().toStdString();
  };
  struct Case {
    std::string label;
    std::string item;
    std::vector<std::string> redrawn;
    int row;  // a redrawn row and the stock it shows after
    std::string stock;
  };
  const std::vector<Case> cases{
      {"a product of its own", atta, {"Zari Atta 5 kg"}, 0, "2 pcs in stock"},
      {"a variant, with its parent", variants[1], {"Zari Kurta", "Zari Kurta M"}, 1, "2 pcs in stock"},
      {"the same variant again", variants[1], {"Zari Kurta", "Zari Kurta M"}, 2, "4 pcs in stock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    changes.clear();
    books().items().adjustStock(c.item, 2000, "Counted", std::nullopt);
    settle();
    EXPECT_EQ(resets.count(), 0);
    std::vector<std::string> redrawn;
    for (const QList<QVariant>& change : changes) {
      const QModelIndex first = change.at(0).value<QModelIndex>();
      const QModelIndex last = change.at(1).value<QModelIndex>();
      for (int row = first.row(); row <= last.row(); ++row) redrawn.push_back(listed()[static_cast<std::size_t>(row)]);
    }
    std::sort(redrawn.begin(), redrawn.end());
    EXPECT_EQ(redrawn, c.redrawn);
    EXPECT_EQ(stockOf(c.row), c.stock);
  }
}

// Ticks survive the search, but the button counts and deletes only the
// ticked products the search still returns.
TEST_F(ItemsScreenTest, DeleteCountsOnlyTickedProductsOfTheSearch) {
  search("Zari");
  menuEntry("items-menu-delete")->trigger();
  tick("Zari Atta 5 kg");
  tick("Zari Kurta S");
  EXPECT_EQ(in<QPushButton>("items-delete-ticked")->text(), "Delete (2)");
  EXPECT_EQ(in<QCheckBox>("items-select-all")->checkState(), Qt::PartiallyChecked);
  search("Zari Atta");
  EXPECT_EQ(in<QPushButton>("items-delete-ticked")->text(), "Delete (1)");
  EXPECT_EQ(in<QCheckBox>("items-select-all")->checkState(), Qt::Checked);
  QTest::mouseClick(in<QPushButton>("items-delete-ticked"), Qt::LeftButton);
  QDialog* dialog = nullptr;
  runUntil([&] { return (dialog = shown<QDialog>("delete-products-dialog")) != nullptr; });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Delete Zari Atta 5 kg?");
  confirmDeleting();
  EXPECT_FALSE(live(atta));
  EXPECT_TRUE(live(variants[0]));
  EXPECT_TRUE(live(kurta));
}

TEST_F(ItemsScreenTest, CancelDeletesNothingAndLeavesTheSelection) {
  search("Zari");
  menuEntry("items-menu-delete")->trigger();
  tick("Zari Atta 5 kg");
  QTest::mouseClick(in<QPushButton>("items-delete-ticked"), Qt::LeftButton);
  QDialog* dialog = nullptr;
  runUntil([&] { return (dialog = shown<QDialog>("delete-products-dialog")) != nullptr; });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("delete-products-variants"), nullptr);
  QTest::mouseClick(part<QPushButton>(dialog, "delete-products-cancel"), Qt::LeftButton);
  runUntil([] { return shown<QDialog>("delete-products-dialog") == nullptr; });
  settle();
  EXPECT_TRUE(live(atta));
  EXPECT_TRUE(showing("items-selection-bar"));
  EXPECT_EQ(in<QPushButton>("items-delete-ticked")->text(), "Delete (1)");
}

// From the search field to a product's page with the keyboard alone.
TEST_F(ItemsScreenTest, EnterOpensTheProductChosenWithTheKeys) {
  auto* field = in<QLineEdit>("items-search");
  field->setFocus();
  QTest::keyClicks(field, "Zari K");
  settle();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Zari Kurta", "Zari Kurta M", "Zari Kurta S"}));
  // Down leaves the field for the first row, Down again goes to the next.
  QTest::keyClick(field, Qt::Key_Down);
  auto* list = in<QListView>("items-list");
  ASSERT_TRUE(list->hasFocus());
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  settle();
  EXPECT_EQ(path(), "/item/" + variants[1]);
}

// With party prices on (a price list makes them so), the menu leads to the
// party-wise prices and the price lists; without them it offers neither.
TEST_F(ItemsScreenTest, TheMenuLeadsToPartyPricesAndPriceListsWhileTheShopKeepsThem) {
  EXPECT_EQ(menuEntry("items-menu-party-prices"), nullptr);
  EXPECT_EQ(menuEntry("items-menu-price-lists"), nullptr);
  books().parties().savePriceList(std::nullopt, "Wholesale");
  settle();
  QAction* prices = menuEntry("items-menu-party-prices");
  ASSERT_NE(prices, nullptr);
  prices->trigger();
  settle();
  EXPECT_EQ(path(), "/items/party-prices");
  QAction* lists = menuEntry("items-menu-price-lists");
  ASSERT_NE(lists, nullptr);
  lists->trigger();
  settle();
  EXPECT_EQ(path(), "/price-lists");
}

// The menu follows the rights: deleting needs the own "items" right and the
// grid's delete; a user who may not edit the catalogue opens nothing.
TEST_F(ItemsScreenTest, WhoIsOfferedDeletingAndOpening) {
  domain::rights::UserGrid noDelete;
  noDelete.permissions = domain::rights::Permissions{{"items", {"view", "create", "edit"}}};
  domain::rights::UserGrid full;
  full.permissions = domain::rights::Permissions{{"items", {"full"}}};
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    std::shared_ptr<const domain::rights::UserGrid> grid;
    bool deletes;
    bool adds;
  };
  const std::vector<Case> cases{
      {"items with a grid row of full", {"items"}, std::make_shared<domain::rights::UserGrid>(full), true, true},
      {"the grid refuses delete", {"items"}, std::make_shared<domain::rights::UserGrid>(noDelete), false, true},
      {"stock only", {"stock"}, nullptr, false, true},
      {"billing only", {"billing"}, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    signInAs(c.rights, c.grid);
    open();
    EXPECT_EQ(menuEntry("items-menu-delete") != nullptr, c.deletes);
    EXPECT_NE(menuEntry("items-menu-categories"), nullptr);
    EXPECT_EQ(showing("items-add"), c.adds);
  }
  // Billing only: a row opens nothing.
  router->go("/");
  search("Zari Atta");
  auto* list = in<QListView>("items-list");
  list->setFocus();
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Return);
  settle();
  EXPECT_EQ(path(), "/");
}

}  // namespace
}  // namespace tamvio::features::items
