/*
 * Fills a combo box with the main godown and the godowns offered to the current firm, and refills
 * it when the godown list, the counter godown, the firm or the language changes. A refill rebuilds
 * the entries from nothing and restores the selection from value_, which tracks the counter godown
 * until a user's choice or setPlace sets picked_. An entry's data is the godown id; the main
 * godown's is empty, which place() turns into no value.
 */
#include "features/items/stock_place_choice.h"

#include <QtCore/QEvent>

#include <algorithm>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "app/root/page_context.h"
#include "features/items/adjust_stock_model.h"
#include "l10n/areas/items.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

StockPlaceChoice::StockPlaceChoice(app::PageContext& context, const QString& objectName, QWidget* parent)
    : QComboBox(parent), context_(context) {
  setObjectName(objectName);
  try {
    auto& graph = context_.graph;
    const auto again = [this] { refill(); };
    godowns_ = graph.views().godowns();
    listenings_.push_back(godowns_->changed.listen(again));
    listenings_.push_back(graph.counterGodown().changed().listen(again));
    listenings_.push_back(graph.firmsChanged.listen(again));
  } catch (const app::NoBusinessOpen&) {
    // Nothing to follow: only the main godown is offered.
  }
  // activated comes only from the user's own choice, not from setCurrentIndex, so a refill cannot
  // set picked_ by itself.
  connect(this, &QComboBox::activated, this, [this](int index) {
    const QString id = itemData(index).toString();
    value_ = id.isEmpty() ? std::nullopt : std::optional(id.toStdString());
    picked_ = true;
  });
  refill();
}

// Reads the entry shown, not value_: the two differ when a picked godown is no longer offered, and
// value_ stays so a later refill can select it again.
std::optional<std::string> StockPlaceChoice::place() const {
  const QString id = currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
  return id.isEmpty() ? std::nullopt : std::optional(id.toStdString());
}

void StockPlaceChoice::setPlace(const std::optional<std::string>& place) {
  value_ = place;
  picked_ = true;
  refill();
}

void StockPlaceChoice::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) refill();
}

void StockPlaceChoice::refill() {
  std::vector<data::local::Godown> godowns;
  try {
    auto& graph = context_.graph;
    godowns = adjustGodowns(app::offeredGodowns(graph), graph.currentFirmId(), graph.grid());
    if (!picked_) value_ = app::counterGodown(graph);
  } catch (const app::NoBusinessOpen&) {
    // No business: the main godown alone.
  }
  // Without the blocker, clear() and the first addItem would report index changes while the list
  // is half built.
  const QSignalBlocker quiet(this);
  clear();
  addItem(ui::qtext(l10n::ItemsTexts::of(context_.texts()).godownShop()), QString());
  for (const data::local::Godown& godown : godowns) {
    addItem(ui::qtext(godown.name), ui::qtext(godown.id));
    setItemData(count() - 1, ui::qtext(godown.name), Qt::ToolTipRole);
  }
  // A place no longer offered (switched off, another firm's) falls back to the main godown.
  setCurrentIndex(value_ ? std::max(findData(ui::qtext(*value_)), 0) : 0);
  // Runs after the selection is restored, so place() and offersGodowns() already give the new
  // answers.
  if (onRefilled_) onRefilled_();
}

}  // namespace tamvio::features::items
