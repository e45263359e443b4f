#pragma once
// Indian states and territories with their two-digit GST codes, in the order
// in which they are offered for picking.
#include <optional>
#include <span>
#include <string_view>

namespace tamvio::domain::tax {

struct GstState {
  std::string_view code;  // two digits, as text: "07"
  std::string_view name;
  bool unionTerritory;    // levies UTGST instead of SGST
};

struct GstStates {
  static std::span<const GstState> all();
  // The state with exactly this code ("7" finds nothing), or null.
  static const GstState* of(std::optional<std::string_view> code);
  // "UTGST" for a union territory in the table, else "SGST".
  static std::string_view stateTaxName(std::optional<std::string_view> code);
};

}  // namespace tamvio::domain::tax
