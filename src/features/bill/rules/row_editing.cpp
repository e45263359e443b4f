/*
 * Applies what is typed or picked in a bill row's cells to the row, and builds the choices offered
 * for its unit and tax rate. An edit keeps the typed text, works out the number behind it and then
 * brings the rest of the row in line: quantity and unit edits call RowRules::refresh, price edits
 * RowRules::showDiscount. Price edits also set priceByHand, which specialPriceOf and
 * offersSaveOwnPrice read. Quantities and unit sizes are in thousandths, so 1000 stands for one.
 */
#include "features/bill/rules/row_editing.h"

#include <algorithm>
#include <set>

#include "core/int_math.h"
#include "core/quantity.h"
#include "core/text.h"
#include "data/repositories/product_line.h"
#include "domain/units/everyday_units.h"
#include "domain/units/unit_conversion.h"
#include "l10n/areas/bill_rules.h"
#include "features/bill/rules/details_rules.h"

namespace tamvio::features::billpage {

using core::IntMath;
using data::repositories::ProductLine;
using domain::units::EverydayUnits;

namespace {

std::string offeredKey(const std::string& unit) {
  // A unit with no standard form is compared in lower case, so two spellings such as "Tin" and
  // "tin" then count as one.
  return EverydayUnits::standard(unit).value_or(core::lowerCase(unit));
}

}  // namespace

std::string RowUnitChoice::id() const {
  // A unit "g" with size 1000 and 500 to the row unit gives "s:1000:500:g"; a choice of that size
  // with no recorded unit gives "u:1000:".
  if (per) return "s:" + std::to_string(sizeMilli) + ":" + std::to_string(*per) + ":" + name;
  return "u:" + std::to_string(sizeMilli) + ":" + unit.value_or("");
}

std::vector<RowUnitChoice> rowUnitChoices(const data::local::Item& item) {
  const std::vector<ProductLine::UnitEntry> units = ProductLine::units(item);
  std::vector<RowUnitChoice> choices;
  std::set<std::string> offered;
  for (const auto& [name, size] : units) {
    choices.push_back({name, size, std::nullopt, std::nullopt});
    // The item's own units are all entered before the everyday ones are looked at; otherwise an
    // everyday unit equal to a later own unit would be offered twice.
    offered.insert(offeredKey(name));
  }
  for (const auto& [name, size] : units) {
    for (const domain::units::EverydayUnit& everyday : EverydayUnits::offersFor(offeredKey(name))) {
      if (!offered.insert(everyday.unit).second) continue;
      if (everyday.holds) {
        // With a size of 1000 and a larger unit that holds 12, the new size is 12000.
        choices.push_back({everyday.unit, IntMath::mul(size, *everyday.holds), everyday.unit, std::nullopt});
      } else {
        choices.push_back({everyday.unit, size, std::nullopt, everyday.per});
      }
    }
  }
  return choices;
}

std::string rowUnitId(const BillRow& row) {
  return RowUnitChoice{row.shownUnit.value_or(""), row.unitSizeMilli, row.unitOverride, row.shownPer}.id();
}

std::vector<domain::units::UnitChoice> typedRowUnits(const domain::products::ProductSettings& settings,
                                                     const BillRow& row) {
  std::vector<domain::units::UnitChoice> choices = domain::units::unitChoices(settings);
  const std::string own = row.unitName();
  const bool listed = std::any_of(choices.begin(), choices.end(),
                                  [&own](const domain::units::UnitChoice& choice) { return choice.code == own; });
  if (!listed) choices.push_back({own, own});
  return choices;
}

void chooseRowUnit(BillRow& row, const RowUnitChoice& choice, const RowContext& context) {
  // Read from the text, because qtyMilli is already converted when a smaller unit is shown; it
  // serves only when the text does not read.
  const std::int64_t typed = core::Quantity::parseMilli(row.qtyText).value_or(row.qtyMilli);
  row.unitSizeMilli = choice.sizeMilli;
  row.unitOverride = choice.unit;
  row.shownUnit = choice.per ? std::optional<std::string>(choice.name) : std::nullopt;
  row.shownPer = choice.per;
  row.qtyMilli = choice.per ? EverydayUnits::lineQty(typed, *choice.per) : typed;
  RowRules::refresh(row, context);
}

void typeRowQuantity(BillDraft& draft, BillRow& row, std::string_view text, const RowContext& context) {
  row.qtyText = std::string(text);
  const std::int64_t typed = core::Quantity::parseMilli(text).value_or(0);
  row.qtyMilli = row.shownPer ? EverydayUnits::lineQty(typed, *row.shownPer) : typed;
  RowRules::refresh(row, context);
  if (!row.item || !row.item->item.containerItemId) return;
  const auto sold = row.stockQtyIfAny();
  if (!sold) return;
  for (BillRow* other : draft.filled()) {
    // A size of 1000 means the container row counts in stock units, so the sold quantity can be
    // copied without conversion.
    if (other == &row || !other->item || other->item->item.id != *row.item->item.containerItemId ||
        other->unitSizeMilli != 1000) {
      continue;
    }
    other->qtyMilli = *sold;
    other->qtyText = core::Quantity::format(*sold);
    RowRules::refresh(*other, context);
  }
}

void typeRowPrice(BillRow& row, std::string_view text) {
  row.priceText = std::string(text);
  row.pricePaise = RowRules::paise(text).value_or(0);
  row.priceByHand = true;
  RowRules::showDiscount(row);
}

void typeRowDiscountPercent(BillRow& row, std::string_view text) {
  row.discountPctText = std::string(text);
  // Hundredths of a percent are basis points, so the money parser serves: "12.5" reads as 1250.
  // The limit binds the discount only; the cell still shows what was typed.
  const std::int64_t basisPoints = std::clamp<std::int64_t>(RowRules::paise(text).value_or(0), 0, 10000);
  row.discount = basisPoints == 0 ? std::nullopt : std::optional(domain::billing::LineDiscount{true, basisPoints});
  row.discountByHand = true;
  if (!row.discount) {
    row.discountText.clear();
  } else if (!rowTooLarge(row)) {
    row.discountText = RowRules::plain(row.discount->paiseFor(row.qtyMilli, row.pricePaise));
  }
}

void typeRowDiscountAmount(BillRow& row, std::string_view text) {
  row.discountText = std::string(text);
  const std::optional<std::int64_t> typed = RowRules::paise(text);
  row.discount = typed.value_or(0) == 0 ? std::nullopt : std::optional(domain::billing::LineDiscount{false, *typed});
  row.discountByHand = true;
  if (!typed || rowTooLarge(row)) {
    row.discountPctText.clear();
    return;
  }
  // A quantity of 2000 at 15000 paise is 30000 gross, and 3000 off gives 3000 times 10000 / 30000
  // = 1000 basis points. A gross of zero has no percent and must not reach the division.
  const std::int64_t gross = IntMath::divHalfAway(IntMath::product(row.qtyMilli, row.pricePaise), 1000);
  row.discountPctText =
      gross == 0 ? std::string() : RowRules::plain(IntMath::divHalfAway(IntMath::product(*typed, 10000), gross));
}

void typeRowAmount(BillRow& row, std::string_view text, std::optional<std::int64_t> lineTotalPaise) {
  row.amountText = std::string(text);
  const std::optional<std::int64_t> typed = RowRules::paise(text);
  if (!typed) return;
  row.pricePaise = RowRules::priceForAmount(row, *typed, lineTotalPaise);
  row.priceByHand = true;
  row.priceText = RowRules::plain(row.pricePaise);
  RowRules::showDiscount(row);
}

std::vector<RowTaxChoice> rowTaxChoices(const std::vector<data::local::TaxRate>& rates, bool supplierSide,
                                        std::int64_t rowRateBp, const l10n::BillRulesTexts& texts) {
  const auto percentText = [](std::int64_t rateBp) { return RowRules::plain(rateBp) + "%"; };
  std::vector<RowTaxChoice> choices{{0, percentText(0), texts.noGst()}};
  const auto offered = [&choices](std::int64_t rateBp) {
    return std::find_if(choices.begin(), choices.end(),
                        [rateBp](const RowTaxChoice& choice) { return choice.rateBp == rateBp; });
  };
  for (const data::local::TaxRate& rate : rates) {
    if (!rate.isActive || rate.rateBp <= 0) continue;
    // Only the label changes, so the rate keeps its first place. held is not used after a
    // push_back, which could invalidate it.
    if (const auto held = offered(rate.rateBp); held != choices.end()) {
      held->menuText = rate.label;
    } else {
      choices.push_back({rate.rateBp, percentText(rate.rateBp), rate.label});
    }
  }
  if (supplierSide) {
    for (const std::int64_t usual : {25, 300, 500, 1200, 1800, 2800, 4000}) {
      if (offered(usual) == choices.end()) choices.push_back({usual, percentText(usual), percentText(usual)});
    }
  }
  // This comes last so that a rate added above is not listed again; a rate of 0 is covered by the
  // first entry.
  if (rowRateBp > 0 && offered(rowRateBp) == choices.end()) {
    choices.push_back({rowRateBp, percentText(rowRateBp), percentText(rowRateBp)});
  }
  return choices;
}

std::optional<std::string> rowCellMessage(const BillRow& row, const l10n::BillRulesTexts& texts) {
  if (rowTooLarge(row)) return texts.bpTooLarge();
  return std::nullopt;
}

std::optional<std::int64_t> serialPieces(const BillRow& row) {
  const auto stock = row.stockQtyIfAny();
  if (!stock) return std::nullopt;
  // The division drops a part piece: 2500 asks for 2.
  return *stock / 1000;
}

void takeSerials(BillRow& row, std::vector<std::string> serials, const RowContext& context) {
  row.serials = std::move(serials);
  if (row.serials.empty()) return;
  // Each serial is one stock unit, 1000 thousandths, times 1000 for the scale of the unit size. In
  // a row of size 12000, 24 serials give 24000000 / 12000 = 2000, or 2 units, and 6 give 500, half
  // a unit; 7 do not divide evenly, so the quantity stays.
  const std::int64_t pieces = IntMath::mul(static_cast<std::int64_t>(row.serials.size()), 1'000'000);
  if (pieces % row.unitSizeMilli != 0) return;
  row.qtyMilli = pieces / row.unitSizeMilli;
  row.qtyText = core::Quantity::format(row.qtyMilli);
  RowRules::refresh(row, context);
}

std::int64_t recentPriceForRow(const BillRow& row, const data::repositories::RecentPrice& entry) {
  // A size below 1 cannot serve as a divisor, so the price is then taken as it stands.
  if (entry.unitSizeMilli < 1 || entry.unitSizeMilli == row.unitSizeMilli) return entry.unitPricePaise;
  // 12000 paise for size 12000 becomes 1000 paise for a row of size 1000.
  return IntMath::divHalfAway(IntMath::product(entry.unitPricePaise, row.unitSizeMilli), entry.unitSizeMilli);
}

bool recentPricePickable(const BillDraft& draft, const data::repositories::RecentPrice& entry) {
  return entry.priceIncludesTax == draft.includesTax();
}

void takeRecentPrice(BillRow& row, std::int64_t pricePaise) {
  // Nothing is scaled here, so the price must already be for the row's unit size, as
  // recentPriceForRow gives it.
  row.pricePaise = pricePaise;
  row.priceByHand = true;
  row.priceText = RowRules::plain(pricePaise);
  RowRules::showDiscount(row);
}

std::optional<data::repositories::LastPrice> specialPriceOf(const BillDraft& draft, const BillRow& row,
                                                            const std::vector<data::repositories::LastPrice>& listPrices) {
  if (!row.item || row.priceByHand || !draft.partyId || draft.supplierSide()) return std::nullopt;
  for (const data::repositories::LastPrice& price : listPrices) {
    // The first match wins, so the order of the list decides which price goes ahead.
    if (price.itemId == row.item->item.id && price.unitSizeMilli == row.unitSizeMilli) return price;
  }
  return std::nullopt;
}

bool offersSaveOwnPrice(const BillDraft& draft, const BillRow& row, bool partyPricesEditable, bool mayEditItems,
                        const std::optional<std::string>& partyType) {
  const bool customerKind = salesmanKind(draft.kind);  // the customer's side, no return
  // Without a party type nothing is offered, and testing it first guards the dereference.
  return row.item && row.priceByHand && draft.partyId && customerKind && partyPricesEditable && mayEditItems &&
         partyType && *partyType != "supplier";
}

std::optional<data::repositories::PartyPrice> ownPriceOf(const BillDraft& draft, const BillRow& row) {
  if (!row.item || !draft.partyId) return std::nullopt;
  const std::int64_t base = ProductLine::priceBaseSize(row.item->item);
  const std::int64_t size = row.unitSizeMilli;
  // The price is turned from the row's unit to the base: 60000 paise at size 12000 with a base of
  // 1000 gives 5000. Equal sizes skip the division and its rounding.
  const std::int64_t perBase =
      size == base ? row.pricePaise : IntMath::divHalfUpBig(IntMath::product(base, row.pricePaise), size);
  // A draft that does not say whether prices include tax counts as including it.
  return data::repositories::PartyPrice{*draft.partyId, row.item->item.id, perBase, draft.pricesIncludeTax.value_or(true)};
}

}  // namespace tamvio::features::billpage
