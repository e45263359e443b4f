/*
 * Checks, row by row, how `parseQuantity` splits a typed text into a quantity in thousandths and a
 * name, using 1000 where no usable number stands in front.
 */
#include "features/counter/counter_cart.h"

#include <gtest/gtest.h>

namespace tamvio::features {
namespace {

TEST(ParseQuantity, ReadsANumberAndStarInFrontOfTheName) {
  struct Case {
    const char* text;
    std::int64_t qtyMilli;
    const char* name;
  };
  // 0.0004 is below a thousandth, so its text stays whole as the name. 9223372036854775.807 times
  // 1000 is the largest signed 64-bit value; .808 would overflow and is treated the same way.
  const Case cases[] = {
      {"3*sugar", 3000, "sugar"},
      {" 2.5 * rice 1kg ", 2500, "rice 1kg"},
      {"0.125*tea", 125, "tea"},
      {"0*milk", 1000, "milk"},
      {"0.0004*salt", 1000, "0.0004*salt"},
      {"1.*soap", 1000, "1.*soap"},
      {"*oil", 1000, "*oil"},
      {"4*", 4000, ""},
      {" 1234 ", 1000, "1234"},
      {"2*two\nlines", 1000, "2*two\nlines"},
      {"99999999999999999999*huge", 1000, "99999999999999999999*huge"},
      {"9223372036854775*edge", std::int64_t{9223372036854775000}, "edge"},
      {"9223372036854776*over", 1000, "9223372036854776*over"},
      {"9223372036854775.808*over", 1000, "9223372036854775.808*over"},
      {"9223372036854775.807*max", std::int64_t{9223372036854775807}, "max"},
      {"", 1000, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseQuantity(c.text), (QuantityAndName{c.qtyMilli, c.name})) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace tamvio::features
