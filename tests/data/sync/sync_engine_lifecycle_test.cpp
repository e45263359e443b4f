/*
 * Drives SyncEngine through its timers, its retry of refused operations and its disposal, with a
 * scripted server in place of a real one. Time moves only when a test advances the manual timers,
 * so due times can be checked to the millisecond; one test runs the Qt timers on an event loop
 * instead. A Gate holds a server call open, which lets a test act in the middle of a pass. A pass
 * pushes the outbox first and pulls afterwards, and many checks rest on that order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/api_exception.h"
#include "engine_rig.h"
#include "sync_device.h"

namespace tamvio::data::sync::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(SyncEngineTimers, StartSyncsAtOnceAfterEachBurstOfChangesAndEveryMinute) {
  Rig rig;
  std::vector<std::int64_t> pulledAt;
  // The reply says there is no more to fetch, so each pass pulls once and the times noted here are
  // the times of the passes.
  rig.server->answerPull = [&](const PullCall&) {
    pulledAt.push_back(rig.timers->elapsed());
    return Json{{"ops", Json::array()}, {"next_cursor", 0}, {"has_more", false}};
  };
  rig.engine->start();
  EXPECT_EQ(pulledAt, std::vector<std::int64_t>{0});

  // Three changes 0.5 s apart make one pass 1.5 s after the last. Its push
  // empties the outbox, itself a change, which brings one more pass.
  rig.recordParty("a");
  rig.timers->advance(milliseconds(500));
  rig.recordParty("b");
  rig.timers->advance(milliseconds(500));
  rig.recordParty("c");
  // The clock stands at 500 + 500 + 1499 = 2499 ms, one short of 1.5 s after the change made at
  // 1000 ms.
  rig.timers->advance(milliseconds(1499));
  EXPECT_EQ(pulledAt, std::vector<std::int64_t>{0});
  rig.timers->advance(milliseconds(1));
  ASSERT_EQ(rig.server->pushes.size(), 1u);
  EXPECT_EQ(rig.server->pushes[0].size(), 3u);
  // Ends at exactly 120000 ms, so both minute passes fall inside. The pass at 4000 comes 1.5 s
  // after the push at 2500 emptied the outbox; it finds nothing to send, which is why the count of
  // pushes stays at one.
  rig.timers->advance(seconds(120) - milliseconds(2500));
  EXPECT_EQ(pulledAt, (std::vector<std::int64_t>{0, 2500, 4000, 60000, 120000}));
  EXPECT_EQ(rig.server->pushes.size(), 1u);
}

TEST(SyncEngineTimers, ATriggerDuringAPassJoinsItInsteadOfStartingAnother) {
  Rig rig;
  Gate gate;
  rig.server->holdPull = &gate;
  rig.engine->start();
  // The pass begun by start() is already waiting at the gate, so this call is only given the end
  // of that same pass.
  const auto first = rig.sync();
  rig.recordParty("a");
  rig.timers->advance(seconds(61));  // debounce and minute both fall due meanwhile
  const auto second = rig.sync();
  EXPECT_EQ(rig.server->pulls.size(), 1u);
  EXPECT_FALSE(first->done);
  EXPECT_FALSE(second->done);
  EXPECT_EQ(rig.statuses, std::vector<std::string>{"syncing"});

  // The hold is cleared before the gate opens, so that the pass made further down is not held as
  // well.
  rig.server->holdPull = nullptr;
  gate.open();
  EXPECT_TRUE(first->done);
  EXPECT_TRUE(second->done);
  EXPECT_FALSE(first->error);
  EXPECT_EQ(rig.server->pulls.size(), 1u);
  // The change made during the pass waits for a later pass.
  EXPECT_EQ(rig.outbox(), "a");
  // The held pass was past its push when "a" was recorded, so it takes a new pass to send it.
  rig.syncDone();
  EXPECT_EQ(rig.outbox(), "");
}

TEST(SyncEngineTimers, FailedPassesBackOffFromFiveSecondsToFiveMinutes) {
  Rig rig;
  rig.server->answerPull = [](const PullCall&) -> Json { throw core::ApiException(0, "No internet connection."); };
  // The engine is not started here, which leaves the retry as the only timer pending in the checks
  // below.
  rig.syncDone();
  for (int failures = 1; failures <= 100; ++failures) {
    SCOPED_TRACE("after failure " + std::to_string(failures));
    // Doubles from 5 s: 5, 10, 20, 40, 80, 160, then 300 from the seventh failure on, where
    // doubling would give 320. Choosing by the count also avoids shifting an int by up to 99 bits.
    const std::int64_t base = failures >= 7 ? 300 : 5 << (failures - 1);
    const int jitter = failures % 3;
    // The jitter is drawn when the retry is set, after the failure.
    ASSERT_EQ(rig.timers->pendingDueTimes().size(), 1u);
    const std::int64_t wait = rig.timers->pendingDueTimes()[0] - rig.timers->elapsed();
    // The jitter of this wait was set one round earlier, hence failures - 1: the third failure
    // waits 20 + 2 = 22 s.
    EXPECT_EQ(wait, (base + (failures - 1) % 3) * 1000);
    // Has to be set before the clock moves, because the retry runs and fails inside the advance
    // below and draws its jitter there.
    rig.timers->jitter = jitter;
    rig.timers->advance(milliseconds(wait - 1));
    EXPECT_EQ(rig.server->pulls.size(), static_cast<std::size_t>(failures));
    rig.timers->advance(milliseconds(1));
    EXPECT_EQ(rig.server->pulls.size(), static_cast<std::size_t>(failures + 1));
  }
  EXPECT_EQ(rig.statuses.back(), "offline:No internet connection.");

  // Success resets the count but leaves the pending retry; the next failure waits 5 s again.
  rig.server->answerPull = [](const PullCall&) {
    return Json{{"ops", Json::array()}, {"next_cursor", 0}, {"has_more", false}};
  };
  rig.syncDone();
  EXPECT_EQ(rig.timers->pendingDueTimes().size(), 1u);
  rig.server->answerPull = [](const PullCall&) -> Json { throw core::ApiException(500, "Broken"); };
  rig.timers->jitter = 0;
  rig.syncDone();
  // A single due time shows that the failure moved the retry still pending from the long wait
  // instead of adding a second one.
  EXPECT_EQ(rig.timers->pendingDueTimes(), std::vector<std::int64_t>{rig.timers->elapsed() + 5000});
}

TEST(SyncEngineTimers, UnexpectedFailuresOfPassesNobodyAwaitsReachTheHandler) {
  local::AppDatabase database(":memory:");
  auto timers = std::make_shared<ManualTimers>();
  auto server = std::make_shared<ScriptedTransport>();
  // A reply of the wrong shape is not an ApiException, so it ends in the error phase and goes to
  // the handler.
  server->answerPull = [](const PullCall&) { return Json{{"ops", "none"}}; };
  // Declared before the engine and so destroyed after it, because the handler writes to it.
  std::vector<std::string> reported;
  SyncEngine engine(database, server, "biz-1", "dev-1", true, nullptr,
                    SyncHooks{timers, [&](std::exception_ptr failure) {
                                try {
                                  std::rethrow_exception(failure);
                                } catch (const std::exception& error) {
                                  reported.push_back(error.what());
                                }
                              }});
  engine.start();
  timers->advance(seconds(5));  // the retry
  // One report comes from the pass of start() and one from its retry; at 5 s the minute timer is
  // not due yet.
  EXPECT_EQ(reported, (std::vector<std::string>(2, "pull reply: \"ops\" is not a list")));
  EXPECT_EQ(engine.status().phase, SyncPhase::error);
}

TEST(SyncEngineTimers, QtTimersFireOnTheEventLoop) {
  // Qt timers fire from an event loop, so the application has to exist before the first one is
  // started.
  ensureQtApplication();
  QtSyncTimers timers;
  int once = 0;
  int repeated = 0;
  const auto single = timers.timer([&] { ++once; });
  const auto repeating = timers.timer([&] { ++repeated; });
  single->start(milliseconds(0), false);
  repeating->start(milliseconds(0), true);
  // Waiting for three repeats gives the single timer more turns of the loop, in which its count
  // must stay at one.
  runUntil([&] { return once == 1 && repeated >= 3; });
  repeating->stop();
  const int stoppedAt = repeated;
  // Starting the single timer again shows that it can be reused, and runs the loop long enough for
  // a repeating timer that had not stopped to be noticed.
  single->start(milliseconds(0), false);
  runUntil([&] { return once == 2; });
  EXPECT_EQ(once, 2);
  EXPECT_EQ(repeated, stoppedAt);
  const int jitter = timers.jitterSeconds();
  EXPECT_TRUE(jitter >= 0 && jitter <= 2);
}

TEST(SyncEngineRetry, RefusedOperationsGoBackToTheOutboxAndAPassFollows) {
  Rig rig;
  rig.recordParty("r4");
  rig.server->answerPush = [](const Json&) { return Json::array(); };  // keep r4 queued
  sql::Connection& db = rig.database.connection();
  db.exec("INSERT INTO sync_rejections (op_id, entity, entity_id, op_type, reason, at, payload, hlc, user_id) VALUES "
          "('r1', 'party', 'p1', 'create', 'rejected', 0, '{\"name\":\"One\"}', '0000000000001000-0000-a', 'u'),"
          "('r2', 'party', 'p2', 'create', 'rejected', 0, NULL, '0000000000001000-0000-a', NULL),"
          "('r3', 'party', 'p3', 'create', 'rejected', 0, '{}', NULL, NULL),"
          "('r4', 'party', 'r4', 'create', 'rejected', 0, '{\"name\":\"Other\"}', '0000000000009000-0000-a', NULL),"
          // a change that lost to another computer's: pushed again it would lose again everywhere
          "('r5', 'invoice', 'i1', 'edit', 'superseded', 0, '{\"base_op\":\"f1\"}', '0000000000002000-0000-a', 'u')");
  rig.server->answerPush = ScriptedTransport::acceptAll;

  // A refusal goes back only if it still has a payload and a stamp and was not superseded: r2
  // lacks the payload, r3 the stamp, and "missing" has no row. r4 is in the outbox already, which
  // still counts as moved and clears its refusal.
  const auto moved = watch(rig.engine->retryAll({"r1", "r2", "r3", "missing", "r5", "r4"}));
  ASSERT_TRUE(moved->done);
  EXPECT_EQ(*moved->value, (std::vector<std::string>{"r1", "r4"}));
  EXPECT_EQ(rig.rows("SELECT op_id FROM sync_rejections ORDER BY op_id"), "r2\nr3\nr5");
  EXPECT_EQ(rig.rows("SELECT count(*) FROM outbox WHERE op_id = 'r5'"), "0");
  // The pass pushed r4 as first queued (its own row, not the refused copy), then r1.
  ASSERT_EQ(rig.server->pushes.size(), 1u);
  // r1 goes out with the stamp and user of its refusal, not with new ones. r4 keeps the stamp of
  // 1000 and "Name r4", although the refused copy says 9000 and "Other".
  EXPECT_EQ(rig.server->pushes[0],
            (Json::array({local::SyncOp{"r4", "party", "r4", "create", Json{{"name", "Name r4"}}, stamp(1000), "user-1"}
                              .toJson(),
                          local::SyncOp{"r1", "party", "p1", "create", Json{{"name", "One"}},
                                        "0000000000001000-0000-a", "u"}
                              .toJson()})));

  for (const char* opId : {"r2", "r3", "r5", "missing"}) {
    SCOPED_TRACE(opId);
    const auto retried = watch(rig.engine->retry(opId));
    ASSERT_TRUE(retried->done);
    EXPECT_FALSE(*retried->value);
  }
  EXPECT_EQ(rig.server->pushes.size(), 1u);
  EXPECT_EQ(rig.server->pulls.size(), 1u);  // no pass for nothing moved
}

// ---- Disposal

TEST(SyncEngineDispose, APassHeldByTheServerNeverTouchesTheDatabaseAfterDisposal) {
  // The database is a file so that it can be opened again once the rig is gone. The folder is
  // declared first and therefore outlives the rig.
  TempFolder folder;
  const std::string path = folder.file("books.sqlite");
  auto rig = std::make_unique<Rig>(true, path);
  rig->recordParty("a");
  rig->recordParty("b");
  Gate gate;
  rig->server->holdPush = &gate;
  rig->engine->start();
  const auto pass = rig->sync();
  ASSERT_EQ(gate.waiting(), 1u);

  // What the owner does on closing the business: dispose, close, and let go.
  rig->engine->dispose();
  EXPECT_TRUE(watch(rig->engine->syncNow())->done);  // starts nothing
  rig->engine.reset();
  EXPECT_TRUE(rig->timers->pendingDueTimes().empty());
  rig->database.close();
  const auto server = rig->server;  // the answer comes after everything else is gone
  // Copied because the rig that holds the list is destroyed before the gate opens.
  const auto statuses = rig->statuses;
  rig.reset();
  server->holdPush = nullptr;
  gate.open();
  EXPECT_TRUE(pass->done);
  EXPECT_FALSE(pass->error);
  // Once its push is answered the pass ends there: it does not go on to the pull, and announces
  // neither idle nor an error.
  EXPECT_TRUE(server->pulls.empty());
  EXPECT_EQ(statuses, std::vector<std::string>{"syncing"});

  // The answer was never handled: both rows still wait in the file.
  local::AppDatabase reopened(path);
  sql::Statement select(reopened.connection(), "SELECT group_concat(op_id, ' ') FROM outbox");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "a b");
}

TEST(SyncEngineDispose, APulledPageArrivingAfterDisposalIsNotApplied) {
  Rig rig;
  Gate gate;
  rig.server->holdPull = &gate;
  rig.server->answerPull = [](const PullCall&) {
    return Json{{"ops", Json::array({partyOp(1)})}, {"next_cursor", 1}, {"has_more", false}};
  };
  const auto pass = rig.sync();
  rig.engine->dispose();
  // The page that arrives now is valid and the database is still open, so only the disposal keeps
  // its row and its cursor out.
  gate.open();
  EXPECT_TRUE(pass->done);
  EXPECT_EQ(rig.count("SELECT count(*) FROM parties"), 0);
  EXPECT_EQ(rig.state("pull_cursor"), "(none)");
  EXPECT_EQ(rig.statuses, std::vector<std::string>{"syncing"});
  // A later change of the outbox starts nothing either.
  rig.recordParty("a");
  // Two minutes is longer than both the 1.5 s after a change and the one-minute interval.
  rig.timers->advance(seconds(120));
  EXPECT_EQ(rig.server->pulls.size(), 1u);
}

TEST(SyncEngineDispose, AListenerMayDestroyTheEngineFromInsideAPass) {
  Rig rig;
  // Runs at the first status, which comes before the push, so the engine is destroyed while its
  // own code is still on the call stack. The pass must finish without using the engine again, and
  // "a" stays queued.
  rig.engine->listen([&](const SyncStatus&) { rig.engine.reset(); });
  rig.recordParty("a");
  const auto pass = rig.sync();
  EXPECT_TRUE(pass->done);
  EXPECT_EQ(rig.engine, nullptr);
  EXPECT_TRUE(rig.server->pushes.empty());
  EXPECT_EQ(rig.outbox(), "a");
}

}  // namespace
}  // namespace tamvio::data::sync::testing
