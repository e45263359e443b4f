/*
 * Holds the decisions of a stock adjustment as plain functions without state. Quantities are whole
 * thousandths of the stock unit throughout. readAdjustQty turns typed text into such an amount,
 * adjustSerialPieces derives the number of pieces from it, and adjustRecord gives it its sign.
 */
#include "features/items/adjust_stock_model.h"

#include "core/quantity.h"
#include "core/text.h"
#include "data/repositories/product_line.h"
#include "domain/units/unit_conversion.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {

std::vector<domain::units::CountLevel> adjustLevels(const std::optional<data::local::Item>& item,
                                                    const std::string& unit,
                                                    const domain::products::ProductSettings& settings) {
  // 1000 thousandths make one unit, so this level counts the given unit itself.
  if (!item) return {{unit, 1000}};
  return data::repositories::ProductLine::countLevels(*item, settings.conversions(), settings.units());
}

AdjustQty readAdjustQty(const l10n::ItemsTexts& texts, const std::vector<domain::units::CountLevel>& levels,
                        const std::vector<std::string>& typed) {
  std::optional<std::int64_t> milli;
  if (levels.size() < 2) {
    // No text at all ends in the same refusal as an unreadable one, through the check at the end.
    milli = typed.empty() ? std::nullopt : core::Quantity::parseMilli(core::trim(typed.front()));
  } else {
    try {
      milli = domain::units::MixedCount::stockMilli(levels, typed);
    } catch (const domain::units::UnitArgumentError&) {
      return {std::nullopt, texts.adjustQtyTooLarge()};
    }
  }
  // An empty count sums to 0: it is refused like a malformed one, never recorded as nothing.
  if (!milli || *milli <= 0) return {std::nullopt, texts.invalidQuantity()};
  return {milli, std::nullopt};
}

std::optional<std::int64_t> adjustSerialPieces(const std::optional<data::local::Item>& item, std::int64_t milli) {
  // 3000 gives 3 pieces; 2500 leaves a remainder of 500 and gives none, as half a piece has no
  // number.
  if (!item || !item->trackSerials || milli % 1000 != 0) return std::nullopt;
  return milli / 1000;
}

std::optional<std::string> adjustSerialsRefusal(const l10n::ItemsTexts& texts, const std::string& itemName,
                                                std::int64_t pieces, const std::vector<std::string>& numbers) {
  // For 3 pieces, 3 numbers or none pass, and 2 or 4 are refused.
  if (numbers.empty() || static_cast<std::int64_t>(numbers.size()) == pieces) return std::nullopt;
  return texts.serialsCountMismatch(itemName, pieces);
}

std::vector<data::local::Godown> adjustGodowns(const std::vector<data::local::Godown>& godowns,
                                               const std::optional<std::string>& currentFirm,
                                               const domain::rights::UserGrid& grid) {
  std::vector<data::local::Godown> offered;
  for (const data::local::Godown& godown : godowns) {
    if (!godown.isActive) continue;
    // A godown without a firm skips both tests. With a current firm, another firm's godown is
    // dropped; with none, only the grid decides.
    if (godown.firmId && ((currentFirm && *godown.firmId != *currentFirm) || !grid.canFirm(*godown.firmId))) continue;
    offered.push_back(godown);
  }
  return offered;
}

AdjustRecord adjustRecord(bool added, std::int64_t milli, std::string_view note,
                          const std::optional<std::string>& godownId, const std::optional<std::string>& batchId,
                          std::vector<std::string> serials) {
  // The sign is set only here, so milli must come in positive: 2500 removed becomes -2500.
  return {added ? milli : -milli, core::trim(note), godownId, batchId, std::move(serials)};
}

}  // namespace tamvio::features::items
