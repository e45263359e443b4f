#pragma once
// The rules of a stock adjustment, without Qt: the units its quantity is
// typed in, reading that quantity (refusals keep the dialog open), when serial
// numbers are asked for and how many, the places offered and what goes to
// the books.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/godowns_table.h"
#include "data/local/tables/items_table.h"
#include "domain/rights/user_grid.h"
#include "domain/units/count_levels.h"

namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

// The item's count levels with the shop's conversions and units; without an
// item, the one level of the given unit.
std::vector<domain::units::CountLevel> adjustLevels(const std::optional<data::local::Item>& item,
                                                    const std::string& unit,
                                                    const domain::products::ProductSettings& settings);

// The typed quantity in thousandths of the stock unit (above 0), or the
// message that keeps the dialog open: empty, zero, malformed or too large
// for its unit. One text per level; a single level is the plain field.
struct AdjustQty {
  std::optional<std::int64_t> milli;
  std::optional<std::string> error;
};
AdjustQty readAdjustQty(const l10n::ItemsTexts& texts, const std::vector<domain::units::CountLevel>& levels,
                        const std::vector<std::string>& typed);

// How many serial numbers the change needs: only for an item that keeps
// them and a whole number of pieces; none otherwise.
std::optional<std::int64_t> adjustSerialPieces(const std::optional<data::local::Item>& item, std::int64_t milli);

// The mismatch message when numbers were given but not one per piece; an
// empty list means no numbers.
std::optional<std::string> adjustSerialsRefusal(const l10n::ItemsTexts& texts, const std::string& itemName,
                                                std::int64_t pieces, const std::vector<std::string>& numbers);

// The godowns a change may go to: active ones without a firm (they count for
// the current one) or of the current firm (any firm when none is current)
// that the grid lets the user into, in the given order.
std::vector<data::local::Godown> adjustGodowns(const std::vector<data::local::Godown>& godowns,
                                               const std::optional<std::string>& currentFirm,
                                               const domain::rights::UserGrid& grid);

// One recorded change, as the books take it.
struct AdjustRecord {
  std::int64_t deltaMilli = 0;  // negative for removed
  std::string note;             // trimmed; empty leaves it out
  std::optional<std::string> godownId;
  std::optional<std::string> batchId;
  std::vector<std::string> serials;
};
AdjustRecord adjustRecord(bool added, std::int64_t milli, std::string_view note,
                          const std::optional<std::string>& godownId, const std::optional<std::string>& batchId,
                          std::vector<std::string> serials);

}  // namespace tamvio::features::items
