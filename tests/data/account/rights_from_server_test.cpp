// What a person may do in a business as the stand-in server grants it and
// this computer takes it up after a refresh of rights: the owner and every
// standard role come without a permission map, which opens everything only to
// the owner and gives any other role its standard ticks; a map sent for a
// person is kept as sent; and an owner row stored with an empty map by an
// earlier server still reads as the owner's.
#include <algorithm>

#include "data/local/sql/connection.h"
#include "data/session/session.h"
#include "domain/rights/standard_grids.h"
#include "domain/rights/user_grid.h"
#include "session_fixture.h"

namespace tamvio::data::account::testing {
namespace {

using domain::rights::UserGrid;
using remote::testing::apiFailureOf;
using remote::testing::ownerPhone;

bool holds(const std::vector<std::string>& rights, const std::string& right) {
  return std::find(rights.begin(), rights.end(), right) != rights.end();
}

// The grid this computer keeps for the active person in the business (none: the refresh stored none).
std::optional<UserGrid> storedGrid(const session::Session& state, const std::string& businessId) {
  const auto& grids = state.activeUser()->grids;
  const auto found = grids.find(businessId);
  return found == grids.end() ? std::nullopt : std::optional<UserGrid>(found->second);
}

class RightsFromServer : public SessionTest {
protected:
  // The owner signed in here, with a new business open and the refresh it started answered.
  void openNewBusiness() {
    restart();
    signInAs(ownerPhone, "4711");
    runTask(notifier->createBusiness(Json{{"name", "Shree Traders"}, {"gst_mode", "none"}}));
    runTask(notifier->refreshSettled());
    shopId = state().business()->id;
    deviceId = state().business()->deviceId;
  }

  std::string shopId;
  std::string deviceId;
};

TEST_F(RightsFromServer, TheOwnerAndEveryStandardRoleGetNoPermissionMap) {
  openNewBusiness();

  struct Case {
    std::string role;
    std::string phone;
    std::string right;  // one right the role's people hold
  };
  const Case cases[] = {
      {"owner", ownerPhone, "owner"},
      {"secondary_admin", "+919800000011", "admin"},
      {"billing", "+919800000012", "billing"},
      {"cashier", "+919800000013", "billing"},
      {"stock_keeper", "+919800000014", "stock"},
      {"field_salesman", "+919800000015", "orders"},
      {"accountant", "+919800000016", "reports"},
  };
  for (const Case& c : cases) {
    if (c.role != "owner") server->addMember(shopId, c.phone, c.role);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    if (c.role != "owner") signInAs(c.phone, "1234");
    runTask(notifier->refreshRights());
    ASSERT_EQ(state().activeUser()->phone, c.phone);
    const std::optional<UserGrid> grid = storedGrid(state(), shopId);
    ASSERT_TRUE(grid);
    // No map sent: everything for the owner only, else the role's standard ticks; every firm, all documents.
    EXPECT_EQ(grid->permissions, domain::rights::standardPermissions(c.role));
    EXPECT_EQ(grid->scope, "all");
    EXPECT_FALSE(grid->firmIds);
    EXPECT_EQ(grid->can("stock", "delete"), c.role == "owner" || c.role == "secondary_admin");
    EXPECT_TRUE(holds(state().rights(), c.right));
  }

  // Over the wire the map stays absent; only the owner reads everyone's.
  signInAs(ownerPhone, "4711");
  const Json overview = run(client->usersOverview(shopId, deviceId));
  ASSERT_EQ(overview["users"].size(), std::size(cases));
  for (const Json& user : overview["users"]) {
    SCOPED_TRACE(user["role"].dump());
    EXPECT_TRUE(user.contains("permissions"));
    EXPECT_TRUE(user["permissions"].is_null());
  }
}

TEST_F(RightsFromServer, AMapSentForAPersonIsKeptAndTheOwnersCannotBeNarrowed) {
  openNewBusiness();
  const std::string ownerId = state().activeUser()->id;
  const std::string ownerToken = client->token().value();
  const std::string staffId = server->addMember(shopId, staffPhone, "cashier");

  const core::ApiException refused = apiFailureOf(client->changeUser(
      shopId, deviceId, ownerId, std::nullopt, std::nullopt, Json::object(), "all", std::nullopt, Json::object()));
  EXPECT_EQ(refused.status(), 422);
  runTask(notifier->refreshRights());
  const std::optional<UserGrid> ownerGrid = storedGrid(state(), shopId);
  ASSERT_TRUE(ownerGrid);
  EXPECT_EQ(ownerGrid->toJson(), UserGrid{}.toJson());

  const Json onlySales = {{"sale_invoice", {"view", "create"}}};
  run(client->changeUser(shopId, deviceId, staffId, std::nullopt, std::nullopt, onlySales, "own", std::nullopt,
                         Json::object()));
  signInAs(staffPhone, "1234");
  runTask(notifier->refreshRights());
  std::optional<UserGrid> grid = storedGrid(state(), shopId);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->can("sale_invoice", "create"));
  EXPECT_FALSE(grid->can("party_balance", "view"));
  EXPECT_TRUE(grid->ownOnly());

