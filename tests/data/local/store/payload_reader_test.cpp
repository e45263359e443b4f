/*
 * Checks how fields of a JSON payload become C++ values, with one shared payload feeding nearly
 * every case. Strict reads return a value or throw core::FormatError; where a fallback is allowed
 * it covers a missing or null key, not a value of the wrong type. Merge reads fill the fields of a
 * companion and leave a field absent when its key is missing. Serial lists are read from JSON
 * arrays and written back as JSON text.
 */
#include "data/local/store/payload_reader.h"

#include <gtest/gtest.h>

#include "data/local/tables/firms_table.h"

namespace tamvio::data::local {
namespace {

// The big key holds 2^64 - 1, above the signed 64-bit limit of 9223372036854775807, so reading it
// as an integer has to fail rather than wrap.
const Json payload = Json::parse(R"({"t":"x","i":7,"b":true,"n":null,"f":1.5,"s":"7","a":["S1","S2"],"e":[],
                                     "big":18446744073709551615,"o":{"k":1}})");

TEST(PayloadReader, StrictReadsRefuseWrongTypesAndNeverSubstituteADefault) {
  EXPECT_EQ(strict::text(payload, "t"), "x");
  EXPECT_EQ(strict::integer(payload, "i"), 7);
  EXPECT_EQ(strict::textOrNull(payload, "n"), std::nullopt);
  EXPECT_EQ(strict::textOrNull(payload, "missing"), std::nullopt);
  EXPECT_EQ(strict::intOrZero(payload, "missing"), 0);
  EXPECT_EQ(strict::boolOr(payload, "n", true), true);
  EXPECT_EQ(strict::textOr(payload, "missing", "godown"), "godown");
  EXPECT_EQ(strict::json(payload, "o"), std::optional<std::string>(R"({"k":1})"));
  EXPECT_EQ(strict::json(payload, "n"), std::nullopt);

  // Near misses are not converted: the text "7" is not parsed, 1.5 is not truncated and 7 is not
  // taken as a flag.
  const std::vector<std::function<void()>> refused = {
      [] { strict::text(payload, "missing"); },     [] { strict::text(payload, "n"); },
      [] { strict::text(payload, "i"); },           [] { strict::integer(payload, "s"); },
      [] { strict::integer(payload, "f"); },        [] { strict::integer(payload, "big"); },
      [] { strict::intOrZero(payload, "t"); },      [] { strict::boolOr(payload, "i", false); },
      [] { strict::textOr(payload, "b", "x"); },    [] { strict::moment(payload, "t"); },
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(refused[i](), core::FormatError);
  }
}

TEST(PayloadReader, MergeReadersTouchOnlyPresentKeys) {
  FirmsCompanion firm;
  merge::str(firm.name, payload, "t");
  merge::nstr(firm.code, payload, "n");
  merge::nstr(firm.gstin, payload, "missing");
  merge::boolean(firm.isActive, payload, "b");
  merge::njson(firm.moreDetails, payload, "o");
  EXPECT_EQ(firm.name.value(), "x");
  // A null key makes the field present without a value, unlike the missing gstin key, whose field
  // stays absent.
  EXPECT_TRUE(firm.code.present());
  EXPECT_EQ(firm.code.value(), std::nullopt);
  EXPECT_FALSE(firm.gstin.present());
  EXPECT_TRUE(firm.isActive.value());
  EXPECT_EQ(firm.moreDetails.value(), std::optional<std::string>(R"({"k":1})"));

  EXPECT_THROW(merge::str(firm.name, payload, "n"), core::FormatError);  // a null is no text
  EXPECT_THROW(merge::nstr(firm.code, payload, "i"), core::FormatError);
  EXPECT_THROW(merge::boolean(firm.isActive, payload, "t"), core::FormatError);
}

TEST(PayloadReader, SerialListsAreNonEmptyArraysOfText) {
  EXPECT_EQ(serialList(payload, "a"), (std::vector<std::string>{"S1", "S2"}));
  // An empty array, a plain text and a missing key give no list, but an array with a 3 among its
  // texts throws.
  EXPECT_EQ(serialList(payload, "e"), std::nullopt);
  EXPECT_EQ(serialList(payload, "t"), std::nullopt);
  EXPECT_EQ(serialList(payload, "missing"), std::nullopt);
  EXPECT_THROW(serialList(Json{{"s", Json::array({"A", 3})}}, "s"), core::FormatError);
  EXPECT_EQ(serialListText({"A", "B"}), R"(["A","B"])");
}

}  // namespace
}  // namespace tamvio::data::local
