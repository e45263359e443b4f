// Push and pull between two devices of one business through the client and
// the stand-in server: the operation records' JSON form, idempotent pushes,
// own records left out, cursors and pages, the firm scope, and the faults a
// sync test can ask for.
#include <gtest/gtest.h>

#include "api_client_test_fixture.h"
#include "core/deterministic_id.h"
#include "data/local/store/sync_op.h"

namespace tamvio::data::remote::testing {
namespace {

using data::local::SyncOp;
using devserver::Fault;

class SyncProtocolTest : public ApiClientTest {
protected:
  void SetUp() override {
    ApiClientTest::SetUp();
    signIn(*client);
    deviceA = createBusiness(*client, businessId)["id"];
    second = clientWith({});
    signIn(*second, ownerPhone, "install-2");
    deviceB = run(second->joinBusiness(businessId, "windows device", "windows"))["device"]["id"];
  }

  static SyncOp op(std::string entity, std::string entityId, Json payload = Json::object()) {
    static int counter = 0;
    ++counter;
    return SyncOp{core::uuidV7(), std::move(entity), std::move(entityId), "create", std::move(payload),
                  "0001770000000000-" + std::to_string(1000 + counter) + "-a", std::nullopt};
  }

  std::vector<Json> pushA(const std::vector<SyncOp>& ops) {
    std::vector<Json> objects;
    for (const SyncOp& each : ops) objects.push_back(each.toJson());
    return run(client->push(businessId, deviceA, objects));
  }

  Json pull(ApiClient& puller, const std::string& device, std::int64_t cursor, int limit = 500,
            bool includeOwn = false) {
    const std::string path = "/sync/pull?cursor=" + std::to_string(cursor) + "&limit=" + std::to_string(limit) +
                             (includeOwn ? "&include_own=1" : "");
    return run(puller.send("GET", path, std::nullopt, businessId, device));
  }

  static std::vector<SyncOp> opsOf(const Json& page) {
    std::vector<SyncOp> ops;
    for (const Json& each : page["ops"]) ops.push_back(SyncOp::fromJson(each));
    return ops;
  }

  std::string deviceA;
  std::string deviceB;
  std::unique_ptr<ApiClient> second;
};

TEST_F(SyncProtocolTest, RecordsReachTheOtherDeviceUnchangedAndPushesAreIdempotent) {
  SyncOp withUser = op("party", "p1", Json{{"name", "\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\xae Traders"}, {"due", 150000}});
  withUser.userId = run(client->me())["user"]["id"].get<std::string>();  // the person who pushes it
  const std::vector<SyncOp> ops = {withUser, op("item", "i1", Json{{"name", "Soap \xe2\x82\xb9"}})};
  const std::vector<Json> results = pushA(ops);
  ASSERT_EQ(results.size(), 2u);
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(results[i]["op_id"], ops[i].opId);
    EXPECT_EQ(results[i]["status"], "ok");
  }
  // The same records again (a lost answer, a restored outbox): accepted, stored once.
  const std::vector<Json> again = pushA(ops);
  EXPECT_EQ(again[0]["status"], "ok");
  EXPECT_EQ(server->storedOps(businessId).size(), 2u);

  const Json page = pull(*second, deviceB, 0);
  EXPECT_EQ(opsOf(page), ops);
  EXPECT_EQ(page["has_more"], false);
  EXPECT_EQ(page["firm_scope"], nullptr);
  EXPECT_EQ(pull(*second, deviceB, page["next_cursor"])["ops"], Json::array());
}

TEST_F(SyncProtocolTest, EveryPushedRecordIsAnsweredAndBrokenOnesAreRefused) {
  const SyncOp good = op("party", "p1");
  Json noStamp = op("party", "p2").toJson();
  noStamp.erase("hlc");
  const std::vector<Json> results = run(client->push(businessId, deviceA, {good.toJson(), noStamp, Json(5)}));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["status"], "ok");
  EXPECT_EQ(results[1]["op_id"], noStamp["op_id"]);
  EXPECT_EQ(results[1]["status"], "rejected");
  EXPECT_EQ(results[1]["reason"], "invalid_op");
  EXPECT_TRUE(results[1]["errors"].is_object());
  EXPECT_EQ(results[2]["status"], "rejected");
  EXPECT_EQ(server->storedOps(businessId).size(), 1u);
}

