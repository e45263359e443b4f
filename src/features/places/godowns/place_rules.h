#pragma once
// How places are named and offered, worked out without any widget: the name
// of a place, the entries of a godown chooser and the firm entries of a place
// chooser. Place keys as the read side knows them: none (or "" in a filter)
// is the main godown, a godown id that godown, "firm:" + id that firm and
// "firm1:" + id the business's first firm with every row without a firm.
#include <functional>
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

// ---- The godowns page

// A card of the page: a main godown or a godown, as it shows.
struct PlaceCard {
  std::string name{};   // also the object name: "godown-main", "godown-main-" + firm, "godown-" + id
  std::string glyph{};  // of the icon font
  std::string title{};
  std::string under{};  // empty: no line
  std::string tag{};    // empty: none
  std::optional<std::string> godownId{};  // a godown's card: a tap opens its form, while `tappable`
  bool tappable = false;

  friend bool operator==(const PlaceCard&, const PlaceCard&) = default;
};

struct GodownsPage {
  std::vector<PlaceCard> cards;
  bool empty = false;     // no godown: the empty view
  bool addFirst = false;  // its "add the first" button
  bool showAdd = false;
  bool showCounter = false;  // the counter's godown is offered

  friend bool operator==(const GodownsPage&, const GodownsPage&) = default;
};

// The main godown (one per firm the user may see, when the business has two
// firms or more), then every godown with its firm (when per firm) and
// "Not in use"; godowns open their form for a user who may change them.
GodownsPage godownsPage(const l10n::PlacesGodownsTexts& texts, const std::vector<data::local::Firm>& firms,
                        const std::vector<data::local::Godown>& godowns,
                        const std::function<bool(const std::string&)>& mayFirm, bool mayChange);

}  // namespace tamvio::features::godowns
