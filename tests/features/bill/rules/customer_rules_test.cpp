/*
 * Checks what happens to a bill draft as its customer or supplier is searched for, typed over,
 * chosen or cleared, and how the party's addresses, TDS rate and label reach it. The filled
 * address copies on the draft link two of these steps: filling records what it wrote, and a later
 * reset compares that copy with the text to tell an untouched address from an edited one. Each
 * case starts from a new draft, so nothing carries over.
 */
#include "features/bill/rules/customer_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/bill/rules/bill_draft.h"
#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

using data::repositories::PartyBalance;

PartyBalance partyNamed(const std::string& id, const std::string& name, std::optional<std::string> phone = {}) {
  PartyBalance entry;
  entry.party.id = id;
  entry.party.name = name;
  entry.party.phone = std::move(phone);
  return entry;
}

std::vector<std::string> namesOf(const std::vector<const PartyBalance*>& found) {
  std::vector<std::string> names;
  for (const auto* entry : found) names.push_back(entry->party.name);
  return names;
}

// Case-free by name (Indic and accented names too), by phone as typed, blank lists all, at most 8.
TEST(CustomerRules, SuggestionsByNameOrPhone) {
  const std::vector<PartyBalance> parties = {
      partyNamed("1", "Anil Traders", "98200 11111"), partyNamed("2", "ÉCOLE Supplies"),
      partyNamed("3", "Kamal Store", "7045522"),      partyNamed("4", "राम किराना", "98765"),
  };
  struct Case {
    std::string typed;
    std::vector<std::string> expected;
  };
  // The typed text is trimmed, so "  anil " matches, and it may sit anywhere: 552 lies inside
  // 7045522. Matching école to ÉCOLE needs case folding beyond ASCII. ÉCOLE Supplies has no phone,
  // so a digit search must pass over it.
  for (const Case& c : {
           Case{"  anil ", {"Anil Traders"}},
           Case{"TRADERS", {"Anil Traders"}},
           Case{"école", {"ÉCOLE Supplies"}},
           Case{"राम", {"राम किराना"}},
           Case{"98", {"Anil Traders", "राम किराना"}},  // the phone holds the digits
           Case{"552", {"Kamal Store"}},
           Case{"zz", {}},
           Case{"", {"Anil Traders", "ÉCOLE Supplies", "Kamal Store", "राम किराना"}},
       }) {
    EXPECT_EQ(namesOf(partySuggestions(parties, c.typed)), c.expected) << c.typed;
  }
  std::vector<PartyBalance> many;
  for (int i = 0; i < 12; ++i) many.push_back(partyNamed(std::to_string(i), "Party " + std::to_string(i)));
  const auto first = partySuggestions(many, "");
  // ASSERT stops the test here on a wrong size, because back() on an empty list would be
  // undefined.
  ASSERT_EQ(first.size(), kPartySuggestions);
  EXPECT_EQ(first.back()->party.name, "Party 7");  // list order kept
}

// A chosen party stays linked only while the text is its listed name exactly.
TEST(CustomerRules, TypingUnlinksADifferentName) {
  BillDraft draft(false, DocumentKind::sale, 1);
  const PartyBalance anil = partyNamed("1", "Anil Traders");
  EXPECT_FALSE(typingUnlinks(draft, nullptr, "anything"));  // nobody chosen
  draft.partyId = "1";
  EXPECT_FALSE(typingUnlinks(draft, &anil, "Anil Traders"));
  EXPECT_TRUE(typingUnlinks(draft, &anil, "Anil Traders2"));
  // A change of case is enough to unlink, although the suggestions ignore case.
  EXPECT_TRUE(typingUnlinks(draft, &anil, "anil traders"));
  // The id is set but its party was not found, so there is no name to compare and even the old
  // text unlinks.
  EXPECT_TRUE(typingUnlinks(draft, nullptr, "Anil Traders"));  // not in the list
}

// Choosing resets what hangs on the party; only addresses still as filled are emptied.
TEST(CustomerRules, ChoosingResetsAndKeepsEditedAddresses) {
  struct Case {
    std::string billing;
    std::optional<std::string> filledBilling;
    std::string expectedBilling;
  };
  // The second address had " rear" added after filling, so it no longer equals the filled copy and
  // is kept. The third was never filled, so there is no copy to match.
  for (const Case& c : {
           Case{"Shop 4, MG Road - 411001", "Shop 4, MG Road - 411001", ""},       // untouched: emptied
           Case{"Shop 4, MG Road - 411001 rear", "Shop 4, MG Road - 411001", "Shop 4, MG Road - 411001 rear"},
           Case{"typed by hand", std::nullopt, "typed by hand"},
       }) {
    BillDraft draft(false, DocumentKind::sale, 1);
    draft.billingAddressText = c.billing;
    draft.filledBillingAddress = c.filledBilling;
    draft.shippingAddressText = "Godown 2";
    draft.filledShippingAddress = "Godown 2";
    // These values are set before the reset so that a field it failed to clear would show up in
    // the checks below.
    draft.placeOfSupply = "29";
    draft.pointsRedeemed = 40;
    draft.pointsValuePaise = 4000;
    draft.withholdRateId = "rate";
    draft.withholdMilliPct = 1000;
    draft.withholdPaise = 500;
    draft.phoneText = "98200";
    resetForParty(draft, std::string("p2"));
    EXPECT_EQ(draft.partyId, "p2");
    EXPECT_EQ(draft.billingAddressText, c.expectedBilling);
    // The filled copy is dropped even where the text is kept, so the next reset treats that text
    // as typed by hand.
    EXPECT_FALSE(draft.filledBillingAddress);
    EXPECT_EQ(draft.shippingAddressText, "");
    EXPECT_FALSE(draft.filledShippingAddress);
    EXPECT_FALSE(draft.placeOfSupply);
    EXPECT_EQ(draft.pointsRedeemed, 0);
    EXPECT_EQ(draft.pointsValuePaise, 0);
    EXPECT_FALSE(draft.withholdRateId);
    EXPECT_EQ(draft.withholdMilliPct, 0);
    EXPECT_FALSE(draft.withholdPaise);
    EXPECT_EQ(draft.phoneText, "");
  }
  // Clearing keeps the walk-in phone; a withholding settled by hand stays.
  BillDraft draft(false, DocumentKind::sale, 1);
  draft.phoneText = "98200";
  // This flag is what keeps the rate: the cases above did not set it, and there the same rate was
  // cleared.
  draft.withholdChosen = true;
  draft.withholdRateId = "rate";
  draft.withholdMilliPct = 1000;
  resetForParty(draft, std::nullopt);
  EXPECT_FALSE(draft.partyId);
  EXPECT_EQ(draft.phoneText, "98200");
  EXPECT_EQ(draft.withholdRateId, "rate");
  EXPECT_EQ(draft.withholdMilliPct, 1000);
}

