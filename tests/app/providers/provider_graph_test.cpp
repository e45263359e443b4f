/*
 * Drives a provider graph through changes of its session and checks which parts it keeps, which it
 * makes anew and when it lets go of them. The graph tests edit a SessionView inside
 * session.change, read the parts again, and compare build counters, object identity, weak pointers
 * or row counts in the open database. State carries over from one change to the next within a
 * test, so the order of steps and of table rows matters there. The remaining tests need no graph:
 * they check that sessionViewOf reuses the shared parts of the previous view, and which JSON
 * versionNoticeOf accepts.
 */
#include "app/providers/provider_graph.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <map>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "core/deterministic_id.h"
#include "core/moment.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "features/billpage/open_bills.h"
#include "platform/preferences.h"
#include "../support/graph_rig.h"
#include "../../widget_test_application.h"

namespace tamvio::app {
namespace {

using data::session::ActiveBusiness;
using testing::businessOf;
using testing::FakeSession;
using testing::idA;
using testing::idB;

// googletest constructs this fixture anew for each TEST_F, so each test begins with its own rig
// and no session changes from another.
class GraphTest : public ::testing::Test, public testing::GraphRig {};

// The counters only ever grow, so each step is judged by the difference between a snapshot before
// the change and one after everything was read again.
TEST_F(GraphTest, EachSessionChangeRebuildsOnlyWhatDependsOnIt) {
  struct Case {
    const char* label;
    std::function<void(SessionView&)> step;
    // Counters a case does not name are expected to stay where they are; an empty list means that
    // nothing may be rebuilt.
    ProviderGraph::Builds more;  // what it made anew
  };
  // The steps build on each other and cannot be reordered: unlock undoes lock, and the second
  // take-over changes only the flag because the first already set the code to C. That is why the
  // first expects a new clock and the second does not. Moving to the other business keeps the code
  // C too, so a new database is expected but no new clock.
  const Case cases[] = {
      {"lock", [](SessionView& v) { v.locked = true; }, {}},
      {"language", [](SessionView& v) { v.locale = "hi"; }, {}},
      {"unlock", [](SessionView& v) {
         // Lock alone rebuilds nothing. Here the user is also copied into a new shared object with
         // equal contents, and that step is expected to cost one repository.
         v.locked = false;
         v.activeUser = std::make_shared<const SessionUser>(*v.activeUser);
       }, {.repositories = 1}},
      {"rights refresh", [](SessionView& v) {
         // Rights and grid are replaced together, and one new repository is expected for the pair,
         // not one for each.
         v.rights = {"billing"};
         v.grid = std::make_shared<const domain::rights::UserGrid>();
       }, {.repositories = 1}},
      {"take-over", [](SessionView& v) { v.business = businessOf(idA, "Asha Stores", false, "C"); },
       {.hlcs = 1, .repositories = 1, .syncEngines = 1}},
      {"take-over, same code", [](SessionView& v) { v.business = businessOf(idA, "Asha Stores", true, "C"); },
       {.repositories = 1, .syncEngines = 1}},
      {"another business", [](SessionView& v) { v.business = businessOf(idB, "Bina Mart", true, "C"); },
       {.databases = 1, .repositories = 1, .syncEngines = 1, .bootstraps = 1}},
  };
  // Everything read once, as the pages and the sync badge do: after the bootstrap, which they wait for.
  const auto readAll = [&] {
    graph->bootstrap();
    graph->repository();
    graph->syncEngine();
    graph->hlc();
  };
  // This first read makes the parts before any snapshot is taken; without it their first
  // construction would be counted against the lock case.
  readAll();
  for (const Case& c : cases) {
    const auto before = graph->builds();
    const auto database = graph->database();
    session.change(c.step);
    // The parts are asked for again before counting, so a part that is made only when read is
    // counted in this case and not in the next.
    readAll();
    const auto after = graph->builds();
    EXPECT_EQ(after.databases - before.databases, c.more.databases) << c.label;
    EXPECT_EQ(after.hlcs - before.hlcs, c.more.hlcs) << c.label;
    EXPECT_EQ(after.repositories - before.repositories, c.more.repositories) << c.label;
    EXPECT_EQ(after.syncEngines - before.syncEngines, c.more.syncEngines) << c.label;
    EXPECT_EQ(after.bootstraps - before.bootstraps, c.more.bootstraps) << c.label;
    // Ties identity to the counter: the database must be the same object exactly when the case
    // expects no new one, which a counter alone would not show.
    EXPECT_EQ(graph->database() == database, c.more.databases == 0) << c.label;
  }
  // The repository and the sync engine share the business's one clock.
  EXPECT_EQ(syncs.back().hlc, graph->hlc());
  // The last step moved to the other business, so the newest sync engine must hold that business's
  // database.
  EXPECT_EQ(syncs.back().database, graph->database());
}

// The hold stands for work still running in business A. It must learn that its business has gone
// while the database it uses stays open, and B, which nobody holds, must close as soon as the
// business is reset.
TEST_F(GraphTest, ClosingTheBusinessWaitsForWorkInFlightAndEndsItsScope) {
  const auto hold = graph->hold();
  const auto repository = graph->repository();
  ASSERT_TRUE(hold.alive());
  // A weak pointer, so that this test does not itself keep the database open and hide an early
  // close.
  const std::weak_ptr<data::local::AppDatabase> databaseA = opened[idA];

  session.change([](SessionView& v) { v.business = businessOf(idB, "Bina Mart"); });
  EXPECT_FALSE(hold.alive());  // the work sees its business gone at its next step
  ASSERT_FALSE(databaseA.expired());
  // count(*) gives one row even for an empty table, so step() tells whether the connection works
  // and does not depend on what the table holds.
  data::sql::Statement still(hold.database->connection(), "SELECT count(*) FROM business");
  EXPECT_TRUE(still.step());  // and the database it holds is still open
  EXPECT_NE(graph->database(), hold.database);

  session.change([](SessionView& v) { v.business.reset(); });  // logged out of the business
  // With no business open, the repository and the queries throw, while the firm list is merely
  // empty and the clock can still be read, giving the node id x.
  EXPECT_THROW(graph->repository(), NoBusinessOpen);
  EXPECT_THROW(graph->queries(), NoBusinessOpen);
  EXPECT_TRUE(graph->myFirmIds().empty());
  EXPECT_EQ(graph->hlc()->nodeIdFor(std::nullopt), "x");
  EXPECT_TRUE(opened[idB].expired());  // nobody held B's database: closed at once
}

// One openBills object must serve the whole life of the graph: its address stays the same, and
// only its drafts go when the business changes. A take-over keeps the same business id, so it must
// not close them.
TEST_F(GraphTest, OpenDraftsOutliveEverythingButAChangeOfBusiness) {
  auto& bills = graph->openBills();
  int told = 0;
  const auto listening = graph->openBillsChanged.listen([&told] { ++told; });
  struct Case {
    const char* label;
    std::function<void(SessionView&)> step;
    bool closes;
  };
  const Case cases[] = {
      {"lock", [](SessionView& v) { v.locked = true; }, false},
      {"take-over", [](SessionView& v) { v.business = businessOf(idA, "Asha Stores", false, "C"); }, false},
      {"another business", [](SessionView& v) { v.business = businessOf(idB, "Bina Mart"); }, true},
      {"back to the first", [](SessionView& v) { v.business = businessOf(idA, "Asha Stores"); }, true},
      {"closed", [](SessionView& v) { v.business.reset(); }, true},
  };
  // Drafts survive a case that does not close them, so the take-over case opens its two on top of
  // those left by the lock case.
  for (const Case& c : cases) {
    bills.open(true, "sale");
    bills.open(false, "purchase");
    const auto before = bills.drafts().size();
    // Zeroed after the drafts are opened, so that only notifications caused by the session change
    // are counted.
    told = 0;
    session.change(c.step);
    EXPECT_EQ(bills.drafts().empty(), c.closes) << c.label;
    if (!c.closes) {
      EXPECT_EQ(bills.drafts().size(), before) << c.label;
    }
    EXPECT_EQ(told > 0, c.closes) << c.label;  // the pages let go of closed drafts
    EXPECT_EQ(&graph->openBills(), &bills) << c.label;
    QCoreApplication::processEvents();  // the closed drafts are freed here
    // The remaining check is for the closing cases, including the last one, where no business is
    // open at all: tab numbers must begin at 1 again.
    if (!c.closes) continue;
    // The next draft starts afresh in the new business.
    EXPECT_EQ(bills.open(std::nullopt, "sale").tab, 1) << c.label;
    // Removes the draft opened just for the number check, so the next case does not start with it.
    bills.close(bills.active());
  }
}

// The first run writes its rows and then fails at the finishing step; the retry goes through the
// same set-up and must find those rows instead of adding them again.
TEST_F(GraphTest, BootstrapPreparesANewBusinessOnceEvenWhenRetried) {
  session.change([](SessionView& v) {
    v.pendingSetup = nlohmann::ordered_json{{"business_id", idA}, {"name", "Asha Stores"}, {"state_code", "27"},
                                            {"gst_mode", "regular"}};
  });
  session.failFinish = true;
  const auto& first = graph->bootstrap();
  EXPECT_FALSE(first.hasValue());
  ASSERT_TRUE(first.error());
  // Taken after the failed run. The counts being above zero shows that the rows were written
  // before the failure, and makes them the yardstick for the retry.
  const auto rates = count("SELECT count(*) FROM tax_rates");
  const auto series = count("SELECT count(*) FROM invoice_series");
  EXPECT_GT(rates, 0);
  EXPECT_EQ(series, 1);

  session.failFinish = false;
  graph->retryBootstrap();
  EXPECT_TRUE(graph->bootstrap().hasValue());
  // The pending set-up is cleared once finishing succeeds; until then it has to stay, since the
  // retry works from it.
  EXPECT_FALSE(session.current()->pendingSetup.has_value());
  EXPECT_EQ(count("SELECT count(*) FROM tax_rates"), rates);
  EXPECT_EQ(count("SELECT count(*) FROM invoice_series"), series);
  EXPECT_EQ(count("SELECT count(*) FROM business WHERE name = 'Asha Stores'"), 1);
}

// Same failure and retry as for a plain set-up, with sample_data switched on: bills and parties
// must exist after the failed run and not double on the second.
TEST_F(GraphTest, BootstrapAddsSampleDataWhenAskedAndOnlyOnce) {
  session.change([](SessionView& v) {
    v.pendingSetup = nlohmann::ordered_json{{"business_id", idA}, {"name", "Asha Stores"}, {"state_code", "27"},
                                            {"gst_mode", "regular"}, {"sample_data", true}};
    v.rights = data::session::Rights::all();  // the new business's owner
  });
  session.failFinish = true;
  ASSERT_TRUE(graph->bootstrap().error());
  const auto bills = count("SELECT count(*) FROM invoices");
  const auto parties = count("SELECT count(*) FROM parties");
  EXPECT_GT(bills, 0);
  EXPECT_GT(parties, 0);
  // The set-up's own keys are not business columns.
  EXPECT_EQ(count("SELECT count(*) FROM business WHERE name = 'Asha Stores' AND gst_mode = 'regular'"), 1);

  session.failFinish = false;
  graph->retryBootstrap();
  EXPECT_TRUE(graph->bootstrap().hasValue());
  EXPECT_EQ(count("SELECT count(*) FROM invoices"), bills);
  EXPECT_EQ(count("SELECT count(*) FROM parties"), parties);
}

// Business A is open while the pending set-up names B, so A's bootstrap must complete without
// touching it. Only opening B may use it, and B must show as loading until its own run is done.
TEST_F(GraphTest, ASetUpOfAnotherBusinessWaitsAndCompletedOnceIsPerBusiness) {
  session.change([](SessionView& v) {
    v.pendingSetup = nlohmann::ordered_json{{"business_id", idB}, {"name", "Bina Mart"}, {"state_code", "27"}};
  });
  EXPECT_TRUE(graph->bootstrap().hasValue());  // A has nothing pending
  EXPECT_EQ(session.finishCalls, 0);
  EXPECT_TRUE(session.current()->pendingSetup.has_value());

  // The gate keeps finishing in suspense, which lets the test look at the loading state before it
  // releases it.
  session.gate = std::make_shared<QPromise<void>>();
  session.gate->start();
  session.change([](SessionView& v) { v.business = businessOf(idB, "Bina Mart"); });
  const auto& opening = graph->bootstrap();
  EXPECT_FALSE(opening.hasValue());  // A's completion does not show B's pages
  EXPECT_TRUE(opening.loading());
  session.gate->finish();
  // The result may need a few turns of the event loop to arrive. The limit of five makes a result
  // that never comes fail the next check instead of hanging the test.
  for (int i = 0; i < 5 && !graph->bootstrap().hasValue(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(graph->bootstrap().hasValue());
  // The loop may have asked for the bootstrap several times, yet the set-up is finished once.
  EXPECT_EQ(session.finishCalls, 1);
  EXPECT_GT(count("SELECT count(*) FROM tax_rates"), 0);

  graph->retryBootstrap();  // a later run keeps the pages shown
  EXPECT_TRUE(graph->bootstrap().hasValue());
}

// Walks one business through its firm settings in order: multi_firm off, on, a chosen branch, the
// view of all firms, and last a user limited to one firm. Each step relies on the rows and choices
// left by those before it.
TEST_F(GraphTest, CurrentAndHomeFirmFollowTheChoicesAndTheUsersFirms) {
  // Derived from the business id in a fixed way, so the test can name the default firm's row
  // without asking the graph for it.
  const std::string defaultFirm = core::DeterministicId::uuid5(std::string("firm:") + idA);
  auto& connection = graph->database()->connection();
  // Runs the SQL directly on the connection and then reports the table as changed, so that values
  // derived from it are worked out again.
  const auto write = [&](const std::string& sql, const char* table) {
    data::sql::Statement statement(connection, sql);
    statement.run();
    connection.markChanged(table);
  };
  write("INSERT INTO business (id, name) VALUES ('" + std::string(idA) + "', 'Asha Stores')", "business");
  write("INSERT INTO firms (id, name) VALUES ('" + defaultFirm + "', 'Asha'), ('f2', 'Branch')", "firms");
  EXPECT_EQ(graph->currentFirmId(), std::nullopt);  // multi_firm off: no current firm
  // Kept for comparison: once multi_firm is on, the current firm goes from none to the default
  // one, and the repository must be a different object.
  const auto repository = graph->repository();

  write("UPDATE business SET multi_firm = 1", "business");
  EXPECT_EQ(graph->currentFirmId(), defaultFirm);  // the first by name
  EXPECT_NE(graph->repository(), repository);
  // The default firm's home value carries the prefix firm1:, while the branch chosen below gives
  // firm:f2.
  EXPECT_EQ(graph->homeFirm(), "firm1:" + defaultFirm);

  graph->counterFirm().set("f2");
  EXPECT_EQ(graph->currentFirmId(), "f2");
  EXPECT_EQ(graph->homeFirm(), "firm:f2");
  graph->firmViewAll().set(true);
  EXPECT_EQ(graph->homeFirm(), std::nullopt);

  // A user allowed only the branch: one firm, so the whole business at home.
  session.change([](SessionView& v) {
    auto grid = std::make_shared<domain::rights::UserGrid>();
    grid->firmIds = std::vector<std::string>{"f2"};
    v.grid = grid;
  });
  // Switched off first, so that an empty home firm below can only come from the user having a
  // single firm, not from the choice to view all.
  graph->firmViewAll().set(false);
  EXPECT_EQ(graph->myFirmIds(), std::vector<std::string>{"f2"});
  EXPECT_EQ(graph->homeFirm(), std::nullopt);
  graph->counterFirm().set(defaultFirm);  // not the user's: passed over, kept stored
  EXPECT_EQ(graph->currentFirmId(), "f2");
  // The stored choice is still the default firm although f2 is used, so it is skipped on reading
  // and not overwritten.
  EXPECT_EQ(preferences.value(std::string("counter_firm.") + idA), defaultFirm);
}

}  // namespace
}  // namespace tamvio::app

namespace tamvio::app {
namespace {

// Equality of the shared pointers is what is tested: a part whose value did not change must be the
// very object of the previous view, so that those who compare pointers see no change.
TEST(SessionViewOf, KeepsEachSharedPartWhileItsValueStays) {
  using data::session::DeviceUser;
  using data::session::Session;
  DeviceUser asha{.id = "user-1", .phone = "+919800000001", .name = "Asha"};
  asha.rights[idA] = {"billing"};
  const Session base(Session::Fields{.users = {asha},
                                     .activeUserId = "user-1",
                                     .locked = false,
                                     .business = ActiveBusiness{idA, "Asha Stores", "device-1", true, "A"}});
  const SessionPtr first = sessionViewOf(base, nullptr);
  // Needed before comparing pointers, because two null parts would also compare equal and the
  // cases would pass without proving reuse.
  ASSERT_TRUE(first->business && first->activeUser && first->grid);
  EXPECT_EQ(first->rights, std::vector<std::string>{"billing"});

  DeviceUser renamed = asha;
  renamed.name = "Asha K";
  struct Case {
    const char* label;
    Session::Changes changes;
    bool sameBusiness;
    bool sameUser;
  };
  const Case cases[] = {
      {"lock", {.locked = true}, true, true},
      {"language", {.locale = "hi"}, true, true},
      {"take-over", {.business = ActiveBusiness{idA, "Asha Stores", "device-1", false, "C"}}, false, true},
      {"another business", {.business = ActiveBusiness{idB, "Bina Mart", "device-2", true, "B"}}, false, true},
      {"the user renamed", {.users = std::vector<DeviceUser>{renamed}}, true, false},
  };
  // Each case starts from the same base and compares with the same first view, so unlike the
  // graph's session steps these do not add up.
  for (const Case& c : cases) {
    const SessionPtr next = sessionViewOf(base.copyWith(c.changes), first);
    EXPECT_EQ(next->business == first->business, c.sameBusiness) << c.label;
    EXPECT_EQ(next->activeUser == first->activeUser, c.sameUser) << c.label;
  }
  // Leaving business out of the changes keeps it, as the lock case shows, so closing needs a flag
  // of its own. Grid and rights must go along with the business.
  const SessionPtr closed = sessionViewOf(base.copyWith({.clearBusiness = true}), first);
  EXPECT_EQ(closed->business, nullptr);
  EXPECT_EQ(closed->grid, nullptr);
  EXPECT_TRUE(closed->rights.empty());
}

}  // namespace
}  // namespace tamvio::app

#include "app/providers/server_parts.h"

namespace tamvio::app {
namespace {

// Another platform's entry, a plain string and an array all give no notice. Inside a proper entry
// a field of the wrong type is dropped alone: minimum is the number 3, so it becomes empty while
// latest and the download address are kept.
TEST(VersionNoticeOf, OnlyTheDesktopEntryAsAnObjectGivesANotice) {
  using Json = nlohmann::ordered_json;
  EXPECT_EQ(versionNoticeOf(Json::parse(R"({"android": {"latest": "2.0.0"}})")), std::nullopt);
  EXPECT_EQ(versionNoticeOf(Json::parse(R"({"windows": "2.0.0"})")), std::nullopt);
  EXPECT_EQ(versionNoticeOf(Json::parse(R"([1, 2])")), std::nullopt);
  EXPECT_EQ(versionNoticeOf(Json::parse(R"({"windows": {"latest": "1.0.2", "minimum": 3,
                                            "download_url": "https://example.com/get"}})")),
            (core::VersionNotice{"1.0.2", std::nullopt, "https://example.com/get"}));
}

}  // namespace
}  // namespace tamvio::app
