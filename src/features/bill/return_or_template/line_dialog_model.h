#pragma once
// The rules of the step editor's two line dialogs, apart from their widgets:
// what the boxes start with, when the price follows the quantity and unit,
// the checks of Done and Add, and what each dialog hands back. Neither dialog
// writes anything; the editor applies what they return.
//
// Quantities are thousandths of the line's unit, sizes thousandths of the
// item's stock unit, prices paise, percent discounts basis points.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/json_object.h"
#include "data/local/tables/tax_rates_table.h"
#include "data/repositories/bill_input.h"
#include "domain/billing/line_discount.h"

namespace tamvio::l10n {
class BillReturnOrTemplateTexts;
}

namespace tamvio::features::stepeditor {

using domain::billing::LineDiscount;

// (unit name, size): the units an item may be sold in, ending with its stock unit.
using UnitChoice = std::pair<std::string, std::int64_t>;

// What the editor hands the line dialog; read-only for it.
struct LineDialogSetup {
  std::string itemName{};
  std::vector<UnitChoice> units{};  // a unit choice shows from two on
  std::int64_t quantity = 0;        // 0 while the item has no quantity yet
  std::int64_t price = 0;
  std::optional<LineDiscount> discount{};
  std::int64_t size = 1000;
  std::optional<core::JsonObject> details{};
  // The item's default price for a quantity and unit size, as the editor works it out.
  std::function<std::int64_t(std::int64_t quantity, std::int64_t size)> defaultPrice{};
  bool mayUpdateProduct = false;
  bool updateProduct = false;
};

// What Done gives: every value of the line as the dialog leaves it.
struct LineEdit {
  bool updateProduct = false;
  std::int64_t quantity = 0;
  std::int64_t price = 0;
  std::optional<LineDiscount> discount{};
  std::int64_t size = 1000;
  std::optional<core::JsonObject> details{};

  friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

// What Remove gives: the line's quantity goes to 0 and nothing else of it
// changes, so that its unit, discount, details and price mark apply again
// when the product is added once more.
struct LineRemoval {
  friend bool operator==(const LineRemoval&, const LineRemoval&) = default;
};

using LineOutcome = std::variant<LineEdit, LineRemoval>;

// What the boxes of the line dialog hold.
struct LineForm {
  std::string quantity{};
  std::string price{};
  std::string discount{};
  bool percent = false;
  std::int64_t size = 1000;
  bool priceTyped = false;  // the price no longer follows quantity and unit
  bool updateProduct = false;
  std::string description{};
  std::vector<core::JsonObject> fields{};  // copies of the incoming custom fields
  std::vector<std::string> fieldValues{};  // one per field
};

// The form as the dialog opens. A line whose price differs from the default
// for its quantity and unit counts as typed (as does one whose default cannot
// be worked out).
LineForm startLineForm(const LineDialogSetup& setup);

// Whether the description box shows: the incoming details hold one, even empty.
bool showsDescription(const LineDialogSetup& setup);
// The custom field's name, "" when it has none.
std::string fieldName(const core::JsonObject& field);

// The name of the unit of that size, else the stock unit's (the last).
std::string unitNameFor(const std::vector<UnitChoice>& units, std::int64_t size);

// The price box's new text after a change of quantity or unit: the default
// price for the typed quantity (one unit while it does not read) and the
// chosen size. None while the price is typed, or when the default cannot be
// worked out for so large a quantity.
std::optional<std::string> refreshedPrice(const LineDialogSetup& setup, const LineForm& form);

// The text under each box; none where the box passes.
struct LineChecks {
  std::optional<std::string> quantity{};
  std::optional<std::string> price{};
  std::optional<std::string> discount{};
  bool pass() const { return !quantity && !price && !discount; }
};
LineChecks checkLine(const l10n::BillReturnOrTemplateTexts& texts, const LineForm& form);

// Done, for a form that passed its checks: a typed discount of 0 (or none
// typed) is no discount.
LineEdit finishLine(const LineDialogSetup& setup, const LineForm& form);

// The details handed back: the incoming ones with every key kept, except
// the three the dialog edits. Steps: "mrp_paise" rescaled from the incoming
// unit size to the chosen one (halves away from zero); "description" the
// trimmed text, left out when empty; "fields" the fields with a trimmed value
// (each keeping its other keys), left out when none has one, untouched when
// the line came with none. None when nothing is left.
std::optional<core::JsonObject> editedDetails(const LineDialogSetup& setup, const LineForm& form);

// ---- The line of goods that are not in the item list

struct CustomLineForm {
  std::string name{};
  std::string price{};
  std::string quantity = "1";
  std::int64_t rateBp = 0;  // 0: none chosen
};

struct CustomLineChecks {
  std::optional<std::string> name{};
  std::optional<std::string> price{};
  std::optional<std::string> quantity{};
  bool pass() const { return !name && !price && !quantity; }
};
CustomLineChecks checkCustomLine(const l10n::BillReturnOrTemplateTexts& texts, const CustomLineForm& form);

// Add, for a form that passed its checks: a line without an item, in "pcs",
// tax-inclusive, taxed at the chosen rate only for a firm registered as regular.
data::repositories::BillLine customLine(const CustomLineForm& form, bool regularGst);

// The rates the GST dropdown offers: the active ones, in the order given.
struct RateChoice {
  std::string label;
  std::int64_t rateBp = 0;
  friend bool operator==(const RateChoice&, const RateChoice&) = default;
};
std::vector<RateChoice> rateChoices(const std::vector<data::local::TaxRate>& rates);

}  // namespace tamvio::features::stepeditor
