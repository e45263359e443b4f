// Which reports and extra entries each kind of user is offered, the report
// shown first, and the search over titles and hints.
#include <gtest/gtest.h>

#include "features/reportscreen/report_list_rules.h"

namespace tamvio::features::reportscreen {
namespace {

using Keys = std::vector<std::string>;

// The rows of the catalogue that the list's rules read, in catalogue order.
std::vector<ListedReport> catalogue() {
  // One of the listed rights is enough to see a report. The name after them is a switch that must
  // be on as well, the flag asks for a bill field, and the last list needs one of its taxes in
  // use.
  return {
      {"counter", {"billing", "reports"}},
      {"sales", {"reports"}},
      {"purchases", {"reports", "purchases"}},
      {"serials", {"reports", "stock"}, "serials"},
      {"containers", {"reports", "billing"}, "containers"},
      {"pending-orders", {"reports", "orders", "billing"}},
      {"by-field", {"reports"}, std::nullopt, true},
      {"schedule-register", {"reports", "billing"}, "medicines"},
      {"tds-tcs", {"reports"}, std::nullopt, false, {"tds", "tcs"}},
      {"bill-history", {"owner", "bill_history"}},
  };
}

// Reports and extra entries are checked from the same facts, though the extras depend on the
// rights alone.
TEST(ReportListRules, WhoSeesWhat) {
  struct Case {
    const char* label;
    ListFacts facts;
    Keys reports;
    Keys extras;
  };
  // Rights do not imply one another: an owner without "reports" gets only the bill history and the
  // activity entry. In the case with a bill field and TCS, tds-tcs appears with just one of its
  // two taxes on.
  const Case cases[] = {
      {"billing only", {{"billing"}}, {"counter", "pending-orders"}, {}},
      {"billing with containers and medicines",
       {{"billing"}, {"containers", "medicines"}},
       {"counter", "containers", "pending-orders", "schedule-register"},
       {}},
      {"bill history only", {{"bill_history"}}, {"bill-history"}, {}},
      {"owner", {{"owner", "admin", "users"}}, {"bill-history"}, {"activity"}},
      {"reports without switches", {{"reports"}}, {"counter", "sales", "purchases", "pending-orders"},
       {"export", "money-accounts"}},
      {"reports with a bill field and TCS",
       {{"reports"}, {"serials"}, true, false, true},
       {"counter", "sales", "purchases", "serials", "pending-orders", "by-field", "tds-tcs"},
       {"export", "money-accounts"}},
      {"users without admin: the log would show locked", {{"users"}}, {}, {}},
      {"an admin without users", {{"admin"}}, {}, {"activity"}},
      {"nothing", {{"items"}}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visibleReports(catalogue(), c.facts), c.reports) << c.label;
    EXPECT_EQ(visibleExtras(c.facts.rights), c.extras) << c.label;
  }
}

TEST(ReportListRules, GroupsHoldEveryReportOnceAndShowOnlyVisibleEntries) {
  // Counts reports and extra entries in one map, so a key placed in two groups shows up as 2. A
  // new entry needs a group and a new total below.
  std::map<std::string, int> seen;
  for (const ReportGroup& group : reportGroups()) {
    for (const std::string& key : group.keys) ++seen[key];
  }
  EXPECT_EQ(seen.size(), 31u);  // 28 reports and 3 extra entries
  for (const auto& [key, times] : seen) EXPECT_EQ(times, 1) << key;

  // The keys are passed with "counter" first, yet its group comes second: the order is that of the
  // groups, and groups with nothing visible are dropped.
  const auto groups = shownGroups({"counter", "pending-orders"});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].group->key, "transactions");
  EXPECT_EQ(groups[0].keys, Keys{"pending-orders"});
  EXPECT_EQ(groups[1].group->key, "cash");
  EXPECT_EQ(groupOf(groups, "counter")->key, "cash");
  // A key in none of the shown groups gives a null pointer, so callers have to check before
  // reading the group.
  EXPECT_EQ(groupOf(groups, "sales"), nullptr);
}

TEST(ReportListRules, CurrentReportFallsBack) {
  EXPECT_EQ(currentReport("purchases", {"sales", "purchases"}), "purchases");
  // The fallback prefers "sales" even when another report is listed before it; the first visible
  // one is taken only when "sales" is not offered either.
  EXPECT_EQ(currentReport("serials", {"counter", "sales"}), "sales");  // a hidden remembered report
  EXPECT_EQ(currentReport(std::nullopt, {"counter", "pending-orders"}), "counter");
  // With nothing visible there is no current report, even if one was remembered.
  EXPECT_EQ(currentReport("sales", {}), std::nullopt);
}

TEST(ReportListRules, SearchNeedsEveryWordInTitleOrHint) {
  EXPECT_TRUE(matchesSearch("gst", "Supplier bills", "By supplier and item, with GST paid"));
  EXPECT_TRUE(matchesSearch("GST", "Purchases (GSTR-2)", "Supplier bills with GSTIN"));
  EXPECT_TRUE(matchesSearch("  supplier   gst ", "Supplier bills", "By supplier and item, with GST paid"));
  // "supplier" is found but "stock" is in neither text, and one missing word is enough to fail.
  EXPECT_FALSE(matchesSearch("supplier stock", "Supplier bills", "By supplier and item, with GST paid"));
  // A query of spaces holds no words, so nothing can fail to match and the report stays listed.
  EXPECT_TRUE(matchesSearch("   ", "Sales", "By day"));
  EXPECT_TRUE(matchesSearch("बिक्री", "बिक्री", "दिन के हिसाब से"));
  // Words may sit in the title and the hint at once, not across their join.
  EXPECT_TRUE(matchesSearch("bills by", "Supplier bills", "By supplier"));
  EXPECT_FALSE(matchesSearch("bills by supplier and", "Supplier bills", "By"));
}

}  // namespace
}  // namespace tamvio::features::reportscreen
