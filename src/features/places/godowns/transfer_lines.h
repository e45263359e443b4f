#pragma once
// The three texts each line of a transfer shows, in its view and on its slip:
// the item's name, the detail (batch number and serial numbers, " · "
// between) and the quantity with the item's unit. An item or batch that is
// gone leaves its text empty.
#include <string>
#include <vector>

#include "data/repositories/item_stock.h"

namespace tamvio::features::godowns {

struct TransferLineText {
  std::string item;
  std::string detail;
  std::string quantity;

  friend bool operator==(const TransferLineText&, const TransferLineText&) = default;
};

std::vector<TransferLineText> lineTexts(const std::vector<data::repositories::TransferLineRow>& lines);

}  // namespace tamvio::features::godowns
