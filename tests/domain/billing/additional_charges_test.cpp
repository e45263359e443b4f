/*
 * Pins down how stored billing settings become a list of extra charges and how those charges turn
 * into money. Settings text goes through parse to AdditionalCharges, and toJson leads back to text
 * that parse must read to the same result. The later tests build their values directly, covering
 * which charges are active, the arithmetic for one charge, and the goods value a percentage is
 * taken of. Amounts are whole paise and percentages are hundredths of a percent, so 250 means 2.5
 * %.
 */
#include "domain/billing/additional_charges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/int_math.h"

namespace tamvio::domain::billing {
namespace {

// Packs the switches, names and kinds into one line so that a failing row shows the whole list at
// once. A plus marks a charge that is on and a percent sign one that is a percentage, so "on: A%
// B" is an enabled list whose two charges are both off.
std::string namesOf(const AdditionalCharges& charges) {
  std::string text = charges.on ? "on:" : "off:";
  for (const AdditionalCharge& charge : charges.list) {
    text += " " + charge.name + (charge.on ? "+" : "") + (charge.percent ? "%" : "");
  }
  return text;
}

TEST(AdditionalCharges, ReadsStoredSettingsAndWritesThemBack) {
  // The comparison is on dumped text, so key order matters as well as values. Rows below cut
  // pieces out of this string: substr(11) skips exactly {"on":false, which lets a row put another
  // switch in front of the same list.
  const std::string standardJson =
      R"({"on":false,"list":[{"name":"Making charges","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"percent"},)"
      R"({"name":"Packing","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"amount"},)"
      R"({"name":"Adjustment","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"amount"}]})";
  struct Row {
    const char* label;
    std::optional<std::string> stored;
    std::string names;
    std::string written;
  };
  // Missing list positions are filled from the standard list by position: one stored Delivery
  // replaces Making charges, while Packing and Adjustment stay in places two and three. Entries
  // past the third are dropped. Only a real JSON true switches something on, so "true", 1 and
  // "yes" read as false, and "Percent" with a capital reads as an amount.
  const std::vector<Row> rows{
      {"null", std::nullopt, "off: Making charges% Packing Adjustment", standardJson},
      {"empty", "", "off: Making charges% Packing Adjustment", standardJson},
      {"no charges", R"({"prefixes":{}})", "off: Making charges% Packing Adjustment", standardJson},
      {"charges not an object", R"({"charges":[1]})", "off: Making charges% Packing Adjustment", standardJson},
      {"no list", R"({"charges":{"on":true}})", "on: Making charges% Packing Adjustment",
       "{\"on\":true" + standardJson.substr(11)},
      {"one stored charge",
       R"({"charges":{"on":true,"list":[{"name":"Delivery","on":true,"sac":"996813","taxed":true,"tax_rate_id":"t18","kind":"amount"}]}})",
       "on: Delivery+ Packing Adjustment",
       R"({"on":true,"list":[{"name":"Delivery","on":true,"sac":"996813","taxed":true,"tax_rate_id":"t18","kind":"amount"},)" +
           standardJson.substr(standardJson.find("{\"name\":\"Packing\""))},
      {"lenient switches and kinds",
       R"({"charges":{"on":"true","list":[{"name":null,"on":1,"taxed":"yes","tax_rate_id":"t5","kind":"Percent"}]}})",
       "off:  Packing Adjustment",
       R"({"on":false,"list":[{"name":"","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"amount"},)" +
           standardJson.substr(standardJson.find("{\"name\":\"Packing\""))},
      {"four stored give three",
       R"({"charges":{"on":true,"list":[{"name":"A","kind":"percent"},{"name":"B"},{"name":"C"},{"name":"D"}]}})",
       "on: A% B C",
       R"({"on":true,"list":[{"name":"A","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"percent"},)"
       R"({"name":"B","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"amount"},)"
       R"({"name":"C","on":false,"sac":null,"taxed":false,"tax_rate_id":null,"kind":"amount"}]})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const AdditionalCharges charges = AdditionalCharges::parse(row.stored);
    EXPECT_EQ(namesOf(charges), row.names);
    EXPECT_EQ(charges.toJson().dump(), row.written);
    // parse expects the whole settings object while toJson gives only the value of its charges
    // key, so the text is wrapped again before the second reading.
    EXPECT_EQ(AdditionalCharges::parse(R"({"charges":)" + row.written + "}").toJson().dump(), row.written);
  }
}

