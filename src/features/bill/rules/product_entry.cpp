/*
 * Turns the text of a product cell into a quantity, a name and, where one fits, a product, and
 * converts quantities and prices between unit sizes. Typing, suggestions and the lookup on Enter
 * all go through parseQuantity, so a prefix such as "3*" is split off the same way in each. Hits
 * and suggestions point into the item list passed in, so that list must outlive them unchanged.
 */
#include "features/bill/rules/product_entry.h"

#include <limits>

#include "core/int_math.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/repositories/product_line.h"
#include "domain/barcode/scale_reading.h"
#include "domain/serials/serials.h"
#include "features/bill/rules/bill_draft.h"

namespace tamvio::features::billpage {
namespace {

bool isEntryDigit(char c) { return c >= '0' && c <= '9'; }

// Adds one digit to a count of thousandths; false when it would overflow.
bool addEntryDigit(std::int64_t& value, char digit, std::int64_t weight) {
  const std::int64_t part = (digit - '0') * weight;
  // This is value * 10 + part > max rearranged, so that the test itself cannot overflow.
  if (value > (std::numeric_limits<std::int64_t>::max() - part) / 10) return false;
  value = value * 10 + part;
  return true;
}

}  // namespace

// Each step that fails returns `whole`, the trimmed text with a quantity of one. "2.5 * sugar"
// gives 2500 and "sugar"; "3 sugar" has no star and stays one of "3 sugar".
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
    // Reading goes on to a fourth digit so that "1.2345*x" is seen to have too many decimals and
    // is refused as a quantity.
    while (at < text.size() && isEntryDigit(text[at]) && decimals < 4) {
      ++decimals;
      ++at;
    }
    if (decimals == 0 || decimals > 3) return whole;
    static constexpr std::int64_t weights[] = {100, 10, 1};
    std::int64_t fraction = 0;
    // The first decimal digit counts hundreds of thousandths: "2.05" adds 0 * 100 + 5 * 10 to
    // 2000, giving 2050.
    for (int i = 0; i < decimals; ++i) fraction += (text[at - decimals + i] - '0') * weights[i];
    if (qty > std::numeric_limits<std::int64_t>::max() - fraction) return whole;
    qty += fraction;
  }
  at = core::skipWhiteSpace(text, at);
  if (at == text.size() || text[at] != '*') return whole;
  // No line break anywhere after the star, a trailing one included: the
  // name is trimmed only once the text is known to be one of this form.
  if (core::hasLineBreak(text.substr(at + 1))) return whole;
  std::string name = core::trim(text.substr(at + 1));
  return QuantityAndName{qty == 0 ? 1000 : qty, std::move(name)};
}

}  // namespace tamvio::features::billpage

