#pragma once
// What the units screen shows, worked out without any widget: one column of
// lines (the headings, the shop's units, the conversions' hint and rules, and
// the standard units), each with the name its widgets go by, and whether the
// add and remove buttons show.
#include <optional>
#include <string>
#include <vector>

#include "domain/products/product_settings.h"

namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

struct UnitsLine {
  enum class Kind { heading, hint, shopUnit, conversion, standardUnit };
  Kind kind = Kind::heading;
  std::string name{};    // the line's object name; its parts add "-title", "-end", "-remove"
  std::string title{};
  std::string end{};     // empty: none
  std::string button{};  // a heading's add button: its object name, none when empty
  std::string action{};  // and its text
  std::optional<domain::products::UnitConversionRule> rule{};  // a conversion's rule

  friend bool operator==(const UnitsLine&, const UnitsLine&) = default;
};

struct UnitsState {
  std::string title{};
  std::string removeTip{};
  bool mayEdit = false;  // the add and remove buttons show
  // In order; the shop's units by short name, the rules by place from 0, the
  // standard units by code.
  std::vector<UnitsLine> lines{};
};

UnitsState unitsState(const l10n::ItemsTexts& texts, const domain::products::ProductSettings& settings, bool mayEdit);

}  // namespace tamvio::features::items
