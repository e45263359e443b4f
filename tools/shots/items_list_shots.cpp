/*
 * Puts the items list and the categories page over the sample shop and brings each into the state
 * to be pictured. Products are changed through the repository before a page is made, while ticking
 * and searching are done on the finished page through its own widgets, found by object name. Each
 * function returns the page that holds the screen.
 */
#include "items_list_shots.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "features/items/categories_screen.h"
#include "features/items/items_list_screen.h"
#include "shot_business.h"

namespace tamvio::shots {

namespace {

// A few of the sample products in two categories, so that the chips and rows show.
void sortedIntoCategories(ShotBusiness& page) {
  // The rows are read once, before either move, so the split cannot shift while products change
  // category.
  const auto rows = app::runOnce(page.graph().queries().items().itemList());
  std::vector<std::string> grocery;
  std::vector<std::string> care;
  // Rows 1, 4, 7 and so on go to personal care, the others to grocery: seven products split into
  // two and five.
  for (std::size_t n = 0; n < rows.size(); ++n) (n % 3 == 1 ? care : grocery).push_back(rows[n].item.id);
  page.graph().repository()->items().moveToCategory(grocery, "Grocery");
  page.graph().repository()->items().moveToCategory(care, "Personal care");
  // Lets events queued by the two moves run before a screen is built.
  QApplication::processEvents();
}

}  // namespace

QWidget* itemsListShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  sortedIntoCategories(*page);
  page->column()->addWidget(new features::items::ItemsScreen(page->context()));
  return page;
}

// Two products ticked for deleting.
QWidget* itemsDeletingShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::items::ItemsScreen(page->context());
  page->column()->addWidget(screen);
  auto* menu = screen->findChild<QToolButton*>("items-menu")->menu();
  // The menu is never popped up here, so the signal is sent by hand, and the entry is looked up
  // after whatever the menu does on it. Without the entry, no delete is triggered.
  emit menu->aboutToShow();
  if (auto* entry = menu->findChild<QAction*>("items-menu-delete")) entry->trigger();
  auto* list = screen->findChild<QListView*>("items-list");
  for (int row : {0, 2}) {
    // Setting the current index does not send activated, so that follows by hand for rows 0 and 2,
    // leaving row 1 between them untouched.
    list->setCurrentIndex(list->model()->index(row, 0));
    emit list->activated(list->currentIndex());
  }
  return page;
}

QWidget* itemsEmptyShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = new features::items::ItemsScreen(page->context());
  page->column()->addWidget(screen);
  // The shop still has its products; the list is emptied by a search text meant to match none of
  // them.
  screen->findChild<QLineEdit*>("items-search")->setText("zzzz");
  return page;
}

QWidget* categoriesShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  sortedIntoCategories(*page);
  page->column()->addWidget(new features::items::CategoriesScreen(page->context()));
  return page;
}

}  // namespace tamvio::shots
