// Devices syncing through the application's server client and the stand-in
// server over loopback HTTP: the wire, the server's faults (a connection cut
// mid-reply, a page sent twice, slow answers, a refused push), a device shut
// down while its request is out, and a firm scope narrowed and widened.
#include <gtest/gtest.h>

#include <QtNetwork/QNetworkAccessManager>
#include <random>

#include "../local/store/op_generator.h"
#include "../local/store/store_fixture.h"
#include "core/deterministic_id.h"
#include "data/remote/api_client.h"
#include "data/sync/api_sync_transport.h"
#include "devserver/dev_server.h"
#include "sync_device.h"

namespace tamvio::data::sync::testing {
namespace {

using devserver::Fault;
using local::SyncOp;

constexpr const char* ownerPhone = "+919876543210";
constexpr const char* memberPhone = "+919812345678";

// Gives each test a real server on loopback and devices that each have their own database file,
// login and client. The first device must be the owner's, since it uses the grant that came with
// creating the business.
class SyncOverHttp : public ::testing::Test {
protected:
  void SetUp() override {
    ensureQtApplication();
    // The seed loop sets up again within one test. An id left from the previous server would make
    // addDevice skip adding the member to the new one.
    memberId.clear();
    http = std::make_unique<QNetworkAccessManager>();
    server = std::make_unique<devserver::DevServer>(core::systemClock());
    server->start();
    owner = server->signIn(ownerPhone, "install-1");
    firstGrant = server->createBusiness(owner, businessId, "Shree Traders");
  }

  void TearDown() override {
    // Each object goes before what it was built on: devices use transports, transports refer to
    // clients, and clients were given the network manager.
    devices.clear();
    server->stop();
    clients.clear();
    http.reset();
  }

  // A computer of the business: the owner's first, another of the owner's, or the member's.
  SyncDevice& addDevice(const std::string& phone = ownerPhone) {
    const int n = static_cast<int>(devices.size());
    devserver::DeviceGrant grant = firstGrant;
    devserver::Caller caller = owner;
    if (n > 0) {
      // The member is added once. Further devices for that phone only sign in and join.
      if (phone != ownerPhone && memberId.empty()) memberId = server->addMember(businessId, phone, "secondary_admin");
      // Install names continue from the set-up's install-1, so the second device (n = 1) signs in
      // as install-2.
      caller = server->signIn(phone, "install-" + std::to_string(n + 1));
      grant = server->joinBusiness(caller, businessId);
    }
    auto client = std::make_unique<remote::ApiClient>(server->baseUrl(), *http);
    client->setToken(caller.token);
    auto transport = std::make_shared<ApiSyncTransport>(*client);
    // Moving the unique_ptr does not move the client itself, so the reference held through the
    // transport stays good.
    clients.push_back(std::move(client));
    devices.push_back(std::make_unique<SyncDevice>(folder.file("device" + std::to_string(fileSerial++) + ".sqlite"), businessId,
                                                   grant.id, core::Hlc::nodeIdFor(grant.seriesCode), transport));
    devices.back()->setUserId(caller.userId);
    return *devices.back();
  }

  // Rounds of syncing every device until no outbox holds anything, then one more.
  void settle() {
    // The limit of ten rounds turns an outbox that never empties into a failed check instead of an
    // endless loop. Results are not checked here, only in the final round.
    for (int round = 0; round < 10; ++round) {
      bool empty = true;
      for (auto& device : devices) {
        device->syncToEnd();
        empty = empty && device->outboxSize() == 0;
      }
      if (empty) break;
    }
    // A device that synced early in a round has not seen what later devices pushed in it, so all
    // of them need this extra pass before their books can be equal.
    for (auto& device : devices) ASSERT_TRUE(device->syncToEnd());
  }

  void expectSameBooks() {
    const std::string reference = devices[0]->dump();
    for (std::size_t d = 1; d < devices.size(); ++d) {
      SCOPED_TRACE("device " + std::to_string(d));
      const std::string books = devices[d]->dump();
      // Comparing inside EXPECT_TRUE keeps a failure message to the difference, where EXPECT_EQ
      // would print both whole dumps.
      EXPECT_TRUE(books == reference) << difference(reference, books);
    }
  }

  std::size_t requestsTo(const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : server->requests()) count += request.path == "/api/v1" + path;
    return count;
  }

