/*
 * Checks how a quantity typed before a star, as in "3*sugar", is split from the product's name and
 * carried into a bill row. parseQuantity is tested alone over its edge cases; the row tests then
 * go through typeProductText while typing and takeFreeName on enter, and look at the draft's
 * lines. Quantities are whole thousandths, and text that does not fit the pattern stays a name as
 * a whole.
 */
#include "features/billpage/product_entry.h"

#include <gtest/gtest.h>

#include "features/billpage/bill_draft.h"

namespace tamvio::features::billpage {
namespace {

TEST(ParseQuantity, ReadsANumberAndStarInFrontOfTheName) {
  struct Case {
    const char* text;
    std::int64_t qtyMilli;
    const char* name;
  };
  // Without a usable number the quantity is 1000, meaning one. "0*milk" still loses its prefix,
  // while 0.0004 has too many decimals and stays in the name. The top limit is that of a 64-bit
  // integer: 9223372036854775.807 gives exactly 9223372036854775807, and .808 no longer fits.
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
      // White space and line breaks are those of the name's trimming.
      {"3\u00a0*\u00a0sugar", 3000, "sugar"},  // no-break spaces around the star
      {"\u30002\u2003*tea\u3000", 2000, "tea"},
      {"\ufeff4*soap", 4000, "soap"},
      {"2*two\u2028lines", 1000, "2*two\u2028lines"},
      {"2*two\u2029lines", 1000, "2*two\u2029lines"},
      {"2*two\u0085lines", 1000, "2*two\u0085lines"},
      {"2*two\vlines", 1000, "2*two\vlines"},
      {"2*two\flines", 1000, "2*two\flines"},
      {"2*two\rlines", 1000, "2*two\rlines"},
      {"2*ends in a break\u2028", 2000, "ends in a break"},  // trimmed first, as the name is
      {"3\u200b*zero width", 1000, "3\u200b*zero width"},  // not white space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseQuantity(c.text), (QuantityAndName{c.qtyMilli, c.name})) << '"' << c.text << '"';
  }
}

TEST(FreeNameRows, TakeTheQuantityTypedInFrontOfTheName) {
  struct Case {
    const char* what;
    const char* text;
    bool enter;
    const char* name;
    std::int64_t qtyMilli;
    const char* qtyText;
  };
  const Case cases[] = {
      {"typed: 3 of widget", "3*widget", false, "widget", 3000, "3"},
      {"enter: 3 of widget", "3*widget", true, "widget", 3000, "3"},
      {"enter: 2.5 with blanks", " 2.5 * loose rice ", true, "loose rice", 2500, "2.5"},
      {"a name alone keeps the typed quantity", "widget", true, "widget", 4000, "4"},
      {"more than three decimals is a name", "1.2345*x", false, "1.2345*x", 4000, "4"},
  };
  for (const Case& c : cases) {
    BillDraft draft(true, "sale", 1);
    BillRow& row = *draft.rows.back();
    // Start values unlike any default: a kept 4 proves that a plain name leaves the quantity
    // alone, and the tax rate of 1800 proves that enter resets it to 0.
    row.qtyMilli = 4000;
    row.qtyText = "4";
    row.taxRateBp = 1800;
    if (c.enter) {
      takeFreeName(row, c.text);
      EXPECT_EQ(row.taxRateBp, 0) << c.what;
    } else {
      typeProductText(row, c.text);
      EXPECT_EQ(row.productText, c.text) << c.what;
    }
    EXPECT_EQ(row.typedName, c.name) << c.what;
    EXPECT_EQ(row.qtyMilli, c.qtyMilli) << c.what;
    EXPECT_EQ(row.qtyText, c.qtyText) << c.what;
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(draft.lines("Shipping / packing").size(), 1u) << c.what;
    EXPECT_EQ(draft.lines("Shipping / packing").front().name, c.name) << c.what;
  }
}

TEST(FreeNameRows, TypingAnotherNameDropsTheProduct) {
  BillRow row;
  row.item = data::repositories::ItemStock{};
  row.item->item.name = "Kettle";
  // Equal to the product's name, so typing the same text again keeps the product. "Kettle 2"
  // differs and drops it, but has no star, so the quantity stays 2000.
  row.typedName = "Kettle";
  row.qtyMilli = 2000;
  typeProductText(row, "Kettle");
  EXPECT_TRUE(row.item.has_value());
  typeProductText(row, "Kettle 2");
  EXPECT_FALSE(row.item.has_value());
  EXPECT_EQ(row.typedName, "Kettle 2");
  EXPECT_EQ(row.qtyMilli, 2000);
}

}  // namespace
}  // namespace tamvio::features::billpage
