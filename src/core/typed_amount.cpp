/*
 * Splits the amount by whole-number division and writes the digits directly, without floating
 * point.
 */
#include "core/typed_amount.h"

namespace tamvio::core {

std::string typedHundredths(std::int64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  const std::int64_t cents = hundredths % 100;
  if (cents == 0) return text;
  text += '.';
  // Written even when zero, as in ".05".
  text += static_cast<char>('0' + cents / 10);
  if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
  return text;
}

}  // namespace tamvio::core
