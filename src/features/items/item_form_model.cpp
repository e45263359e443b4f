/*
 * Holds the rules of the item form apart from its widgets: typed text goes in, and out come
 * problems to show, a new item, or the changes to a stored one. valuesOf() fills the form from an
 * item, checkFields() judges what was typed, and newItemOf() or itemChangesOf() builds what is
 * saved; both of these expect values that passed checkFields(). Prices are stored in paise per
 * base unit and quantities in thousandths of the stock unit, while the form shows them per chosen
 * level or base unit. That conversion rounds, so a text left as shown gives back the stored
 * number.
 */
#include "features/items/item_form_model.h"

#include <algorithm>
#include <set>

#include "core/money.h"
#include "core/quantity.h"
#include "core/text.h"
#include "domain/batches/batch_rules.h"
#include "domain/billing/mrp_discount.h"
#include "domain/serials/serials.h"
#include "domain/units/unit_conversion.h"
#include "l10n/areas/items.h"

namespace tamvio::features::items {

namespace {

using Json = nlohmann::ordered_json;
using domain::units::UnitConversion;

constexpr std::int64_t kMaxSerialLength = 40;

// a × b / c, halves away from zero (all three positive); none past 64 bits.
std::optional<std::int64_t> mulDivRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero or negative divisor gives none, so callers need not guard the sizes they pass.
  if (c <= 0) return std::nullopt;
  const __int128 product = static_cast<__int128>(a) * b;
  // Adding c to the doubled product rounds the half up: 7 × 1 / 2 becomes (14 + 2) / 4 = 4. The
  // 128-bit type holds products that would overflow 64 bits, and the result is checked before it
  // is narrowed.
  const __int128 result = (product * 2 + c) / (static_cast<__int128>(c) * 2);
  if (result > INT64_MAX || result < INT64_MIN) return std::nullopt;
  return static_cast<std::int64_t>(result);
}

}  // namespace

std::optional<std::int64_t> paiseOf(const std::string& text) { return core::Money::parsePaise(core::trim(text)); }

namespace {

// A percent read like a rupee amount, in basis points, up to 100 %.
std::optional<std::int64_t> percentOf(const std::string& text) {
  // Both units are hundredths, so the money parser serves: "12.50" gives 1250, which is 12.5 %,
  // while "100.01" gives 10001 and is refused.
  const auto bp = paiseOf(text);
  if (!bp || *bp > 10000) return std::nullopt;
  return bp;
}

// Blank text becomes null, so a field the user emptied is cleared in the stored item and does not
// become an empty string.
Json textOrNull(const std::string& text) {
  const std::string trimmed = core::trim(text);
  return trimmed.empty() ? Json(nullptr) : Json(trimmed);
}

template <typename T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// A whole number from 1 to `limit`, trimmed.
std::optional<std::int64_t> wholeUpTo(const std::string& text, std::int64_t limit) {
  const std::string trimmed = core::trim(text);
  // At most nine digits get through, so stoll() below cannot run out of range. Leading zeros count
  // towards the nine; "007" reads as 7.
  if (trimmed.empty() || trimmed.size() > 9) return std::nullopt;
  if (!std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const std::int64_t value = std::stoll(trimmed);
  if (value < 1 || value > limit) return std::nullopt;
  return value;
}

}  // namespace

// Judges the text as it stands, without trimming: "8517" passes, and the same digits with a space
// in front do not.
bool hsnShape(const std::string& text) {
  return text.size() >= 4 && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

bool barcodeShape(const std::string& text) {
  return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
  });
}

// A quantity typed per base unit in stock thousandths: none for blank; the
// message for text that is no quantity or too large for the unit.
struct BaseQty {
  std::optional<std::int64_t> milli;
  std::optional<std::string> problem;
};
BaseQty baseQty(const l10n::ItemsTexts& texts, const std::string& typed, std::int64_t baseMilli) {
  const std::string trimmed = core::trim(typed);
  if (trimmed.empty()) return {};
  const auto milli = core::Quantity::parseMilli(trimmed);
  if (!milli) return {std::nullopt, texts.invalidQuantity()};
  // stockQty() throws when the quantity cannot be held in stock thousandths; here that turns into
  // a message for the field.
  try {
    return {UnitConversion::stockQty(*milli, baseMilli), std::nullopt};
  } catch (const domain::units::UnitArgumentError&) {
    return {std::nullopt, texts.adjustQtyTooLarge()};
  }
}

// The quantity of a field that passed its check (none when blank); one
// still as shown for a stored quantity keeps it.
std::optional<std::int64_t> checkedQty(const std::string& typed, std::int64_t baseMilli,
                                       const std::optional<ItemFormValues::ShownQty>& shown = std::nullopt) {
  // The shown text may be rounded. A stored 1000 with a base of 3000 shows as 333 thousandths, and
  // reading that back would give 999, so the stored number is returned while text and base size
  // are both unchanged.
  if (shown && shown->baseMilli == baseMilli && core::trim(typed) == shown->text) return shown->stockMilli;
  const auto milli = core::Quantity::parseMilli(core::trim(typed));
  if (!milli) return std::nullopt;
  // Unlike baseQty(), this lets the exception for an oversized quantity through, which is why
  // checkFields() has to pass first.
  return UnitConversion::stockQty(*milli, baseMilli);
}

