#pragma once
// What the cells of a bill row do to the row beyond pricing: the units a row
// of an item can be in (larger everyday units are recorded as the row's
// unit; smaller ones only change how the quantity is typed and shown), the
// quantity typed, serial numbers that set the quantity, a recent price
// picked, and the price kept as the party's own price.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/tables/items_table.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/masters_input.h"
#include "data/repositories/price_rows.h"
#include "domain/units/product_units.h"
#include "features/bill/rules/bill_draft.h"
#include "features/bill/rules/row_rules.h"

namespace tamvio::l10n {
class BillRulesTexts;
}

namespace tamvio::features::billpage {

// One entry of an item row's unit choice.
struct RowUnitChoice {
  std::string name;                  // the text shown
  std::int64_t sizeMilli = 1000;     // the row's unit size once chosen
  std::optional<std::string> unit;   // the unit recorded on the row; none: the item's unit of that size
  std::optional<std::int64_t> per;   // a smaller unit: how many of it make one row unit

  // "u:<size>:<unit>" for a recorded unit, "s:<size>:<per>:<name>" for a shown one.
  std::string id() const;

  friend bool operator==(const RowUnitChoice&, const RowUnitChoice&) = default;
};

// The item's own units (base, middle, then its stock unit), then the everyday
// units offered beside each that it does not have already.
std::vector<RowUnitChoice> rowUnitChoices(const data::local::Item& item);
// The id of the row's current unit, as RowUnitChoice::id gives it.
std::string rowUnitId(const BillRow& row);
// The units a typed row (no item) may be recorded in: the standard and the
// shop's units, and the row's own unit name when it is none of them.
std::vector<domain::units::UnitChoice> typedRowUnits(const domain::products::ProductSettings& settings,
                                                     const BillRow& row);
// The row takes the unit; the number in the quantity cell stays and now
// counts in it. The row is priced again.
void chooseRowUnit(BillRow& row, const RowUnitChoice& choice, const RowContext& context);
// The quantity cell's text changed: the row's quantity follows (0 for a text
// that is no quantity; typed in the shown unit when there is one), the row is
// priced again, and a container row (unit size 1000) of the row's item takes
// the sold quantity in stock units.
void typeRowQuantity(BillDraft& draft, BillRow& row, std::string_view text, const RowContext& context);

// What typing in a row's money cells does. The price: the typed price (0 for
// a text that is no amount), set by hand. The discount percent (basis points,
// held within 0..100 %) or amount: the discount, set by hand, none for 0 or a
// text that is no amount; the other discount cell follows. The line amount:
// the price that gives it (see RowRules::priceForAmount), set by hand; a text
// that is no amount changes nothing. The typed text itself stays as typed.
void typeRowPrice(BillRow& row, std::string_view text);
void typeRowDiscountPercent(BillRow& row, std::string_view text);
void typeRowDiscountAmount(BillRow& row, std::string_view text);
void typeRowAmount(BillRow& row, std::string_view text, std::optional<std::int64_t> lineTotalPaise);

// One entry of a row's tax rate choice.
struct RowTaxChoice {
  std::int64_t rateBp = 0;
  std::string chosenText;  // shown once chosen: "18%"
  std::string menuText;    // shown in the list: the rate's label

  friend bool operator==(const RowTaxChoice&, const RowTaxChoice&) = default;
};
// No GST; each active rate above 0 once (at its first place, with the last
// label of that rate); on the supplier side the usual GST rates the business
// has not set up; and the row's own rate when none of those is it.
std::vector<RowTaxChoice> rowTaxChoices(const std::vector<data::local::TaxRate>& rates, bool supplierSide,
                                        std::int64_t rowRateBp, const l10n::BillRulesTexts& texts);

// The message shown under a row's cells, when it has one: a row too large to
// work out, which gets no preview and cannot be saved.
std::optional<std::string> rowCellMessage(const BillRow& row, const l10n::BillRulesTexts& texts);

// How many pieces of the stock unit the serial picker asks for: the row's
// stock quantity, whole pieces; none while the quantity is too large.
std::optional<std::int64_t> serialPieces(const BillRow& row);
// Serial numbers chosen for a row: a non-empty list sets the quantity to that
// many stock units when it is a whole number of row units, and prices again.
void takeSerials(BillRow& row, std::vector<std::string> serials, const RowContext& context);

// A recent price scaled to the row's unit size.
std::int64_t recentPriceForRow(const BillRow& row, const data::repositories::RecentPrice& entry);
// Only a price on the draft's own tax basis can be picked.
bool recentPricePickable(const BillDraft& draft, const data::repositories::RecentPrice& entry);
// The picked price becomes the row's price, set by hand.
void takeRecentPrice(BillRow& row, std::int64_t pricePaise);

// The party's special price shown under a row whose price is not set by
// hand: the first of the party's own and price-list prices for the row's item
// and unit size, on the customer side only.
std::optional<data::repositories::LastPrice> specialPriceOf(const BillDraft& draft, const BillRow& row,
                                                            const std::vector<data::repositories::LastPrice>& listPrices);
// Whether the row offers to keep its price as the party's own: a price set by
// hand on a customer-side document of a customer (the party loaded, not a
// supplier), where party prices can be edited and the user may edit items.
bool offersSaveOwnPrice(const BillDraft& draft, const BillRow& row, bool partyPricesEditable, bool mayEditItems,
                        const std::optional<std::string>& partyType);
// The row's price kept as the party's own price of the item, per the item's
// price base; none for a row without an item or a draft without a party.
std::optional<data::repositories::PartyPrice> ownPriceOf(const BillDraft& draft, const BillRow& row);

}  // namespace tamvio::features::billpage
