#include "core/int_math.h"

#include <stdexcept>

namespace tamvio::core {

std::int64_t IntMath::checked(BigInt x) {
  if (x > maxSafe || x < -BigInt(maxSafe)) throw IntegerOverflow();
  return static_cast<std::int64_t>(x);
}

std::int64_t IntMath::mul(std::int64_t a, std::int64_t b) { return checked(product(a, b)); }

std::int64_t IntMath::add(std::int64_t a, std::int64_t b) { return checked(BigInt(a) + b); }

std::int64_t IntMath::divHalfUpBig(BigInt n, std::int64_t d) {
  if (n < 0 || d < 1) throw std::invalid_argument("divHalfUp needs numerator >= 0 and denominator > 0");
  // q + (2r >= d) is (2n + d) div 2d without forming 2n, which could wrap near 2^127.
  const BigInt q = n / d;
  const BigInt r = n % d;
  return checked(q + (2 * r >= d ? 1 : 0));
}

std::int64_t IntMath::divHalfUp(std::int64_t n, std::int64_t d) { return divHalfUpBig(BigInt(n), d); }

std::int64_t IntMath::divHalfAway(BigInt n, std::int64_t d) {
  if (d < 1) throw std::invalid_argument("divHalfAway needs denominator > 0");
  // Round the magnitude half up, then give back the sign.
  const BigInt m = n < 0 ? -n : n;
  // Most magnitudes fit in 64 bits: one machine division instead of two
  // 128-bit library calls, with the same result.
  if (m <= BigInt(UINT64_MAX)) {
    const std::uint64_t small = static_cast<std::uint64_t>(m);
    const std::uint64_t divisor = static_cast<std::uint64_t>(d);
    const std::uint64_t r = small % divisor;
    const BigInt q = BigInt(small / divisor) + (r >= divisor - r ? 1 : 0);
    return checked(n < 0 ? -q : q);
  }
  const BigInt q = m / d + (2 * (m % d) >= d ? 1 : 0);
  return checked(n < 0 ? -q : q);
}

std::int64_t IntMath::roundToRupee(std::int64_t paise) { return mul(divHalfUp(paise, 100), 100); }

}  // namespace tamvio::core