// The six custom field columns of an item, slot 1 first.
std::array<const std::optional<std::string>*, 6> customColumns(const data::local::Item& item) {
  // Slot n sits at index n - 1, the same order as the form's own custom texts, which valuesOf()
  // relies on when it copies them.
  return {&item.custom1, &item.custom2, &item.custom3, &item.custom4, &item.custom5, &item.custom6};
}

// A row with nothing but an expiry counts as unused.
bool batchRowUsed(const BatchRowText& row) { return !core::trim(row.number).empty() || !core::trim(row.qty).empty(); }

// The opening quantity (new product, tracked) or its message.
BaseQty openingQty(const l10n::ItemsTexts& texts, const ItemFormValues& values, const ItemFormFacts& facts) {
  // Batches carry their own quantities, so the single opening quantity is zero and nothing typed
  // there is judged.
  if (values.trackBatches) return {0, std::nullopt};
  if (serialsOpening(values)) {
    // One serial number is one stock unit, or 1000 thousandths: three numbers make 3000.
    return {static_cast<std::int64_t>(domain::serials::Serials::parse(values.openingSerials).size()) * 1000,
            std::nullopt};
  }
  // With two or more levels the count is typed per level and read from openingMixed; otherwise the
  // single openingStock field counts.
  if (facts.openingLevels.size() >= 2) {
    try {
      const auto milli = domain::units::MixedCount::stockMilli(facts.openingLevels, values.openingMixed);
      if (!milli || *milli < 0) return {std::nullopt, texts.invalidQuantity()};
      return {milli, std::nullopt};
    } catch (const domain::units::UnitArgumentError&) {
      return {std::nullopt, texts.adjustQtyTooLarge()};
    }
  }
  BaseQty single = baseQty(texts, values.openingStock, values.units.baseSizeMilli());
  // A blank opening stock means zero and is no mistake.
  if (!single.problem && !single.milli) single.milli = 0;
  return single;
}

}  // namespace

std::string_view priceKindName(PriceKind kind) {
  switch (kind) {
    case PriceKind::sale: return "sale";
    case PriceKind::mrp: return "mrp";
    case PriceKind::wholesale: return "wholesale";
    case PriceKind::purchase: return "purchase";
  }
  return "sale";
}

// Lists the units a price can be typed for, largest first, with sizes in thousandths of the stock
// unit. With a secondaryRate of 15000 and a granular unit, the middle level is 15000 and the last
// 1000; without a granular unit the secondary one is the stock unit itself. The base level is
// there in any case, so the list is not empty.
std::vector<PriceLevel> priceLevels(const domain::units::ProductUnits& units) {
  std::vector<PriceLevel> levels{{units.base, units.baseSizeMilli()}};
  if (units.secondaryInUse()) {
    levels.push_back({*units.secondary, units.hasGranular() ? units.secondaryRate.value_or(1000) : 1000});
  }
  if (units.hasGranular()) levels.push_back({*units.granular, 1000});
  return levels;
}

// A level chosen before the units were changed may no longer exist: index 2 with two levels left
// becomes 1. The list must hold at least one level, since clamp() has no meaning with an upper
// bound below the lower.
int clampLevel(const std::vector<PriceLevel>& levels, int index) {
  return std::clamp(index, 0, static_cast<int>(levels.size()) - 1);
}

std::int64_t levelSize(const std::vector<PriceLevel>& levels, int index) {
  return levels.at(static_cast<std::size_t>(clampLevel(levels, index))).sizeMilli;
}

// Turns a price typed for one level into the price of a base unit: 5000 paise for a level of 1000,
// with a base of 12000, gives 12000 × 5000 / 1000 = 60000 paise.
std::optional<std::int64_t> pricePerBase(std::int64_t typedPaise, std::int64_t baseMilli, std::int64_t sizeMilli) {
  const auto stored = mulDivRounded(baseMilli, typedPaise, sizeMilli);
  // The digits are grouped with the paise last: the highest price is 999,999,999,999.99 rupees.
  // Anything above gives none, which checkFields() reports as too large.
  if (!stored || *stored > 999'999'999'999'99) return std::nullopt;
  return stored;
}

// Makes money text fit for an input field by dropping the rupee sign and the grouping commas, so
// "₹1,250.00" would become "1250.00".
std::string plainMoney(std::int64_t paise) {
  std::string text = core::Money(paise).format();
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The sign takes three bytes in UTF-8; two are skipped here and the third by the loop's own
    // step.
    if (text.compare(i, 3, "₹") == 0) {
      i += 2;
    } else if (text[i] != ',') {
      plain.push_back(text[i]);
    }
  }
  return plain;
}

