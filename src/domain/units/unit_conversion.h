#pragma once
// The one conversion wherever a bill line, return, adjustment or report meets
// stock: a quantity counted in some unit, in thousandths of that unit, to
// thousandths of the item's stock unit. A unit's size is how many thousandths
// of the stock unit make one of it (1000 for the stock unit itself, 50000 for
// a 50 kg bag on a kg item).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamvio::domain::units {

// An argument outside what a conversion accepts: names the argument and
// carries its value.
class UnitArgumentError : public std::invalid_argument {
public:
  UnitArgumentError(std::string argument, std::int64_t value, const std::string& message);
  const std::string& argument() const noexcept { return argument_; }
  std::int64_t value() const noexcept { return value_; }
  const std::string& message() const noexcept { return message_; }

private:
  std::string argument_;
  std::int64_t value_;
  std::string message_;
};

struct UnitConversion {
  static constexpr std::int64_t maxSizeMilli = 1'000'000'000;

  // q x size / 1000, halves away from zero. Throws UnitArgumentError on
  // "sizeMilli" ("out of range") for a size outside 1..1,000,000,000, and on
  // "qtyMilli" ("too large for this unit") when |q| x size + 500 could leave
  // the safe integer range.
  static std::int64_t stockQty(std::int64_t qtyMilli, std::int64_t sizeMilli);
};

}  // namespace tamvio::domain::units
