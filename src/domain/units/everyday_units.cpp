/*
 * Recognises the spellings of everyday units and lists the other units each can be sold in. A
 * typed name is first reduced to a code through the spelling table, and that code then selects
 * rows of the offer table, so both tables must use the same codes. An unrecognised name ends the
 * lookup with no offers.
 */
#include "domain/units/everyday_units.h"

#include <algorithm>
#include <array>

#include "core/int_math.h"
#include "core/text.h"

namespace tamvio::domain::units {

namespace {

struct Spellings {
  std::string_view code;
  // Typed text is lowered before the comparison, so a form with a capital letter would never
  // match.
  std::vector<std::string_view> forms;  // lower case
};

const std::array<Spellings, 9>& spellings() {
  static const std::array<Spellings, 9> table{{
      {"kg", {"kg", "kgs", "kilo", "kilogram", "kilograms", "किलो"}},
      {"g", {"g", "gm", "gms", "gram", "grams", "gr", "ग्राम"}},
      {"L", {"l", "ltr", "ltrs", "litre", "litres", "liter", "liters", "लीटर"}},
      {"ml", {"ml", "mls", "millilitre", "milliliter"}},
      {"m", {"m", "mtr", "mtrs", "metre", "metres", "meter", "meters", "मीटर"}},
      {"cm", {"cm", "cms", "centimetre", "centimeter"}},
      {"pcs", {"pcs", "pc", "piece", "pieces", "nos", "no", "unit", "units"}},
      {"dozen", {"dozen", "dz", "doz", "दर्जन"}},
      {"qtl", {"qtl", "quintal", "quintals", "क्विंटल"}},
  }};
  return table;
}

struct Offer {
  std::string_view base;
  std::string_view unit;
  std::int64_t holds;  // 0 when the offered unit is smaller
  std::int64_t per;    // 0 when the offered unit is larger
};

// Each direction needs its own row: kg offers g and g offers kg, while dozen is no row's base and
// so offers nothing.
constexpr std::array<Offer, 9> offers{{
    {"kg", "g", 0, 1000},
    {"kg", "qtl", 100, 0},
    {"g", "kg", 1000, 0},
    {"L", "ml", 0, 1000},
    {"ml", "L", 1000, 0},
    {"m", "cm", 0, 100},
    {"cm", "m", 100, 0},
    {"pcs", "dozen", 12, 0},
    {"qtl", "kg", 0, 100},
}};

}  // namespace

std::optional<std::string> EverydayUnits::standard(std::string_view typed) {
  const std::string key = core::lowerCase(core::trim(typed));
  for (const Spellings& row : spellings()) {
    if (std::find(row.forms.begin(), row.forms.end(), key) != row.forms.end()) return std::string(row.code);
  }
  return std::nullopt;
}

std::vector<EverydayUnit> EverydayUnits::offersFor(std::string_view unit) {
  std::vector<EverydayUnit> result;
  const auto code = standard(unit);
  if (!code) return result;
  for (const Offer& offer : offers) {
    if (offer.base != *code) continue;
    EverydayUnit u{std::string(offer.unit), std::nullopt, std::nullopt};
    if (offer.holds > 0) u.holds = offer.holds;
    if (offer.per > 0) u.per = offer.per;
    result.push_back(std::move(u));
  }
  return result;
}

// 250 g on a kg line arrives as 250000 with `per` 1000 and gives 250, a quarter of a kg.
std::int64_t EverydayUnits::lineQty(std::int64_t typedMilli, std::int64_t per) {
  return core::IntMath::divHalfAway(typedMilli, per);
}

}  // namespace tamvio::domain::units
