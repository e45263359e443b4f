#pragma once
// How places are named and offered, worked out without any widget: the name
// of a place, the entries of a godown chooser and the firm entries of a place
// chooser. Place keys as the read side knows them: none (or "" in a filter)
// is the main godown, a godown id that godown, "firm:" + id that firm and
// "firm1:" + id the business's first firm with every row without a firm.
#include <optional>
#include <string>
#include <vector>

#include "data/local/tables/firms_table.h"
#include "data/local/tables/godowns_table.h"

namespace tamvio::l10n {
class PlacesGodownsTexts;
}

namespace tamvio::features::godowns {

// None: "Main Godown"; else the name of the listed godown with that id, empty
// when none is listed (the empty text names no godown here).
std::string godownName(const l10n::PlacesGodownsTexts& texts, const std::vector<data::local::Godown>& godowns,
                       const std::optional<std::string>& id);

// What a godown chooser offers and shows.
struct GodownChoices {
  bool mainGodown = true;                        // the first entry, "Main Godown" (value none)
  std::vector<data::local::Godown> godowns{};    // the godown entries, in the list's order
  std::optional<std::string> shown{};            // the godown shown as chosen; none: "Main Godown" (or nothing)

  friend bool operator==(const GodownChoices&, const GodownChoices&) = default;
};

// Over the offered godowns:
//  1. `sameFirmAs` given: keep only the godowns of the firm of the first listed
//     godown with that id (none when it is not listed, so then the godowns
//     without a firm);
//  2. shown: `value` when a kept godown has it, else none;
//  3. entries: "Main Godown" unless `exclude` is the empty text, then every
//     kept godown whose id is not `exclude`.
GodownChoices godownChoices(const std::vector<data::local::Godown>& offered, const std::optional<std::string>& value,
                            const std::optional<std::string>& exclude, const std::optional<std::string>& sameFirmAs);

struct PlaceEntry {
  std::string value;  // a place key
  std::string label;

  friend bool operator==(const PlaceEntry&, const PlaceEntry&) = default;
};

// One entry per firm, in the given order ("firm1:" for the first firm, whose
// id is given, "firm:" for the others); none for fewer than two firms.
std::vector<PlaceEntry> firmPlaces(const std::vector<data::local::Firm>& myFirms, const std::string& firstFirmId);

}  // namespace tamvio::features::godowns
