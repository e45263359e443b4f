/*
 * Checks the basic GST rules the tax code builds on: the firm's mode and its effect on a document,
 * the table of states, the shape and check character of a GSTIN, and the test for inter-state
 * supply. State codes link the last three, as two-digit texts that the table looks up, a GSTIN
 * starts with and the supply test compares.
 */
#include <gtest/gtest.h>

#include "domain/tax/gst_mode.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/gstin.h"

namespace tamvio::domain::tax {
namespace {

TEST(GstMode, NamesAreTheStoredCodes) {
  for (GstMode mode : {GstMode::none, GstMode::regular, GstMode::composition}) {
    EXPECT_EQ(gstModeFrom(gstModeName(mode)), mode);
  }
  EXPECT_EQ(gstModeName(GstMode::composition), "composition");
  // The codes are matched with their case, and an unknown one throws instead of falling back to a
  // mode.
  EXPECT_THROW(gstModeFrom("Regular"), std::invalid_argument);
  EXPECT_THROW(gstModeFrom(""), std::invalid_argument);
}

TEST(GstMode, DependsOnTheDocumentSide) {
  struct Row {
    GstMode firm;
    const char* kind;
    GstMode taxedAs;
    bool inCost;
  };
  // On the purchase side, which includes debit notes and purchase orders, the supplier's tax
  // applies whatever the firm's own mode. A firm that is not regular bears that tax as part of its
  // cost. On the sale side the firm's own mode holds and nothing goes into cost.
  const std::vector<Row> rows{
      {GstMode::composition, "debit_note", GstMode::regular, true},
      {GstMode::composition, "credit_note", GstMode::composition, false},
      {GstMode::regular, "purchase", GstMode::regular, false},
      {GstMode::none, "purchase", GstMode::regular, true},
      {GstMode::composition, "purchase_order", GstMode::regular, true},
      {GstMode::none, "sale", GstMode::none, false},
      {GstMode::composition, "sale", GstMode::composition, false},
      {GstMode::regular, "delivery_challan", GstMode::regular, false},
      {GstMode::none, "quotation", GstMode::none, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(gstModeName(row.firm)) + " " + row.kind);
    EXPECT_EQ(forDocument(row.firm, row.kind), row.taxedAs);
    EXPECT_EQ(taxInCost(row.firm, row.kind), row.inCost);
  }
}

TEST(GstStates, TableInPickingOrder) {
  const auto all = GstStates::all();
  ASSERT_EQ(all.size(), 38u);
  EXPECT_EQ(all.front().name, "Andaman and Nicobar Islands");
  EXPECT_EQ(all.back().code, "96");
  // The assertion ends the test on a null pointer, before the next line reads through it.
  ASSERT_NE(GstStates::of("07"), nullptr);
  EXPECT_EQ(GstStates::of("07")->name, "Delhi");
  EXPECT_EQ(GstStates::of("7"), nullptr);
  EXPECT_EQ(GstStates::of(std::nullopt), nullptr);
  for (const char* ut : {"04", "26", "35", "38", "31"}) EXPECT_EQ(GstStates::stateTaxName(ut), "UTGST") << ut;
  // Codes 07, 34 and 01 are union territories with a legislature of their own, so they levy SGST.
  // An unknown code such as 99 gets the same name.
  for (const char* state : {"07", "34", "01", "27", "99"}) EXPECT_EQ(GstStates::stateTaxName(state), "SGST") << state;
  EXPECT_EQ(GstStates::stateTaxName(std::nullopt), "SGST");
}

TEST(Gstin, ChecksShapeAndCheckCharacter) {
  struct Row {
    const char* gstin;
    bool valid;
  };
  const std::vector<Row> rows{
      {"27ABCDE1234F1Z0", true},
      {"29AAGCB7383J1Z4", true},
      {"33AAACI1195H1ZT", true},
      {"27ABCDE1234F1Z1", false},   // right shape, wrong check character
      {"27abcde1234f1z0", false},   // lower case
      {"27ABCDE1234F1Z", false},    // too short
      {"27ABCDE1234F1Z00", false},  // too long
      {"2AABCDE1234F1Z0", false},   // state code not two digits
      {" 27ABCDE1234F1Z0", false},  // nothing is trimmed
      {"27ABCDE1234F1Z0\n", false}, // nor a final line break
      {"27ABCDE1234F1Z-", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gstin);
    EXPECT_EQ(Gstin::isValid(row.gstin), row.valid);
  }
  // The weighted sum of these 14 characters is 180, a multiple of 36, so the check value is 0. For
  // the next one the sum is 187, which leaves 7, and 36 - 7 = 29 stands for T.
  EXPECT_EQ(Gstin::checkDigit("27ABCDE1234F1Z"), '0');
  EXPECT_EQ(Gstin::checkDigit("33AAACI1195H1Z"), 'T');
  EXPECT_EQ(Gstin::stateOf("27ABCDE1234F1Z0"), "27");
}

TEST(PlaceOfSupply, InterStateOnlyWhenBothKnownAndDifferent) {
  EXPECT_TRUE(PlaceOfSupply::isInterState("29", "27"));
  EXPECT_FALSE(PlaceOfSupply::isInterState("27", "27"));
  // A missing state on either side counts as intra-state.
  EXPECT_FALSE(PlaceOfSupply::isInterState(std::nullopt, "27"));
  EXPECT_FALSE(PlaceOfSupply::isInterState("27", std::nullopt));
  EXPECT_TRUE(PlaceOfSupply::isInterState("99", "27"));  // an unknown code that differs counts
}

}  // namespace
}  // namespace tamvio::domain::tax
