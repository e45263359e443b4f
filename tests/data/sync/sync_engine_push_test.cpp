/*
 * Runs the sync engine against a scripted transport and checks what a push does to the outbox, the
 * stored rejections, the reported statuses and the retry timer. A test records parties through
 * Rig, sets answerPush to a function that turns the sent operations into a reply, runs the sync
 * and then compares the database with the requests the transport kept. The reply has to be set
 * before the sync starts, because the transport calls it during the push. Time moves only by hand,
 * so sync times and due times are exact numbers.
 */
#include <gtest/gtest.h>

#include "core/api_exception.h"
#include "engine_rig.h"

namespace tamvio::data::sync::testing {
namespace {

// coalesce turns a NULL in details into the text NULL, so a refusal without errors has a visible
// expected value. The fixed order lets whole results be compared as text.
const char* const rejectionColumns =
    "SELECT op_id, entity, op_type, reason, coalesce(details, 'NULL'), at, payload, hlc, user_id "
    "FROM sync_rejections ORDER BY op_id";

Json result(const std::string& opId, const std::string& status) { return Json{{"op_id", opId}, {"status", status}}; }

struct PushCase {
  std::string label;
  // call counts the push requests of one case from 0, so a reply can differ between the first
  // request and a later one in the same pass.
  std::function<Json(const Json& ops, int call)> answer;
  std::string outboxAfter;
  std::string rejections;
  std::vector<std::string> batches;  // op ids of each push request
  // The last status also decides what else is expected: one that starts with "error" means no pull
  // and a retry timer.
  std::vector<std::string> statuses;
};

// Joins the ids in the order sent, so comparing the text checks the order of a batch as well as
// its contents.
std::string idsOf(const Json& ops) {
  std::string ids;
  for (const Json& op : ops) ids += (ids.empty() ? "" : " ") + op["op_id"].get<std::string>();
  return ids;
}

TEST(SyncEnginePush, EachResultSettlesItsOwnRowAndRefusalsAreKept) {
  const std::string at = std::to_string(ManualTimers::epochMillis / 1000);
  const std::vector<PushCase> cases = {
      {"every operation accepted", [](const Json& ops, int) { return ScriptedTransport::acceptAll(ops); }, "", "",
       {"a b c"}, {"syncing", "idle@0"}},
      {"a refusal with a reason and errors",
       [](const Json&, int) {
         // Only a is refused. Both "ok" and "accepted" settle a row, so the outbox is expected to
         // be empty, and the errors object is expected as compact JSON text in details.
         Json refused = result("a", "rejected");
         refused["reason"] = "period_closed";
         refused["errors"] = Json{{"date", Json::array({"closed"})}};
         return Json::array({refused, result("b", "ok"), result("c", "accepted")});
       },
       "",
       "a | party | create | period_closed | {\"date\":[\"closed\"]} | " + at +
           " | {\"name\":\"Name a\"} | 0000000000001000-0000-a | user-1",
       {"a b c"}, {"syncing", "idle@0"}},
      {"a refusal without a reason",
       [](const Json& ops, int) {
         // Index 1 is b, because the batch is sent as a b c. With no reason in the reply, the kept
         // reason is the word "rejected".
         Json results = ScriptedTransport::acceptAll(ops);
         results[1] = result("b", "rejected");
         return results;
       },
       "",
       "b | party | create | rejected | NULL | " + at + " | {\"name\":\"Name b\"} | 0000000000001000-0000-a | user-1",
       {"a b c"}, {"syncing", "idle@0"}},
      {"a result for an operation outside the batch",
       [](const Json& ops, int) {
         Json results = ScriptedTransport::acceptAll(ops);
         results.push_back(result("z", "rejected"));
         return results;
       },
       "", "", {"a b c"}, {"syncing", "idle@0"}},
      {"a row left without a result goes again in the same pass",
       [](const Json& ops, int call) {
         Json results = ScriptedTransport::acceptAll(ops);
         // The first reply leaves out b. The second request then holds b alone and is accepted in
         // full, which gives the batches "a b c" and "b".
         if (call == 0) results.erase(results.begin() + 1);
         return results;
       },
       "", "", {"a b c", "b"}, {"syncing", "idle@0"}},
      {"a reply that settles nothing ends the pass as a failure",
       [](const Json&, int) { return Json::array({result("z", "ok")}); }, "a b c", "", {"a b c"},
       {"syncing", "error:The server did not confirm the changes sent."}},
      {"a partial reply, then one that settles nothing",
       [](const Json& ops, int call) {
         // The first reply confirms b and c. The second settles nothing, so the pass stops with a
         // still in the outbox instead of sending it again and again.
         if (call > 0) return Json::array();
         Json results = ScriptedTransport::acceptAll(ops);
         results.erase(results.begin());
         return results;
       },
       "a", "", {"a b c", "a"}, {"syncing", "error:The server did not confirm the changes sent."}},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.label);
    Rig rig;
    for (const char* id : {"a", "b", "c"}) rig.recordParty(id);
    int calls = 0;
    // The lambda refers to calls and c, which both live until this case's checks are done.
    rig.server->answerPush = [&](const Json& ops) { return c.answer(ops, calls++); };
    rig.syncDone();
    EXPECT_EQ(rig.outbox(), c.outboxAfter);
    EXPECT_EQ(rig.rows(rejectionColumns), c.rejections);
    std::vector<std::string> batches;
    for (const Json& ops : rig.server->pushes) batches.push_back(idsOf(ops));
    EXPECT_EQ(batches, c.batches);
    EXPECT_EQ(rig.statuses, c.statuses);
    const bool failed = c.statuses.back().starts_with("error");
    // A failed push ends the pass before the pull and sets a retry 5 s later.
    EXPECT_EQ(rig.server->pulls.size(), failed ? 0u : 1u);
    EXPECT_EQ(rig.timers->pendingDueTimes(), failed ? std::vector<std::int64_t>{5000} : std::vector<std::int64_t>{});
  }
}

// Every old column differs from the expected row, so a change that updated only some of them would
// fail here. The details must go back from JSON to NULL as well.
TEST(SyncEnginePush, ARefusalOfAnAlreadyRefusedOperationReplacesItsRow) {
  Rig rig;
  rig.recordParty("a");
  rig.database.connection().exec(
      "INSERT INTO sync_rejections (op_id, entity, entity_id, op_type, reason, details, at, payload, hlc, user_id) "
      "VALUES ('a', 'old', 'old', 'old', 'number_not_given', '{\"x\":1}', 5, 'old', 'old', NULL)");
  rig.server->answerPush = [](const Json&) { return Json::array({result("a", "rejected")}); };
  rig.syncDone();
  EXPECT_EQ(rig.rows(rejectionColumns), "a | party | create | rejected | NULL | " +
                                             std::to_string(ManualTimers::epochMillis / 1000) +
                                             " | {\"name\":\"Name a\"} | 0000000000001000-0000-a | user-1");
  EXPECT_EQ(rig.outbox(), "");
}

TEST(SyncEnginePush, TheOutboxGoesOldestFirstInBatchesOfAHundred) {
  Rig rig;
  // The second argument is the stamp's milliseconds and rises with the id, so op1000 is the oldest
  // record and op1249 the newest.
  for (int i = 0; i < 250; ++i) rig.recordParty("op" + std::to_string(1000 + i), 1000 + i);
  rig.syncDone();
  // The lines below index three requests, so a wrong count has to stop the test here.
  ASSERT_EQ(rig.server->pushes.size(), 3u);
  const std::vector<std::size_t> sizes{rig.server->pushes[0].size(), rig.server->pushes[1].size(),
                                       rig.server->pushes[2].size()};
  EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
  // The second batch starts at record 100, which is op1100. The third holds 50 records, so its
  // index 49 is record 249, op1249.
  EXPECT_EQ(rig.server->pushes[1][0]["op_id"], "op1100");
  EXPECT_EQ(rig.server->pushes[2][49]["op_id"], "op1249");
  // The operation object is the record's own JSON form.
  EXPECT_EQ(rig.server->pushes[0][0],
            (local::SyncOp{"op1000", "party", "op1000", "create", Json{{"name", "Name op1000"}}, stamp(1000), "user-1"}
                 .toJson()));
  EXPECT_EQ(rig.server->headers[0], (std::pair<std::string, std::string>{"biz-1", "dev-1"}));
  EXPECT_EQ(rig.outbox(), "");
}

// A view-only device keeps its recorded change in the outbox, yet still pulls and ends idle.
TEST(SyncEnginePush, NothingIsPushedFromAnEmptyOutboxOrAViewOnlyDevice) {
  Rig empty;
  empty.syncDone();
  EXPECT_TRUE(empty.server->pushes.empty());
  EXPECT_EQ(empty.server->pulls.size(), 1u);

  Rig viewOnly(false);
  viewOnly.recordParty("a");
  viewOnly.syncDone();
  EXPECT_TRUE(viewOnly.server->pushes.empty());
  EXPECT_EQ(viewOnly.server->pulls.size(), 1u);
  EXPECT_EQ(viewOnly.outbox(), "a");
  EXPECT_EQ(viewOnly.statuses, (std::vector<std::string>{"syncing", "idle@0"}));
}

TEST(SyncEnginePush, ServerFailuresSetOfflineOrErrorAndKeepTheLastSyncTime) {
  Rig rig;
  rig.syncDone();
  rig.timers->advance(std::chrono::seconds(1));
  rig.recordParty("a");
  // The return type is written out because a lambda that only throws would be deduced as void and
  // would not fit answerPush.
  rig.server->answerPush = [](const Json&) -> Json { throw core::ApiException(0, "No internet connection."); };
  rig.syncDone();
  rig.server->answerPush = [](const Json&) -> Json { throw core::ApiException(503, "Down for a moment."); };
  rig.syncDone();
  // Code 0 is reported as offline and 503 as an error. Manual time already stands at 1000 ms for
  // both, so the @0 shows that a failed pass leaves the last sync time alone.
  EXPECT_EQ(rig.statuses, (std::vector<std::string>{"syncing", "idle@0", "syncing@0",
                                                    "offline@0:No internet connection.", "syncing@0",
                                                    "error@0:Down for a moment."}));
  EXPECT_EQ(rig.outbox(), "a");
  rig.server->answerPush = ScriptedTransport::acceptAll;
  rig.syncDone();
  EXPECT_EQ(rig.statuses.back(), "idle@1000");
  EXPECT_EQ(rig.outbox(), "");
}

}  // namespace
}  // namespace tamvio::data::sync::testing
