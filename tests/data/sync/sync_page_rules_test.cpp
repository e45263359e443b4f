// What a pulled page does with records it cannot apply now or ever, how far
// pulled and pushed stamps are trusted, and a clock that survives a restart.
#include <gtest/gtest.h>

#include "../local/store/invoice_fixture.h"
#include "core/deterministic_id.h"
#include "core/hlc.h"
#include "direct_server.h"
#include "engine_rig.h"

namespace tamvio::data::sync::testing {
namespace {

using local::testing::LineDraft;

const LineDraft saleLine{"l1", local::testing::trackedItem, 2000, 50000};

Json page(const std::vector<local::SyncOp>& ops, std::int64_t next, bool more = false) {
  Json list = Json::array();
  for (const local::SyncOp& op : ops) list.push_back(op.toJson());
  return Json{{"ops", list}, {"next_cursor", next}, {"has_more", more}};
}

struct PageRig : Rig {
  PageRig() { local::testing::seedItems(database); }

  // One pass whose pull answers with the pages in turn.
  void pullPages(std::vector<Json> pages) {
    std::size_t at = 0;
    server->answerPull = [pages, at](const PullCall&) mutable { return pages.at(std::min(at++, pages.size() - 1)); };
    syncDone();
  }
};

TEST(SyncPage, RecordsThatCannotApplyYetWaitAndTheRestOfThePageCommits) {
  PageRig rig;
  const local::SyncOp first = local::testing::finalize("inv-1", local::testing::bill("sale", {saleLine}));
  const local::SyncOp edited = local::testing::edit("inv-1", 1, local::testing::bill("sale", {saleLine}));
  Json binPayload = {{"base_version", 2}, {"deleted_at", "2026-03-20T05:00:00Z"}};
  const local::SyncOp binned = local::testing::invoiceOp("inv-1", "delete", binPayload, stamp(5000));
  const local::SyncOp cancelled = local::testing::cancel("inv-2");

  // The bin of version 2 and the cancel of a bill never seen come first: they wait, the party goes in.
  rig.pullPages({page({binned, cancelled, local::SyncOp::fromJson(partyOp(1))}, 3)});
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 1);
  EXPECT_EQ(rig.count("SELECT count(*) FROM invoices"), 0);
  EXPECT_EQ(rig.state("pull_cursor"), "3");
  EXPECT_EQ(rig.count("SELECT count(*) FROM local_state WHERE key LIKE 'parked:%'"), 2);

  // Version 1 arrives, then version 2 on a later page: the bin follows at once.
  rig.pullPages({page({first}, 4)});
  EXPECT_EQ(rig.rows("SELECT version, status FROM invoices"), "1 | final");
  rig.pullPages({page({edited}, 5)});
  EXPECT_EQ(rig.rows("SELECT version, status FROM invoices"), "3 | deleted");
  EXPECT_EQ(rig.count("SELECT count(*) FROM local_state WHERE key LIKE 'parked:%'"), 1);  // inv-2 still waits

