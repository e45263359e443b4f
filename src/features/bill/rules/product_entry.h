#pragma once
// What the product cell of a bill row reads from its text: a quantity typed
// in front of the name ("3*sugar" is three of sugar), and what a row without
// a product keeps of it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/item_stock.h"
#include "domain/barcode/scale_format.h"

namespace tamvio::features::billpage {

struct BillRow;
using data::repositories::ItemStock;
using data::repositories::ItemStockList;

struct QuantityAndName {
  std::int64_t qtyMilli = 1000;  // thousandths of the unit
  std::string name;

  friend bool operator==(const QuantityAndName&, const QuantityAndName&) = default;
};

// White space, a number (digits, optionally a point and one to three digits),
// white space, "*" and the trimmed name (no line break in it); white space and
// line breaks are those of core/text.h, as for every typed name. A
// quantity of 0 counts as 1. Any other text, or a number too large for a
// quantity, is one of the whole trimmed text.
QuantityAndName parseQuantity(std::string_view text);

// The product cell's text changed as the user types: the row keeps the text;
// a row holding another product than the text names drops it; a row without
// a product takes the name without the quantity prefix and, when a prefix is
// typed, that quantity (the quantity cell's text follows).
void typeProductText(BillRow& row, std::string_view text);

// Enter found no product for the text: the row becomes one of a free name
// (no product, tax rate 0) with the name and any prefixed quantity of the text.
void takeFreeName(BillRow& row, std::string_view text);

// What Enter in a product box found: the product and the quantity.
struct ScanHit {
  const ItemStock* product = nullptr;
  std::int64_t qtyMilli = 1000;
  bool fromSerial = false;  // found by a serial number in stock
  bool byName = false;      // found by a part of its name: typed by a person, not scanned
};

// The item a scale label names and its quantity in the item's default unit: the
// first product whose barcode is the label's code as a number, its weight
// or its price (at the retail sale price) read as a quantity. The bill page
// and the step editor read labels with this one routine.
std::optional<ScanHit> scaleMatch(std::string_view text, const ItemStockList& products,
                                  const std::optional<domain::barcode::ScaleFormat>& format);

// Whether a product's name holds the search text, case ignored (an empty text matches all).
bool nameMatches(std::string_view name, std::string_view search);

// The suggestions of a product cell's text, in the order of `items`: none
// while the row's item is named exactly; else the items whose name holds the
// search text (case ignored) or whose barcode is it exactly, at most `most`.
std::vector<const ItemStock*> productSuggestions(std::string_view text, const ItemStockList& items,
                                                 const std::optional<std::string>& rowItemName, std::size_t most = 10);

// The item a serial number in stock belongs to: an item id, none when no item
// or more than one holds it.
using SerialOwner = std::function<std::optional<std::string>(const std::string& serial)>;

// What Enter in the product cell puts on the row, the first that finds an
// item: a barcode equal to the search text; a scale label (its quantity
// wins); the one item whose name holds it; on the customer side a serial
// number in stock (normalised first). None for an empty search text and when
// nothing is found (the row then takes a free name).
std::optional<ScanHit> findProduct(std::string_view text, const ItemStockList& items,
                                   const std::optional<domain::barcode::ScaleFormat>& scale, bool supplierSide,
                                   const SerialOwner& serialOwner);

// Serial numbers picked for a row set its quantity when they fill whole
// pieces of the row's unit: `count` pieces of the stock unit in row units;
// none when the count is 0 or the unit does not divide.
std::optional<std::int64_t> serialQuantity(std::size_t count, std::int64_t unitSizeMilli);

// A recent price recorded per a unit of `fromSizeMilli`, for a row in a unit
// of `toSizeMilli`: rounded half away from zero.
std::int64_t priceForSize(std::int64_t pricePaise, std::int64_t fromSizeMilli, std::int64_t toSizeMilli);

// The price a party's own price is kept in: per base unit of the item
// (`baseSizeMilli`), from a row's price in a unit of `rowSizeMilli`, half up.
std::int64_t pricePerBase(std::int64_t pricePaise, std::int64_t rowSizeMilli, std::int64_t baseSizeMilli);
// The base size of an item's prices: its base unit's size, else its own unit.
std::int64_t baseSizeOf(const data::local::Item& item);

}  // namespace tamvio::features::billpage
