#pragma once
// The rules of the item form, without Qt: prices typed per any unit level of
// the item and stored per its base unit, the checks run on save, the opening
// stock read from what was typed, and what one save hands to the books (a
// whole new item, or only the columns an edit changed).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/items_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/item_inputs.h"
#include "domain/products/product_settings.h"
#include "domain/units/count_levels.h"
#include "domain/units/product_units.h"

namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

enum class PriceKind { sale = 0, mrp = 1, wholesale = 2, purchase = 3 };
inline constexpr std::array<PriceKind, 4> priceKinds{PriceKind::sale, PriceKind::mrp, PriceKind::wholesale,
                                                     PriceKind::purchase};
// "sale", "mrp", "wholesale", "purchase": the preference of the remembered
// level is "price_level." and this.
std::string_view priceKindName(PriceKind kind);

// A unit a price may be typed per, with its size in thousandths of the stock unit.
struct PriceLevel {
  std::string unit;
  std::int64_t sizeMilli = 1000;

  friend bool operator==(const PriceLevel&, const PriceLevel&) = default;
};
// The base unit first, then the middle and the smallest where in use.
std::vector<PriceLevel> priceLevels(const domain::units::ProductUnits& units);
// The size of the level at the index, clamped into the levels.
std::int64_t levelSize(const std::vector<PriceLevel>& levels, int index);
int clampLevel(const std::vector<PriceLevel>& levels, int index);

// A price typed per a level of `sizeMilli` as paise per base unit of
// `baseMilli`, halves away from zero; none when it leaves the money range.
std::optional<std::int64_t> pricePerBase(std::int64_t typedPaise, std::int64_t baseMilli, std::int64_t sizeMilli);
// A stored price per base unit as typed per the level: a plain number with
// two decimals ("50.00"), no rupee sign, no grouping.
std::string priceAtLevel(std::int64_t storedPaise, std::int64_t sizeMilli, std::int64_t baseMilli);
// Paise or basis points as the plain money text ("12.50").
std::string plainMoney(std::int64_t paise);
// A quantity in stock thousandths shown per base unit ("2.5"), rounded to a
// whole thousandth.
std::string quantityPerBase(std::int64_t stockMilli, std::int64_t baseMilli);

// One opening batch row as typed.
struct BatchRowText {
  std::string number;
  std::string expiry;
  std::string qty;

  friend bool operator==(const BatchRowText&, const BatchRowText&) = default;
};

// Everything the form holds as typed and chosen.
struct ItemFormValues {
  std::string kind = "product";
  std::string name;
  std::string barcode;
  std::string description;
  std::array<std::string, 6> custom{};  // slots 1 to 6
  std::string salePrice;
  std::string mrp;
  std::string saleOffMrp;
  std::string saleDiscount;
  std::string saleDiscountKind = "percent";
  std::string wholesalePrice;
  std::string wholesaleOffMrp;
  std::string wholesaleFrom;
  std::string purchasePrice;
  std::string hsn;
  std::string modelNo;
  std::string location;
  std::string category;
  std::string brand;
  std::string warranty;
  std::string serviceDays;
  std::string lowStock;
  std::optional<std::string> taxRateId;
  bool saleIncludesTax = true;
  bool wholesaleIncludesTax = true;
  bool purchaseIncludesTax = false;
  bool saleFromMrp = false;
  bool wholesaleFromMrp = false;
  bool trackStock = true;
  bool trackBatches = false;
  bool trackSerials = false;
  std::optional<std::string> drugSchedule;
  bool returnable = false;
  std::optional<std::string> containerItemId;
  domain::units::ProductUnits units{"pcs"};
  std::array<int, 4> levels{};  // the chosen level of each price kind
  // The text a price field was given for a stored amount: while it still
  // reads so, the amount is kept as stored (a level's rounding never
  // changes an untouched price).
  std::array<std::optional<std::pair<std::string, std::int64_t>>, 4> shownAs{};
  // The same for the two quantities shown per base unit, kept while the
  // units keep the base size they were shown under.
  struct ShownQty {
    std::string text;
    std::int64_t stockMilli = 0;
    std::int64_t baseMilli = 1000;