  TempFolder folder;
  std::unique_ptr<QNetworkAccessManager> http;
  std::unique_ptr<devserver::DevServer> server;
  std::vector<std::unique_ptr<remote::ApiClient>> clients;
  std::vector<std::unique_ptr<SyncDevice>> devices;
  const std::string businessId = core::DeterministicId::uuid5("business:http");
  devserver::Caller owner;
  devserver::DeviceGrant firstGrant;
  std::string memberId;
  int fileSerial = 0;  // a new file for every device, also across set-ups
};

// Spreads one generated history over three devices, syncing at random moments with faults in the
// way, and expects equal books at the end. The choices are drawn from the seed, so the seed in the
// trace tells which run to repeat.
TEST_F(SyncOverHttp, ThreeDevicesConvergeThroughTheServersFaults) {
  int failedPasses = 0;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The test framework has already run SetUp once, so that server is taken down first. The
    // framework's own TearDown clears up after the last seed.
    TearDown();
    SetUp();
    for (int d = 0; d < 3; ++d) addDevice();
    std::mt19937_64 random(seed);
    // Gives an index from 0 to size - 1. The size must be at least 1, because 0 would wrap round
    // to the largest value.
    const auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };

    local::testing::HistoryGenerator generator(seed);
    const local::testing::History history = generator.generate(4);
    for (const SyncOp& op : history.itemCreates) devices[pick(3)]->record(op);
    // Every device must hold the items before later records that use them are made on any device.
    settle();

    std::vector<std::function<void()>> masters;
    std::vector<std::function<void()>> bills;
    for (const SyncOp& op : history.masters) {
      // The step runs later, so it keeps its own copy of the record. The device is chosen at that
      // time too, because which devices know the entity depends on the syncs that have happened by
      // then.
      masters.push_back([&, op] {
        std::vector<std::size_t> able;
        for (std::size_t d = 0; d < devices.size(); ++d) {
          if (op.opType == "create" || devices[d]->has(op.entity, op.entityId)) able.push_back(d);
        }
        if (!able.empty()) devices[able[pick(able.size())]]->record(op);
      });
    }
    for (const auto& block : billBlocks(history.documents)) {
      bills.push_back([&, block] {
        // A block stays together on one device, so its later records find the earlier ones without
        // a sync between them.
        SyncDevice& device = *devices[pick(devices.size())];
        for (const SyncOp& op : block) device.record(op);
      });
    }
    // Masters stay in their order (creates before changes); bills go anywhere between them.
    std::vector<std::function<void()>> steps;
    for (std::size_t m = 0, b = 0; m < masters.size() || b < bills.size();) {
      // A bill is taken when the masters have run out, or on about a quarter of the turns while
      // bills remain. Once the bills run out, b < bills.size() is false and masters follow. The
      // loop condition makes sure that the chosen list still has an entry.
      const bool bill = m == masters.size() || (b < bills.size() && pick(100) < 25);
      steps.push_back(bill ? bills[b++] : masters[m++]);
    }
    std::size_t next = 0;
    while (next < steps.size()) {
      steps[next++]();
      // About seven steps in ten are followed by no sync, so changes pile up in several outboxes
      // before they meet.
      if (pick(100) >= 30) continue;
      SyncDevice& device = *devices[pick(devices.size())];
      switch (pick(6)) {
        case 0: server->addFault(Fault::drop("/sync/pull")); break;
        case 1: server->addFault(Fault::drop("/sync/push")); break;
        case 2: server->addFault(Fault::slow("/sync/pull", std::chrono::milliseconds(30))); break;
        case 3: server->addFault(Fault::canned("/sync/push", 500, "text/html", "<h1>down</h1>")); break;
        case 4:
          // The same device's previous page again: its own last answer, sent twice.
          device.syncToEnd();
          server->addFault(Fault::repeatPull());
          break;
        default: break;
      }
      // A failed pass is expected here and only counted. Its unsent changes stay in the outbox for
      // a later pass.
      if (!device.syncToEnd()) ++failedPasses;
      // A fault that this pass did not use up would otherwise hit another device, or the final
      // settling.
      server->clearFaults();
    }
    settle();
    for (auto& device : devices) {
      EXPECT_EQ(device->outboxSize(), 0u);
      // a change made on a version that another change replaced first loses to it
      EXPECT_EQ(device->count("SELECT count(*) FROM sync_rejections WHERE reason <> 'superseded'"), 0);
    }
    expectSameBooks();
    // Equal books could still have lost the same bill everywhere, so the number of invoices is
    // checked against the generated blocks.
    EXPECT_EQ(devices[0]->count("SELECT count(*) FROM invoices"),
              static_cast<std::int64_t>(billBlocks(history.documents).size()));
    if (HasFailure()) break;
  }
  EXPECT_GT(failedPasses, 0);  // the faults did reach the engine
}

