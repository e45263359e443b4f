// Random but reproducible schedules of two or three devices recording a
// business's history and syncing through the stand-in server's own code
// (without HTTP), with lost answers, refused calls, server errors, repeated
// pages, calls held across other devices' work, restarts in the middle of a
// pass and a firm scope narrowed and widened again. When the faults stop and
// every device has synced, all devices hold the same books.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

#include "../local/store/op_generator.h"
#include "core/deterministic_id.h"
#include "direct_server.h"
#include "sync_device.h"

namespace tamvio::data::sync::testing {
namespace {

using local::SyncOp;

class Schedule {
public:
  explicit Schedule(std::uint64_t seed) : random_(seed), generator_(seed), seed_(seed) {
    businessId_ = core::DeterministicId::uuid5("business:" + std::to_string(seed));
    const int deviceCount = 2 + static_cast<int>(seed % 2);
    for (int d = 0; d < deviceCount; ++d) {
      // The last device of a three-device business is a second person, whose firm scope can change.
      const bool secondPerson = deviceCount == 3 && d == 2;
      const DeviceLogin login = d == 0 ? server_.createBusiness(businessId_, ownerPhone)
                                       : server_.join(businessId_, secondPerson ? memberPhone : ownerPhone,
                                                      "install-" + std::to_string(d + 1));
      if (secondPerson) member_ = login.caller.userId;
      transports_.push_back(std::make_shared<DirectTransport>(server_, login));
      // the second computer's wall clock runs minutes ahead of the others'
      devices_.push_back(std::make_unique<SyncDevice>(folder_.file("device" + std::to_string(d) + ".sqlite"),
                                                      businessId_, login.deviceId,
                                                      core::Hlc::nodeIdFor(login.seriesCode), transports_.back(),
                                                      true, d == 1 ? 3 * 60000 : 0));
      devices_.back()->setUserId(login.caller.userId);
    }
  }

  void run() {
    const local::testing::History history = generator_.generate(4);
    // Items first, on every device, before any bill reads them.
    for (const SyncOp& op : history.itemCreates) devices_[pick(devices_.size())]->record(op);
    // goods documents of the owner's computers, changed while apart as well
    for (const SyncOp& op : generator_.goodsAndTransfers()) {
      if (op.entity != "stock_transfer") {
        devices_[pick(2)]->record(op);
        goods_.push_back(op);
      }
    }
    settle();

    std::deque<std::vector<SyncOp>> blocks;
    for (auto& block : billBlocks(history.documents)) blocks.push_back(std::move(block));
    blocks_.assign(blocks.begin(), blocks.end());
    std::deque<SyncOp> masters(history.masters.begin(), history.masters.end());
    billsRecorded_ = blocks.size();
    while (!masters.empty() || !blocks.empty()) {
      if (chance(55)) {
        const bool takeMaster = blocks.empty() || (!masters.empty() && chance(70));
        if (takeMaster) {
          recordMaster(masters.front());
          masters.pop_front();
        } else {
          recordBlock(blocks.front());
          blocks.pop_front();
        }
      } else {
        disturb();
      }
    }
    changeWhileApart(blocks_);
    for (const auto& transport : transports_) transport->disarm();
    for (const auto& transport : transports_) transport->release();
    if (!member_.empty()) server_.setFirmIds(businessId_, member_, std::nullopt);
    narrowed_ = false;
    for (auto& device : devices_) {
      if (!device->isOpen()) device->open();
    }
    settle();
  }

  void expectConverged() {
    const std::string reference = devices_[0]->dump();
    for (std::size_t d = 0; d < devices_.size(); ++d) {
      SCOPED_TRACE("device " + std::to_string(d));
      SyncDevice& device = *devices_[d];
      EXPECT_EQ(device.outboxSize(), 0u);
      // a change made on a version that another change replaced first loses to it
      EXPECT_EQ(device.count("SELECT count(*) FROM sync_rejections WHERE reason <> 'superseded'"), 0);
      EXPECT_EQ(device.engine().status().phase, SyncPhase::idle);
      EXPECT_EQ(device.count("SELECT count(*) FROM invoices WHERE type <> 'credit_note'"),
                static_cast<std::int64_t>(billsRecorded_));
      EXPECT_EQ(device.count("SELECT count(*) FROM invoices WHERE type = 'credit_note'"),
                static_cast<std::int64_t>(returnsMade_));
      EXPECT_EQ(device.count("SELECT count(*) FROM items"), 4);
      if (d > 0) {
        const std::string books = device.dump();
        EXPECT_TRUE(books == reference) << "the books differ from device 0's:\n" << difference(reference, books);
      }
    }
  }

private:
  static constexpr const char* ownerPhone = "+919876543210";
  static constexpr const char* memberPhone = "+919812345678";

  std::size_t pick(std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_); }
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }

  // A change of a row is made only where the row is; the first change of a
  // row that no device has yet is dropped.
  void recordMaster(const SyncOp& op) {
    std::vector<std::size_t> able;
    for (std::size_t d = 0; d < devices_.size(); ++d) {
      if (devices_[d]->isOpen() && (op.opType == "create" || devices_[d]->has(op.entity, op.entityId))) able.push_back(d);
    }
    if (!able.empty()) devices_[able[pick(able.size())]]->record(op);
  }

