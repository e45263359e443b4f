/*
 * Checks how a user's rights are read from JSON and asked for. The grid maps a row name to the
 * actions allowed on it, and can and canAny answer from that map. Firms add a second level:
 * canFirm tells whether a firm is open to the user, and forFirm gives the grid that holds within
 * it. The JSON form must survive a round trip, since reading back what was written has to give an
 * equal grid.
 */
#include "domain/rights/user_grid.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tamvio::domain::rights {
namespace {

using Json = nlohmann::ordered_json;

UserGrid grid(const char* json) { return UserGrid::fromJson(Json::parse(json)); }

// An absent or null map means no restriction, while an empty one denies everything asked here.
// Mixing up the two would turn a user without rights into one with full rights.
TEST(UserGrid, NullGridAllowsAllAndEmptyGridNothing) {
  struct Row {
    const char* label;
    const char* json;
    bool viewItems;
    bool deleteStock;
  };
  // Malformed input falls on the denying side: a map or an action list of the wrong type grants
  // nothing. The damage stays local, so a bad items row leaves stock usable, and odd elements in a
  // list are passed over without losing the valid ones beside them.
  const std::vector<Row> rows{
      {"no permissions member", R"({"scope": "all"})", true, true},
      {"permissions null", R"({"permissions": null})", true, true},
      {"JSON null", "null", true, true},
      {"permissions empty", R"({"permissions": {}})", false, false},
      {"permissions not an object", R"({"permissions": ["items"]})", false, false},
      {"grid not an object", R"("owner")", false, false},
      {"row allows view", R"({"permissions": {"items": ["view"], "stock": ["view", "edit"]}})", true, false},
      {"row holds full", R"({"permissions": {"stock": ["full"]}})", false, true},
      {"actions not a list", R"({"permissions": {"items": "view", "stock": ["delete"]}})", false, true},
      {"odd elements skipped", R"({"permissions": {"items": [1, null, "view"]}})", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const UserGrid g = grid(row.json);
    EXPECT_EQ(g.can("items", "view"), row.viewItems);
    EXPECT_EQ(g.can("stock", "delete"), row.deleteStock);
  }
}

TEST(UserGrid, AnyOfTheRowsOfADocumentKind) {
  const UserGrid g = grid(R"({"permissions": {"counter": ["edit"], "sale_docs": ["view"]}})");
  EXPECT_TRUE(g.canAny(UserGrid::documentRows("sale"), "edit"));
  // The view tick sits on sale_docs, which is not among the rows of a sale, so it does not help
  // here although it does for a quotation.
  EXPECT_FALSE(g.canAny(UserGrid::documentRows("sale"), "view"));
  EXPECT_TRUE(g.canAny(UserGrid::documentRows("quotation"), "view"));
  EXPECT_FALSE(g.canAny(UserGrid::documentRows("purchase"), "view"));
  EXPECT_FALSE(g.canAny({}, "view"));

  struct Row {
    const char* kind;
    std::vector<std::string_view> rows;
  };
  // A kind that is not known falls back to sale_docs.
  const std::vector<Row> kinds{
      {"sale", {"sale_invoice", "counter"}},   {"sale_order", {"sale_docs", "sale_order"}},
      {"purchase", {"purchase_docs"}},         {"purchase_order", {"purchase_docs"}},
      {"debit_note", {"purchase_docs"}},       {"credit_note", {"sale_docs"}},
      {"quotation", {"sale_docs"}},            {"proforma", {"sale_docs"}},
      {"delivery_challan", {"sale_docs"}},     {"something_new", {"sale_docs"}},
  };
  for (const Row& row : kinds) {
    SCOPED_TRACE(row.kind);
    const auto rows = UserGrid::documentRows(row.kind);
    // Comparing as vectors checks the order of the rows too.
    EXPECT_EQ(std::vector<std::string_view>(rows.begin(), rows.end()), row.rows);
  }
}

TEST(UserGrid, FirmsAndTheirOwnGrids) {
  const UserGrid g = grid(R"({
    "permissions": {"items": ["full"], "stock": ["view"]},
    "firm_ids": ["f1", "f2"],
    "firm_permissions": {"f2": {"stock": ["edit"]}, "f3": "odd"}
  })");
  EXPECT_TRUE(g.canFirm("f1"));
  EXPECT_FALSE(g.canFirm("f9"));

  const UserGrid own = g.forFirm("f2");
  EXPECT_TRUE(own.can("stock", "edit"));
  EXPECT_FALSE(own.can("items", "view"));  // the firm's entry replaces the general grid
  EXPECT_EQ(own.firmIds, g.firmIds);
  EXPECT_EQ(own.firmPermissions, g.firmPermissions);

  // A firm without an entry of its own, or no firm at all, keeps the general grid.
  EXPECT_EQ(g.forFirm("f1"), g);
  EXPECT_EQ(g.forFirm(std::nullopt), g);
  EXPECT_FALSE(g.forFirm("f3").can("items", "view"));  // an odd entry allows nothing

  EXPECT_TRUE(grid("{}").canFirm("any"));
  EXPECT_TRUE(grid(R"({"firm_ids": null})").canFirm("any"));
  // An empty list opens no firm, unlike a missing or null one. A plain string is not taken as a
  // list, even if it names the firm.
  EXPECT_FALSE(grid(R"({"firm_ids": []})").canFirm("any"));
  EXPECT_FALSE(grid(R"({"firm_ids": "f1"})").canFirm("f1"));
}

TEST(UserGrid, ScopeAndJsonForm) {
  EXPECT_EQ(grid("{}").scope, "all");
  EXPECT_FALSE(grid("{}").ownOnly());
  // The scope is compared with its case, so "Own" does not restrict the user.
  EXPECT_FALSE(grid(R"({"scope": "Own"})").ownOnly());
  EXPECT_TRUE(grid(R"({"scope": "own"})").ownOnly());

  EXPECT_EQ(grid("{}").toJson().dump(),
            R"({"permissions":null,"scope":"all","firm_ids":null,"firm_permissions":{}})");
  const UserGrid full = grid(R"({"permissions": {"stock": ["view"], "items": []}, "scope": "own",
    "firm_ids": ["f1"], "firm_permissions": {"f1": {"items": ["create"]}}})");
  // The rows come out as items, stock although they went in the other way round. The JSON type
  // keeps insertion order, so the sorting comes from the grid and makes the output stable.
  EXPECT_EQ(full.toJson().dump(),
            R"({"permissions":{"items":[],"stock":["view"]},"scope":"own","firm_ids":["f1"],)"
            R"("firm_permissions":{"f1":{"items":["create"]}}})");
  EXPECT_EQ(UserGrid::fromJson(full.toJson()), full);
}

}  // namespace
}  // namespace tamvio::domain::rights