namespace tamvio::features::billpage {
namespace {

// The name, and the quantity when the text starts with one ("3*widget").
void takeTypedName(BillRow& row, std::string_view text) {
  // parseQuantity has no flag for a prefix. Without one its name equals the trimmed text; with one
  // the name is shorter, which the comparison below relies on.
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
  // The comparison is with the raw text, so typing "3*sugar" over a row holding sugar drops the
  // item, and the row then takes the name "sugar" and quantity 3000.
  if (row.item && row.item->item.name != text) row.item.reset();
  if (!row.item) takeTypedName(row, text);
}

// Drops the item even when the text is its exact name, unlike typeProductText, and leaves
// productText as it is.
void takeFreeName(BillRow& row, std::string_view text) {
  row.item.reset();
  row.taxRateBp = 0;
  takeTypedName(row, text);
}

bool nameMatches(std::string_view name, std::string_view search) {
  if (search.empty()) return true;
  return core::lowerCase(name).find(core::lowerCase(search)) != std::string::npos;
}

std::optional<ScanHit> scaleMatch(std::string_view text, const ItemStockList& products,
                                  const std::optional<domain::barcode::ScaleFormat>& format) {
  using data::repositories::ProductLine;
  if (!format) return std::nullopt;
  const auto reading = domain::barcode::ScaleReading::read(text, *format);
  if (!reading) return std::nullopt;
  for (const ItemStock& product : products) {
    if (!reading->matches(product.item.barcode)) continue;
    const std::int64_t unitSize = ProductLine::defaultSize(product.item);
    // The scale priced the label at the shop's own price: a wholesale price
    // for large quantities must not turn its rupees into another weight.
    const auto quantity = reading->qtyMilli(format->value, unitSize, product.item.unit,
                                            ProductLine::perUnit(product.item, product.item.salePricePaise, unitSize));
    // The first product with a matching barcode decides: if no positive quantity comes out, the
    // search ends without trying later products.
    if (!quantity || *quantity <= 0) return std::nullopt;
    return ScanHit{&product, *quantity};
  }
  return std::nullopt;
}

std::vector<const ItemStock*> productSuggestions(std::string_view text, const ItemStockList& items,
                                                 const std::optional<std::string>& rowItemName, std::size_t most) {
  std::vector<const ItemStock*> found;
  // Compared before the prefix is split off, so "3*sugar" on a row holding sugar still brings
  // suggestions.
  if (rowItemName && *rowItemName == text) return found;
  const std::string search = parseQuantity(text).name;
  // Lower-cased once here, not once per item.
  const std::string lower = core::lowerCase(search);
  for (const ItemStock& product : items) {
    if (found.size() == most) break;
    const bool byBarcode = product.item.barcode && *product.item.barcode == search;
    // An empty search, as after typing just "3*", matches every item, and the list then fills up
    // to `most` in item order.
    if (byBarcode || lower.empty() || core::lowerCase(product.item.name).find(lower) != std::string::npos) {
      found.push_back(&product);
    }
  }
  return found;
}

std::optional<ScanHit> findProduct(std::string_view text, const ItemStockList& items,
                                   const std::optional<domain::barcode::ScaleFormat>& scale, bool supplierSide,
                                   const SerialOwner& serialOwner) {
  const QuantityAndName typed = parseQuantity(text);
  if (typed.name.empty()) return std::nullopt;
  // All barcodes are tried before any name, so an exact barcode wins over an earlier item whose
  // name merely contains the text.
  for (const ItemStock& product : items) {
    if (product.item.barcode && *product.item.barcode == typed.name) return ScanHit{&product, typed.qtyMilli};
  }
  // The label's own quantity is returned here and a typed prefix is dropped.
  if (auto label = scaleMatch(typed.name, items, scale)) return label;
  const std::string lower = core::lowerCase(typed.name);
  const ItemStock* only = nullptr;
  int named = 0;
  for (const ItemStock& product : items) {
    if (core::lowerCase(product.item.name).find(lower) == std::string::npos) continue;
    only = &product;
    // A second match already makes the name ambiguous, so counting further would change nothing.
    if (++named > 1) break;
  }
  if (named == 1) return ScanHit{.product = only, .qtyMilli = typed.qtyMilli, .byName = true};
  // An ambiguous name ends the search here; a serial number is looked up only when no name matched
  // at all.
  if (named > 1 || supplierSide || !serialOwner) return std::nullopt;
  const auto owner = serialOwner(domain::serials::Serials::normalize(typed.name));
  if (!owner) return std::nullopt;
  for (const ItemStock& product : items) {
    if (product.item.id == *owner) return ScanHit{&product, typed.qtyMilli, true};
  }
  return std::nullopt;
}

std::optional<std::int64_t> serialQuantity(std::size_t count, std::int64_t unitSizeMilli) {
  if (count == 0 || unitSizeMilli < 1) return std::nullopt;
  // Thousandths of a piece times the thousandths of the result give the factor of a million. With
  // a unit of 12 pieces (12000), 24 serials give 2000 and 18 give 1500, while 7 do not divide and
  // give none.
  const core::BigInt pieces = core::BigInt(count) * 1'000'000;
  if (pieces % unitSizeMilli != 0) return std::nullopt;
  return core::IntMath::checked(pieces / unitSizeMilli);
}

std::int64_t priceForSize(std::int64_t pricePaise, std::int64_t fromSizeMilli, std::int64_t toSizeMilli) {
  // A source size below 1 returns the price unchanged, which also keeps zero out of the division.
  // Otherwise 1000 paise for a size of 12000 becomes 83 for a size of 1000.
  if (fromSizeMilli == toSizeMilli || fromSizeMilli < 1) return pricePaise;
  return core::IntMath::divHalfAway(core::IntMath::product(pricePaise, toSizeMilli), fromSizeMilli);
}

std::int64_t pricePerBase(std::int64_t pricePaise, std::int64_t rowSizeMilli, std::int64_t baseSizeMilli) {
  if (rowSizeMilli == baseSizeMilli || rowSizeMilli < 1) return pricePaise;
  // Adding half the divisor before the division rounds to the nearest paisa: 250 paise for 12000
  // at a base of 1000 is (250000 + 6000) / 12000, so 21.
  return core::IntMath::checked((core::IntMath::product(baseSizeMilli, pricePaise) + rowSizeMilli / 2) / rowSizeMilli);
}

std::int64_t baseSizeOf(const data::local::Item& item) {
  // Both the base unit and a size of at least 1 must be set; otherwise 1000, one whole unit, is
  // used, so callers get a size they can divide by.
  return item.baseUnit && item.baseSizeMilli && *item.baseSizeMilli >= 1 ? *item.baseSizeMilli : 1000;
}

}  // namespace tamvio::features::billpage