// The way back from pricePerBase(): 60000 paise for a base of 12000 shows as 60000 × 1000 / 12000
// = 5000 paise at a level of 1000. If that cannot be worked out, the stored price is shown as it
// is.
std::string priceAtLevel(std::int64_t storedPaise, std::int64_t sizeMilli, std::int64_t baseMilli) {
  return plainMoney(mulDivRounded(storedPaise, sizeMilli, baseMilli).value_or(storedPaise));
}

// A stock of 24000 with a base of 12000 gives 24000 × 1000 / 12000 = 2000 thousandths, that is 2
// base units.
std::string quantityPerBase(std::int64_t stockMilli, std::int64_t baseMilli) {
  return core::Quantity::format(mulDivRounded(stockMilli, 1000, baseMilli).value_or(stockMilli));
}

bool editing(const ItemFormFacts& facts) { return facts.loaded.has_value(); }
bool isService(const ItemFormValues& values) { return values.kind == "service"; }
// Batches win over serials when both are ticked, and a service has neither.
bool serialsOpening(const ItemFormValues& values) {
  return values.trackSerials && !values.trackBatches && !isService(values);
}
// Opening stock is asked for just once, when a stocked product is made; for a stored item the
// opening fields are neither checked nor saved.
bool opensStock(const ItemFormValues& values, const ItemFormFacts& facts) {
  return !editing(facts) && !isService(values) && values.trackStock;
}

std::optional<std::int64_t> typedBase(const ItemFormValues& values, PriceKind kind) {
  const std::string* text = nullptr;
  switch (kind) {
    case PriceKind::sale: text = &values.salePrice; break;
    case PriceKind::mrp: text = &values.mrp; break;
    case PriceKind::wholesale: text = &values.wholesalePrice; break;
    case PriceKind::purchase: text = &values.purchasePrice; break;
  }
  const auto& shown = values.shownAs.at(static_cast<std::size_t>(kind));
  // Returns the stored price while the text is still the one shown. 10000 paise for a base of 3000
  // shows as 3333 at a level of 1000, and converting that back would save 9999. The match is on
  // the text alone, so shownAs belongs to the level and units it was made for.
  if (shown && core::trim(*text) == shown->first) return shown->second;
  const auto paise = paiseOf(*text);
  if (!paise) return std::nullopt;
  const auto levels = priceLevels(values.units);
  return pricePerBase(*paise, values.units.baseSizeMilli(),
                      levelSize(levels, values.levels.at(static_cast<std::size_t>(kind))));
}

namespace {
// Works on the MRP per base unit, so the result is per base unit as well and needs no further
// conversion.
std::optional<std::int64_t> fromMrp(const ItemFormValues& values, const std::string& offText) {
  const auto mrp = typedBase(values, PriceKind::mrp);
  const auto off = percentOf(offText);
  if (!mrp || !off) return std::nullopt;
  return domain::billing::MrpDiscount::price(*mrp, *off);
}
}  // namespace

std::optional<std::int64_t> salePriceOf(const ItemFormValues& values) {
  if (values.saleFromMrp) {
    // When the MRP or the discount cannot be read, the typed sale price is used in its place.
    if (auto worked = fromMrp(values, values.saleOffMrp)) return worked;
  }
  return typedBase(values, PriceKind::sale);
}

std::optional<std::int64_t> wholesalePriceOf(const ItemFormValues& values) {
  if (values.wholesaleFromMrp) {
    if (auto worked = fromMrp(values, values.wholesaleOffMrp)) return worked;
  }
  return typedBase(values, PriceKind::wholesale);
}

bool aboveMrp(const ItemFormValues& values, const std::vector<data::local::TaxRate>& rates) {
  const auto mrp = typedBase(values, PriceKind::mrp);
  const auto sale = salePriceOf(values);
  if (!mrp || !sale) return false;
  // An item without a tax rate, or with one that is not in the list, is compared at 0 %.
  std::int64_t rateBp = 0;
  if (values.taxRateId) {
    const auto rate = std::find_if(rates.begin(), rates.end(),
                                   [&](const data::local::TaxRate& r) { return r.id == *values.taxRateId; });
    if (rate != rates.end()) rateBp = rate->rateBp;
  }
  // Brings the sale price to the tax-inclusive form before comparing. At 1800 basis points, 10000
  // paise gives a tax of (18000000 + 5000) / 10000 = 1800 and a total of 11800; an MRP of 11800 is
  // still fine and 11799 is not.
  const std::int64_t withTax = values.saleIncludesTax ? *sale : *sale + (rateBp * *sale + 5000) / 10000;
  return *mrp < withTax;
}

// Largest first, with the stock unit closing the list. A product without a second unit gets that
// one entry, one with two units gets base and stock unit, and one with a granular unit gets the
// secondary between them.
std::vector<domain::units::CountLevel> openingUnits(const domain::units::ProductUnits& units) {
  std::vector<domain::units::CountLevel> levels;
  if (units.secondaryInUse()) levels.push_back({units.base, units.baseSizeMilli()});
  if (units.hasGranular()) levels.push_back({*units.secondary, units.secondaryRate.value_or(1000)});
  levels.push_back({units.stockUnit(), 1000});
  return levels;
}

