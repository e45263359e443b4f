/*
 * Reads and writes a shop's set of additional charges and works out what they come to. parse
 * brings the stored list to a fixed length with the help of standard(), and active() picks the
 * charges to use along with their positions. goodsBeforeTax gives a goods value of the kind that
 * amount() takes a percentage of.
 */
#include "domain/billing/additional_charges.h"

#include "core/int_math.h"
#include "core/json_fields.h"
#include "core/text.h"
#include "domain/billing/bill_totals.h"

namespace tamvio::domain::billing {

namespace {

// standard() must list at least this many charges, because parse indexes its list up to this
// count.
constexpr std::size_t chargeCount = 3;

}  // namespace

AdditionalCharges AdditionalCharges::standard() {
  return AdditionalCharges{false,
                           {
                               AdditionalCharge{"Making charges", false, std::nullopt, false, std::nullopt, true},
                               AdditionalCharge{"Packing", false, std::nullopt, false, std::nullopt, false},
                               AdditionalCharge{"Adjustment", false, std::nullopt, false, std::nullopt, false},
                           }};
}

AdditionalCharges AdditionalCharges::parse(std::optional<std::string_view> settingsText) {
  if (!settingsText) return standard();
  const core::JsonObject settings = core::jsonObjectText(settingsText);
  const auto* charges = core::jsonMember(settings, "charges");
  if (charges == nullptr || !charges->is_object()) return standard();

  // The main switch is read on its own, so a missing or null "list" keeps it and takes all the
  // built-in charges.
  AdditionalCharges result{core::storedTrue(*charges, "on"), {}};
  const auto* list = core::jsonMember(*charges, "list");
  if (list != nullptr && !list->is_null()) {
    for (const auto& element : core::requireArray(*list, "list")) {
      result.list.push_back(AdditionalCharge::fromJson(core::requireObject(element, "charge")));
    }
  }
  // The built-in charges fill the positions after the stored ones.
  const AdditionalCharges builtIn = standard();
  // Filling goes by position, not by name: with one stored charge, "Packing" and "Adjustment" are
  // added at positions 1 and 2.
  for (std::size_t i = result.list.size(); i < chargeCount; ++i) result.list.push_back(builtIn.list[i]);
  // The cut comes after every stored element has been read, so a malformed fourth charge still
  // raises an error.
  if (result.list.size() > chargeCount) result.list.erase(result.list.begin() + chargeCount, result.list.end());
  return result;
}

core::JsonObject AdditionalCharges::toJson() const {
  auto array = core::JsonObject::array();
  for (const AdditionalCharge& charge : list) array.push_back(charge.toJson());
  core::JsonObject object = core::JsonObject::object();
  object["on"] = on;
  object["list"] = std::move(array);
  return object;
}

std::vector<std::pair<std::size_t, AdditionalCharge>> AdditionalCharges::active() const {
  std::vector<std::pair<std::size_t, AdditionalCharge>> result;
  if (!on) return result;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The index is that of the full list, not of the result: if only the third charge is on, its
    // position is still 2. A name of blanks counts as unnamed.
    if (list[i].on && !core::trim(list[i].name).empty()) result.emplace_back(i, list[i]);
  }
  return result;
}

std::int64_t AdditionalCharges::amount(std::int64_t goodsPaise, bool percent, std::int64_t value) {
  if (!percent) return value;
  // A real quotient rounded halves away from zero, formed in 128 bits: the
  // product of two 64-bit numbers always fits.
  return core::IntMath::divHalfAway(core::IntMath::product(goodsPaise, value), 10000);
}

std::int64_t AdditionalCharges::goodsBeforeTax(const std::vector<ChargeBaseLine>& lines, bool pricesIncludeTax) {
  std::int64_t total = 0;
  for (const ChargeBaseLine& line : lines) {
    // Tax is taken out line by line because each line carries its own rate; the sum could not be
    // converted with a single one.
    const std::int64_t amount =
        pricesIncludeTax ? BillTotals::convertPrice(line.amountPaise, line.rateBp, false) : line.amountPaise;
    total = core::IntMath::add(total, amount);
  }
  return total;
}

}  // namespace tamvio::domain::billing
