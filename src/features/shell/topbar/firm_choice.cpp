/*
 * Reads and sets the firm worked in, which lives in two cells of the provider graph: an all-firms
 * flag and the counter firm. The flag is asked first, so the counter firm can stay set while all
 * firms are shown.
 */
#include "features/shell/topbar/firm_choice.h"

#include <algorithm>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"

namespace tamvio::features::topbar {

bool firmChoiceShown(app::ProviderGraph& graph) {
  if (graph.myFirmIds().size() < 2) return false;
  try {
    const auto& business = graph.views().business()->value().value();
    // Both levels are tested before multiFirm is read; if either is empty, the choice is hidden.
    return business && *business && (*business)->multiFirm;
  } catch (const app::NoBusinessOpen&) {
    return false;
  }
}

std::string firmView(app::ProviderGraph& graph) {
  try {
    if (graph.firmViewAll().value()) return {};
  } catch (const app::NoBusinessOpen&) {
    return {};
  }
  return graph.currentFirmId().value_or(std::string());
}

void chooseFirmView(app::ProviderGraph& graph, const std::string& value) {
  if (value.empty()) {
    graph.firmViewAll().set(true);
    return;
  }
  // The firm is set before the flag goes off, so a reader between the two steps still gets all
  // firms rather than the former counter firm.
  graph.counterFirm().set(value);
  graph.firmViewAll().set(false);
}

std::vector<std::pair<std::string, std::string>> myFirms(app::ProviderGraph& graph) {
  std::vector<std::pair<std::string, std::string>> firms;
  const auto ids = graph.myFirmIds();
  if (ids.empty()) return firms;
  const auto& all = graph.views().allFirms()->value().value();
  for (const auto& id : ids) {
    // The id stands in for the name while the list of firms has no value or lacks this firm.
    std::string name = id;
    if (all) {
      const auto found = std::find_if(all->begin(), all->end(), [&](const auto& firm) { return firm.id == id; });
      if (found != all->end()) name = found->name;
    }
    firms.emplace_back(id, std::move(name));
  }
  return firms;
}

}  // namespace tamvio::features::topbar
