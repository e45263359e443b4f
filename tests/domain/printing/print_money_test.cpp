/*
 * Tests how PrintMoney formats paise under its two switches, for decimals and for Indian digit
 * grouping. The plain method gives the bare number, while calling the object adds the currency
 * symbol after any minus sign.
 */
#include "domain/printing/print_money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tamvio::domain::printing {
namespace {

TEST(PrintMoney, WritesAmountsByTheSwitches) {
  struct Row {
    const char* label;
    std::int64_t paise;
    bool decimals;
    bool grouping;
    const char* plain;
    const char* called;
  };
  // Without decimals the magnitude is rounded, halves upwards: -5050 is 50.50, so it prints -51.
  // For -5 the rupee part is 0 and carries no sign, so the minus must be written separately.
  // Grouping splits off three digits, then pairs: 12,34,567.
  const std::vector<Row> rows{
      {"grouped with paise", 123456789, true, true, "12,34,567.89", "₹12,34,567.89"},
      {"whole rupees round half up", 123456789, false, true, "12,34,568", "₹12,34,568"},
      {"no grouping", 123456789, true, false, "1234567.89", "₹1234567.89"},
      {"thousand", 100000, true, true, "1,000.00", "₹1,000.00"},
      {"99 paise is a rupee", 99, false, true, "1", "₹1"},
      {"49 paise is nothing", 49, false, true, "0", "₹0"},
      {"50 paise is a rupee", 50, false, true, "1", "₹1"},
      {"negative rounds in magnitude", -5050, false, true, "-51", "-₹51"},
      {"negative with paise", -5, true, true, "-0.05", "-₹0.05"},
      {"three digits stay ungrouped", 99900, true, true, "999.00", "₹999.00"},
      {"most negative", INT64_MIN, true, true, "-92,23,37,20,36,85,47,758.08", "-₹92,23,37,20,36,85,47,758.08"},
      {"most negative whole", INT64_MIN, false, false, "-92233720368547758", "-₹92233720368547758"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const PrintMoney money{row.decimals, row.grouping, "₹"};
    EXPECT_EQ(money.plain(row.paise), row.plain);
    EXPECT_EQ(money(row.paise), row.called);
  }
}

}  // namespace
}  // namespace tamvio::domain::printing
