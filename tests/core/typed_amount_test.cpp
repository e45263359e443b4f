// Amounts in hundredths written back the way a person types them, and read
// again to the same value.
#include "core/typed_amount.h"

#include <gtest/gtest.h>

#include "core/money.h"

namespace tamvio::core {
namespace {

TEST(TypedHundredths, WritesTheShortestTextThatReadsBackTheSame) {
  struct Case {
    std::int64_t hundredths;
    const char* text;
  };
  const Case cases[] = {{12000, "120"}, {12050, "120.5"}, {12005, "120.05"}, {5, "0.05"},  {0, "0"},
                        {10, "0.1"},    {99, "0.99"},     {100, "1"},         {1250, "12.5"}, {12345678901245, "123456789012.45"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    EXPECT_EQ(typedHundredths(c.hundredths), c.text);
    EXPECT_EQ(Money::parsePaise(typedHundredths(c.hundredths)), c.hundredths);
  }
}

}  // namespace
}  // namespace tamvio::core
