/*
 * Makes one set of texts per transfer line, in the same order, so a line whose item is gone still
 * keeps its row.
 */
#include "features/places/godowns/transfer_lines.h"

#include "core/quantity.h"
#include "core/text.h"

namespace tamvio::features::godowns {

std::vector<TransferLineText> lineTexts(const std::vector<data::repositories::TransferLineRow>& lines) {
  std::vector<TransferLineText> texts;
  texts.reserve(lines.size());
  for (const auto& line : lines) {
    std::vector<std::string> detail;
    if (line.batchNumber) detail.push_back(*line.batchNumber);
    if (!line.serials.empty()) detail.push_back(core::join(line.serials, ", "));
    // A name or a unit is enough to show the quantity; with both empty the text stays empty,
    // whatever the amount.
    const bool known = !line.itemName.empty() || !line.unit.empty();
    texts.push_back({line.itemName, core::join(detail, " \u00b7 "),
                     known ? core::Quantity::format(line.line.qtyMilli) + " " + line.unit : std::string()});
  }
  return texts;
}

}  // namespace tamvio::features::godowns
