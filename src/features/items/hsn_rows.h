#pragma once
// What the HSN suggestions and the HSN search show for the codes found, as
// plain values: the widgets are made once and only set to these.
#include <optional>
#include <string>
#include <vector>

#include "domain/hsn/hsn_code.h"

namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

// One code offered: the code as listed (digits), what it reads, and where it
// comes from in a line and as an icon's glyph.
struct HsnOffer {
  std::string code{};
  std::string text{};
  std::string tip{};  // the chips' tool tip
  std::string source{};
  std::string glyph{};

  friend bool operator==(const HsnOffer&, const HsnOffer&) = default;
};

// The chips under the code field: none hides the whole row.
struct HsnChipsState {
  std::string heading{};
  std::vector<HsnOffer> chips{};
};
HsnChipsState hsnChipsState(const l10n::ItemsTexts& texts, const std::vector<domain::hsn::HsnMatch>& matches);

// The search's list: the spinner while the code list loads (or failed),
// "none found", or the rows.
struct HsnSearchState {
  bool loading = false;
  std::string none{};  // shown when not loading and no row
  std::vector<HsnOffer> rows{};
};
// Without matches: the list is not there yet.
HsnSearchState hsnSearchState(const l10n::ItemsTexts& texts,
                              const std::optional<std::vector<domain::hsn::HsnMatch>>& matches);

}  // namespace tamvio::features::items