std::string serialsHint(const l10n::ItemsTexts& texts, const std::string& typed) {
  const auto numbers = domain::serials::Serials::parse(typed);
  std::string hint = texts.serialCount(static_cast<std::int64_t>(numbers.size()));
  for (const std::string& number : numbers) {
    // A bad IMEI is mentioned in the hint and no more: serialsProblem() does not look at it, so
    // such a number can still be saved.
    if (domain::serials::Serials::badImei(number)) hint += " · " + texts.badImei(number);
  }
  return hint;
}

// Reports the first trouble in the order typed. The length is counted in bytes, and two numbers
// are the same when they match exactly after parsing.
std::optional<std::string> serialsProblem(const l10n::ItemsTexts& texts, const std::string& typed) {
  std::set<std::string> seen;
  for (const std::string& number : domain::serials::Serials::parse(typed)) {
    if (static_cast<std::int64_t>(number.size()) > kMaxSerialLength) return texts.serialTooLong();
    if (!seen.insert(number).second) return texts.serialTwice(number);
  }
  return std::nullopt;
}

FieldProblems checkFields(const l10n::ItemsTexts& texts, const ItemFormValues& values,
                          const ItemFormFacts& facts) {
  const auto& settings = facts.settings;
  FieldProblems problems;
  const auto amount = [&](const char* field, const std::string& text) {
    if (!core::trim(text).empty() && !paiseOf(text)) problems.emplace(field, texts.invalidAmount());
  };
  const auto percent = [&](const char* field, const std::string& text) {
    if (!core::trim(text).empty() && !percentOf(text)) problems.emplace(field, texts.invalidAmount());
  };
  // A price typed per a larger unit than the base can pass the amount check
  // and still not fit once stored per base unit: say so rather than save none.
  const auto price = [&](const char* field, PriceKind kind, const std::string& text) {
    amount(field, text);
    if (!problems.contains(field) && !core::trim(text).empty() && !typedBase(values, kind)) {
      problems.emplace(field, texts.priceTooLarge());
    }
  };
  const std::int64_t baseMilli = values.units.baseSizeMilli();
  if (core::trim(values.name).empty()) problems.emplace("item-name", texts.required());
  // Of the prices, the sale price is the one that must be given. price() lets blank text pass, so
  // text that gives no amount is refused here before price() looks at its size.
  if (!values.saleFromMrp) {
    if (!paiseOf(values.salePrice)) {
      problems.emplace("item-sale-price", texts.invalidAmount());
    } else {
      price("item-sale-price", PriceKind::sale, values.salePrice);
    }
  } else if (!salePriceOf(values)) {
    // Worked out from an MRP that is blank or a discount that cannot be read.
    problems.emplace("item-sale-price", texts.salePriceUnknown());
  }
  if (settings.on("mrp")) {
    price("item-mrp", PriceKind::mrp, values.mrp);
    if (values.saleFromMrp) percent("item-sale-off-mrp", values.saleOffMrp);
  }
  if (settings.on("sale_discount")) {
    if (values.saleDiscountKind == "amount") {
      amount("item-discount", values.saleDiscount);
    } else {
      percent("item-discount", values.saleDiscount);
    }
  }
  if (settings.on("wholesale")) {
    if (values.wholesaleFromMrp && settings.on("mrp")) {
      percent("item-wholesale-off-mrp", values.wholesaleOffMrp);
    } else {
      price("item-wholesale-price", PriceKind::wholesale, values.wholesalePrice);
    }
    const BaseQty from = baseQty(texts, values.wholesaleFrom, baseMilli);
    // Blank means no minimum and passes, but a typed quantity has to be above zero.
    if (from.problem || (from.milli && *from.milli <= 0)) {
      problems.emplace("item-wholesale-from", from.problem.value_or(texts.invalidQuantity()));
    }
  }
  // optionalFields() has the same condition, so a price that is not checked here is not written
  // either.
  if (settings.on("purchase_price") && facts.seesCost) {
    price("item-purchase-price", PriceKind::purchase, values.purchasePrice);
  }
  if (facts.asksHsn && !values.hsn.empty() && !hsnShape(values.hsn)) problems.emplace("item-hsn", texts.invalidHsn());
  if (!core::trim(values.warranty).empty() && !wholeUpTo(values.warranty, 120)) {
    problems.emplace("item-warranty", texts.warrantyInvalid());
  }
  if (!core::trim(values.serviceDays).empty() && !wholeUpTo(values.serviceDays, 3650)) {
    problems.emplace("item-service-days", texts.serviceInvalid());
  }
  const std::string barcode = core::trim(values.barcode);
  if (!barcode.empty() && !barcodeShape(barcode)) problems.emplace("item-barcode", texts.invalidBarcode());
  if (!isService(values) && values.trackStock) {
    if (const BaseQty low = baseQty(texts, values.lowStock, baseMilli); low.problem) {
      problems.emplace("item-low-stock", *low.problem);
    }
  }
  // The checks from here on concern opening stock, which only a new, stocked product has.
  if (!opensStock(values, facts)) return problems;

  if (facts.seesCost) amount("item-opening-cost", values.openingCost);
  if (serialsOpening(values)) {
    if (const auto problem = serialsProblem(texts, values.openingSerials)) {
      problems.emplace("item-opening-serials", *problem);
    }
  }
  if (values.trackBatches) {
    for (std::size_t i = 0; i < values.batches.size(); ++i) {
      const BatchRowText& row = values.batches[i];
      if (!batchRowUsed(row)) continue;
      // The number is the row's place in values.batches with unused rows counted, so the problem
      // lands on the row that was typed in.
      const std::string at = std::to_string(i);
      const std::string expiry = core::trim(row.expiry);
      if (!expiry.empty() && !domain::batches::BatchRules::expiryFromMonth(expiry)) {
        problems.emplace("item-batch-expiry-" + at, texts.invalidExpiry());
      }
      const BaseQty qty = baseQty(texts, row.qty, baseMilli);
      if (qty.problem) problems.emplace("item-batch-qty-" + at, *qty.problem);
      // Stock typed without its batch number would be dropped without a word.
      if (qty.milli && *qty.milli != 0 && core::trim(row.number).empty()) {
        problems.emplace("item-batch-number-" + at, texts.batchNumberNeeded());
      }
    }
  } else if (const BaseQty opening = openingQty(texts, values, facts); opening.problem) {
    problems.emplace("item-opening-stock", *opening.problem);
  }
  return problems;
}

