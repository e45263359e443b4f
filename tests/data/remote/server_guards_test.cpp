// The stand-in server refuses what the real server refuses: calls that leave
// out their device, old tokens, records pushed in another person's name, and
// the like. Every rights test leans on these checks holding.
#include <gtest/gtest.h>

#include "api_client_test_fixture.h"

namespace tamvio::data::remote::testing {
namespace {

class ServerGuardsTest : public ApiClientTest {
protected:
  void SetUp() override {
    ApiClientTest::SetUp();
    signIn(*client);
    ownerDevice = createBusiness(*client, businessId)["id"];
  }

  std::string ownerDevice;
};

TEST_F(ServerGuardsTest, ARevokedDevicesPersonIsNotLetInByLeavingTheDeviceOut) {
  auto second = clientWith({});
  signIn(*second, ownerPhone, "install-2");
  const std::string other = run(second->joinBusiness(businessId, "windows device", "windows"))["device"]["id"];
  run(client->updateDevice(businessId, ownerDevice, other, std::nullopt, true));

  for (const char* path : {"/sync/pull?cursor=0&limit=500", "/users", "/devices", "/activity?limit=50"}) {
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

}  // namespace
}  // namespace tamvio::data::remote::testing
