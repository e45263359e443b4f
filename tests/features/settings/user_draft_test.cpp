// The add-or-edit form of a person: what it starts from, what a new role and
// the firm choices do to the ticks, and what is checked before sending.
#include "features/settings/user_draft.h"

#include <gtest/gtest.h>

namespace tamvio::features::settings {
namespace {

const std::vector<std::string> listed{"f1", "f2", "f3"};

// Billing brings ticks and the scope "own", while staff has neither in its definition. Accountant
// is left out on purpose of the tests below, which use it as a role without a definition.
std::vector<RoleDefinition> standardRoles() {
  return {RoleDefinition::fromJson(Json::parse(
              R"({"role": "billing", "permissions": {"sale_invoice": ["view", "create"]}, "scope": "own"})")),
          RoleDefinition::fromJson(Json::parse(R"({"role": "staff"})"))};
}

// Shows how stored values are turned into form values: a null name becomes empty text, the role
// cashier is shown as staff with the person's own ticks kept, and a missing scope is read as
// "all".
TEST(UserDraft, EditingReadsThePersonAndKeepsACashiersOwnTicksAsCustom) {
  const UserDraft draft = UserDraft::editing(Json::parse(R"({"id": "u2", "name": null, "phone": "+919800000002",
      "role": "cashier", "permissions": {"counter": ["full"]}, "firm_ids": ["f2"],
      "firm_permissions": {"f2": {"items": ["view"]}}})"));
  EXPECT_EQ(draft.userId, "u2");
  EXPECT_EQ(draft.name, "");
  // The form holds the ten digits without +91; sentPhone puts the prefix back.
  EXPECT_EQ(draft.phone, "9800000002");
  EXPECT_EQ(draft.role, "staff");
  EXPECT_EQ(draft.grid.dump(), R"({"counter":["full"]})");
  EXPECT_EQ(draft.scope, "all");
  EXPECT_EQ(draft.firms, std::vector<std::string>{"f2"});
  EXPECT_EQ(draft.firmGrids.dump(), R"({"f2":{"items":["view"]}})");
  // Odd firm permissions are ignored.
  EXPECT_EQ(UserDraft::editing(Json::parse(R"({"id": "u", "firm_permissions": []})")).firmGrids, Json::object());
}

TEST(UserDraft, ANewRoleBringsItsTicksAndDropsEveryFirmsOwn) {
  UserDraft draft = UserDraft::editing(Json::parse(R"({"id": "u2", "role": "staff", "firm_ids": null})"));
  // The firm is chosen first because setOwnTicks works on the firm being ticked. With own ticks
  // on, edited then stores the new ticks under f1 and not in the grid for all firms.
  draft.tickFor("f1");
  draft.setOwnTicks(true);
  draft.edited(Json::parse(R"({"stock": ["view"]})"), "all");
  ASSERT_TRUE(draft.firmGrids.contains("f1"));
  // One call replaces the ticks and the scope by those of the definition, empties the firms' own
  // ticks and goes back to ticking for all firms.
  draft.chooseRole("billing", standardRoles());
  EXPECT_EQ(draft.grid.dump(), R"({"sale_invoice":["view","create"]})");
  EXPECT_EQ(draft.scope, "own");
  EXPECT_EQ(draft.firmGrids, Json::object());
  EXPECT_FALSE(draft.tickingFirm.has_value());
  // A role without a definition: no ticks, scope "all".
  draft.chooseRole("accountant", standardRoles());
  EXPECT_EQ(draft.grid, Json::object());
  EXPECT_EQ(draft.scope, "all");
  EXPECT_FALSE(draft.definitionIn(standardRoles()).has_value());
}

// Follows one draft through many steps, each building on the state left by the one before, so the
// order of the calls cannot be changed freely.
TEST(UserDraft, FirmChoicesKeepTheFirmBeingTickedAndItsOwnTicks) {
  UserDraft draft = UserDraft::adding();
  EXPECT_EQ(draft.chipFirms(listed), listed);
  // No list at all means all firms, while a list names the ticked ones. Turning "all" off
  // therefore writes out the full list as the starting point.
  draft.setAllFirms(false, listed);
  EXPECT_EQ(draft.firms, listed);  // all stay ticked until some are unticked
  draft.tickFor("f2");
  EXPECT_FALSE(draft.editedGrid().has_value());  // no own ticks yet: only the switch
  draft.grid = Json::parse(R"({"items": ["view"]})");
  // A firm's own ticks begin as a copy of the ticks for all firms, which is why the grid is filled
  // just before.
  draft.setOwnTicks(true);
  EXPECT_EQ(draft.editedGrid()->dump(), R"({"items":["view"]})");
  draft.edited(Json::parse(R"({"items": ["view", "edit"]})"), "own");
  EXPECT_EQ(draft.grid.dump(), R"({"items":["view"]})");  // the ticks for all firms stay
  EXPECT_EQ(draft.scope, "own");                           // one scope for every firm

  // Unticking takes f2 out of the list and its chip off the page, but neither its own ticks nor
  // its place as the firm being edited is lost.
  draft.setFirm("f2", false);
  EXPECT_EQ(draft.chipFirms(listed), (std::vector<std::string>{"f1", "f3"}));
  EXPECT_EQ(draft.tickingFirm, "f2");  // still on show until another chip is chosen
  EXPECT_EQ(draft.editedGrid()->dump(), R"({"items":["view","edit"]})");
  draft.setAllFirms(true, listed);
  EXPECT_FALSE(draft.firms.has_value());
  EXPECT_EQ(draft.firmGrids.dump(), R"({"f2":{"items":["view","edit"]}})");  // sent unchanged

  draft.setAllFirms(false, listed);
  // Unticking the firms one by one ends in an empty list, which means no firm and is not the same
  // as the missing list that means all.
  for (const std::string& firm : listed) draft.setFirm(firm, false);
  EXPECT_TRUE(draft.noFirmTicked());
  draft.setFirm("f3", true);
  draft.setFirm("f1", true);
  // The list keeps the order of ticking, f3 before f1, and not the order in which the firms are
  // listed.
  EXPECT_EQ(draft.firms, (std::vector<std::string>{"f3", "f1"}));
  // The firm being ticked is still f2, although it is unticked, so it is f2's own ticks that are
  // dropped here.
  draft.setOwnTicks(false);
  EXPECT_FALSE(draft.firmGrids.contains("f2"));
}

// What the rights part shows: nothing without a role's definition, chips only
// with more than one firm, the switch while a firm's chip is pressed, and the
// editor only where there are ticks to show.
TEST(UserDraft, TheRightsPartShowsWhatTheDraftHolds) {
  struct Row {
    const char* label;
    std::optional<std::string> role;
    std::vector<std::string> firms;
    std::optional<std::string> ticking;
    bool ownTicks;
    // Five words, with "-" for a part that is not shown. "billing f1,f2,f3 f2 off -" reads: the
    // billing definition, three chips, f2 pressed, the switch shown but off, and no editor because
    // f2 has no ticks of its own.
    std::string shown;  // definition, chips, pressed, switch, editor
  };
  const std::vector<Row> rows{
      {"no role yet", std::nullopt, listed, std::nullopt, false, "- - - - -"},
      {"a role without a definition", "accountant", listed, std::nullopt, false, "- - - - -"},
      {"one firm: no chips", "billing", {"f1"}, std::nullopt, false, "billing - - - editor"},
      {"the ticks for all firms", "billing", listed, std::nullopt, false, "billing f1,f2,f3 all - editor"},
      {"a firm without its own ticks", "billing", listed, "f2", false, "billing f1,f2,f3 f2 off -"},
      {"a firm with its own ticks", "billing", listed, "f2", true, "billing f1,f2,f3 f2 on editor"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    UserDraft draft = UserDraft::adding();
    if (r.role) draft.chooseRole(*r.role, standardRoles());
    // Has to follow chooseRole, which clears the firm being ticked. An empty value stands for the
    // ticks for all firms.
    draft.tickFor(r.ticking);
    if (r.ownTicks) draft.setOwnTicks(true);
    const RightsShown shown = draft.rightsShown(standardRoles(), r.firms);
    std::string chips;
    for (const std::string& firm : shown.chipFirms) chips += (chips.empty() ? "" : ",") + firm;
    // The pressed chip is written only when the chip line is shown; with chips and no firm chosen
    // it reads "all".
    const std::string text = (shown.definition ? shown.definition->role : "-") + " " +
                             (shown.chipLine ? chips : "-") + " " +
                             (shown.chipLine ? shown.ticking.value_or("all") : "-") + " " +
                             (shown.ownSwitch ? (shown.ownOn ? "on" : "off") : "-") + " " +
                             (shown.grid ? "editor" : "-");
    EXPECT_EQ(text, r.shown);
  }
}

TEST(UserDraft, ChecksBeforeSending) {
  struct Row {
    const char* label;
    bool adding;
    const char* name;
    const char* phone;
    bool role;
    // Compared as a list, so the order counts too: name, then phone, then role, as in the last
    // row.
    std::vector<DraftProblem> problems;
  };
  using P = DraftProblem;
  // Spaces around a name do no harm, but a name of spaces alone counts as missing. Ten digits
  // starting with 9 pass, while the same number starting with 5 is refused.
  const std::vector<Row> rows{
      {"all fine", true, " Ravi ", "9812345678", true, {}},
      {"blank name", true, "   ", "9812345678", true, {P::nameMissing}},
      {"starts with 5", true, "Ravi", "5812345678", true, {P::phoneInvalid}},
      {"nine digits", true, "Ravi", "981234567", true, {P::phoneInvalid}},
      {"letters", true, "Ravi", "98123456ab", true, {P::phoneInvalid}},
      {"no role", true, "Ravi", "9812345678", false, {P::roleMissing}},
      {"editing: the phone is not checked", false, "Ravi", "", true, {}},
      {"everything missing", true, "", "", false, {P::nameMissing, P::phoneInvalid, P::roleMissing}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The edited person has only an id, so the remaining values come from the row. The phone is
    // checked only when adding, which is why the editing row passes with an empty one.
    UserDraft draft = row.adding ? UserDraft::adding() : UserDraft::editing(Json::parse(R"({"id": "u9"})"));
    draft.name = row.name;
    draft.phone = row.phone;
    if (row.role) draft.role = "billing";
    EXPECT_EQ(draft.problems(), row.problems);
  }
  // Trimming happens on sending and the typed text may keep its spaces: " 9812345678" goes out as
  // +919812345678. A name of spaces alone is sent as no value and not as empty text.
  UserDraft draft = UserDraft::adding();
  draft.name = "  Ravi Kumar ";
  draft.phone = " 9812345678";
  EXPECT_EQ(draft.sentName(), "Ravi Kumar");
  EXPECT_EQ(draft.sentPhone(), "+919812345678");
  draft.name = " ";
  EXPECT_FALSE(draft.sentName().has_value());
}

}  // namespace
}  // namespace tamvio::features::settings