// Collects the optional columns as they would be saved. A key that is left out leaves the stored
// value alone, whereas null clears it; this is why fields behind a switched-off setting are
// skipped and blank ones are set to null. newItemOf() drops the nulls, and itemChangesOf()
// compares the rest with storedFields().
core::JsonObject optionalFields(const ItemFormValues& values, const ItemFormFacts& facts) {
  const auto& settings = facts.settings;
  const auto& loaded = facts.loaded;
  const bool product = !isService(values);
  const std::int64_t baseMilli = values.units.baseSizeMilli();
  Json fields = Json::object();
  if (settings.on("services")) fields["kind"] = values.kind;
  if (settings.on("mrp")) {
    fields["mrp_paise"] = orNull(typedBase(values, PriceKind::mrp));
    fields["sale_mrp_discount_bp"] = values.saleFromMrp ? orNull(percentOf(values.saleOffMrp)) : Json(nullptr);
  }
  if (settings.on("sale_discount")) {
    // Read the same way for both kinds, as each counts in hundredths: "5" gives 500, either 5 % in
    // basis points or 5 rupees in paise. checkFields() has already held a percent to 100. Without
    // a value the kind becomes null too.
    const auto discount = paiseOf(values.saleDiscount);
    fields["sale_discount_kind"] = discount ? Json(values.saleDiscountKind) : Json(nullptr);
    fields["sale_discount_value"] = orNull(discount);
  }
  if (settings.on("wholesale")) {
    const auto wholesale = wholesalePriceOf(values);
    fields["wholesale_price_paise"] = orNull(wholesale);
    if (settings.on("mrp")) {
      fields["wholesale_mrp_discount_bp"] =
          values.wholesaleFromMrp ? orNull(percentOf(values.wholesaleOffMrp)) : Json(nullptr);
    }
    fields["wholesale_min_qty_milli"] = orNull(checkedQty(values.wholesaleFrom, baseMilli, values.wholesaleFromShown));
    // The tax flag says something about a price, so it goes to null together with it.
    fields["wholesale_price_includes_tax"] = wholesale ? Json(values.wholesaleIncludesTax) : Json(nullptr);
  }
  if (settings.on("purchase_price") && facts.seesCost) {
    const auto purchase = typedBase(values, PriceKind::purchase);
    fields["purchase_price_paise"] = orNull(purchase);
    fields["purchase_price_includes_tax"] = purchase ? Json(values.purchaseIncludesTax) : Json(nullptr);
  }
  if (settings.on("description")) fields["description"] = textOrNull(values.description);
  if (settings.on("location")) fields["location"] = textOrNull(values.location);
  for (const domain::products::CustomField& field : settings.activeFields()) {
    // There are six custom columns; a field configured outside slots 1 to 6 has no column and
    // would make at() throw.
    if (field.slot < 1 || field.slot > 6) continue;
    fields["custom_" + std::to_string(field.slot)] = textOrNull(values.custom.at(static_cast<std::size_t>(field.slot - 1)));
  }
  // Still written when the setting is off but the product is tracked, and false for a service
  // whatever the form holds.
  if (settings.on("batches") || values.trackBatches) fields["track_batches"] = values.trackBatches && product;
  if (settings.on("serials") || values.trackSerials) fields["track_serials"] = values.trackSerials && product;
  // The stored item is looked at as well: with the setting off, emptying a stored model number
  // must still send null to clear it. The drug schedule and the container fields below follow the
  // same pattern.
  if (settings.on("serials") || !core::trim(values.modelNo).empty() || (loaded && loaded->modelNo)) {
    fields["model_no"] = textOrNull(values.modelNo);
  }
  fields["brand"] = textOrNull(values.brand);
  if (settings.on("medicines") || (loaded && loaded->drugSchedule)) fields["drug_schedule"] = orNull(values.drugSchedule);
  fields["warranty_months"] = orNull(wholeUpTo(values.warranty, 120));
  fields["service_days"] = orNull(wholeUpTo(values.serviceDays, 3650));
  if (settings.on("containers") || (loaded && (loaded->returnable || loaded->containerItemId))) {
    fields["returnable"] = values.returnable;
    // An item that is itself returnable has no container, so a choice left over in the form is
    // dropped.
    fields["container_item_id"] = values.returnable ? Json(nullptr) : orNull(values.containerItemId);
  }
  if (!facts.unitsFixed) {
    const Json units = values.units.fields();
    for (const auto& [key, value] : units.items()) fields[key] = value;
  }
  return fields;
}

