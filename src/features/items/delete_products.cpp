#include "features/items/delete_products.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "features/signin/sign_in_widgets.h"
#include "l10n/areas/items.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {


QCoro::Task<bool> confirmProductsDelete(QWidget* screen, const l10n::ItemsTexts& texts,
                                        const std::vector<data::local::Item>& products) {
  const std::string title = products.size() == 1 ? texts.deleteProductTitle(products.front().name)
                                                 : texts.deleteProductsTitle(static_cast<int>(products.size()));
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "delete-products-dialog", ui::qtext(title), &column);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  auto* hint = ui::plainLabel(texts.deleteProductsHint(), {.wraps = true});
  hint->setObjectName("delete-products-hint");
  column->addWidget(hint);
  // A parent goes with its variants: said before the user answers.
  if (std::any_of(products.begin(), products.end(), [](const data::local::Item& item) { return item.option1; })) {
    auto* variants = ui::plainLabel(texts.deleteWithVariants(), {.wraps = true});
    variants->setObjectName("delete-products-variants");
    column->addWidget(variants);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = signin::makeButton(ui::qtext(texts.filesCancel()), "text", "delete-products-cancel");
  auto* confirm = signin::makeButton(ui::qtext(texts.delete_()), "filled", "delete-products-confirm");
  confirm->setProperty("tone", "error");
  auto chosen = std::make_shared<bool>(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, chosen] {
    *chosen = true;
    dialog->accept();
  });
  row->addWidget(cancel);
  row->addWidget(confirm);
  column->addLayout(row);
  cancel->setFocus();
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

}  // namespace

bool canDeleteProducts(const app::ProviderGraph& graph) {
  const auto business = graph.activeBusiness();
  const auto& rights = graph.editRights();
  return business && business->canWrite && std::find(rights.begin(), rights.end(), "items") != rights.end() &&
         graph.grid().can("items", "delete");
}

QCoro::Task<bool> deleteProducts(QWidget* screen, app::PageContext& context, std::vector<data::local::Item> products) {
  if (products.empty()) co_return false;
  QPointer<QWidget> shown(screen);
  const bool yes = co_await confirmProductsDelete(screen, context.texts(), products);
  if (!yes || !shown) co_return false;
  const auto repository = context.graph.repository();
  // A variant listed after its parent went with it already.
  std::set<std::string> parents;
  try {
    for (const data::local::Item& item : products) {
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
