/*
 * Checks the rules that pick staff and godowns for a bill and the storing of the last choices.
 * Small builders make rows with only the fields a rule looks at, and tables of cases run them
 * through functions that take their lists as arguments. The lists are narrowed first, to active
 * staff or offered godowns, and a remembered id counts only if it is still found there. The last
 * test goes through preferences, where the remembered ids are kept.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/providers/device_choices.h"
#include "app/providers/staff_places.h"
#include "platform/preferences.h"

namespace tamvio::app {
namespace {

namespace local = data::local;

// By default a member has no linked user and no leaving day. The name is made from the id, so a
// test can foretell it: s2 is called Name s2.
local::StaffMember member(std::string id, std::optional<std::string> userId = std::nullopt,
                          std::optional<std::string> leftOn = std::nullopt) {
  local::StaffMember row;
  row.id = id;
  row.name = "Name " + id;
  row.userId = std::move(userId);
  row.leftOn = std::move(leftOn);
  return row;
}

std::vector<std::string> idsOf(const std::vector<local::StaffMember>& staff) {
  std::vector<std::string> ids;
  for (const auto& row : staff) ids.push_back(row.id);
  return ids;
}

// A member is choosable up to and including the leaving day; the order is kept.
TEST(StaffPlaces, ActiveStaffAndNames) {
  // Asked on the 15th, s2, who left on the 14th, is out and s3, leaving that day, is still in; on
  // the 16th s3 is out too.
  const std::vector<local::StaffMember> staff{member("s1"), member("s2", std::nullopt, "2026-04-14"),
                                              member("s3", std::nullopt, "2026-04-15"), member("s4")};
  EXPECT_EQ(idsOf(activeStaff(staff, "2026-04-15")), (std::vector<std::string>{"s1", "s3", "s4"}));
  EXPECT_EQ(idsOf(activeStaff(staff, "2026-04-16")), (std::vector<std::string>{"s1", "s4"}));
  // The name is looked up in the full list, so a member who has left still has one. An unknown or
  // absent id gives an empty text.
  EXPECT_EQ(salesmanName(staff, "s2"), "Name s2");
  EXPECT_EQ(salesmanName(staff, "nobody"), "");
  EXPECT_EQ(salesmanName(staff, std::nullopt), "");
}

// The member linked to the signed-in user wins over the last salesman, who must still be active.
TEST(StaffPlaces, DefaultSalesman) {
  struct Case {
    std::string label;
    std::optional<std::string> userId;
    std::optional<std::string> last;
    std::optional<std::string> expected;
  };
  // Both s2 and s3 are linked to user-1; the first in the list wins, so s2 is expected.
  const std::vector<local::StaffMember> active{member("s1"), member("s2", "user-1"), member("s3", "user-1")};
  for (const Case& c : {
           Case{"linked user first", "user-1", "s1", "s2"},
           Case{"last salesman", "user-9", "s1", "s1"},
           Case{"no user", std::nullopt, "s3", "s3"},
           Case{"last one left", "user-9", "gone", std::nullopt},
           Case{"nothing", std::nullopt, std::nullopt, std::nullopt},
       }) {
    EXPECT_EQ(defaultSalesman(active, c.userId, c.last), c.expected) << c.label;
  }
  // With no active staff, neither the link nor the remembered id can give a salesman.
  EXPECT_EQ(defaultSalesman({}, "user-1", "s1"), std::nullopt);
}

local::Godown godown(std::string id, bool active, std::optional<std::string> firmId) {
  local::Godown row;
  row.id = std::move(id);
  // Copied from the row, because id has already been moved from.
  row.name = row.id;
  row.isActive = active;
  row.firmId = std::move(firmId);
  return row;
}

// A remembered counter godown counts only while it is offered and of the bill's firm.
TEST(StaffPlaces, CounterGodown) {
  local::BusinessData business;
  business.multiGodown = true;
  const std::vector<local::Godown> all{godown("gA", true, "firm-a"), godown("gB", true, "firm-b"),
                                       godown("gOff", false, std::nullopt), godown("gAny", true, std::nullopt)};
  // The inactive gOff is dropped, which leaves three of the four.
  const auto offered = offeredGodowns(business, all);
  ASSERT_EQ(offered.size(), 3U);
  struct Case {
    std::optional<std::string> remembered;
    std::optional<std::string> firm;
    std::optional<std::string> expected;
  };
  // A bill without a firm accepts any offered godown; a bill with one needs an exact match, so gB
  // fits firm-b but not firm-a.
  for (const Case& c : {
           Case{"gB", "firm-a", std::nullopt},
           Case{"gB", "firm-b", "gB"},
           Case{"gB", std::nullopt, "gB"},
           Case{"gAny", "firm-a", std::nullopt},  // a godown without a firm is not of firm A
           Case{"gOff", std::nullopt, std::nullopt},
           Case{"removed", std::nullopt, std::nullopt},
           Case{std::nullopt, std::nullopt, std::nullopt},
       }) {
    EXPECT_EQ(counterGodown(c.remembered, c.firm, offered), c.expected)
        << c.remembered.value_or("-") << " " << c.firm.value_or("-");
  }
  // With several godowns switched off, or no business row at all, nothing is offered, however many
  // rows exist.
  business.multiGodown = false;
  EXPECT_TRUE(offeredGodowns(business, all).empty());
  EXPECT_TRUE(offeredGodowns(std::nullopt, all).empty());
}

// The remembered choices live in this computer's preferences: a new reader sees them.
TEST(StaffPlaces, RememberedChoicesSurviveARestart) {
  // Each reader below is a new temporary object, so a value can pass from one to the next only
  // through this store.
  platform::InMemoryPreferences preferences;
  CounterGodown(preferences, "biz-1").set("g1");
  LastSalesman(preferences).set("s1");
  EXPECT_EQ(CounterGodown(preferences, "biz-1").value(), "g1");
  EXPECT_EQ(CounterGodown(preferences, "biz-2").value(), std::nullopt);  // each business its own
  EXPECT_EQ(LastSalesman(preferences).value(), "s1");
  EXPECT_EQ(preferences.value("counter_godown.biz-1"), "g1");
  EXPECT_EQ(preferences.value("last_salesman"), "s1");
  // Setting no value clears the stored key, so a later read finds nothing.
  CounterGodown(preferences, "biz-1").set(std::nullopt);
  EXPECT_EQ(preferences.value("counter_godown.biz-1"), std::nullopt);
}

}  // namespace
}  // namespace tamvio::app
