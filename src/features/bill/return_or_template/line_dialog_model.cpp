/*
 * Holds the line dialog's logic without widgets: startLineForm turns a stored line into editable
 * texts, refreshedPrice follows the quantity and unit, checkLine judges the texts and finishLine
 * turns them back into numbers and details. Prices are whole paise, quantities are thousandths and
 * percentages are basis points, so no step uses floating point. finishLine reports no errors and
 * expects a form that checkLine has passed. The custom line has the same pair in checkCustomLine
 * and customLine, and rateChoices lists the tax rates offered.
 */
#include "features/bill/return_or_template/line_dialog_model.h"

#include <algorithm>

#include "l10n/areas/bill_return_or_template.h"
#include "display/form_checks.h"
#include "core/int_math.h"
#include "core/money.h"
#include "core/quantity.h"
#include "core/text.h"
#include "core/typed_amount.h"
#include "domain/units/unit_conversion.h"

namespace tamvio::features::stepeditor {

namespace {

constexpr std::int64_t kWholePercent = 10000;  // basis points

// The default price, or none when the quantity is too large for the unit or
// the price would leave the safe range (a keystroke must not end the dialog).
std::optional<std::int64_t> defaultPriceOf(const LineDialogSetup& setup, std::int64_t quantity, std::int64_t size) {
  // A setup may carry no price function at all, which counts as having no default price.
  if (!setup.defaultPrice) return std::nullopt;
  try {
    return setup.defaultPrice(quantity, size);
  } catch (const domain::units::UnitArgumentError&) {
    return std::nullopt;
  } catch (const core::IntegerOverflow&) {
    return std::nullopt;
  }
}

// A missing key and a value that is not a string both read as empty text, so odd stored details
// cannot stop the dialog from opening.
std::string detailText(const std::optional<core::JsonObject>& details, const char* key) {
  if (!details || !details->is_object()) return {};
  const auto found = details->find(key);
  return found != details->end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

LineForm startLineForm(const LineDialogSetup& setup) {
  LineForm form;
  form.quantity = core::Quantity::format(setup.quantity);
  // The same two-decimal text serves rupees and percent: 1250 stands for 12.5 of either.
  form.price = core::typedHundredths(setup.price);
  if (setup.discount) {
    form.discount = core::typedHundredths(setup.discount->value);
    form.percent = setup.discount->percent;
  }
  form.size = setup.size;
  // A price that differs from the default counts as typed, so a special price survives a change of
  // quantity: with a default of 5000, a line at 4500 is left alone. Having no default also
  // compares as different, so such a line is never repriced.
  form.priceTyped = defaultPriceOf(setup, setup.quantity, setup.size) != setup.price;
  form.updateProduct = setup.updateProduct;
  form.description = detailText(setup.details, "description");
  if (setup.details && setup.details->is_object()) {
    const auto fields = setup.details->find("fields");
    if (fields != setup.details->end() && fields->is_array()) {
      for (const auto& field : *fields) {
        // Each pass adds one entry to both fields and fieldValues, keeping them the same length;
        // the dialog indexes both by the same place.
        form.fields.push_back(core::jsonObject(field));
        const auto value = form.fields.back().find("value");
        form.fieldValues.push_back(value != form.fields.back().end() && value->is_string() ? value->get<std::string>()
                                                                                          : std::string());
      }
    }
  }
  return form;
}

// The key's presence decides, not its content, so an empty description still gets a box.
bool showsDescription(const LineDialogSetup& setup) {
  return setup.details && setup.details->is_object() && setup.details->contains("description");
}

std::string fieldName(const core::JsonObject& field) {
  const auto name = field.find("name");
  return name != field.end() && name->is_string() ? name->get<std::string>() : std::string();
}

// A size that matches no unit falls back to the last one listed, and an empty list gives an empty
// name.
std::string unitNameFor(const std::vector<UnitChoice>& units, std::int64_t size) {
  const auto unit = std::find_if(units.begin(), units.end(), [size](const UnitChoice& u) { return u.second == size; });
  if (unit != units.end()) return unit->first;
  return units.empty() ? std::string() : units.back().first;
}

std::optional<std::string> refreshedPrice(const LineDialogSetup& setup, const LineForm& form) {
  if (form.priceTyped) return std::nullopt;
  // While the quantity is unreadable, as when the box has just been cleared, the price is worked
  // out for a quantity of 1 (1000 thousandths).
  const std::int64_t quantity = core::Quantity::parseMilli(form.quantity).value_or(1000);
  const auto price = defaultPriceOf(setup, quantity, form.size);
  if (!price || *price < 0) return std::nullopt;
  return core::typedHundredths(*price);
}

// A note is set only for a text that fails. A blank discount is accepted as none, whereas the
// quantity must be at least one thousandth.
LineChecks checkLine(const l10n::BillReturnOrTemplateTexts& texts, const LineForm& form) {
  LineChecks checks;
  const auto quantity = core::Quantity::parseMilli(form.quantity);
  if (!quantity || *quantity < 1) checks.quantity = texts.required();
  checks.price = display::amountText(texts, form.price, true);
  if (!core::trim(form.discount).empty()) {
    checks.discount = display::amountText(texts, form.discount, true);
    // Reading a percentage as money gives basis points directly: "100" becomes 10000 and passes,
    // "100.01" becomes 10001 and is refused. The limit applies to percentages only.
    const auto value = core::Money::parsePaise(form.discount);
    if (!checks.discount && form.percent && value && *value > kWholePercent) checks.discount = texts.invalidAmount();
  }
  return checks;
}

LineEdit finishLine(const LineDialogSetup& setup, const LineForm& form) {
  LineEdit edit;
  edit.updateProduct = form.updateProduct;
  edit.quantity = core::Quantity::parseMilli(form.quantity).value_or(0);
  edit.price = core::Money::parsePaise(form.price).value_or(0);
  if (!core::trim(form.discount).empty()) {
    const auto value = core::Money::parsePaise(form.discount);
    // A typed zero is stored as no discount, the same as a blank box.
    if (value && *value != 0) edit.discount = LineDiscount{form.percent, *value};
  }
  edit.size = form.size;
  edit.details = editedDetails(setup, form);
  return edit;
}

// Starts from the stored details so that keys this dialog does not know are carried over, then
// rewrites only the MRP, description and fields.
std::optional<core::JsonObject> editedDetails(const LineDialogSetup& setup, const LineForm& form) {
  core::JsonObject details = setup.details ? core::jsonObject(*setup.details) : core::JsonObject::object();
  const auto mrp = details.find("mrp_paise");
  // The MRP belongs to one unit, so it is scaled when the unit changes: 2500 at size 1000 becomes
  // 2500 * 12000 / 1000 = 30000 at size 12000. Multiplying first leaves a single rounding, and the
  // size test guards the division.
  if (mrp != details.end() && mrp->is_number_integer() && setup.size > 0 && form.size != setup.size)
    *mrp = core::IntMath::divHalfAway(core::IntMath::product(mrp->get<std::int64_t>(), form.size), setup.size);

  const std::string description = core::trim(form.description);
  if (description.empty())
    details.erase("description");
  else
    details["description"] = description;

  // With no fields in the form, whatever the details hold under "fields" is left untouched.
  if (!form.fields.empty()) {
    auto kept = core::JsonObject::array();
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
      const std::string value = i < form.fieldValues.size() ? core::trim(form.fieldValues[i]) : std::string();
      if (value.empty()) continue;
      // The whole field is copied and only its value replaced, so its name and other keys survive.
      // Fields left blank were skipped above.
      core::JsonObject field = form.fields[i];
      field["value"] = value;
      kept.push_back(std::move(field));
    }
    if (kept.empty())
      details.erase("fields");
    else
      details["fields"] = std::move(kept);
  }
  // An empty object is returned as none, so a line with nothing to say carries no details.
  if (details.empty()) return std::nullopt;
  return details;
}

CustomLineChecks checkCustomLine(const l10n::BillReturnOrTemplateTexts& texts, const CustomLineForm& form) {
  CustomLineChecks checks;
  checks.name = display::requiredText(texts, form.name);
  checks.price = display::amountText(texts, form.price, false);
  const auto quantity = core::Quantity::parseMilli(form.quantity);
  if (!quantity || *quantity == 0) checks.quantity = texts.required();
  return checks;
}

// Expects a form that checkCustomLine has passed, as unreadable numbers become zero here. The
// chosen rate counts only under regular GST; otherwise the line is taxed at 0.
data::repositories::BillLine customLine(const CustomLineForm& form, bool regularGst) {
  data::repositories::BillLine line;
  line.name = core::trim(form.name);
  line.unit = "pcs";
  line.qtyMilli = core::Quantity::parseMilli(form.quantity).value_or(0);
  line.unitPricePaise = core::Money::parsePaise(form.price).value_or(0);
  line.discountPaise = 0;
  line.taxRateBp = regularGst ? form.rateBp : 0;
  line.priceIncludesTax = true;
  line.unitSizeMilli = 1000;
  return line;
}

std::vector<RateChoice> rateChoices(const std::vector<data::local::TaxRate>& rates) {
  std::vector<RateChoice> choices;
  for (const auto& rate : rates) {
    // Inactive rates are left out, and the rest keep the order they came in.
    if (rate.isActive) choices.push_back({rate.label, rate.rateBp});
  }
  return choices;
}

}  // namespace tamvio::features::stepeditor
