#include "features/billpage/product_entry.h"

#include <limits>

#include "core/quantity.h"
#include "core/text.h"
#include "features/billpage/bill_draft.h"

namespace tamvio::features::billpage {
namespace {

bool isEntryDigit(char c) { return c >= '0' && c <= '9'; }

// Adds one digit to a count of thousandths; false when it would overflow.
bool addEntryDigit(std::int64_t& value, char digit, std::int64_t weight) {
  const std::int64_t part = (digit - '0') * weight;
  if (value > (std::numeric_limits<std::int64_t>::max() - part) / 10) return false;
  value = value * 10 + part;
  return true;
}

}  // namespace

QuantityAndName parseQuantity(std::string_view text) {
  const QuantityAndName whole{1000, core::trim(text)};
  std::size_t at = core::skipWhiteSpace(text, 0);
  if (at == text.size() || !isEntryDigit(text[at])) return whole;
  // The integer part in units, then up to three decimals: the value in
  // thousandths is exact, so there is nothing to round.
  std::int64_t units = 0;
  while (at < text.size() && isEntryDigit(text[at])) {
    if (!addEntryDigit(units, text[at], 1)) return whole;
    ++at;
  }
  if (units > std::numeric_limits<std::int64_t>::max() / 1000) return whole;
  std::int64_t qty = units * 1000;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int decimals = 0;
    while (at < text.size() && isEntryDigit(text[at]) && decimals < 4) {
      ++decimals;
      ++at;
    }
    if (decimals == 0 || decimals > 3) return whole;
    static constexpr std::int64_t weights[] = {100, 10, 1};
    std::int64_t fraction = 0;
    for (int i = 0; i < decimals; ++i) fraction += (text[at - decimals + i] - '0') * weights[i];
    if (qty > std::numeric_limits<std::int64_t>::max() - fraction) return whole;
    qty += fraction;
  }
  at = core::skipWhiteSpace(text, at);
  if (at == text.size() || text[at] != '*') return whole;
  std::string name = core::trim(text.substr(at + 1));
  if (core::hasLineBreak(name)) return whole;
  return QuantityAndName{qty == 0 ? 1000 : qty, std::move(name)};
}

}  // namespace tamvio::features::billpage

namespace tamvio::features::billpage {
namespace {

// The name, and the quantity when the text starts with one ("3*widget").
void takeTypedName(BillRow& row, std::string_view text) {
  const QuantityAndName parsed = parseQuantity(text);
  row.typedName = parsed.name;
  // Only a prefixed text sets the quantity: a name typed alone keeps what
  // the quantity cell holds.
  if (parsed.name != core::trim(text)) {
    row.qtyMilli = parsed.qtyMilli;
    row.qtyText = core::Quantity::format(parsed.qtyMilli);
  }
}

}  // namespace

void typeProductText(BillRow& row, std::string_view text) {
  row.productText = std::string(text);
  if (row.item && row.item->item.name != text) row.item.reset();
  if (!row.item) takeTypedName(row, text);
}

void takeFreeName(BillRow& row, std::string_view text) {
  row.item.reset();
  row.taxRateBp = 0;
  takeTypedName(row, text);
}

}  // namespace tamvio::features::billpage
