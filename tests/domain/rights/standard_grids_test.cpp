#include "domain/rights/standard_grids.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace tamvio::domain::rights {
namespace {

using Json = nlohmann::ordered_json;

// A server entry that leaves the map out must not open every action: only the
// owner does everything without one.
TEST(GridOfEntry, AMissingMapGivesTheRolesStandardTicksAndOnlyTheOwnerEverything) {
  struct Row {
    const char* label;
    const char* entry;
    bool createSale;
    bool deleteStock;
    bool viewReports;
  };
  const std::vector<Row> rows{
      {"owner without a map", R"({"role": "owner"})", true, true, true},
      {"owner with a narrowing map", R"({"role": "owner", "permissions": {}, "firm_permissions": {"f": {}}})", true,
       true, true},
      {"billing without a map", R"({"role": "billing", "permissions": null})", true, false, false},
      {"cashier without a map", R"({"role": "cashier"})", true, false, false},
      {"stock keeper without a map", R"({"role": "stock_keeper"})", false, false, false},
      {"accountant without a map", R"({"role": "accountant"})", false, false, true},
      {"secondary admin without a map", R"({"role": "secondary_admin"})", true, true, true},
      {"custom role without a map", R"({"role": "staff"})", false, false, false},
      {"unknown role without a map", R"({"role": "manager"})", false, false, false},
      {"no role without a map", R"({"scope": "all"})", false, false, false},
      {"billing with its own map", R"({"role": "billing", "permissions": {"stock": ["delete"]}})", false, true,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const UserGrid grid = gridOfEntry(Json::parse(row.entry));
    EXPECT_EQ(grid.can("sale_invoice", "create"), row.createSale);
    EXPECT_EQ(grid.can("stock", "delete"), row.deleteStock);
    EXPECT_EQ(grid.can("reports", "view"), row.viewReports);
  }
}

// A document is governed by every row of its kind (a sale by the sale bills'
// row and the counter's), so the standard ticks of a role below the admins
// cancel and delete nothing through any of them, nor delete any record.
TEST(StandardPermissions, NoRoleBelowTheAdminsCancelsOrDeletesUntilTheOwnerTicksIt) {
  const std::pair<const char*, bool> roles[] = {{"owner", true},       {"secondary_admin", true},
                                                {"billing", false},    {"cashier", false},
                                                {"accountant", false}, {"stock_keeper", false},
                                                {"field_salesman", false}, {"staff", false}};
  for (const auto& [role, admin] : roles) {
    SCOPED_TRACE(role);
    UserGrid grid;
    grid.permissions = standardPermissions(role);
    for (const char* kind : {"sale", "purchase", "sale_order", "quotation", "credit_note", "debit_note"}) {
      SCOPED_TRACE(kind);
      EXPECT_EQ(grid.canAny(UserGrid::documentRows(kind), "cancel"), admin);
      EXPECT_EQ(grid.canAny(UserGrid::documentRows(kind), "delete"), admin);
    }
    for (std::string_view row : UserGrid::rowNames) EXPECT_EQ(grid.can(row, "delete"), admin) << row;
  }
}

TEST(GridOfEntry, KeepsScopeAndFirmsOfTheEntry) {
  const UserGrid grid =
      gridOfEntry(Json::parse(R"({"role": "billing", "scope": "own", "firm_ids": ["f1"], "firm_permissions": {}})"));
  EXPECT_TRUE(grid.ownOnly());
  EXPECT_TRUE(grid.canFirm("f1"));
  EXPECT_FALSE(grid.canFirm("f2"));
}

}  // namespace
}  // namespace tamvio::domain::rights
