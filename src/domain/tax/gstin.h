#pragma once
// GSTIN: 15 characters, two digits of the state code, then thirteen of 0-9
// and A-Z (upper case only), the last a check character. Also the inter-state
// test that picks IGST over CGST and SGST.
#include <optional>
#include <string_view>

namespace tamvio::domain::tax {

struct Gstin {
  // Shape and check character; lower case is invalid, nothing is trimmed.
  static bool isValid(std::string_view gstin);
  // The published mod-36 check character of the first fourteen characters.
  static char checkDigit(std::string_view firstFourteen);
  // The state code: the first two characters. Validate first.
  static std::string_view stateOf(std::string_view gstin);
};

struct PlaceOfSupply {
  // True when both codes are known and differ. The place is the bill's chosen
  // place, else the party's state, else the firm's; home is the firm's state,
  // else the business's.
  static bool isInterState(std::optional<std::string_view> placeOfSupply, std::optional<std::string_view> homeState);
};

}  // namespace tamvio::domain::tax
