// The categories page over the sample shop on a database file, used by
// clicks and typing: renaming a category, moving products into one, a new
// category made by moving products, and a refusal shown.
#include "features/items/categories_screen.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/live_views.h"
#include "data/repositories/billing_repository.h"
#include "../common/pickers/picker_rig.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "ui/look_list.h"
#include "ui/message_bar.h"

namespace tamvio::features::items {
namespace {

class CategoriesScreenTest : public pickers::testing::PickerRig {
protected:
  CategoriesScreenTest() {
    chai = added("Kadak Chai", "Zz Tea");
    leaf = added("Leaf Tea", "Zz Tea");
    namkeen = added("Namkeen", "Zz Snacks");
    auto* column = new QVBoxLayout(&page);
    screen = new CategoriesScreen(*context, &page);
    column->addWidget(screen);
    settle();
  }
  ~CategoriesScreenTest() override {
    closeAndWait([] { return true; });
  }

  std::string added(const std::string& name, const std::string& category) {
    data::repositories::NewItem item;
    item.name = name;
    item.salePricePaise = 1000;
    item.category = category;
    return books().items().addItem(item);
  }
  std::optional<std::string> categoryOf(const std::string& id) {
    return app::runOnce(graph->queries().items().item(id))->item.category;
  }
  ui::LookList* list() { return screen->findChild<ui::LookList*>("categories-list"); }
  // The row whose title reads so: its name, or empty.
  QString rowOf(const QString& title) {
    QStringList rows;
    for (int place = 0; list()->textOf("category-" + QString::number(place) + "-title"); ++place) {
      rows << "category-" + QString::number(place);
    }
    rows << "category-none";
    for (const QString& row : rows) {
      if (list()->textOf(row + "-title") == title) return row;
    }
    return {};
  }
  QString countOf(const QString& title) {
    const QString row = rowOf(title);
    return row.isEmpty() ? QString("(no row)") : list()->textOf(row + "-count").value_or("(no row)");
  }
  // Presses the button of that name, on the page or in a row, and waits for the dialog.
  QDialog* press(const QString& name, const char* dialogName) {
    if (auto* button = screen->findChild<QPushButton*>(name)) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      EXPECT_TRUE(list()->press(name)) << name.toStdString();
    }
    runUntil([dialogName] { return shown<QDialog>(dialogName) != nullptr; });
    return shown<QDialog>(dialogName);
  }
  void typeName(QDialog* dialog, const QString& text) {
    auto* field = part<QLineEdit>(dialog, "category-name");
    EXPECT_EQ(dialog->focusWidget(), field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  void closeWith(QDialog* dialog, const char* button) {
    const QString name = dialog->objectName();
    QTest::mouseClick(part<QPushButton>(dialog, button), Qt::LeftButton);
    runUntil([name] { return shown<QDialog>(name.toUtf8().constData()) == nullptr; });
    // The flow resumes once the closed dialog's future is told, a few turns of the event loop later.
    for (int turn = 0; turn < 20; ++turn) settle();
  }
  void tickInMove(QDialog* dialog, const std::string& name) {
    auto* list = part<QListWidget>(dialog, "move-products-list");
    for (int n = 0; n < list->count(); ++n) {
      if (list->item(n)->text().startsWith(QString::fromStdString(name + "\n"))) list->item(n)->setCheckState(Qt::Checked);
    }
  }

  std::string chai;
  std::string leaf;
  std::string namkeen;
  CategoriesScreen* screen = nullptr;
};

TEST_F(CategoriesScreenTest, RenameThenMoveProductsIn) {
  EXPECT_EQ(countOf("Zz Tea"), "2 products");
  QDialog* dialog = press(rowOf("Zz Tea") + "-rename", "category-name-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(part<QLineEdit>(dialog, "category-name")->text(), "Zz Tea");
  typeName(dialog, "  Zz Chai ");
  closeWith(dialog, "category-name-save");
  EXPECT_EQ(categoryOf(chai), "Zz Chai");
  EXPECT_EQ(categoryOf(leaf), "Zz Chai");
  EXPECT_EQ(rowOf("Zz Tea"), "");
  EXPECT_EQ(countOf("Zz Chai"), "2 products");

  dialog = press(rowOf("Zz Chai") + "-move", "move-products-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Move products here: Zz Chai");
  // Only products of other categories are offered.
  auto* list = part<QListWidget>(dialog, "move-products-list");
  EXPECT_TRUE(list->findItems("Kadak Chai\nZz Chai", Qt::MatchExactly).isEmpty());
  EXPECT_EQ(list->findItems("Namkeen\nZz Snacks", Qt::MatchExactly).size(), 1);
  tickInMove(dialog, "Namkeen");
  closeWith(dialog, "move-products-save");
  EXPECT_EQ(categoryOf(namkeen), "Zz Chai");
  EXPECT_EQ(countOf("Zz Chai"), "3 products");
  EXPECT_EQ(rowOf("Zz Snacks"), "");
}

TEST_F(CategoriesScreenTest, RenamesThatChangeNothingAndAnEmptiedCategory) {
  const QString before = countOf("No category");
  // Blanks around the same name: no change; another letter case: a change.
  QDialog* dialog = press(rowOf("Zz Tea") + "-rename", "category-name-dialog");
  typeName(dialog, " Zz Tea ");
  closeWith(dialog, "category-name-save");
  EXPECT_EQ(countOf("Zz Tea"), "2 products");
  dialog = press(rowOf("Zz Tea") + "-rename", "category-name-dialog");
  typeName(dialog, "zz tea");
  closeWith(dialog, "category-name-save");
  EXPECT_EQ(categoryOf(chai), "zz tea");
  // Emptied: its products count under "No category".
  dialog = press(rowOf("zz tea") + "-rename", "category-name-dialog");
  typeName(dialog, "");
  closeWith(dialog, "category-name-save");
  EXPECT_EQ(categoryOf(chai), std::nullopt);
  EXPECT_EQ(rowOf("zz tea"), "");
  EXPECT_NE(countOf("No category"), before);
}

TEST_F(CategoriesScreenTest, ANewCategoryExistsOnlyOnceProductsMoveIntoIt) {
  QDialog* dialog = press("categories-new", "category-name-dialog");
  ASSERT_NE(dialog, nullptr);
  typeName(dialog, "Zz Dry fruits");
  closeWith(dialog, "category-name-save");
  runUntil([] { return shown<QDialog>("move-products-dialog") != nullptr; });
  dialog = shown<QDialog>("move-products-dialog");
  ASSERT_NE(dialog, nullptr);
  closeWith(dialog, "move-products-save");  // nothing ticked: no trace
  EXPECT_EQ(rowOf("Zz Dry fruits"), "");

  dialog = press("categories-new", "category-name-dialog");
  typeName(dialog, "Zz Dry fruits");
  closeWith(dialog, "category-name-save");
  runUntil([] { return shown<QDialog>("move-products-dialog") != nullptr; });
  dialog = shown<QDialog>("move-products-dialog");
  ASSERT_NE(dialog, nullptr);
  tickInMove(dialog, "Leaf Tea");
  closeWith(dialog, "move-products-save");
  EXPECT_EQ(countOf("Zz Dry fruits"), "1 product");
  EXPECT_EQ(countOf("Zz Tea"), "1 product");
}

// Products added underneath change the counts and the rows in place: the
// list stays the same widget with the focus, the keys stay on the button they
// were on, and Space presses it for the same category.
TEST_F(CategoriesScreenTest, TheKeysStayOnTheirButtonWhileTheRowsChangeUnderneath) {
  ui::LookList* kept = list();
  const QString tea = rowOf("Zz Tea");
  kept->setFocus();
  ASSERT_TRUE(kept->setKeyPart(tea + "-rename"));
  added("Masala Chai", "Zz Tea");
  added("Cashews", "Zzz Nuts");
  runUntil([this] { return countOf("Zzz Nuts") == "1 product"; });
  EXPECT_EQ(list(), kept);
  EXPECT_EQ(page.focusWidget(), kept);
  EXPECT_EQ(kept->keyPart(), tea + "-rename");
  EXPECT_EQ(countOf("Zz Tea"), "3 products");
  QTest::keyClick(kept, Qt::Key_Space);
  runUntil([] { return shown<QDialog>("category-name-dialog") != nullptr; });
  QDialog* dialog = shown<QDialog>("category-name-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(part<QLineEdit>(dialog, "category-name")->text(), "Zz Tea");
  closeWith(dialog, "category-name-cancel");
}

// A user who may only view items is offered the buttons (the page follows
// the visible rights) but the repository refuses, and the page says so.
TEST_F(CategoriesScreenTest, ARefusedRenameIsShownAndChangesNothing) {
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = {"billing", "items"};
  });
  settle();
  QDialog* dialog = press(rowOf("Zz Tea") + "-rename", "category-name-dialog");
  ASSERT_NE(dialog, nullptr);
  typeName(dialog, "Zz Chai");
  closeWith(dialog, "category-name-save");
  runUntil([this] { return screen->findChild<ui::MessageBar*>() != nullptr; });
  EXPECT_NE(screen->findChild<ui::MessageBar*>(), nullptr);
  EXPECT_EQ(categoryOf(chai), "Zz Tea");
}

}  // namespace
}  // namespace tamvio::features::items
