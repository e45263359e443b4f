#include "core/money.h"
#include "core/quantity.h"
#include "core/int_math.h"

#include <gtest/gtest.h>

namespace tamvio::core {
namespace {

TEST(MoneyFormat, Placeholder) { EXPECT_EQ(Money(12345678).format(), "₹1,23,456.78"); }

}  // namespace
}  // namespace tamvio::core