TEST_F(SyncProtocolTest, OwnRecordsAreLeftOutUnlessAskedAndTheCursorPassesThem) {
  const std::vector<SyncOp> ops = {op("party", "p1"), op("party", "p2")};
  pushA(ops);
  const Json own = pull(*client, deviceA, 0);
  EXPECT_EQ(own["ops"], Json::array());
  EXPECT_EQ(own["has_more"], false);
  EXPECT_GT(own["next_cursor"].get<std::int64_t>(), 0);
  EXPECT_EQ(opsOf(pull(*client, deviceA, 0, 500, true)), ops);
}

TEST_F(SyncProtocolTest, PagesFollowTheCursorUntilNoneAreLeft) {
  std::vector<SyncOp> ops;
  for (int i = 0; i < 5; ++i) ops.push_back(op("party", "p" + std::to_string(i)));
  pushA(ops);
  std::vector<SyncOp> received;
  std::vector<std::size_t> pageSizes;
  std::int64_t cursor = 0;
  for (bool more = true; more;) {
    const Json page = pull(*second, deviceB, cursor, 2);
    pageSizes.push_back(page["ops"].size());
    for (const SyncOp& each : opsOf(page)) received.push_back(each);
    ASSERT_GT(page["next_cursor"].get<std::int64_t>(), cursor);  // always moves on
    cursor = page["next_cursor"];
    more = page["has_more"] == true;
  }
  EXPECT_EQ(pageSizes, (std::vector<std::size_t>{2, 2, 1}));
  EXPECT_EQ(received, ops);
}

TEST_F(SyncProtocolTest, TheFirmScopeIsStatedInAStableOrderAndNarrowsDocuments) {
  const std::string userId = run(client->me())["user"]["id"];
  const std::string defaultFirm = core::DeterministicId::firstFirm(businessId);
  const SyncOp master = op("party", "p1");
  const SyncOp inF1 = op("invoice", "bill-1", Json{{"firm_id", "f1"}});
  const SyncOp inF3 = op("invoice", "bill-3", Json{{"firm_id", "f3"}});
  const SyncOp laterInF3 = op("invoice", "bill-3", Json{{"status", "cancelled"}});  // names no firm: bill-3's
  const SyncOp inDefault = op("invoice", "bill-0", Json{{"firm_id", nullptr}});
  pushA({master, inF1, inF3, laterInF3, inDefault});

  server->setFirmIds(businessId, userId, std::vector<std::string>{"f2", "f1"});
  const Json narrowed = pull(*second, deviceB, 0);
  EXPECT_EQ(narrowed["firm_scope"], Json::array({"f1", "f2"}));
  EXPECT_EQ(opsOf(narrowed), (std::vector<SyncOp>{master, inF1}));

  server->setFirmIds(businessId, userId, std::vector<std::string>{"f2", defaultFirm});
  EXPECT_EQ(opsOf(pull(*second, deviceB, 0)), (std::vector<SyncOp>{master, inDefault}));

  server->setFirmIds(businessId, userId, std::nullopt);
  const Json all = pull(*second, deviceB, 0);
  EXPECT_EQ(all["firm_scope"], nullptr);
  EXPECT_EQ(all["ops"].size(), 5u);
}

TEST_F(SyncProtocolTest, FaultsForSyncTests) {
  std::vector<SyncOp> ops;
  for (int i = 0; i < 3; ++i) ops.push_back(op("party", "p" + std::to_string(i)));
  pushA(ops);

  // The previous page comes again, unchanged.
  const Json first = pull(*second, deviceB, 0, 2);
  server->addFault(Fault::repeatPull());
  EXPECT_EQ(pull(*second, deviceB, first["next_cursor"], 2), first);
  EXPECT_EQ(opsOf(pull(*second, deviceB, first["next_cursor"], 2)), std::vector<SyncOp>{ops[2]});

  // A push whose answer is lost half-way was still stored; sending it again is accepted.
  const SyncOp late = op("party", "p9");
  server->addFault(Fault::drop("/sync/push"));
  EXPECT_EQ(apiFailureOf(client->push(businessId, deviceA, {late.toJson()})).status(), 0);
  EXPECT_EQ(server->storedOps(businessId).size(), 4u);
  EXPECT_EQ(pushA({late})[0]["status"], "ok");
  EXPECT_EQ(server->storedOps(businessId).size(), 4u);
}

}  // namespace
}  // namespace tamvio::data::remote::testing
