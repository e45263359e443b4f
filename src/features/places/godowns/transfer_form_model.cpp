/*
 * Holds the logic of the transfer form apart from its widgets: the rows to show, the two places,
 * the lines to save and the item suggestions. Each choice of a place is stored first and then
 * settled against the offered godowns, so both places stay valid together. In both, none means the
 * main godown.
 */
#include "features/places/godowns/transfer_form_model.h"

#include "core/quantity.h"
#include "core/text.h"
#include "features/places/godowns/place_rules.h"

namespace tamvio::features::godowns {

namespace local = data::local;

std::vector<ShownLine> shownLines(const std::vector<TransferLine>& lines) {
  std::vector<ShownLine> shown;
  shown.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TransferLine& line = lines[i];
    // The row keeps its index in `lines`, so it is valid only until lines are added or removed
    // before it.
    shown.push_back({.at = i,
                     .name = line.item.name,
                     .detail = line.batchId || !line.serials.empty() ? std::optional(core::join(line.serials, ", "))
                                                                     : std::nullopt,
                     .quantity = line.quantity,
                     .quantityFixed = !line.serials.empty(),
                     .unit = line.item.unit});
  }
  return shown;
}

bool TransferForm::applyDefaults(const std::vector<local::Godown>& active,
                                 const std::optional<std::string>& counterGodown) {
  // An empty list does not use up the one chance, so a later call with godowns can still set the
  // defaults. After that the user's choices are left alone.
  if (defaultsApplied_ || active.empty()) return false;
  defaultsApplied_ = true;
  from = counterGodown;
  // With counter godown "g2" goods go from "g2" to the main godown; with none they go from the
  // main godown to the first active one.
  to = from ? std::nullopt : std::optional<std::string>(active.front().id);
  return true;
}

bool TransferForm::settlePlaces(const std::vector<local::Godown>& offered) {
  const auto before = std::make_pair(from, to);
  // "From" first: "To" keeps to the firm of the source it then shows.
  from = godownChoices(offered, from, to ? to : std::optional<std::string>(""), std::nullopt).shown;
  // If the source is A of firm 1 and the target C of firm 2, C is not among firm 1's godowns and
  // the target falls back to none. A source of none sets no firm limit.
  to = godownChoices(offered, to, from ? from : std::optional<std::string>(""), from).shown;
  return before != std::make_pair(from, to);
}

void TransferForm::chooseFrom(const std::optional<std::string>& place, const std::vector<local::Godown>& offered) {
  from = place;
  settlePlaces(offered);
}

void TransferForm::chooseTo(const std::optional<std::string>& place, const std::vector<local::Godown>& offered) {
  to = place;
  settlePlaces(offered);
}

std::vector<data::repositories::TransferLineInput> TransferForm::inputs() const {
  std::vector<data::repositories::TransferLineInput> made;
  for (const TransferLine& line : lines) {
    const auto quantity = core::Quantity::parseMilli(core::trim(line.quantity));
    // Lines whose quantity can't be read or is below 1 once parsed are left out, so the result can
    // be shorter than `lines`.
    if (!quantity || *quantity < 1) continue;
    made.push_back({line.item.id, *quantity, line.batchId, line.serials});
  }
  return made;
}

void TransferSuggestions::setItems(std::shared_ptr<const data::repositories::ItemStockList> items) {
  items_ = items ? std::move(items) : std::make_shared<const data::repositories::ItemStockList>();
  lowerNames_.clear();
  lowerNames_.reserve(items_->size());
  // Keeps one entry per item, blank for items without stock tracking, so that an index means the
  // same row in both lists.
  for (const auto& row : *items_) lowerNames_.push_back(row.item.trackStock ? core::lowerCase(row.item.name) : "");
}

std::vector<std::size_t> TransferSuggestions::find(std::string_view text, std::size_t limit) const {
  std::vector<std::size_t> found;
  const std::string wanted = core::lowerCase(core::trim(text));
  if (wanted.empty()) return found;
  // Stops at the limit and keeps the list's order. The results are indexes into the current items
  // and lose their meaning after the next setItems.
  for (std::size_t i = 0; i < items_->size() && found.size() < limit; ++i) {
    const local::Item& item = (*items_)[i].item;
    if (!item.trackStock) continue;
    if (lowerNames_[i].find(wanted) != std::string::npos || (item.barcode && *item.barcode == wanted)) {
      found.push_back(i);
    }
  }
  return found;
}

}  // namespace tamvio::features::godowns