    friend bool operator==(const ShownQty&, const ShownQty&) = default;
  };
  std::optional<ShownQty> lowStockShown;
  std::optional<ShownQty> wholesaleFromShown;
  // Opening stock of a new product.
  std::string openingSerials;
  std::vector<BatchRowText> batches;
  std::string openingStock;               // the single field
  std::vector<std::string> openingMixed;  // one text per count level, when counted over several
  std::string openingCost;
  std::optional<std::string> openingGodownId;
  std::string openingDate;  // yyyy-MM-dd

  // Compared to tell typed changes from the form as it opened.
  friend bool operator==(const ItemFormValues&, const ItemFormValues&) = default;
};

// What decides the sections and the save besides the typed values.
struct ItemFormFacts {
  domain::products::ProductSettings settings;
  bool seesCost = false;         // the purchase price and the opening cost show and are sent
  std::optional<data::local::Item> loaded;  // the item edited
  bool unitsFixed = false;       // the item has been bought or sold
  bool asksHsn = true;
  std::vector<data::local::TaxRate> taxRates;
  // The count levels of the opening quantity; two or more give the mixed fields.
  std::vector<domain::units::CountLevel> openingLevels;
};

bool editing(const ItemFormFacts& facts);
bool isService(const ItemFormValues& values);
bool serialsOpening(const ItemFormValues& values);
// The opening stock block shows: a new product whose stock is tracked.
bool opensStock(const ItemFormValues& values, const ItemFormFacts& facts);

// The stored price of what is typed for the kind, per base unit; none when
// blank or unreadable.
std::optional<std::int64_t> typedBase(const ItemFormValues& values, PriceKind kind);
std::optional<std::int64_t> salePriceOf(const ItemFormValues& values);
std::optional<std::int64_t> wholesalePriceOf(const ItemFormValues& values);
// The sale price with tax above the MRP.
bool aboveMrp(const ItemFormValues& values, const std::vector<data::local::TaxRate>& rates);

// The opening count levels from the form's units, before the shop's units are added.
std::vector<domain::units::CountLevel> openingUnits(const domain::units::ProductUnits& units);

// Serial numbers typed for the opening stock: the hint line and, while one
// is too long or typed twice, the message.
std::string serialsHint(const l10n::ItemsTexts& texts, const std::string& typed);
std::optional<std::string> serialsProblem(const l10n::ItemsTexts& texts, const std::string& typed);

// A typed amount in paise, trimmed; none when it is no amount.
std::optional<std::int64_t> paiseOf(const std::string& text);
// An HSN or SAC code as the form takes it: 4 to 8 digits.
bool hsnShape(const std::string& text);

// The message of each field that fails its check, by the field's object name.
using FieldProblems = std::map<std::string, std::string>;
FieldProblems checkFields(const l10n::ItemsTexts& texts, const ItemFormValues& values,
                          const ItemFormFacts& facts);

// The new item as `addItem` takes it; the values passed checkFields.
data::repositories::NewItem newItemOf(const ItemFormValues& values, const ItemFormFacts& facts);
// The columns an edit changed, with MRP, its discount and the sale price
// together; unit columns only when the units are other than stored.
core::JsonObject itemChangesOf(const ItemFormValues& values, const ItemFormFacts& facts);
// The optional columns as the form holds them (null: cleared), and the
// loaded item's values under the same keys.
core::JsonObject optionalFields(const ItemFormValues& values, const ItemFormFacts& facts);
core::JsonObject storedFields(const data::local::Item& item);

// The form filled from a stored item; levels and tax defaults from `base`.
ItemFormValues valuesOf(const data::local::Item& item, ItemFormValues base);

// The shop's conversions with the rules the units teach that it lacks; none
// when it already holds them all.
std::optional<std::vector<domain::products::UnitConversionRule>> learntConversions(
    const domain::units::ProductUnits& units, const std::vector<domain::products::UnitConversionRule>& current);

}  // namespace tamvio::features::items