  // A null map gives the role's standard ticks again, never more.
  auto owner = clientWith({});
  owner->setToken(ownerToken);
  run(owner->changeUser(shopId, deviceId, staffId, std::nullopt, std::nullopt, Json(nullptr), "all",
                        std::nullopt, Json::object()));
  runTask(notifier->refreshRights());
  grid = storedGrid(state(), shopId);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->permissions, domain::rights::standardPermissions("cashier"));
  EXPECT_TRUE(grid->can("sale_invoice", "create"));
  EXPECT_FALSE(grid->can("stock", "delete"));
}

// A successful status over a body that is not the JSON it claims to be is no
// answer: taking it for an empty one would clear every right on this computer.
TEST_F(RightsFromServer, AMeAnswerThatDoesNotReadKeepsTheRightsAsTheyWere) {
  openNewBusiness();
  const std::vector<std::string> rightsBefore = state().rights();
  const std::optional<UserGrid> gridBefore = storedGrid(state(), shopId);
  ASSERT_FALSE(rightsBefore.empty());
  ASSERT_TRUE(gridBefore);

  std::string deep;
  for (int i = 0; i < 150000; ++i) deep += R"({"a":)";
  deep += "1" + std::string(150000, '}');
  struct Case {
    const char* label;
    const char* contentType;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"a web page", "text/html; charset=utf-8", "<html><body>Sign in to the Wi-Fi</body></html>"},
      {"JSON sent as a web page", "text/html", R"({"businesses":[]})"},
      {"an unknown charset", "application/json; charset=x-nothing", R"({"businesses":[]})"},
      {"UTF-8 labelled UTF-32", "application/json; charset=utf-32", R"({"businesses":[]})"},
      {"not JSON", "application/json", R"({"businesses":[)"},
      {"nested past any record", "application/json", deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server->addFault(devserver::Fault::canned("/me", 200, c.contentType, c.body));
    runTask(notifier->refreshRights());
    EXPECT_EQ(state().rights(), rightsBefore);
    const std::optional<UserGrid> grid = storedGrid(state(), shopId);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->toJson(), gridBefore->toJson());
  }
}

TEST_F(RightsFromServer, AnOwnerRowStoredWithAnEmptyMapIsServedWithNone) {
  const std::filesystem::path file = folder / "server.sqlite";
  devserver::DevServer::Options options;
  options.databasePath = file.string();
  const core::Clock clock = [this] { return core::fromMillis(now.load()); };
  devserver::Caller owner;
  {
    devserver::DevServer earlier(clock, options);
    owner = earlier.signIn(ownerPhone, "install-1");
    deviceId = earlier.createBusiness(owner, businessId, "Shree Traders").id;
    earlier.addMember(businessId, staffPhone, "cashier");
  }
  {
    // The rows as an earlier server wrote them: an empty map for everyone.
    sql::Connection db(file.string());
    db.exec(R"sql(UPDATE members SET grid = '{"permissions":{},"scope":"all","firm_ids":null,"firm_permissions":{"f1":{}}}')sql");
  }
  devserver::DevServer later(clock, options);
  later.start();
  remote::ApiClient api(later.baseUrl(), *http);
  api.setToken(owner.token);

  const Json entry = run(api.me())["businesses"].at(0);
  EXPECT_TRUE(entry["permissions"].is_null());
  EXPECT_EQ(entry["firm_permissions"], Json::object());
  EXPECT_EQ(UserGrid::fromJson(entry).toJson(), UserGrid{}.toJson());
  const Json users = run(api.usersOverview(businessId, deviceId))["users"];
  ASSERT_EQ(users.size(), 2u);
  EXPECT_TRUE(users[0]["permissions"].is_null());
  // Another person's stored map is what the owner gave them: it stays as it was.
  EXPECT_EQ(users[1]["permissions"], Json::object());
  later.stop();
}

}  // namespace
}  // namespace tamvio::data::account::testing
