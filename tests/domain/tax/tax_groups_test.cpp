/*
 * Checks the helpers around tax groups, which are built from parts such as cgst and sgst. They
 * cover showing and parsing percentages, labels and derived ids, the group's rate, and the
 * validation of a group. Two scales meet here: a part's rate is in thousandths of a percent and a
 * group's rate in basis points, so two parts of 9000 make a group of 1800.
 */
#include "domain/tax/tax_groups.h"

#include <gtest/gtest.h>

#include "core/deterministic_id.h"

namespace tamvio::domain::tax {
namespace {

TEST(TaxGroups, PercentDropsTrailingZerosOfThreeDecimals) {
  struct Row { std::int64_t milli; const char* text; };
  // Zeros inside the fraction have to survive: 100005 is 100 and 5 thousandths, so "100.005" and
  // not "100.5".
  for (const Row& r : std::vector<Row>{{18000, "18"}, {2500, "2.5"}, {250, "0.25"}, {125, "0.125"}, {0, "0"},
                                       {100005, "100.005"}, {1010, "1.01"}}) {
    SCOPED_TRACE(r.milli);
    EXPECT_EQ(TaxGroups::percent(r.milli), r.text);
  }
}

TEST(TaxGroups, LabelsAndDerivedIds) {
  EXPECT_EQ(TaxGroups::label("cgst", 9000), "CGST@9%");
  EXPECT_EQ(TaxGroups::label("igst", 18000), "IGST@18%");
  EXPECT_EQ(TaxGroups::label("utgst", 2500), "UTGST@2.5%");
  EXPECT_EQ(TaxGroups::label("exempt", 0), "Exempt");
  // The business id is lower-cased; kind and rate go in as they are.
  EXPECT_EQ(TaxGroups::defaultId("ABC-Business", "cgst", 9000),
            core::DeterministicId::uuid5("tax_component:abc-business:cgst:9000"));
  EXPECT_EQ(TaxGroups::defaultId("abc-business", "cgst", 9000), TaxGroups::defaultId("ABC-BUSINESS", "cgst", 9000));
}

TEST(TaxGroups, RateIgnoresIgstAndExemptAndDropsTheRemainder) {
  EXPECT_EQ(TaxGroups::rateOf({{"cgst", 9000}, {"sgst", 9000}}), 1800);
  EXPECT_EQ(TaxGroups::rateOf({{"igst", 18000}}), 0);
  // Only cgst and sgst count: 125 + 126 = 251 thousandths, which is 25 basis points with 1
  // dropped.
  EXPECT_EQ(TaxGroups::rateOf({{"cgst", 125}, {"sgst", 126}, {"exempt", 5000}}), 25);
  EXPECT_EQ(TaxGroups::rateOf({}), 0);
}

TEST(TaxGroups, ProblemChecksInOrder) {
  struct Row {
    const char* label;
    std::int64_t rateBp;
    std::vector<TaxPart> parts;
    bool igst;
    std::optional<TaxGroupProblem> expected;
  };
  // A rate above 0 needs exactly two parts, cgst with either sgst or utgst. Kinds are judged
  // before equality, and equality before the sum: the "uneven" row also adds up to 1850 instead of
  // 1800, yet is reported as uneven. Two parts of 6000 are equal but make 1200, hence the sum
  // problem. A valid pair still fails when the igst flag is false. Rate 0 needs no igst, and its
  // parts may not carry a rate.
  const std::vector<Row> rows{
      {"cgst+utgst with igst", 1800, {{"utgst", 9000}, {"cgst", 9000}}, true, std::nullopt},
      {"cgst+sgst with igst", 500, {{"cgst", 2500}, {"sgst", 2500}}, true, std::nullopt},
      {"uneven", 1800, {{"cgst", 9000}, {"sgst", 9500}}, true, TaxGroupProblem::uneven},
      {"halves do not add up", 1800, {{"cgst", 6000}, {"sgst", 6000}}, true, TaxGroupProblem::sum},
      {"one part", 1800, {{"cgst", 9000}}, true, TaxGroupProblem::notHalves},
      {"three parts", 1800, {{"cgst", 9000}, {"sgst", 9000}, {"igst", 18000}}, true, TaxGroupProblem::notHalves},
      {"sgst+utgst", 1800, {{"sgst", 9000}, {"utgst", 9000}}, true, TaxGroupProblem::notHalves},
      {"two cgst", 1800, {{"cgst", 9000}, {"cgst", 9000}}, true, TaxGroupProblem::notHalves},
      {"uneven before kinds? no: kinds first", 1800, {{"igst", 9000}, {"cgst", 9500}}, true,
       TaxGroupProblem::notHalves},
      {"no igst", 1800, {{"cgst", 9000}, {"sgst", 9000}}, false, TaxGroupProblem::noIgst},
      {"zero with exempt", 0, {{"exempt", 0}}, false, std::nullopt},
      {"zero with no parts", 0, {}, false, std::nullopt},
      {"zero with a rate", 0, {{"exempt", 0}, {"cgst", 500}}, false, TaxGroupProblem::zeroOnly},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(TaxGroups::problem(r.rateBp, r.parts, r.igst), r.expected);
  }
}

// The component reading takes a point only and accepts 0 (the exempt rate);
// the TDS and TCS reading (tds_tcs_test) differs on both.
TEST(TaxGroups, ParseComponentPercentTakesPointOnlyAndZero) {
  struct Row { const char* text; std::optional<std::int64_t> value; };
  // Values are thousandths of a percent, at most 100000, with up to three decimals and digits on
  // both sides of the point. Surrounding blanks are dropped, including the no-break space U+00A0
  // and the wide space U+3000 in the last row, where the 9 between them is the typed digit.
  const std::vector<Row> rows{
      {"18", 18000},           {" 2.5 ", 2500},         {"0.125", 125},          {"0.005", 5},
      {"100", 100000},         {"0", 0},                {"0.0", 0},              {"100.001", std::nullopt},
      {"100.5", std::nullopt}, {"101", std::nullopt},   {"1000", std::nullopt},  {"18,5", std::nullopt},
      {"5.", std::nullopt},    {".5", std::nullopt},    {"1.2345", std::nullopt}, {"-1", std::nullopt},
      {"+1", std::nullopt},    {"", std::nullopt},      {"\u00A09\u3000", 9000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(TaxGroups::parseComponentPercent(r.text), r.value);
  }
}

}  // namespace
}  // namespace tamvio::domain::tax
