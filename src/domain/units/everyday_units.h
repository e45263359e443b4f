#pragma once
// The everyday units of an Indian shop: their usual spellings in English and
// Hindi, and which other everyday units each can also be sold in. The codes
// are stored on items and lines: "L" (litres) is the one capital code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::units {

// A unit offered beside a base unit. Exactly one of the two is set: `holds`
// for a larger unit (how many base units one of it holds), `per` for a
// smaller one (how many of it make one base unit).
struct EverydayUnit {
  std::string unit;
  std::optional<std::int64_t> holds;
  std::optional<std::int64_t> per;

  friend bool operator==(const EverydayUnit&, const EverydayUnit&) = default;
};

struct EverydayUnits {
  // The standard code of a typed unit ("KGS " gives "kg", "Ltr" gives "L"),
  // matched trimmed and lower-cased; nothing for an unknown unit.
  static std::optional<std::string> standard(std::string_view typed);
  // The units offered beside a unit, in their fixed order; empty when the
  // unit is unknown or has none.
  static std::vector<EverydayUnit> offersFor(std::string_view unit);
  // A quantity typed in a smaller offered unit (thousandths of it) in
  // thousandths of the line's unit: typed / per, halves away from zero.
  static std::int64_t lineQty(std::int64_t typedMilli, std::int64_t per);
};

}  // namespace tamvio::domain::units
