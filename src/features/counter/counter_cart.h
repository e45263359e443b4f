#pragma once
// The counter reads a quantity typed in front of an item name as the bill
// page does ("3*sugar" is three of sugar): one rule for both.
#include "features/billpage/product_entry.h"

namespace tamvio::features {

using billpage::parseQuantity;
using billpage::QuantityAndName;

}  // namespace tamvio::features
