/*
 * Drives the list of bills open side by side as tabs: opening, selecting and closing them, and
 * changing the business they belong to. The list owns its drafts, numbers them per kind and keeps
 * one index as the active tab. Closing a draft hands its ownership back to the caller, and opening
 * another business hands back all the drafts of the one before.
 */
#include "features/bill/rules/open_bills.h"

#include <gtest/gtest.h>

#include "draft_rows.h"

namespace tamvio::features::billpage {
namespace {

std::vector<std::string> tabsOf(const OpenBills& bills) {
  std::vector<std::string> tabs;
  for (const auto& draft : bills.drafts())
    tabs.push_back(std::string(domain::documents::codeOf(draft->kind)) + " " + std::to_string(draft->tab));
  return tabs;
}

// A new draft takes the lowest free number of its own kind but goes to the end of the list, so
// after closing sale 1 the next sale is again number 1, in last place. The count of 5 is four
// openings and one closing.
TEST(OpenBills, NumbersTabsPerKindFromOneAndReusesFreedNumbers) {
  OpenBills bills;
  int changes = 0;
  bills.onChange([&changes] { ++changes; });
  BillDraft& sale1 = bills.open(std::nullopt, DocumentKind::sale);
  bills.open(std::nullopt, DocumentKind::sale);
  bills.open(std::nullopt, DocumentKind::purchase);
  EXPECT_EQ(tabsOf(bills), (std::vector<std::string>{"sale 1", "sale 2", "purchase 1"}));
  // The draft opened last becomes the active one.
  EXPECT_EQ(bills.index(), 2u);
  // The returned owner is dropped here, which destroys the draft; sale1 must not be used after
  // this.
  bills.close(&sale1);
  bills.open(std::nullopt, DocumentKind::sale);
  EXPECT_EQ(tabsOf(bills), (std::vector<std::string>{"sale 2", "purchase 1", "sale 1"}));
  EXPECT_EQ(changes, 5);
}

// A stated cash value wins in both directions. Left open, it is worked out: true for a sale
// without a party, false once there is a party or the kind is another one.
TEST(OpenBills, OpensCashOnlyForASaleWithoutAParty) {
  struct Case {
    std::optional<bool> cash;
    const char* kind;
    std::optional<std::string> party;
    bool expected;
  };
  const Case cases[] = {
      {std::nullopt, "sale", std::nullopt, true},
      {std::nullopt, "sale", "party-1", false},
      {std::nullopt, "quotation", std::nullopt, false},
      {false, "sale", std::nullopt, false},
      {true, "sale", "party-1", true},
  };
  for (const Case& c : cases) {
    OpenBills bills;
    const BillDraft& draft = bills.open(c.cash, testing::kindCoded(c.kind), c.party, "doc-1");
    EXPECT_EQ(draft.cash, c.expected) << c.kind << " " << c.party.value_or("walk-in");
    EXPECT_EQ(draft.partyId, c.party);
    EXPECT_EQ(draft.fromDocumentId, "doc-1");
    EXPECT_EQ(draft.rows.size(), 1u);
    // One payment in cash mode is there from the start, also on a draft that is not a cash bill.
    EXPECT_EQ(draft.payments.size(), 1u);
    EXPECT_EQ(draft.payments.front()->mode, "cash");
  }
}

TEST(OpenBills, ClosingMovesTheActiveTabOnlyWhenItWasAtOrRightOfTheClosedOne) {
  struct Case {
    std::size_t active;
    std::size_t closed;
    std::size_t activeAfter;
    const char* activeKindTab;
  };
  const Case cases[] = {
      {2, 0, 1, "sale 3"},  // a tab on the left closes: the same draft stays active
      {1, 1, 0, "sale 1"},  // the active tab closes: its left neighbour
      {0, 0, 0, "sale 2"},  // the first and active: the new first
      {0, 2, 0, "sale 1"},  // a tab on the right closes: nothing moves
  };
  // A fresh list for each case, so the three sales are numbered 1 to 3 and the expected label
  // tells which draft is active, not just which position.
  for (const Case& c : cases) {
    OpenBills bills;
    for (int i = 0; i < 3; ++i) bills.open(std::nullopt, DocumentKind::sale);
    bills.select(c.active);
    const BillDraft* closing = bills.drafts()[c.closed].get();
    // Keeping the returned owner alive lets the test compare it with the pointer taken before
    // closing.
    std::unique_ptr<BillDraft> closed = bills.close(closing);
    EXPECT_EQ(closed.get(), closing);
    EXPECT_EQ(bills.index(), c.activeAfter) << c.active << " " << c.closed;
    EXPECT_EQ(std::string(domain::documents::codeOf(bills.active()->kind)) + " " + std::to_string(bills.active()->tab),
              c.activeKindTab);
  }
  OpenBills single;
  const BillDraft& only = single.open(std::nullopt, DocumentKind::sale);
  single.close(&only);
  EXPECT_TRUE(single.drafts().empty());
  // With no draft left there is no active one: a null pointer, which callers have to expect.
  EXPECT_EQ(single.active(), nullptr);
  EXPECT_EQ(single.close(&only), nullptr);
}

TEST(OpenBills, ClosesEveryDraftWhenTheBusinessChanges) {
  OpenBills bills;
  bills.businessOpened("business-a");
  bills.open(std::nullopt, DocumentKind::sale);
  bills.open(std::nullopt, DocumentKind::purchase);
  EXPECT_TRUE(bills.businessOpened("business-a").empty());  // the same business again keeps them
  EXPECT_EQ(bills.drafts().size(), 2u);

  // The drafts of the old business are returned, not silently dropped, so the caller can see that
  // two were closed.
  EXPECT_EQ(bills.businessOpened("business-b").size(), 2u);
  EXPECT_TRUE(bills.drafts().empty());
  bills.open(std::nullopt, DocumentKind::sale);
  bills.businessOpened("business-a");
  EXPECT_TRUE(bills.drafts().empty());  // back in the first business: none of the earlier drafts

  bills.open(std::nullopt, DocumentKind::sale);
  bills.businessOpened(std::nullopt);  // no business open any more
  EXPECT_TRUE(bills.drafts().empty());
  // Numbering starts again with the emptied list.
  EXPECT_EQ(bills.open(std::nullopt, DocumentKind::sale).tab, 1);
}

}  // namespace
}  // namespace tamvio::features::billpage
