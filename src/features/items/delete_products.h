#pragma once
// Deleting products, for every screen that offers it: whether the action is
// offered at all, and the confirmed deletion of a list of products, one
// repository call per product, each awaited before the next.
#include <QCoro/QCoroTask>

#include <vector>

#include "data/local/tables/items_table.h"

class QWidget;

namespace tamvio::app {
class ProviderGraph;
struct PageContext;
}  // namespace tamvio::app

namespace tamvio::features::items {

// This device may write, the user's own rights (not the view-only ones)
// hold "items" and the grid of the current firm allows "delete" on "items".
bool canDeleteProducts(const app::ProviderGraph& graph);

// Asks, then moves the products to the recycle bin in list order (a parent
// takes its live variants along). True when every one was deleted; false for
// an empty list, an answer other than "Delete", or a failure, which is shown
// (the products deleted before it stay deleted).
QCoro::Task<bool> deleteProducts(QWidget* screen, app::PageContext& context, std::vector<data::local::Item> products);

}  // namespace tamvio::features::items
