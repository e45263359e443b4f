#pragma once
// Exact integer arithmetic for money and quantities.
//
// Every result must lie in the safe range ±(2^53 - 1): amounts outside it
// cannot be stored or exchanged exactly, so they are refused with
// IntegerOverflow. Products are formed in 128 bits, so they never wrap; only
// the final result is checked back into 64 bits.
#include <cstdint>

#include "core/domain_error.h"

namespace tamvio::core {

using BigInt = __int128;

class IntegerOverflow : public DomainError {
public:
  IntegerOverflow() : DomainError("integer_overflow") {}
};

struct IntMath {
  static constexpr std::int64_t maxSafe = 9007199254740991;  // 2^53 - 1

  // a x b, exact; IntegerOverflow outside the safe range.
  static std::int64_t mul(std::int64_t a, std::int64_t b);
  // a + b, exact; IntegerOverflow outside the safe range.
  static std::int64_t add(std::int64_t a, std::int64_t b);
  // a x b as a big integer, not range-checked (a numerator for divHalfUpBig).
  static constexpr BigInt product(std::int64_t a, std::int64_t b) { return BigInt(a) * b; }

  // n / d rounded to the nearest integer, exact halves up (5/10 = 1, 4/10 = 0).
  // Throws std::invalid_argument when n < 0 or d < 1.
  static std::int64_t divHalfUp(std::int64_t n, std::int64_t d);
  static std::int64_t divHalfUpBig(BigInt n, std::int64_t d);
  // n / d as a real quotient rounded to the nearest integer, exact halves away
  // from zero (15/10 = 2, -15/10 = -2); n may be negative. Throws
  // std::invalid_argument when d < 1; IntegerOverflow outside the safe range.
  static std::int64_t divHalfAway(BigInt n, std::int64_t d);

  // Paise rounded to the nearest whole rupee, halves up (12350 -> 12400).
  static std::int64_t roundToRupee(std::int64_t paise);

  // A big integer back into 64 bits, or IntegerOverflow; the limits are allowed.
  static std::int64_t checked(BigInt x);
};

}  // namespace tamvio::core
