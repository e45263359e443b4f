/*
 * Checks the conversion of a quantity in some unit to stock quantity: quantity times unit size
 * over 1000, all in thousandths, with halves rounded away from zero. Arguments outside the limits
 * are refused with an error that names the argument and carries its value.
 */
#include "domain/units/unit_conversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamvio::domain::units {
namespace {

TEST(UnitConversion, StockQtyRoundsHalvesAwayFromZero) {
  struct Row { std::int64_t q, size, stock; };
  // 250 * 250 / 1000 is 62.5 and becomes 63, while 499 at size 1 is 0.499 and becomes 0. The
  // smallest 64-bit number at size 1000 must come back unchanged, although the product itself
  // would not fit in 64 bits.
  const std::vector<Row> rows{
      {1500, 1000, 1500},         {3000, 50000, 150000}, {1, 1, 0},   {500, 1, 1},     {-500, 1, -1},
      {1, 500, 1},                {-1, 500, -1},         {499, 1, 0}, {-499, 1, 0},    {250, 250, 63},
      {9007199, 1'000'000'000, 9'007'199'000'000},       {std::numeric_limits<std::int64_t>::min(), 1000,
                                                          std::numeric_limits<std::int64_t>::min()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.q) + " at " + std::to_string(r.size));
    EXPECT_EQ(UnitConversion::stockQty(r.q, r.size), r.stock);
  }
}

TEST(UnitConversion, StockQtyRefusesNamingTheArgument) {
  struct Row { std::int64_t q, size; const char* argument; const char* message; std::int64_t value; };
  // At the largest size, 1'000'000'000, a quantity of 9007199 still passes above and 9007200 is
  // refused here, with either sign.
  const std::vector<Row> rows{
      {5, 0, "sizeMilli", "out of range", 0},
      {5, 1'000'000'001, "sizeMilli", "out of range", 1'000'000'001},
      {9007200, 1'000'000'000, "qtyMilli", "too large for this unit", 9007200},
      {-9007200, 1'000'000'000, "qtyMilli", "too large for this unit", -9007200},
      {std::numeric_limits<std::int64_t>::min(), 2, "qtyMilli", "too large for this unit",
       std::numeric_limits<std::int64_t>::min()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.q) + " at " + std::to_string(r.size));
    try {
      UnitConversion::stockQty(r.q, r.size);
      // Without this line a call that throws nothing would pass the test unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const UnitArgumentError& e) {
      EXPECT_EQ(e.argument(), r.argument);
      EXPECT_EQ(e.message(), r.message);
      EXPECT_EQ(e.value(), r.value);
    }
  }
}

}  // namespace
}  // namespace tamvio::domain::units