// Gives the stored item under the same keys and in the same JSON form as optionalFields(), so that
// the two can be compared value by value. A key added there needs its place in this list, or
// itemChangesOf() takes it as changed.
core::JsonObject storedFields(const data::local::Item& item) {
  // The optional columns by payload key ("custom_1" is the column custom1).
  static constexpr std::array<std::string_view, 33> keys{
      "kind", "mrp_paise", "sale_mrp_discount_bp", "sale_discount_kind", "sale_discount_value",
      "wholesale_price_paise", "wholesale_mrp_discount_bp", "wholesale_min_qty_milli",
      "wholesale_price_includes_tax", "purchase_price_paise", "purchase_price_includes_tax", "description",
      "location", "custom_1", "custom_2", "custom_3", "custom_4", "custom_5", "custom_6", "track_batches",
      "track_serials", "model_no", "brand", "drug_schedule", "warranty_months", "service_days", "returnable",
      "container_item_id", "unit", "base_unit", "base_size_milli", "mid_unit", "mid_size_milli"};
  Json columns = Json::object();
  data::local::Item::forEachField(item, [&](const data::sql::ColumnInfo& column, const auto& value) {
    // Columns come with their own C++ types; those that are optionals are told apart at compile
    // time and give null when empty.
    if constexpr (requires { value.has_value(); }) {
      columns[std::string(column.sql)] = value ? data::sql::jsonValue(*value) : Json(nullptr);
    } else {
      columns[std::string(column.sql)] = data::sql::jsonValue(value);
    }
  });
  Json stored = Json::object();
  for (std::string_view key : keys) {
    std::string column(key);
    // Index 6 is the underscore, right after the six letters of "custom".
    if (key.starts_with("custom_")) column.erase(6, 1);
    stored[std::string(key)] = columns[column];
  }
  return stored;
}

namespace {
bool isUnitKey(std::string_view key) {
  return key == "unit" || key == "base_unit" || key == "base_size_milli" || key == "mid_unit" ||
         key == "mid_size_milli";
}

// Stock tracking as saved: never for a service.
bool tracksStock(const ItemFormValues& values) { return values.trackStock && !isService(values); }

// None when stock is not tracked, so turning tracking off also clears a stored low-stock limit.
std::optional<std::int64_t> lowStockOf(const ItemFormValues& values) {
  if (!tracksStock(values)) return std::nullopt;
  return checkedQty(values.lowStock, values.units.baseSizeMilli(), values.lowStockShown);
}

std::optional<std::string> trimmedOrNone(const std::string& text) {
  std::string trimmed = core::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}
}  // namespace

// Builds the item to create from values that passed checkFields(). Optional columns travel in
// extra, the rest in fields of their own, and the opening stock comes from one source: batches,
// serials, a count per level or a single quantity, tried in the same order as in openingQty().
data::repositories::NewItem newItemOf(const ItemFormValues& values, const ItemFormFacts& facts) {
  data::repositories::NewItem item;
  const Json optional = optionalFields(values, facts);
  for (const auto& [key, value] : optional.items()) {
    // Nulls are left out because a new item has nothing to clear. "unit" is skipped since it is
    // handed over as item.unit below.
    if (key != "unit" && !value.is_null()) item.extra[key] = value;
  }
  item.name = core::trim(values.name);
  item.salePricePaise = salePriceOf(values).value_or(0);
  item.taxRateId = values.taxRateId;
  item.trackStock = tracksStock(values);
  item.unit = values.units.stockUnit();
  item.hsnSac = facts.asksHsn ? trimmedOrNone(values.hsn) : std::nullopt;
  item.priceIncludesTax = values.saleIncludesTax;
  item.category = trimmedOrNone(values.category);
  item.barcode = trimmedOrNone(values.barcode);
  item.lowStockMilli = lowStockOf(values);
  if (!opensStock(values, facts)) return item;

  const std::int64_t baseMilli = values.units.baseSizeMilli();
  if (facts.seesCost) {
    if (const auto cost = paiseOf(values.openingCost)) item.extra["opening_unit_cost_paise"] = *cost;
  }
  if (values.trackBatches) {
    for (const BatchRowText& row : values.batches) {
      const std::string number = core::trim(row.number);
      const auto qty = checkedQty(row.qty, baseMilli);
      // Rows without a number or quantity are passed over. Nothing typed as stock gets lost by
      // this, as checkFields() refuses a quantity whose batch number is missing.
      if (number.empty() || !qty || *qty == 0) continue;
      const std::string expiry = core::trim(row.expiry);
      item.openingBatches.push_back(
          {number, expiry.empty() ? std::nullopt : domain::batches::BatchRules::expiryFromMonth(expiry), *qty});
    }
  } else if (serialsOpening(values)) {
    item.openingSerials = domain::serials::Serials::parse(values.openingSerials);
    // The stock follows from the numbers, so the two cannot disagree.
    item.openingStockMilli = static_cast<std::int64_t>(item.openingSerials.size()) * 1000;
  } else if (facts.openingLevels.size() >= 2) {
    item.openingStockMilli = domain::units::MixedCount::stockMilli(facts.openingLevels, values.openingMixed).value_or(0);
  } else {
    item.openingStockMilli = checkedQty(values.openingStock, baseMilli).value_or(0);
  }
  if (!values.openingDate.empty()) item.openingDate = values.openingDate;
  item.openingGodownId = values.openingGodownId;
  return item;
}

