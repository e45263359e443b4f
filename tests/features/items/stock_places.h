#pragma once
// The godowns of the sample shop that stock typed by hand may go to: a back
// room and a van in use, an old shed out of use, and the cases of the switch
// and this computer's counter godown that decide what is offered and where
// the chooser starts.
#include <optional>
#include <string>
#include <vector>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/stock_movements_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/place_commands.h"
#include "../business_rig.h"

namespace tamvio::features::items::stockplaces {

struct StockPlaces {
  std::string back;
  std::string van;
  std::string shed;

  // Makes the three godowns of the current firm: godowns need several firms
  // on, and the switch is on while they are made.
  static StockPlaces make(app::ProviderGraph& graph) {
    graph.repository()->places().setMultiFirm(true);
    auto books = graph.repository();  // held: the switch made it anew
    books->places().setMultiGodown(true);
    const std::string firm = graph.currentFirmId().value();
    StockPlaces made;
    made.back = books->places().saveGodown({{"name", "Back room"}, {"kind", "godown"}, {"firm_id", firm}}, std::nullopt);
    made.van = books->places().saveGodown({{"name", "Delivery van"}, {"kind", "van"}, {"firm_id", firm}}, std::nullopt);
    made.shed = books->places().saveGodown({{"name", "Old shed"}, {"kind", "godown"}, {"firm_id", firm}}, std::nullopt);
    books->places().saveGodown({{"is_active", false}}, made.shed);
    return made;
  }
};

enum class Counter { none, back, shed };

struct PlaceCase {
  const char* what;
  bool several;      // the several-godowns switch
  Counter counter;   // this computer's counter godown
  std::vector<std::string> offered;  // the chooser's entries; empty: no chooser
  std::string shown;                 // the entry it starts on
  Counter recorded;                  // where Save puts the stock (none: the main godown)
};

inline const std::vector<PlaceCase>& placeCases() {
  static const std::vector<PlaceCase> cases{
      {"one stock: no choice, the main godown whatever is remembered", false, Counter::back, {}, "", Counter::none},
      {"several godowns: starts on the counter godown", true, Counter::back,
       {"Main Godown", "Back room", "Delivery van"}, "Back room", Counter::back},
      {"a counter godown out of use counts as the main godown", true, Counter::shed,
       {"Main Godown", "Back room", "Delivery van"}, "Main Godown", Counter::none},
      {"nothing remembered: the main godown", true, Counter::none, {"Main Godown", "Back room", "Delivery van"},
       "Main Godown", Counter::none},
  };
  return cases;
}

inline std::optional<std::string> idOf(const StockPlaces& places, Counter place) {
  if (place == Counter::back) return places.back;
  if (place == Counter::shed) return places.shed;
  return std::nullopt;
}

// Sets the switch and the counter godown of the case and waits until the
// offered list says so, as the bill page sees it.
inline void arrange(app::ProviderGraph& graph, const StockPlaces& places, const PlaceCase& c) {
  graph.repository()->places().setMultiGodown(c.several);
  graph.counterGodown().set(idOf(places, c.counter));
  const auto held = graph.views().godowns();
  const std::size_t godowns = c.offered.empty() ? 0 : c.offered.size() - 1;
  features::testing::BusinessRig::runUntil([&] {
    return held->value().hasValue() && app::offeredGodowns(graph).size() == godowns;
  });
}

// The godowns of the item's stock movements, in the order recorded.
inline std::vector<std::optional<std::string>> movedInto(app::ProviderGraph& graph, const std::string& itemId) {
  std::vector<std::optional<std::string>> godowns;
  for (const auto& row : data::sql::selectRows<data::local::StockMovement>(
           graph.database()->connection(), "WHERE item_id = ? ORDER BY rowid", {itemId}))
    godowns.push_back(row.godownId);
  return godowns;
}

}  // namespace tamvio::features::items::stockplaces
