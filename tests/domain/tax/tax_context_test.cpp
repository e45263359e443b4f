/*
 * Checks how the seller's state, the place of supply, the inter-state flag and the GST mode are
 * derived from the facts about a document. A table varies firm, party and chosen place around one
 * regular business and compares the whole resulting context. A second test covers the case where
 * no state is known at all.
 */
#include "domain/tax/tax_context.h"

#include <gtest/gtest.h>

namespace tamvio::domain::tax {
namespace {

using Text = std::optional<std::string>;

// A business in Maharashtra (27); where the document is taxed and under which
// mode, by its firm, its party and the place chosen on it.
TEST(TaxContext, SellerPlaceAndModeFromBusinessFirmAndParty) {
  struct Row {
    const char* label;
    bool hasFirm;
    Text firmState, firmGstin, partyState, chosenPlace;
    Text seller, place;
    bool interState;
    GstMode mode;
  };
  // Stands for an absent text, both as an input and as an expectation.
  const Text none;
  // The seller's state is the firm's, or the business's when the firm has none. The place of
  // supply is the chosen one, then the party's, then the seller's. The sale is inter-state when
  // the two differ, as with 27 and 29.
  const std::vector<Row> rows{
      {"no firm, no party: the business's state", false, none, none, none, none, "27", "27", false, GstMode::regular},
      {"the party's state", false, none, none, "29", none, "27", "29", true, GstMode::regular},
      {"a chosen place over the party's", false, none, none, "29", "07", "27", "07", true, GstMode::regular},
      {"a firm in Karnataka sells there", true, "29", "29ABCDE1234F1Z5", "29", none, "29", "29", false,
       GstMode::regular},
      {"a firm in Karnataka, no party: its own state", true, "29", "29ABCDE1234F1Z5", none, none, "29", "29", false,
       GstMode::regular},
      {"a firm in Karnataka sells to Maharashtra", true, "29", "29ABCDE1234F1Z5", "27", none, "29", "27", true,
       GstMode::regular},
      {"a firm without a state: the business's", true, none, "27ABCDE1234F1Z5", "29", none, "27", "29", true,
       GstMode::regular},
      {"a firm without a GSTIN charges no GST", true, "29", none, none, none, "29", "29", false, GstMode::none},
      {"empty texts count as absent", true, "", "", "", "", "27", "27", false, GstMode::none},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The firm flag matters apart from the GSTIN: both are missing in the first rows and the
    // business's regular mode stays, while a firm that is present without a GSTIN switches the
    // mode to none.
    const TaxContext context = taxContextOf(TaxFacts{.businessMode = GstMode::regular,
                                                     .businessState = "27",
                                                     .hasFirm = r.hasFirm,
                                                     .firmState = r.firmState,
                                                     .firmGstin = r.firmGstin,
                                                     .partyState = r.partyState,
                                                     .chosenPlace = r.chosenPlace});
    EXPECT_EQ(context.sellerState, r.seller);
    EXPECT_EQ(context.placeOfSupply, r.place);
    EXPECT_EQ(context.interState, r.interState);
    EXPECT_EQ(context.mode, r.mode);
  }
}

TEST(TaxContext, NoStateAnywhereIsNeitherPlaceNorInterState) {
  // Only the mode is given. With no state to compare, the flag must be false rather than treat an
  // unknown place as another state, and the mode passes through unchanged.
  const TaxContext context = taxContextOf(TaxFacts{.businessMode = GstMode::composition});
  EXPECT_EQ(context.placeOfSupply, std::nullopt);
  EXPECT_FALSE(context.interState);
  EXPECT_EQ(context.mode, GstMode::composition);
}

}  // namespace
}  // namespace tamvio::domain::tax