// Address and pincode joined; only blank boxes are filled, and what was filled is remembered.
TEST(CustomerRules, FillsOnlyBlankAddresses) {
  struct Case {
    std::optional<std::string> address;
    std::optional<std::string> pincode;
    std::optional<std::string> shipping;
    std::string billingBefore;
    std::string expectedBilling;
    std::string expectedShipping;
  };
  // The " - " appears only when both parts are there: a pincode alone gives 411001, and a blank
  // address without a pincode gives nothing. The shipping address is trimmed and gets no pincode.
  for (const Case& c : {
           Case{"Shop 4, MG Road", "411001", "  Godown 2  ", "", "Shop 4, MG Road - 411001", "Godown 2"},
           Case{std::nullopt, "411001", std::nullopt, "", "411001", ""},
           Case{"  ", std::nullopt, "", "", "", ""},
           Case{"Shop 4", "411001", std::nullopt, "  ", "Shop 4 - 411001", ""},  // blank after trimming
           Case{"Shop 4", "411001", std::nullopt, "typed", "typed", ""},
       }) {
    data::local::Party party;
    party.address = c.address;
    party.pincode = c.pincode;
    party.shippingAddress = c.shipping;
    BillDraft draft(false, DocumentKind::sale, 1);
    draft.billingAddressText = c.billingBefore;
    fillAddresses(draft, party);
    EXPECT_EQ(draft.billingAddressText, c.expectedBilling);
    EXPECT_EQ(draft.shippingAddressText, c.expectedShipping);
    // In these cases a copy is remembered exactly when the text changed: "  " becomes "Shop 4 -
    // 411001" and is recorded, "typed" stays and is not, and a party with nothing to fill in
    // leaves no copy.
    EXPECT_EQ(draft.filledBillingAddress.has_value(), c.expectedBilling != c.billingBefore);
    if (draft.filledBillingAddress) {
      EXPECT_EQ(*draft.filledBillingAddress, c.expectedBilling);
    }
  }
}

// The party's TDS rate is preset only on a new sale, not settled by hand, with TDS on.
TEST(CustomerRules, PresetsTheRateOnlyWhereItMay) {
  data::local::Party party;
  party.tdsRateId = "tds-1";
  struct Case {
    std::string kind;
    bool editing;
    bool chosen;
    bool tdsOn;
    bool presets;
  };
  // The first row meets every condition and each later row breaks just one: TDS off, rate settled
  // by hand, editing, then two kinds other than sale.
  for (const Case& c : {Case{"sale", false, false, true, true}, Case{"sale", false, false, false, false},
                        Case{"sale", false, true, true, false}, Case{"sale", true, false, true, false},
                        Case{"quotation", false, false, true, false}, Case{"purchase", false, false, true, false}}) {
    BillDraft draft(false, testing::kindCoded(c.kind), 1);
    draft.withholdChosen = c.chosen;
    if (c.editing) draft.editing = data::local::Invoice{};
    EXPECT_EQ(presetRateId(draft, party, c.tdsOn).has_value(), c.presets) << c.kind << c.editing << c.chosen;
  }
  BillDraft draft(false, DocumentKind::sale, 1);
  // The draft and the TDS switch would both allow a preset here, so the party's missing rate is
  // the only reason for none.
  EXPECT_FALSE(presetRateId(draft, data::local::Party{}, true));  // a party without a rate
}

TEST(CustomerRules, PartyLabel) {
  struct Case {
    std::string kind;
    bool cash;
    PartyLabel label;
  };
  // The cash flag is tried on a sale, where it turns the customer from expected to optional.
  // Quotations and delivery challans are optional even without cash, and both purchase kinds ask
  // for a supplier.
  for (const Case& c : {Case{"purchase", false, PartyLabel::supplier}, Case{"purchase_order", false, PartyLabel::supplier},
                        Case{"sale", false, PartyLabel::customer}, Case{"sale", true, PartyLabel::customerOptional},
                        Case{"quotation", false, PartyLabel::customerOptional},
                        Case{"delivery_challan", false, PartyLabel::customerOptional}}) {
    EXPECT_EQ(partyLabel(BillDraft(c.cash, testing::kindCoded(c.kind), 1)), c.label) << c.kind;
  }
}

}  // namespace
}  // namespace tamvio::features::billpage
