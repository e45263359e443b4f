/*
 * Tests a GSTIN by shape and check character, and tells from two state codes whether a supply
 * crosses states.
 */
#include "domain/tax/gstin.h"

#include "core/regex.h"

namespace tamvio::domain::tax {

namespace {

constexpr std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

char Gstin::checkDigit(std::string_view firstFourteen) {
  int sum = 0;
  for (std::size_t i = 0; i < 14 && i < firstFourteen.size(); ++i) {
    const std::size_t value = alphabet.find(firstFourteen[i]);
    const int v = value == std::string_view::npos ? 0 : static_cast<int>(value);
    const int p = v * (i % 2 == 0 ? 1 : 2);
    // Adds the product's two base-36 digits: Z in a doubled place gives 70, so 1 + 34 = 35.
    sum += p / 36 + p % 36;
  }
  // The outer % 36 turns 36 into 0; without it a sum divisible by 36 would index past the
  // alphabet.
  return alphabet[static_cast<std::size_t>((36 - sum % 36) % 36)];
}

bool Gstin::isValid(std::string_view gstin) {
  static const core::Regex shape = core::Regex::whole("[0-9]{2}[0-9A-Z]{13}");
  // The shape test comes first so that index 14 exists.
  return shape.matches(gstin) && checkDigit(gstin.substr(0, 14)) == gstin[14];
}

std::string_view Gstin::stateOf(std::string_view gstin) { return gstin.substr(0, 2); }

bool PlaceOfSupply::isInterState(std::optional<std::string_view> placeOfSupply,
                                 std::optional<std::string_view> homeState) {
  return placeOfSupply && homeState && *placeOfSupply != *homeState;
}

}  // namespace tamvio::domain::tax