  // A bill and what follows it, on one device that sees every firm.
  void recordBlock(const std::vector<SyncOp>& block) {
    std::vector<std::size_t> able;
    for (std::size_t d = 0; d < devices_.size(); ++d) {
      if (devices_[d]->isOpen() && !(narrowedMember(d))) able.push_back(d);
    }
    // every computer that may take it is shut down: the first of them starts again
    for (std::size_t d = 0; able.empty() && d < devices_.size(); ++d) {
      if (!narrowedMember(d)) {
        devices_[d]->open();
        able.push_back(d);
      }
    }
    SyncDevice& device = *devices_[able[pick(able.size())]];
    for (const SyncOp& op : block) device.record(op);
  }

  // Every open computer changes the same bills, payments and goods
  // documents on its own, between syncs, restarts and faults: edits,
  // cancels, bins and restores, and returns against the bills, which it
  // cancels, bins and restores too. Goods documents are changed on the
  // owner's computers only; on a third of the seeds the first of them, on
  // another third both, send those changes as other clients do, naming only
  // the version each was made on.
  void changeWhileApart(const std::vector<std::vector<SyncOp>>& blocks) {
    local::testing::SharedDocuments documents;
    for (const auto& block : blocks) documents.finalizes.push_back(block.front());
    documents.goods = goods_;
    int serial = 0;
    for (int round = 0; round < 3; ++round) {
      for (std::size_t d = 0; d < devices_.size(); ++d) {
        SyncDevice* device = devices_[d].get();
        if (!device->isOpen()) continue;
        const bool withoutBaseRecord = d < 2 && (seed_ % 3 == 2 || (seed_ % 3 == 1 && d == 0));
        const local::testing::DocumentView view{
            .stateOf = [&](const std::string& table, const std::string& id) { return device->stateOf(table, id); },
            .make =
                [&](const std::string& entity, const std::string& id, const std::string& opType, local::Json payload) {
                  const bool goods = entity == "goods_in" || entity == "goods_out";
                  if (goods && d >= 2) return;
                  if (goods && withoutBaseRecord) {
                    device->makeWithoutBaseRecord(entity, id, opType, std::move(payload));
                  } else {
                    device->make(entity, id, opType, std::move(payload));
                  }
                },
        };
        for (int i = 1 + static_cast<int>(pick(3)); i > 0; --i) {
          local::testing::changeSomething(view, documents, generator_, ++serial);
        }
      }
      for (int i = static_cast<int>(pick(4)); i > 0; --i) disturb();
    }
    returnsMade_ = documents.returns.size();
  }

  bool narrowedMember(std::size_t device) const { return narrowed_ && device == 2 && !member_.empty(); }

  void disturb() {
    const std::size_t d = pick(devices_.size());

    SyncDevice& device = *devices_[d];
    DirectTransport& transport = *transports_[d];
    const int roll = static_cast<int>(pick(100));
    if (!device.isOpen()) {
      device.open();
    } else if (roll < 15) {
      transport.release();
    } else if (roll < 25) {
      // A restart, in the middle of a held pass or between passes.
      device.shutDown();
      transport.release();
      if (chance(70)) device.open();
    } else if (roll < 32) {
      device.timers().advance(std::chrono::seconds(61));  // minute, debounce and retry timers
    } else if (roll < 38 && !member_.empty()) {
      narrowed_ = !narrowed_;
      server_.setFirmIds(businessId_, member_,
                         narrowed_ ? std::optional<std::vector<std::string>>{{"f1"}} : std::nullopt);
    } else {
      if (chance(40)) {
        transport.arm(static_cast<FaultKind>(pick(6)));
      }
      device.sync();
    }
  }

  // Every device syncs in rounds until no outbox holds anything, then once more to pull the last pushes.
  void settle() {
    for (int round = 0; round < 12; ++round) {
      bool empty = true;
      for (auto& device : devices_) {
        device->syncToEnd();
        empty = empty && device->outboxSize() == 0;
      }
      if (empty) break;
    }
    for (auto& device : devices_) ASSERT_TRUE(device->syncToEnd());
  }

  std::mt19937_64 random_;
  local::testing::HistoryGenerator generator_;
  std::uint64_t seed_;
  std::vector<SyncOp> goods_;  // creates of the goods documents
  TempFolder folder_;
  DirectServer server_;
  std::string businessId_;
  std::string member_;
  bool narrowed_ = false;
  std::size_t billsRecorded_ = 0;
  std::size_t returnsMade_ = 0;  // credit notes made while apart
  std::vector<std::vector<SyncOp>> blocks_;
  std::vector<std::shared_ptr<DirectTransport>> transports_;
  std::vector<std::unique_ptr<SyncDevice>> devices_;
};

class SyncConvergence : public ::testing::TestWithParam<int> {};

// Seeds in groups, so that the groups run side by side.
TEST_P(SyncConvergence, DevicesHoldTheSameBooksAfterEverySchedule) {
  constexpr int perGroup = 30;
  for (int seed = GetParam() * perGroup; seed < (GetParam() + 1) * perGroup; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Schedule schedule(static_cast<std::uint64_t>(seed));
    schedule.run();
    schedule.expectConverged();
    if (::testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SyncConvergence, ::testing::Range(0, 10));

}  // namespace
}  // namespace tamvio::data::sync::testing
