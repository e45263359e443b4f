// The stand-in server refuses what the real server refuses: calls that leave
// out their device, old tokens, records pushed in another person's name, and
// the like. Every rights test leans on these checks holding.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "api_client_test_fixture.h"
#include "core/deterministic_id.h"

namespace tamvio::data::remote::testing {
namespace {

class ServerGuardsTest : public ApiClientTest {
protected:
  void SetUp() override {
    ApiClientTest::SetUp();
    signIn(*client);
    ownerDevice = createBusiness(*client, businessId)["id"];
  }

  // Registers the computer of `by` and lets it write, as the owner does on the devices page.
  std::string joinWriting(ApiClient& by) {
    const std::string device = run(by.joinBusiness(businessId, "windows device", "windows"))["device"]["id"];
    run(client->updateDevice(businessId, ownerDevice, device, true, false));
    return device;
  }

  std::string ownerDevice;
};

TEST_F(ServerGuardsTest, ARevokedDevicesPersonIsNotLetInByLeavingTheDeviceOut) {
  auto second = clientWith({});
  signIn(*second, ownerPhone, "install-2");
  const std::string other = run(second->joinBusiness(businessId, "windows device", "windows"))["device"]["id"];
  run(client->updateDevice(businessId, ownerDevice, other, std::nullopt, true));

  for (const char* path : {"/sync/pull?cursor=0&limit=500", "/users", "/devices", "/activity?limit=100"}) {
    EXPECT_EQ(apiFailureOf(second->send("GET", path, std::nullopt, businessId, std::nullopt)).status(), 403) << path;
    EXPECT_EQ(apiFailureOf(second->send("GET", path, std::nullopt, businessId, other)).status(), 403) << path;
    // The device that still belongs is let in only when it names itself.
    EXPECT_EQ(apiFailureOf(client->send("GET", path, std::nullopt, businessId, std::nullopt)).status(), 403) << path;
    EXPECT_NO_THROW(run(client->send("GET", path, std::nullopt, businessId, ownerDevice))) << path;
  }
}

TEST_F(ServerGuardsTest, ATokenLapsesThirtyDaysAfterItsSignIn) {
  constexpr std::int64_t dayMs = 24 * 3'600'000;
  const auto me = [this] { return client->send("GET", "/me"); };
  now += 30 * dayMs - 1;
  EXPECT_NO_THROW(run(me()));  // used all along or not, the sign-in's age decides
  now += 1;
  EXPECT_EQ(apiFailureOf(me()).status(), 401);
  EXPECT_EQ(apiFailureOf(client->send("GET", "/devices", std::nullopt, businessId, ownerDevice)).status(), 401);
  signIn(*client);
  EXPECT_NO_THROW(run(me()));
}

TEST_F(ServerGuardsTest, AnOversizedBodyIsRefusedUnreadAndTheServerGoesOn) {
  const Json huge = {{"ops", Json::array()}, {"pad", std::string(17u << 20, 'x')}};
  EXPECT_NO_THROW(apiFailureOf(client->send("POST", "/sync/push", huge, businessId, ownerDevice)));
  for (const auto& request : server->requests()) EXPECT_LT(request.body.size(), 1u << 20) << request.target;
  const Json small = {{"ops", Json::array()}, {"pad", std::string(1u << 20, 'x')}};
  EXPECT_EQ(run(client->send("POST", "/sync/push", small, businessId, ownerDevice))["results"], Json::array());
}

// A computer registered anew is view only until an owner or admin lets it
// write: signing in again as a new installation gives back no write that was
// taken away, nor a revoked computer's.
TEST_F(ServerGuardsTest, ANewRegistrationIsViewOnlyWhateverTheInstallation) {
  const std::string cashierPhone = "+919812345678";
  server->addMember(businessId, cashierPhone, "cashier");
  const auto registered = [&](const std::string& phone, const std::string& install) {
    auto by = clientWith({});
    signIn(*by, phone, install);
    Json grant = run(by->joinBusiness(businessId, "windows device", "windows"))["device"];
    return std::make_pair(std::move(by), std::move(grant));
  };
  int n = 0;
  const auto push = [&](ApiClient& by, const Json& grant) {
    const Json op = {{"op_id", core::uuidV7()}, {"entity", "party"}, {"entity_id", "p" + std::to_string(++n)},
                     {"op_type", "create"}, {"payload", Json::object()}, {"hlc", "0001770000000000-0000-b"}};
    return by.push(businessId, grant["id"], {op});
  };

  auto [counter, grant] = registered(cashierPhone, "install-2");
  EXPECT_EQ(grant["can_write"], false);
  EXPECT_EQ(apiFailureOf(push(*counter, grant)).status(), 403);
  run(client->updateDevice(businessId, ownerDevice, grant["id"], true, false));
  EXPECT_EQ(run(push(*counter, grant)).at(0)["status"], "ok");

  run(client->updateDevice(businessId, ownerDevice, grant["id"], false, false));
  auto [reinstalled, again] = registered(cashierPhone, "install-3");
  EXPECT_NE(again["id"], grant["id"]);
  EXPECT_EQ(again["can_write"], false);
  EXPECT_EQ(apiFailureOf(push(*reinstalled, again)).status(), 403);

  run(client->updateDevice(businessId, ownerDevice, again["id"], std::nullopt, true));
  auto [afterRevoke, third] = registered(cashierPhone, "install-4");
  EXPECT_EQ(third["can_write"], false);

  // The owner's own new computer too; the computer that made the business writes.
  auto [ownerElsewhere, ownerGrant] = registered(ownerPhone, "install-5");
  EXPECT_EQ(ownerGrant["can_write"], false);
  EXPECT_EQ(run(client->devices(businessId, ownerDevice)).at(0)["can_write"], true);
}

// The request log of the in-process server keeps what tests compare, not
// every byte a client sends; the server run on its own keeps no log.
TEST_F(ServerGuardsTest, TheRequestLogKeepsNoLargeBody) {
  const Json big = {{"ops", Json::array()}, {"pad", std::string(8u << 20, 'x')}};
  run(client->send("POST", "/sync/push", big, businessId, ownerDevice));
  apiFailureOf(clientWith({})->send("POST", "/sync/push", big, businessId, ownerDevice));  // no token
  const std::vector<devserver::RecordedRequest> log = server->requests();
  ASSERT_GE(log.size(), 2u);
  for (std::size_t i = log.size() - 2; i < log.size(); ++i) {
    EXPECT_EQ(log[i].body.size(), devserver::DevServer::recordedBodyLimit);
    EXPECT_EQ(log[i].bodySize, big.dump().size());
  }

  devserver::DevServer::Options unrecorded;
  unrecorded.recordRequests = false;
  devserver::DevServer alone([this] { return core::fromMillis(now.load()); }, unrecorded);
  alone.start();
  ApiClient other(alone.baseUrl(), *http);
  run(other.appVersion());
  EXPECT_TRUE(alone.requests().empty());
  alone.stop();
}

TEST_F(ServerGuardsTest, ARecordNamesOnlyThePersonWhoseTokenPushesIt) {
  const std::string owner = run(client->me())["user"]["id"];
  const std::string cashier = server->addMember(businessId, "+919812345678", "cashier");
  const std::string stranger = server->signIn("+919900000000", "install-9").userId;
  auto cashierClient = clientWith({});
  signIn(*cashierClient, "+919812345678", "install-2");
  const std::string cashierDevice = joinWriting(*cashierClient);

  int n = 0;
  const auto pushed = [&](ApiClient& by, const std::string& device, const std::optional<std::string>& userId,
                          const char* entity = "party") {
    Json op = {{"op_id", core::uuidV7()}, {"entity", entity}, {"entity_id", "p" + std::to_string(++n)},
               {"op_type", "create"}, {"payload", Json::object()}, {"hlc", "0001770000000000-0000-a"}};
    if (userId) op["user_id"] = *userId;
    const Json result = run(by.push(businessId, device, {op})).at(0);
    return result["status"] == "rejected" ? result["reason"].get<std::string>() : std::string("ok");
  };
  const struct {
    ApiClient* by;
    std::string device;
    std::optional<std::string> userId;
    std::string expected;
  } cases[] = {
      {client.get(), ownerDevice, owner, "ok"},
      {client.get(), ownerDevice, std::nullopt, "ok"},
      {client.get(), ownerDevice, cashier, "forbidden"},  // a person of the business, on another device
      {client.get(), ownerDevice, stranger, "forbidden"},
      {cashierClient.get(), cashierDevice, cashier, "ok"},
      {cashierClient.get(), cashierDevice, owner, "forbidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(pushed(*c.by, c.device, c.userId), c.expected) << c.userId.value_or("none");

  // The owner works at the cashier's counter too: the cashier's token still
  // records nothing in the owner's name, least of all what only the owner may.
  auto ownerAtCounter = clientWith({});
  signIn(*ownerAtCounter, ownerPhone, "install-2");
  EXPECT_EQ(run(ownerAtCounter->joinBusiness(businessId, "windows device", "windows"))["device"]["id"], cashierDevice);
  for (const char* ownersAlone : {"gst_filing", "tax_rate", "business"}) {
    EXPECT_EQ(pushed(*cashierClient, cashierDevice, owner, ownersAlone), "forbidden") << ownersAlone;
    EXPECT_EQ(pushed(*ownerAtCounter, cashierDevice, owner, ownersAlone), "ok") << ownersAlone;
  }

  // Once removed, the person's records queued on a device are refused.
  run(client->removeUser(businessId, ownerDevice, cashier));
  signIn(*client, ownerPhone, "install-2");  // the owner takes the cashier's computer
  run(client->joinBusiness(businessId, "windows device", "windows"));
  EXPECT_EQ(pushed(*client, cashierDevice, cashier), "forbidden");
  EXPECT_EQ(pushed(*client, cashierDevice, owner), "ok");
}

// A document record is checked against its person's rights and grid, as the device checks them.
TEST_F(ServerGuardsTest, ADocumentRecordNeedsItsPersonsRightsAndGrid) {
  const std::string cashier = server->addMember(businessId, "+919812345678", "cashier");
  const std::string keeper = server->addMember(businessId, "+919812345679", "stock_keeper");
  // The keeper may view sale bills but not make them.
  const std::string firstFirm = core::DeterministicId::firstFirm(businessId);
  run(client->changeUser(businessId, ownerDevice, keeper, std::nullopt, std::nullopt,
                         Json{{"purchase_docs", {"full"}}, {"sale_invoice", {"view"}}}, "all",
                         std::vector<std::string>{firstFirm}, Json::object()));
  const auto deviceOf = [this](const std::string& phone, const char* install) {
    auto by = clientWith({});
    signIn(*by, phone, install);
    const std::string device = joinWriting(*by);
    return std::make_pair(std::move(by), device);
  };
  auto [cashierClient, cashierDevice] = deviceOf("+919812345678", "install-2");
  auto [keeperClient, keeperDevice] = deviceOf("+919812345679", "install-3");

  int n = 0;
  const auto pushed = [&](ApiClient& by, const std::string& device, const std::string& userId, const char* opType,
                          const std::string& id, Json payload) {
    Json op = {{"op_id", core::uuidV7()}, {"entity", "invoice"}, {"entity_id", id}, {"op_type", opType},
               {"payload", std::move(payload)}, {"hlc", "0001770000000000-000" + std::to_string(++n) + "-a"},
               {"user_id", userId}};
    const Json result = run(by.push(businessId, device, {op})).at(0);
    return result["status"] == "rejected" ? result["reason"].get<std::string>() : std::string("ok");
  };
  const Json sale = {{"type", "sale"}};
  const Json purchase = {{"type", "purchase"}};
  const Json otherFirm = {{"type", "purchase"}, {"firm_id", "firm-2"}};
  EXPECT_EQ(pushed(*cashierClient, cashierDevice, cashier, "create", "s1", sale), "ok");
  EXPECT_EQ(pushed(*cashierClient, cashierDevice, cashier, "create", "p1", purchase), "forbidden");  // no purchases
  EXPECT_EQ(pushed(*keeperClient, keeperDevice, keeper, "create", "p2", purchase), "ok");
  EXPECT_EQ(pushed(*keeperClient, keeperDevice, keeper, "create", "s2", sale), "forbidden");  // no billing right
  // The firm scope narrows what the keeper pulls; a bill of another firm made before it narrowed still counts.
  EXPECT_EQ(pushed(*keeperClient, keeperDevice, keeper, "create", "p3", otherFirm), "ok");
  // A later record takes the kind of the document's first one.
  EXPECT_EQ(pushed(*cashierClient, cashierDevice, cashier, "cancel", "p2", Json::object()), "forbidden");
  EXPECT_EQ(pushed(*keeperClient, keeperDevice, keeper, "cancel", "p2", Json::object()), "ok");
  EXPECT_EQ(pushed(*client, ownerDevice, run(client->me())["user"]["id"], "create", "p4", otherFirm), "ok");
}

// Every record the device makes is checked against the rights it asks for, and
// the grid where it asks the grid; the owner passes.
TEST_F(ServerGuardsTest, EveryRecordNeedsTheRightsItsDeviceAsksFor) {
  const std::string owner = run(client->me())["user"]["id"];
  const std::string cashier = server->addMember(businessId, "+919812345678", "cashier");
  const std::string keeper = server->addMember(businessId, "+919812345679", "stock_keeper");
  const std::string admin = server->addMember(businessId, "+919812345680", "secondary_admin");
  const std::string accountant = server->addMember(businessId, "+919812345681", "accountant");
  // The keeper edits items but makes or bins none, and may bin supplier payments.
  run(client->changeUser(businessId, ownerDevice, keeper, std::nullopt, std::nullopt,
                         Json{{"purchase_docs", {"full"}}, {"items", {"view", "edit"}}, {"stock", {"view"}}}, "all",
                         std::nullopt, Json::object()));
  std::map<std::string, std::pair<std::unique_ptr<ApiClient>, std::string>> devices;
  int install = 1;
  for (const auto& [person, phone] : {std::pair{cashier, "+919812345678"}, std::pair{keeper, "+919812345679"},
                                      std::pair{admin, "+919812345680"}, std::pair{accountant, "+919812345681"}}) {
    auto by = clientWith({});
    signIn(*by, phone, ("install-" + std::to_string(++install)).c_str());
    std::string device = joinWriting(*by);
    devices.emplace(person, std::make_pair(std::move(by), std::move(device)));
  }

  // The accountant's staff row, and a day's record of it.
  constexpr const char* stampDay = "2026-02-02";  // the stamps' date in India
  int n = 0;
  const auto pushed = [&](const std::string& person, const std::string& entity, const char* opType, Json payload) {
    ApiClient& by = person == owner ? *client : *devices.at(person).first;
    const std::string& device = person == owner ? ownerDevice : devices.at(person).second;
    char hlc[32];
    std::snprintf(hlc, sizeof hlc, "0001770000000000-%04d-a", ++n);
    const Json op = {{"op_id", core::uuidV7()}, {"entity", entity}, {"entity_id", entity + std::to_string(n)},
                     {"op_type", opType}, {"payload", std::move(payload)}, {"hlc", hlc}, {"user_id", person}};
    const Json result = run(by.push(businessId, device, {op})).at(0);
    return result["status"] == "rejected" ? result["reason"].get<std::string>() : std::string("ok");
  };
  ASSERT_EQ(pushed(owner, "staff", "create", {{"name", "Asha"}, {"user_id", accountant}}), "ok");
  const std::string accountantsRow = "staff" + std::to_string(n);
  const Json ownDay = {{"staff_id", accountantsRow}, {"date", stampDay}, {"status", "present"}};
  const Json otherDay = {{"staff_id", accountantsRow}, {"date", "2026-02-01"}, {"status", "present"}};
  const Json othersRow = {{"staff_id", "staff-9"}, {"date", stampDay}, {"status", "present"}};

  const struct {
    std::string person;
    std::string entity;
    const char* opType;
    Json payload;
    const char* expected;
  } cases[] = {
      {owner, "gst_filing", "create", Json::object(), "ok"},
      {owner, "no_such_record", "create", Json::object(), "ok"},
      {admin, "gst_filing", "create", Json::object(), "forbidden"},  // the owner's alone
      {admin, "money_account", "create", Json::object(), "ok"},
      {admin, "no_such_record", "create", Json::object(), "forbidden"},
      {cashier, "party", "create", Json::object(), "ok"},  // billing may add a customer
      {cashier, "party", "update", Json::object(), "forbidden"},
      {cashier, "party", "restore", Json::object(), "forbidden"},
      {cashier, "invoice_series", "create", Json::object(), "ok"},
      {cashier, "invoice", "create", {{"type", "sale"}}, "ok"},
      {cashier, "invoice", "delete", {{"type", "sale"}}, "forbidden"},  // the bin needs a grid that names it
      {cashier, "invoice", "restore", {{"type", "sale"}}, "forbidden"},  // any bill may start a series
      {cashier, "payment", "create", Json::object(), "ok"},
      {cashier, "payment", "delete", Json::object(), "forbidden"},  // no grid names it
      {cashier, "repeat_bill", "update", Json::object(), "ok"},
      {cashier, "service_reminder", "create", Json::object(), "ok"},
      {cashier, "container_return", "create", Json::object(), "ok"},
      {cashier, "item", "create", Json::object(), "forbidden"},
      {cashier, "item_price", "create", Json::object(), "forbidden"},
      {cashier, "price_list", "create", Json::object(), "forbidden"},
      {cashier, "expense", "create", Json::object(), "forbidden"},
      {cashier, "stock_adjustment", "create", Json::object(), "forbidden"},
      {cashier, "business", "update", Json::object(), "forbidden"},
      {cashier, "firm", "create", Json::object(), "forbidden"},
      {cashier, "tax_rate", "update", Json::object(), "forbidden"},
      {cashier, "tax_component", "create", Json::object(), "forbidden"},
      {cashier, "tds_tcs_rate", "create", Json::object(), "forbidden"},
      {cashier, "money_movement", "create", Json::object(), "forbidden"},
      {cashier, "staff_payment", "create", Json::object(), "forbidden"},
      {keeper, "item", "create", Json::object(), "forbidden"},  // rights hold, the grid does not
      {keeper, "item", "update", Json::object(), "ok"},
      {keeper, "item", "delete", Json::object(), "forbidden"},
      {keeper, "item", "restore", Json::object(), "ok"},  // the device asks no grid here
      {keeper, "party", "create", Json::object(), "forbidden"},  // purchases may, the grid names no parties
      {keeper, "payment", "delete", Json::object(), "ok"},
      {keeper, "invoice", "restore", {{"type", "purchase"}}, "ok"},
      {keeper, "batch", "create", Json::object(), "ok"},
      {keeper, "godown", "create", Json::object(), "ok"},
      {keeper, "stock_transfer", "cancel", Json::object(), "ok"},
      {keeper, "repeat_bill", "create", Json::object(), "forbidden"},
      {accountant, "expense", "cancel", Json::object(), "ok"},
      {accountant, "party", "update", Json::object(), "ok"},
      {accountant, "staff", "create", Json::object(), "forbidden"},
      {accountant, "attendance", "create", ownDay, "ok"},  // their own row, on the day
      {accountant, "attendance", "create", otherDay, "forbidden"},
      {accountant, "attendance", "create", othersRow, "forbidden"},
      {cashier, "attendance", "create", ownDay, "forbidden"},  // someone else's row
  };
  const std::map<std::string, std::string> roles = {
      {owner, "owner"}, {cashier, "cashier"}, {keeper, "keeper"}, {admin, "admin"}, {accountant, "accountant"}};
  for (const auto& c : cases) {
    EXPECT_EQ(pushed(c.person, c.entity, c.opType, c.payload), c.expected)
        << c.entity << " " << c.opType << " by " << roles.at(c.person);
  }
}

}  // namespace
}  // namespace tamvio::data::remote::testing

namespace tamvio::data::remote::testing {
namespace {

// People and devices are managed only by those who hold "users", and never
// from the device being changed: a billing person could otherwise take the
// owner's counter over, read every phone number, or an admin switch off the
// very computer it calls from.
TEST_F(ServerGuardsTest, OnlyThoseWhoManagePeopleMoveListOrChangeDevicesAndNeverTheirOwn) {
  const std::string cashierPhone = "+919800000031";
  server->addMember(businessId, cashierPhone, "billing");
  auto cashier = clientWith({});
  signIn(*cashier, cashierPhone, "install-9");
  const std::string counter = run(cashier->joinBusiness(businessId, "counter 2", "windows"))["device"]["id"];

  EXPECT_EQ(apiFailureOf(cashier->usersOverview(businessId, counter)).status(), 403);
  EXPECT_EQ(apiFailureOf(cashier->users(businessId, counter)).status(), 403);
  EXPECT_EQ(apiFailureOf(cashier->devices(businessId, counter)).status(), 403);
  EXPECT_EQ(apiFailureOf(cashier->updateDevice(businessId, counter, ownerDevice, false, false)).status(), 403);
  run(cashier->requestOtp(cashierPhone));
  const std::string code = server->lastCode(cashierPhone).value();
  EXPECT_EQ(apiFailureOf(cashier->takeOverDevice(businessId, counter, ownerDevice, code)).status(), 403);
  // The owner still works on its own device, which still can bill.
  const std::vector<Json> devices = run(client->devices(businessId, ownerDevice));
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0]["id"], ownerDevice);
  EXPECT_EQ(devices[0]["can_write"], true);

  // The owner may change the other counter, not its own.
  EXPECT_EQ(apiFailureOf(client->updateDevice(businessId, ownerDevice, ownerDevice, false, false)).status(), 403);
  EXPECT_EQ(apiFailureOf(client->updateDevice(businessId, ownerDevice, ownerDevice, std::nullopt, true)).status(), 403);
  run(client->updateDevice(businessId, ownerDevice, counter, false, false));
  const std::vector<Json> after = run(client->devices(businessId, ownerDevice));
  EXPECT_EQ(after[0]["can_write"], true);
  EXPECT_EQ(after[0]["revoked"], false);
  EXPECT_EQ(after[1]["can_write"], false);
  EXPECT_EQ(run(client->usersOverview(businessId, ownerDevice))["users"].size(), 2u);
  // Refused the lists, the billing person's own counter still reads the books.
  run(cashier->send("GET", "/sync/pull?cursor=0&limit=500", std::nullopt, businessId, counter));
}

}  // namespace
}  // namespace tamvio::data::remote::testing
