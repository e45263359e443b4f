/*
 * Works out names, chooser entries and page cards from plain lists, without touching a widget or
 * stored state. The screens pass in the current rows and show what comes back, so equal input
 * gives equal output. An absent id stands for the main godown throughout, and lists keep the order
 * they were given in.
 */
#include "features/places/godowns/place_rules.h"

#include <algorithm>

#include "core/text.h"
#include "l10n/areas/places_godowns.h"

namespace tamvio::features::godowns {

namespace local = data::local;

std::string godownName(const l10n::PlacesGodownsTexts& texts, const std::vector<local::Godown>& godowns,
                       const std::optional<std::string>& id) {
  if (!id) return texts.godownShop();
  const auto found = std::find_if(godowns.begin(), godowns.end(), [&](const local::Godown& g) { return g.id == *id; });
  return found == godowns.end() ? std::string() : found->name;
}

// Say A and B belong to firm 1 and C to firm 2. With C as the value, A as `exclude` and A as
// `sameFirmAs`, only A and B are kept, C is not shown as chosen, and B is the one godown entry.
GodownChoices godownChoices(const std::vector<local::Godown>& offered, const std::optional<std::string>& value,
                            const std::optional<std::string>& exclude, const std::optional<std::string>& sameFirmAs) {
  std::vector<local::Godown> kept;
  if (sameFirmAs) {
    const auto anchor =
        std::find_if(offered.begin(), offered.end(), [&](const local::Godown& g) { return g.id == *sameFirmAs; });
    const std::optional<std::string> firm = anchor == offered.end() ? std::nullopt : anchor->firmId;
    // Compares optionals, so an anchor without a firm matches the godowns that have none either.
    std::copy_if(offered.begin(), offered.end(), std::back_inserter(kept),
                 [&](const local::Godown& g) { return g.firmId == firm; });
  } else {
    kept = offered;
  }
  GodownChoices choices;
  if (value && std::any_of(kept.begin(), kept.end(), [&](const local::Godown& g) { return g.id == *value; })) {
    choices.shown = value;
  }
  choices.mainGodown = !(exclude && exclude->empty());
  for (local::Godown& godown : kept) {
    // Moves the rows out of `kept`, so this must stay after the search for the shown value above.
    if (!exclude || godown.id != *exclude) choices.godowns.push_back(std::move(godown));
  }
  return choices;
}

std::vector<PlaceEntry> firmPlaces(const std::vector<local::Firm>& myFirms, const std::string& firstFirmId) {
  std::vector<PlaceEntry> entries;
  if (myFirms.size() < 2) return entries;
  for (const local::Firm& firm : myFirms) {
    // With firms "a" and "b" and "a" given as the first, the keys are "firm1:a" and "firm:b".
    entries.push_back({(firm.id == firstFirmId ? "firm1:" : "firm:") + firm.id, firm.name});
  }
  return entries;
}

GodownsPage godownsPage(const l10n::PlacesGodownsTexts& texts, const std::vector<local::Firm>& firms,
                        const std::vector<local::Godown>& godowns,
                        const std::function<bool(const std::string&)>& mayFirm, bool mayChange) {
  GodownsPage page;
  // Counts all the firms, not only those the user may see. With two firms and one allowed, the
  // page still shows that firm's own card with its name.
  const bool perFirm = firms.size() >= 2;
  if (perFirm) {
    for (const local::Firm& firm : firms) {
      if (!mayFirm(firm.id)) continue;
      page.cards.push_back({.name = "godown-main-" + firm.id,
                            .glyph = "storefront",
                            .title = texts.godownShop(),
                            .under = firm.name,
                            .tag = texts.godownMainTag()});
    }
  } else {
    page.cards.push_back({.name = "godown-main",
                          .glyph = "storefront",
                          .title = texts.godownShop(),
                          .under = texts.godownShopHint(),
                          .tag = texts.godownMainTag()});
  }
  for (const local::Godown& godown : godowns) {
    std::vector<std::string> under;
    // A firm id that matches no listed firm adds nothing to the line.
    if (perFirm && godown.firmId) {
      for (const local::Firm& firm : firms) {
        if (firm.id == *godown.firmId) under.push_back(firm.name);
      }
    }
    if (!godown.isActive) under.push_back(texts.godownOff());
    page.cards.push_back({.name = "godown-" + godown.id,
                          .glyph = godown.kind == "van" ? "local_shipping" : "warehouse",
                          .title = godown.name,
                          .under = core::join(under, " \u00b7 "),
                          .godownId = godown.id,
                          .tappable = mayChange});
  }
  // Looks at the godowns, not the cards: the main godown's card can be there while the page counts
  // as empty.
  page.empty = godowns.empty();
  page.addFirst = page.empty && mayChange;
  page.showAdd = mayChange;
  page.showCounter = !godowns.empty();
  return page;
}

}  // namespace tamvio::features::godowns