// Gives the columns whose value differs from the stored item, and an empty object when nothing was
// changed. Units are compared on their own and not with the other optional columns.
core::JsonObject itemChangesOf(const ItemFormValues& values, const ItemFormFacts& facts) {
  // Without the item as stored (not read back after it was made), every
  // column the form holds counts as changed.
  const data::local::Item blank;
  const data::local::Item& item = facts.loaded ? *facts.loaded : blank;
  const Json stored = storedFields(item);
  const Json optional = optionalFields(values, facts);
  Json changes = Json::object();
  for (const auto& [key, value] : optional.items()) {
    if (isUnitKey(key)) continue;
    if (!stored.contains(key) || stored[key] != value) changes[key] = value;
  }
  // The stored sizes are not always a whole multiple of each other: writing
  // the units back as the form reads them would round them.
  if (!facts.unitsFixed) {
    if (const auto units = values.units.fieldsChangedFrom(domain::units::ProductUnits::ofRow(item))) {
      for (const auto& [key, value] : units->items()) changes[key] = value;
    }
  }
  // A sale price that cannot be worked out falls back to the stored one and so does not count as a
  // change.
  const std::int64_t salePaise = salePriceOf(values).value_or(item.salePricePaise);
  // MRP, discount and sale price depend on each other and are sent together as soon as one of the
  // first two changes, or a price worked out from the MRP does. Raising an MRP of 10000 to 12000
  // at 1000 basis points off sends 12000, 1000 and 10800.
  if (changes.contains("mrp_paise") || changes.contains("sale_mrp_discount_bp") ||
      (values.saleFromMrp && item.salePricePaise != salePaise)) {
    changes["mrp_paise"] = optional.contains("mrp_paise") ? optional["mrp_paise"] : Json(nullptr);
    changes["sale_mrp_discount_bp"] =
        optional.contains("sale_mrp_discount_bp") ? optional["sale_mrp_discount_bp"] : Json(nullptr);
    changes["sale_price_paise"] = salePaise;
  }
  // Within this function a plain core is this lambda, while core::trim still finds the namespace,
  // because a name before "::" is not looked up among variables.
  const auto core = [&](const char* key, const Json& now, const Json& before) {
    if (now != before) changes[key] = now;
  };
  core("name", core::trim(values.name), item.name);
  core("sale_price_paise", salePaise, item.salePricePaise);
  core("tax_rate_id", orNull(values.taxRateId), orNull(item.taxRateId));
  // Where the form does not ask for the code, the stored one is left alone.
  if (facts.asksHsn) core("hsn_sac", orNull(trimmedOrNone(values.hsn)), orNull(item.hsnSac));
  core("price_includes_tax", values.saleIncludesTax, item.priceIncludesTax);
  core("track_stock", tracksStock(values), item.trackStock);
  core("category", orNull(trimmedOrNone(values.category)), orNull(item.category));
  core("barcode", orNull(trimmedOrNone(values.barcode)), orNull(item.barcode));
  core("low_stock_milli", orNull(lowStockOf(values)), orNull(item.lowStockMilli));
  return changes;
}