  // The bill that was refused and sent again at last: its cancel is applied too.
  Json second = local::testing::bill("sale", {LineDraft{"l9", local::testing::trackedItem, 1000, 50000}},
                                     {{"number", 2}});
  rig.pullPages({page({local::testing::invoiceOp("inv-2", "finalize", second, stamp(6000))}, 6)});
  EXPECT_EQ(rig.rows("SELECT status FROM invoices WHERE id = 'inv-2'"), "cancelled");
  EXPECT_EQ(rig.count("SELECT count(*) FROM local_state WHERE key LIKE 'parked:%'"), 0);
  EXPECT_EQ(rig.count("SELECT sum(qty_delta_milli) FROM stock_movements WHERE source_id = 'l9'"), 0);
}

TEST(SyncPage, RecordsThatCanNeverApplyAreRefusedAlikeAndThePageGoesOn) {
  const local::SyncOp owner = local::testing::finalize("inv-1", local::testing::bill("sale", {saleLine}));
  struct Case {
    std::string label;
    local::SyncOp record;
  };
  local::SyncOp badStamp = local::SyncOp::fromJson(partyOp(7));
  badStamp.hlc = "9999999999999999-0000-z";  // past the last millisecond of the year 9999
  local::SyncOp lastStamp = local::SyncOp::fromJson(partyOp(6));
  lastStamp.hlc = core::Hlc::stampText(core::Hlc::maxMillis, core::Hlc::maxCounter, "z");  // no stamp can follow it
  local::SyncOp shortStamp = local::SyncOp::fromJson(partyOp(8));
  shortStamp.hlc = "000000000002000-0000-b";
  local::SyncOp badValue = local::SyncOp::fromJson(partyOp(9));
  badValue.payload["credit_limit_paise"] = "lots";
  const local::SyncOp thief = local::testing::invoiceOp("inv-2", "finalize", local::testing::bill("sale", {saleLine}),
                                                        stamp(1500, 0, "b"));
  const local::SyncOp caseThief = local::testing::invoiceOp(
      "inv-2", "finalize", local::testing::bill("sale", {LineDraft{"L1", local::testing::trackedItem, 2000, 50000}}),
      stamp(1600, 0, "b"));
  const std::vector<Case> cases = {{"a stamp out of range", badStamp},
                                   {"a line that another bill owns, in another case", caseThief},
                                   {"the last stamp of the range", lastStamp},
                                   {"a stamp of the wrong width", shortStamp},
                                   {"a value of the wrong type", badValue},
                                   {"a line that another bill owns", thief}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string books;
    for (int device = 0; device < 2; ++device) {
      PageRig rig;
      rig.pullPages({page({owner, c.record, local::SyncOp::fromJson(partyOp(1))}, 3)});
      EXPECT_EQ(rig.state("pull_cursor"), "3");
      EXPECT_EQ(rig.count("SELECT count(*) FROM parties WHERE id = 'party-b-1'"), 1);
      EXPECT_EQ(rig.rows("SELECT op_id || ' ' || reason FROM sync_rejections"), c.record.opId + " not_applicable");
      EXPECT_EQ(rig.rows("SELECT group_concat(id) FROM invoices"), "inv-1");
      EXPECT_EQ(rig.rows("SELECT invoice_id FROM invoice_lines"), "inv-1");
      // A second read of the page changes nothing.
      rig.pullPages({page({owner, c.record}, 3)});
      const std::string dump = local::testing::canonicalDump(rig.database);
      if (device == 1) {
        EXPECT_EQ(dump, books);
      }
      books = dump;
    }
  }
}

TEST(SyncPage, UpdatesAreTypeCheckedWhateverTheirClocksAndNeverMoveDeletedAt) {
  PageRig rig;
  const local::SyncOp created = local::SyncOp::fromJson(partyOp(1));
  local::SyncOp newer = created;
  newer.opId = "op-newer";
  newer.opType = "update";
  newer.payload = {{"name", "Later"}};
  newer.hlc = stamp(9000, 0, "b");
  local::SyncOp stale = newer;
  stale.opId = "op-stale";
  stale.payload = {{"name", 5}};  // loses on its clock, but is no name either
  stale.hlc = stamp(8000, 0, "c");
  local::SyncOp sneaky = newer;
  sneaky.opId = "op-sneaky";
  sneaky.payload = {{"name", "Sneaky"}, {"deleted_at", 1775025000000}};
  sneaky.hlc = stamp(9500, 0, "c");
  rig.pullPages({page({created, newer, stale, sneaky}, 4)});
  EXPECT_EQ(rig.rows("SELECT op_id FROM sync_rejections"), "op-stale");
  EXPECT_EQ(rig.rows("SELECT name || ' ' || coalesce(deleted_at, 'live') FROM parties"), "Sneaky live");
}

TEST(SyncPage, APullWhoseCursorDoesNotAdvanceEndsThePassWithARetry) {
  Rig rig;
  rig.server->answerPull = [](const PullCall& call) {
    return Json{{"ops", Json::array({partyOp(1)})}, {"next_cursor", call.cursor}, {"has_more", true}};
  };
  const auto end = rig.sync();
  ASSERT_TRUE(end->done);
  EXPECT_TRUE(end->error);
  EXPECT_EQ(rig.server->pulls.size(), 1u);
  EXPECT_EQ(rig.statuses.back(), "error:Something went wrong while syncing.");
  EXPECT_EQ(rig.timers->pendingDueTimes(), std::vector<std::int64_t>{5000});
}

TEST(SyncClock, AClockStartsAboveEveryStampTheFileHolds) {
  PageRig rig;
  // A pulled stamp from a computer whose clock runs an hour ahead.
  local::SyncOp ahead = local::SyncOp::fromJson(partyOp(1));
  ahead.hlc = stamp(3'600'000, 4, "b");
  rig.pullPages({page({ahead}, 1)});
  // A lower stamp applied later does not lower the mark.
  rig.pullPages({page({local::SyncOp::fromJson(partyOp(2))}, 2)});
  EXPECT_EQ(rig.state("highest_stamp"), ahead.hlc);

  // After a restart the wall clock stands at 1000 ms again; the new clock still stamps later.
  auto restarted = std::make_shared<core::Hlc>("a", core::fixedClock(core::fromMillis(1000)));
  SyncEngine engine(rig.database, rig.server, "biz-1", "dev-1", true, restarted, SyncHooks{rig.timers, {}});
  EXPECT_GT(restarted->next(), ahead.hlc);
}

// A pulled record stamped at the end of the clock's range is refused, and
// this computer's own changes go on: neither the clock nor the kept highest
// stamp takes it in. A file that kept such a stamp before lets it go.
TEST(SyncClock, AStampNoClockCanFollowLeavesOwnChangesPossible) {
  PageRig rig;
  const std::string last = core::Hlc::stampText(core::Hlc::maxMillis, core::Hlc::maxCounter, "z");
  rig.database.setState("highest_stamp", last);  // taken in before such stamps were refused
  local::SyncOp end = local::SyncOp::fromJson(partyOp(1));
  end.hlc = last;
  const local::SyncOp ordinary = local::SyncOp::fromJson(partyOp(2));
  rig.pullPages({page({end, ordinary}, 2)});
  EXPECT_EQ(rig.rows("SELECT op_id || ' ' || reason FROM sync_rejections"), end.opId + " not_applicable");
  EXPECT_EQ(rig.state("highest_stamp"), ordinary.hlc);

  const std::string own = rig.clock->next();
  EXPECT_TRUE(core::Hlc::canFollow(own)) << own;
  EXPECT_GT(own, ordinary.hlc);
  rig.store.record(local::SyncOp{"op-own", "party", "party-own", "create",
                                 Json{{"name", "Own"}, {"type", "customer"}}, own, std::string("user-1")});
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties WHERE id = 'party-own'"), 1);
  EXPECT_EQ(rig.state("highest_stamp"), own);
}

// The range's last day is kept for the changes made after a pulled stamp
// near its start: every own change saves, also after a restart, whatever
// counter the pulled stamp carried.
TEST(SyncClock, OwnChangesSaveAfterAPullAtTheLastStampAClockCanFollow) {
  for (const std::int64_t counter : {std::int64_t{5}, core::Hlc::maxCounter}) {
    SCOPED_TRACE(counter);
    PageRig rig;
    local::SyncOp pulled = local::SyncOp::fromJson(partyOp(1));
    pulled.hlc = core::Hlc::stampText(core::Hlc::lastFollowableMillis, counter, "b");
    rig.pullPages({page({pulled}, 1)});
    ASSERT_EQ(rig.count("SELECT count(*) FROM parties"), 1);

    auto ownChange = [&rig](core::Hlc& clock, int n) {
      const std::string id = "party-own-" + std::to_string(n);
      rig.store.record(local::SyncOp{"op-own-" + std::to_string(n), "party", id, "create",
                                     Json{{"name", "Own " + std::to_string(n)}, {"type", "customer"}}, clock.next(),
                                     std::string("user-1")});
    };
    // More changes than the pulled millisecond's counter has left.
    for (int n = 0; n < 20'000; ++n) ownChange(*rig.clock, n);
    EXPECT_EQ(rig.count("SELECT count(*) FROM parties WHERE id LIKE 'party-own-%'"), 20'000);
    const std::string lastOwn = rig.state("highest_stamp");
    EXPECT_GT(lastOwn, pulled.hlc);
    EXPECT_FALSE(core::Hlc::canFollow(lastOwn));  // in the last day

    // A later pull of an ordinary stamp leaves the own mark where it is.
    rig.pullPages({page({local::SyncOp::fromJson(partyOp(2))}, 2)});
    EXPECT_EQ(rig.state("highest_stamp"), lastOwn);

    // After a restart the clock resumes from the kept own stamp.
    auto restarted = std::make_shared<core::Hlc>("a", core::fixedClock(core::fromMillis(1000)));
    SyncEngine engine(rig.database, rig.server, "biz-1", "dev-1", true, restarted, SyncHooks{rig.timers, {}});
    ownChange(*restarted, 20'000);
    EXPECT_GT(rig.state("highest_stamp"), lastOwn);
    EXPECT_EQ(rig.count("SELECT count(*) FROM parties WHERE id = 'party-own-20000'"), 1);
  }
}

TEST(SyncServer, PushedStampsFarAheadOfTheServersClockAreRefused) {
  DirectServer server;
  const std::string business = core::DeterministicId::uuid5("test:business");
  const DeviceLogin login = server.createBusiness(business, "+919800000001");
  const std::int64_t serverNow = 1'775'000'000'000;
  struct Case {
    std::string label;
    std::string hlc;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"a minute ahead", stamp(serverNow + 60'000, 0, "b"), "ok"},
      {"ten minutes ahead", stamp(serverNow + 600'000, 0, "b"), "rejected"},
      {"the end of the range", "9999999999999999-9999-b", "rejected"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Json op = partyOp(++n);
    op["hlc"] = c.hlc;
    op["user_id"] = login.caller.userId;  // the server takes a record only from a person of the device
    const Json results = server.push(login, business, login.deviceId, Json::array({op}));
    EXPECT_EQ(results[0]["status"], c.status);
    if (c.status == "rejected") {
      EXPECT_EQ(results[0]["reason"], "invalid_data");
    }
  }
  EXPECT_EQ(server.storedCount(business), 1u);
}

}  // namespace
}  // namespace tamvio::data::sync::testing
