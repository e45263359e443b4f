/*
 * Turns HSN matches into the plain text and glyph names that the chips and the search list show.
 * Both functions keep the order of the matches and take their wording from hsnListedText(),
 * hsnChipText() and hsnSourceLine(), so a code reads alike in both places apart from the chip's
 * shorter cut.
 */
#include "features/items/hsn_rows.h"

#include "features/items/hsn_suggestions.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {
namespace {

// Tests in the same order as hsnSourceLine(), so icon and source line agree: a match that is both
// fromShop and usual counts as the shop's.
const char* sourceGlyph(const domain::hsn::HsnMatch& match) {
  if (match.fromShop) return "inventory_2";
  if (match.usual) return "lightbulb";
  return "menu_book";
}

}  // namespace

HsnChipsState hsnChipsState(const l10n::ItemsTexts& texts, const std::vector<domain::hsn::HsnMatch>& matches) {
  HsnChipsState state{.heading = texts.hsnSuggested()};
  for (const auto& match : matches) {
    const std::string source = hsnSourceLine(texts, match);
    state.chips.push_back({.code = match.code.code,
                           .text = match.code.spaced() + " · " + hsnChipText(match.code),
                           .tip = hsnListedText(match.code) + "\n" + source,
                           .source = source,
                           .glyph = sourceGlyph(match)});
  }
  return state;
}

HsnSearchState hsnSearchState(const l10n::ItemsTexts& texts,
                              const std::optional<std::vector<domain::hsn::HsnMatch>>& matches) {
  if (!matches) return {.loading = true};
  HsnSearchState state{.none = texts.hsnNone()};
  for (const auto& match : *matches) {
    state.rows.push_back({.code = match.code.code,
                          .text = match.code.spaced() + " · " + hsnListedText(match.code),
                          .source = hsnSourceLine(texts, match)});
  }
  return state;
}

}  // namespace tamvio::features::items
