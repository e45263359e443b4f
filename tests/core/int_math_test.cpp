#include "core/int_math.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tamvio::core {
namespace {

TEST(IntMathDivHalfAway, HalvesGoAwayFromZeroOnBothSides) {
  struct Row { BigInt n; std::int64_t d; std::int64_t q; };
  const std::vector<Row> rows{
      {15, 10, 2}, {-15, 10, -2}, {14, 10, 1}, {-14, 10, -1}, {16, 10, 2}, {-16, 10, -2},
      {0, 7, 0},   {-1, 3, 0},    {-2, 3, -1}, {5, 1, 5},
      // A numerator far past 64 bits that still gives a safe quotient.
      {BigInt(IntMath::maxSafe) * 1'000'000'000 + 499'999'999, 1'000'000'000, IntMath::maxSafe},
      {-(BigInt(IntMath::maxSafe) * 1'000'000'000 + 499'999'999), 1'000'000'000, -IntMath::maxSafe},
      // Magnitudes on both sides of 2^64, where the division changes width.
      {BigInt(UINT64_MAX), 1'000'000'000'000, 18'446'744},
      {BigInt(UINT64_MAX) + 1, 1'000'000'000'000, 18'446'744},
      {-BigInt(UINT64_MAX), 4'096, -4'503'599'627'370'496},
      {BigInt(UINT64_MAX) + 2'048, 4'096, 4'503'599'627'370'496},
      // The largest divisor, its half just reached and just missed, in 64 and in 128 bits.
      {BigInt(INT64_MAX) + INT64_MAX / 2 + 1, INT64_MAX, 2},
      {BigInt(INT64_MAX) + INT64_MAX / 2, INT64_MAX, 1},
      {BigInt(INT64_MAX) * 3 + INT64_MAX / 2 + 1, INT64_MAX, 4},
      {-(BigInt(INT64_MAX) * 3 + INT64_MAX / 2), INT64_MAX, -3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(static_cast<long long>(r.n % 1'000'000'000'000)) + "/" + std::to_string(r.d));
    EXPECT_EQ(IntMath::divHalfAway(r.n, r.d), r.q);
  }
  EXPECT_THROW(IntMath::divHalfAway(5, 0), std::invalid_argument);
  EXPECT_THROW(IntMath::divHalfAway(BigInt(IntMath::maxSafe) * 2, 1), IntegerOverflow);
  EXPECT_THROW(IntMath::divHalfAway(-BigInt(IntMath::maxSafe) * 2, 1), IntegerOverflow);
}

}  // namespace
}  // namespace tamvio::core