TEST_F(SyncOverHttp, ADeviceShutDownWhileItsPushIsOutCatchesUpAfterRestart) {
  SyncDevice& a = addDevice();
  SyncDevice& b = addDevice();
  // With batches of 100 this makes two pushes, of 100 and 50, so the shutdown falls after the
  // first batch and before the second.
  for (int i = 0; i < 150; ++i) {
    a.record(SyncOp{"op-" + std::to_string(i), "party", "party-" + std::to_string(i), "create",
                    Json{{"name", "Party " + std::to_string(i)}}, local::testing::stamp(1000 + i), owner.userId});
  }
  // The server takes the first batch, then holds its answer; meanwhile the business is closed.
  server->addFault(Fault::slow("/sync/push", std::chrono::milliseconds(300)));
  const auto pass = a.sync();
  runUntil([&] { return requestsTo("/sync/push") == 1; });
  // runUntil also returns when its time is up, so the condition is checked again.
  ASSERT_EQ(requestsTo("/sync/push"), 1u);
  a.shutDown();
  // The server stored the batch before holding back its answer, so it now has 100 records that the
  // device still counts as unsent.
  EXPECT_EQ(server->storedOps(businessId).size(), 100u);

  a.open();
  EXPECT_EQ(a.outboxSize(), 150u);  // the answer never reached the books
  ASSERT_TRUE(a.syncToEnd());
  EXPECT_EQ(a.outboxSize(), 0u);
  EXPECT_EQ(server->storedOps(businessId).size(), 150u);  // the first batch again, stored once
  // The interrupted pass must finish too, even though its device was closed and opened again.
  runUntil([&] { return pass->done; });
  EXPECT_TRUE(pass->done);

  ASSERT_TRUE(b.syncToEnd());
  EXPECT_EQ(b.count("SELECT count(*) FROM parties"), 150);
  expectSameBooks();
}

TEST_F(SyncOverHttp, AFirmScopeChangeDropsOtherFirmsAndWideningReReadsEverything) {
  SyncDevice& owners = addDevice();
  SyncDevice& members = addDevice(memberPhone);
  local::testing::HistoryGenerator generator(7);
  const local::testing::History history = generator.generate(6);
  for (const SyncOp& op : history.itemCreates) owners.record(op);
  for (const SyncOp& op : history.masters) owners.record(op);
  for (const auto& block : billBlocks(history.documents)) {
    for (const SyncOp& op : block) owners.record(op);
  }
  settle();
  expectSameBooks();
  // count(DISTINCT) skips NULL, so coalesce gives bills without a firm a value that is counted.
  const std::string invoicesByFirm = "SELECT count(DISTINCT coalesce(firm_id, '-')) FROM invoices";
  ASSERT_EQ(members.count(invoicesByFirm), 3);

  server->setFirmIds(businessId, memberId, std::vector<std::string>{"f1"});
  // The list must start with the first request after the scope change, because the check below
  // relies on its position.
  server->clearRequests();
  ASSERT_TRUE(members.syncToEnd());
  // Only f1's bills and those the server keeps without a firm come back.
  EXPECT_EQ(members.count("SELECT count(*) FROM invoices WHERE firm_id = 'f2'"), 0);
  EXPECT_EQ(members.count("SELECT count(*) FROM payments WHERE firm_id = 'f2'"), 0);
  EXPECT_EQ(members.count("SELECT count(*) FROM invoices WHERE firm_id = 'f1'"),
            owners.count("SELECT count(*) FROM invoices WHERE firm_id = 'f1'"));
  EXPECT_EQ(members.database().stateValue("firm_scope"), "f1");
  std::vector<std::string> pulls;
  for (const auto& request : server->requests()) {
    // Cuts off the path and keeps the query. A pull without a query would make substr throw.
    if (request.path == "/api/v1/sync/pull") pulls.push_back(request.target.substr(request.target.find('?')));
  }
  ASSERT_GE(pulls.size(), 2u);
  // The first pull carries on from the old cursor. The next one starts again at 0 and also asks
  // for the device's own records.
  EXPECT_EQ(pulls[1], "?cursor=0&limit=500&include_own=1");

  // Bills of the other firms lie before the current cursor, so only a new read from the start can
  // bring them back.
  server->setFirmIds(businessId, memberId, std::nullopt);
  ASSERT_TRUE(members.syncToEnd());
  EXPECT_EQ(members.database().stateValue("firm_scope"), "all");
  expectSameBooks();
}

}  // namespace
}  // namespace tamvio::data::sync::testing
