#include "features/bill/page/bill_drafts.h"

#include <gtest/gtest.h>

namespace tamvio::features::billpage {
namespace {

// The drafts stay while their business stays; another business, or none,
// closes them all, tells the pages first and hands the drafts back to be freed.
TEST(BillDrafts, CloseWhenAnotherBusinessOpensAndTellThePagesFirst) {
  BillDrafts drafts;
  int told = 0;
  const auto listening = drafts.changed.listen([&told] { ++told; });
  EXPECT_EQ(drafts.businessOpened(std::string("a")), nullptr);  // nothing open yet: nothing to free
  const struct {
    const char* label;
    std::optional<std::string> business;
    bool closes;
  } cases[] = {
      {"the same business again", "a", false},
      {"another business", "b", true},
      {"no business", std::nullopt, true},
      {"a business again", "a", true},
  };
  for (const auto& c : cases) {
    drafts.bills.open(true, domain::documents::DocumentKind::sale);
    drafts.bills.open(false, domain::documents::DocumentKind::purchase);
    const auto open = drafts.bills.drafts().size();
    told = 0;
    const std::shared_ptr<void> released = drafts.businessOpened(c.business);
    EXPECT_EQ(drafts.bills.drafts().empty(), c.closes) << c.label;
    EXPECT_EQ(released != nullptr, c.closes) << c.label;
    EXPECT_EQ(told > 0, c.closes) << c.label;
    if (!c.closes) {
      EXPECT_EQ(drafts.bills.drafts().size(), open) << c.label;
      continue;
    }
    // The next draft starts afresh in the new business.
    EXPECT_EQ(drafts.bills.open(std::nullopt, domain::documents::DocumentKind::sale).tab, 1) << c.label;
    drafts.bills.close(drafts.bills.active());
  }
}

}  // namespace
}  // namespace tamvio::features::billpage