// Wrong types are forgiven for the switches and for charges itself, but not here: a list that is
// no array, an entry that is no object, or a name, code or tax rate id that is not text raises.
// Text that is not JSON raises parse_error instead of type_error.
TEST(AdditionalCharges, RaisesOnMalformedLists) {
  EXPECT_THROW(AdditionalCharges::parse("{charges"), nlohmann::json::parse_error);
  EXPECT_THROW(AdditionalCharges::parse(R"({"charges":{"list":{}}})"), nlohmann::json::type_error);
  EXPECT_THROW(AdditionalCharges::parse(R"({"charges":{"list":["Packing"]}})"), nlohmann::json::type_error);
  EXPECT_THROW(AdditionalCharges::parse(R"({"charges":{"list":[{"name":5}]}})"), nlohmann::json::type_error);
  EXPECT_THROW(AdditionalCharges::parse(R"({"charges":{"list":[{"sac":996813}]}})"), nlohmann::json::type_error);
  EXPECT_THROW(AdditionalCharges::parse(R"({"charges":{"list":[{"tax_rate_id":true}]}})"),
               nlohmann::json::type_error);
}

TEST(AdditionalCharges, WritesNoTaxRateForAnUntaxedCharge) {
  // The rate id t18 is still held in the struct, but toJson writes null for it because taxed is
  // false. The last false makes the kind "amount".
  const AdditionalCharge charge{"Packing", true, "9985", false, "t18", false};
  EXPECT_EQ(charge.toJson().dump(),
            R"({"name":"Packing","on":true,"sac":"9985","taxed":false,"tax_rate_id":null,"kind":"amount"})");
}

TEST(AdditionalCharges, OffersTheActiveCharges) {
  AdditionalCharges charges = AdditionalCharges::standard();
  charges.list[0].on = true;
  // A name of spaces only keeps this charge out of the active ones although its switch is on.
  charges.list[1] = AdditionalCharge{"   ", true, std::nullopt, false, std::nullopt, false};
  charges.list[2].on = true;
  // The switch of the whole list comes first: while it is off, charges that are on themselves are
  // not offered.
  EXPECT_TRUE(charges.active().empty());
  charges.on = true;
  const auto active = charges.active();
  ASSERT_EQ(active.size(), 2u);
  // The first of each pair is the position in the full list, not in the result, so skipping the
  // blank charge leaves 0 and 2.
  EXPECT_EQ(active[0].first, 0u);
  EXPECT_EQ(active[0].second.name, "Making charges");
  EXPECT_EQ(active[1].first, 2u);
}

TEST(AdditionalCharges, ComputesChargeAmountsExactly) {
  struct Row {
    const char* label;
    std::int64_t goods;
    bool percent;
    std::int64_t value;
    std::int64_t amount;
  };
  // For a percentage the amount is goods * value / 10000, with halves rounded away from zero: 1100
  // * 50 / 10000 = 5.5 gives 6, and -1100 gives -6. A flat value is returned whatever the goods
  // are worth. The last row multiplies to about 4.5e19, more than 64 bits hold, yet its half of
  // 4503599627370495.5 must still round exactly.
  const std::vector<Row> rows{
      {"2.5 % of 1000 rupees", 100000, true, 250, 2500},
      {"5.5 rounds up", 1100, true, 50, 6},
      {"5.005 rounds down", 1001, true, 50, 5},
      {"flat amount", 99, false, 4000, 4000},
      {"negative half away from zero", -1100, true, 50, -6},
      {"negative below half", -1001, true, 50, -5},
      {"no goods", 0, true, 1800, 0},
      {"large goods exact", 900719925474099, true, 10000, 900719925474099},
      {"product beyond 64 bits", 9007199254740991, true, 5000, 4503599627370496},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(AdditionalCharges::amount(row.goods, row.percent, row.value), row.amount);
  }
  // 200 % of this amount is 18014398509481982, which 64 bits could hold; it is refused all the
  // same, so the limit on results is narrower than the integer type.
  EXPECT_THROW(AdditionalCharges::amount(9007199254740991, true, 20000), core::IntegerOverflow);
}

TEST(AdditionalCharges, TakesTaxOutOfTheGoodsValue) {
  // A line holds its total and the tax inside it. With the flag true the tax is subtracted, 11800
  // - 1800 = 10000; with false the total counts as it stands.
  const std::vector<ChargeBaseLine> lines{{11800, 1800}};
  EXPECT_EQ(AdditionalCharges::goodsBeforeTax(lines, true), 10000);
  EXPECT_EQ(AdditionalCharges::goodsBeforeTax(lines, false), 11800);
  // Totals of 22800 less taxes of 2300 give 20500; the untaxed line of 500 counts in full.
  EXPECT_EQ(AdditionalCharges::goodsBeforeTax({{11800, 1800}, {500, 0}, {10500, 500}}, true), 20500);
  EXPECT_EQ(AdditionalCharges::goodsBeforeTax({}, true), 0);
}

}  // namespace
}  // namespace tamvio::domain::billing