// Fills the form from a stored item. What the item does not say, such as the price level chosen
// for each kind, is kept from base.
ItemFormValues valuesOf(const data::local::Item& item, ItemFormValues base) {
  ItemFormValues values = std::move(base);
  values.name = item.name;
  // Has to come before the prices, since their texts are worked out from these units and the
  // levels they give.
  values.units = domain::units::ProductUnits::ofRow(item);
  const auto levels = priceLevels(values.units);
  const std::int64_t baseMilli = values.units.baseSizeMilli();
  const auto shown = [&](PriceKind kind, const std::optional<std::int64_t>& paise) {
    auto& kept = values.shownAs.at(static_cast<std::size_t>(kind));
    kept.reset();
    if (!paise) return std::string();
    std::string text = priceAtLevel(*paise, levelSize(levels, values.levels.at(static_cast<std::size_t>(kind))), baseMilli);
    // Remembers the text with the exact stored price, so that typedBase() can tell a field left
    // alone from one typed anew.
    kept.emplace(text, *paise);
    return text;
  };
  values.salePrice = shown(PriceKind::sale, item.salePricePaise);
  values.mrp = shown(PriceKind::mrp, item.mrpPaise);
  values.wholesalePrice = shown(PriceKind::wholesale, item.wholesalePricePaise);
  values.purchasePrice = shown(PriceKind::purchase, item.purchasePricePaise);
  values.saleFromMrp = item.saleMrpDiscountBp.has_value();
  // Basis points go through the money format because they are hundredths as well, and percentOf()
  // reads them back the same way.
  values.saleOffMrp = item.saleMrpDiscountBp ? plainMoney(*item.saleMrpDiscountBp) : std::string();
  values.wholesaleFromMrp = item.wholesaleMrpDiscountBp.has_value();
  values.wholesaleOffMrp = item.wholesaleMrpDiscountBp ? plainMoney(*item.wholesaleMrpDiscountBp) : std::string();
  values.saleDiscountKind = item.saleDiscountKind.value_or("percent");
  values.saleDiscount = item.saleDiscountValue ? plainMoney(*item.saleDiscountValue) : std::string();
  values.taxRateId = item.taxRateId;
  values.saleIncludesTax = item.priceIncludesTax;
  // A wholesale price without a tax flag of its own follows the sale price; a purchase price
  // without one counts as before tax.
  values.wholesaleIncludesTax = item.wholesalePriceIncludesTax.value_or(item.priceIncludesTax);
  values.purchaseIncludesTax = item.purchasePriceIncludesTax.value_or(false);
  values.trackStock = item.trackStock;
  values.trackBatches = item.trackBatches;
  values.trackSerials = item.trackSerials;
  values.kind = item.kind;
  values.hsn = item.hsnSac.value_or("");
  values.category = item.category.value_or("");
  values.barcode = item.barcode.value_or("");
  values.description = item.description.value_or("");
  values.location = item.location.value_or("");
  values.modelNo = item.modelNo.value_or("");
  values.brand = item.brand.value_or("");
  values.drugSchedule = item.drugSchedule;
  values.returnable = item.returnable;
  values.containerItemId = item.containerItemId;
  // Quantities show per the base unit the item had when read.
  const std::int64_t readBase = item.baseUnit && item.baseSizeMilli && *item.baseSizeMilli >= 1 ? *item.baseSizeMilli : 1000;
  const auto shownQty = [&](const std::optional<std::int64_t>& milli, std::string& text,
                            std::optional<ItemFormValues::ShownQty>& shown) {
    shown.reset();
    text.clear();
    if (!milli) return;
    text = quantityPerBase(*milli, readBase);
    // The base size is kept beside the text, so that after a change of units checkedQty() reads
    // the same text anew and does not return the old quantity.
    shown = ItemFormValues::ShownQty{text, *milli, values.units.baseSizeMilli()};
  };
  shownQty(item.lowStockMilli, values.lowStock, values.lowStockShown);
  shownQty(item.wholesaleMinQtyMilli, values.wholesaleFrom, values.wholesaleFromShown);
  values.warranty = item.warrantyMonths ? std::to_string(*item.warrantyMonths) : std::string();
  values.serviceDays = item.serviceDays ? std::to_string(*item.serviceDays) : std::string();
  const auto custom = customColumns(item);
  for (std::size_t i = 0; i < custom.size(); ++i) values.custom.at(i) = custom[i]->value_or("");
  return values;
}

// Merges the conversions used by this product into the known ones and returns the new list, or
// none when there is nothing to learn and so nothing to save.
std::optional<std::vector<domain::products::UnitConversionRule>> learntConversions(
    const domain::units::ProductUnits& units, const std::vector<domain::products::UnitConversionRule>& current) {
  using Rule = domain::products::UnitConversionRule;
  std::vector<Rule> taught;
  if (units.secondaryInUse()) taught.push_back({units.base, *units.secondary, units.baseRate.value_or(1000)});
  if (units.hasGranular()) taught.push_back({*units.secondary, *units.granular, units.secondaryRate.value_or(1000)});
  // A rule that is already known in just this form is no news and keeps its place in the list.
  std::erase_if(taught, [&](const Rule& rule) { return std::find(current.begin(), current.end(), rule) != current.end(); });
  if (taught.empty()) return std::nullopt;
  std::vector<Rule> next;
  for (const Rule& rule : current) {
    // A known rule for the same pair of units gives way to the new rate: box to piece at 10000 is
    // dropped when 12000 was taught. The other rules keep their order, and the new ones go to the
    // end.
    const bool replaced = std::any_of(taught.begin(), taught.end(), [&](const Rule& left) {
      return left.unit == rule.unit && left.stockUnit == rule.stockUnit;
    });
    if (!replaced) next.push_back(rule);
  }
  next.insert(next.end(), taught.begin(), taught.end());
  return next;
}

}  // namespace tamvio::features::items
