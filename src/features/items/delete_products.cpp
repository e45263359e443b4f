/*
 * Runs the deletion of products from the question to the closing message. deleteProducts() asks
 * through confirmProductsDelete(), then hands the products to the repository one by one and stops
 * at the first exception, with nothing rolled back here. The screen may be gone by the time the
 * user answers, so it is held through a QPointer and tested again after the wait.
 * canDeleteProducts() is a separate test that deleteProducts() does not repeat, so a caller has to
 * make it first.
 */
#include "features/items/delete_products.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <set>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "l10n/areas/items.h"
#include "ui/message_bar.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::items {

namespace {

QCoro::Task<bool> confirmProductsDelete(QWidget* screen, const l10n::ItemsTexts& texts,
                                        const std::vector<data::local::Item>& products) {
  // Reads front(), so the list must not be empty; deleteProducts() returns before this call for an
  // empty one.
  const std::string title = products.size() == 1 ? texts.deleteProductTitle(products.front().name)
                                                 : texts.deleteProductsTitle(static_cast<int>(products.size()));
  ui::Question question{.key = "delete-products-dialog",
                        .title = ui::qtext(title),
                        .no = ui::qtext(texts.filesCancel()),
                        .yes = ui::qtext(texts.delete_()),
                        .lines = {{.text = ui::qtext(texts.deleteProductsHint()), .name = "delete-products-hint"}},
                        .noName = "delete-products-cancel",
                        .yesName = "delete-products-confirm",
                        .yesTone = "error",
                        .noFocused = true};
  // A parent goes with its variants: said before the user answers.
  if (std::any_of(products.begin(), products.end(), [](const data::local::Item& item) { return item.option1; }))
    question.lines.push_back({.text = ui::qtext(texts.deleteWithVariants()), .name = "delete-products-variants"});
  auto asking = ui::ask(screen, std::move(question));
  co_return co_await std::move(asking);
}

}  // namespace

bool canDeleteProducts(const app::ProviderGraph& graph) {
  const auto business = graph.activeBusiness();
  const auto& rights = graph.editRights();
  // business is tested first because canWrite is read through it; the grid is asked last, once
  // write access and the right both hold.
  return business && business->canWrite && std::find(rights.begin(), rights.end(), "items") != rights.end() &&
         graph.grid().can("items", "delete");
}

QCoro::Task<bool> deleteProducts(QWidget* screen, app::PageContext& context, std::vector<data::local::Item> products) {
  if (products.empty()) co_return false;
  QPointer<QWidget> shown(screen);
  const bool yes = co_await confirmProductsDelete(screen, context.texts(), products);
  // A "yes" that comes back after the screen was destroyed deletes nothing.
  if (!yes || !shown) co_return false;
  const auto repository = context.graph.repository();
  // A variant listed after its parent went with it already.
  std::set<std::string> parents;
  try {
    for (const data::local::Item& item : products) {
      // With parent A and then its variant A1 in the list, deleteItem() runs once, for A. With A1
      // listed first it runs for both, as A is not in parents yet.
      if (item.parentItemId && parents.contains(*item.parentItemId)) continue;
      repository->items().deleteItem(item.id);
      if (item.option1) parents.insert(item.id);
    }
  } catch (...) {
    if (shown) ui::showError(shown, context.texts(), std::current_exception());
    co_return false;
  }
  if (shown)
    ui::showMessage(
        shown, context.texts(),
        ui::qtext(l10n::ItemsTexts::of(context.texts()).productsDeleted(static_cast<int>(products.size()))));
  co_return true;
}

}  // namespace tamvio::features::items
