/*
 * Checks how a place key limits SQL to one firm or godown, and how screens hear about changed
 * data. A key becomes either a condition with a bound id or, for report SQL, filtered subqueries
 * written into the text; ReportQueries applies the latter before it reads. The live view tests
 * follow a LiveQuery from its first run at subscription to its reruns after commits that touch its
 * tables. How long a subscriber hears changes depends on its Subscription object, so the order in
 * which objects are declared and destroyed matters in those tests. Every database here is in
 * memory and starts empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/parties_table.h"
#include "data/repositories/live_query.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/report_queries.h"
#include "screen_queries_fixture.h"

namespace tamvio::data::repositories {
namespace {

using local::AppDatabase;
using testing::firmA;
using testing::firmB;

// A well-formed lower-case id. The scoping writes it into the SQL as a quoted literal, so its
// exact form matters to the expected text.
const std::string X = "11111111-2222-4333-8444-555555555555";
// Builds the subquery expected in place of a table name. rowid is named because SELECT * leaves
// out SQLite's implicit rowid, and outer queries could not use it otherwise.
std::string sub(const std::string& table, const std::string& filter = "firm_id = '" + X + "'") {
  return "(SELECT rowid, * FROM " + table + " WHERE " + filter + ")";
}

// ---- Place keys

TEST(PlaceSql, EachKindOfKeyGivesItsConditionAndBoundId) {
  struct Case {
    std::string label, place, alias;
    // The condition's text and the id to bind to its question mark. The id is empty for the main
    // place, whose condition has no parameter.
    PlaceCondition expected;
  };
  // The brackets in the first-firm conditions keep the OR together when a caller joins the
  // condition to others with AND. Ids go into the bound value and not into the text, so quotes
  // inside an id can't change the statement.
  const std::vector<Case> cases{
      {"main place with alias", "", "m", {"m.godown_id IS NULL", std::nullopt}},
      {"main place without alias", "", "", {"godown_id IS NULL", std::nullopt}},
      {"firm with alias", "firm:x", "m", {"m.firm_id = ?", "x"}},
      {"first firm owns rows without a firm", "firm1:x", "", {"(firm_id = ? OR firm_id IS NULL)", "x"}},
      {"first firm with alias", "firm1:x", "l", {"(l.firm_id = ? OR l.firm_id IS NULL)", "x"}},
      {"godown id", "abc", "", {"godown_id = ?", "abc"}},
      {"godown id that looks like SQL stays a bound value", "x' OR '1'='1", "", {"godown_id = ?", "x' OR '1'='1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(placeSql(c.place, c.alias), c.expected);
  }
}

// A table name after an upper-case FROM or JOIN is swapped for its filtered subquery. If no alias
// follows, the table's own name is added as one, so columns written as invoices.x still resolve.
// Telling an alias from a keyword is the delicate part: "payments p ON" keeps p, while "payments
// ON" must not take ON as the alias.
TEST(ScopedTo, NarrowsTheFiveDocumentTablesOnly) {
  struct Case {
    std::string label, sql, expected;
  };
  // Watch the unaliased table followed directly by JOIN: the word has to be recognised as a
  // keyword yet stay available to match the next table, or payments would remain unfiltered.
  const std::vector<Case> cases{
      {"own alias stays", "FROM invoices i JOIN x", "FROM " + sub("invoices") + " i JOIN x"},
      {"keyword after the table", "FROM ledger_entries WHERE account = 'cash'",
       "FROM " + sub("ledger_entries") + " ledger_entries WHERE account = 'cash'"},
      {"join without alias", "a JOIN payments ON b", "a JOIN " + sub("payments") + " payments ON b"},
      {"alias before ON", "FROM payments p ON", "FROM " + sub("payments") + " p ON"},
      {"end of the text", "SELECT 1 FROM invoices", "SELECT 1 FROM " + sub("invoices") + " invoices"},
      {"closing bracket", "(SELECT 1 FROM invoices)", "(SELECT 1 FROM " + sub("invoices") + " invoices)"},
      {"keyword on the next line", "FROM stock_movements\n  WHERE x", "FROM " + sub("stock_movements") + " stock_movements\n  WHERE x"},
      {"lower-case keyword after the table", "FROM expenses where x", "FROM " + sub("expenses") + " expenses where x"},
      {"a join right after an unaliased table is narrowed too", "FROM invoices JOIN payments ON x",
       "FROM " + sub("invoices") + " invoices JOIN " + sub("payments") + " payments ON x"},
      {"every occurrence", "FROM invoices i WHERE i.id IN (SELECT id FROM invoices)",
       "FROM " + sub("invoices") + " i WHERE i.id IN (SELECT id FROM " + sub("invoices") + " invoices)"},
      {"other tables untouched", "FROM invoice_lines l LEFT JOIN parties pt ON pt.id = l.x",
       "FROM invoice_lines l LEFT JOIN parties pt ON pt.id = l.x"},
      {"lower-case from untouched", "from invoices i", "from invoices i"},
      {"bracket on the next line untouched", "FROM\n(SELECT 1)", "FROM\n(SELECT 1)"},
      {"longer table name untouched", "FROM invoices_old i JOIN paymentsx p", "FROM invoices_old i JOIN paymentsx p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(scopedTo(c.sql, "firm:" + X), c.expected);
  }
}

// Rows with no firm belong to the first firm, so its filter has a second branch for NULL. A plain
// firm key has no such branch.
TEST(ScopedTo, FirstFirmKeyAlsoTakesRowsWithoutAFirm) {
  EXPECT_EQ(scopedTo("FROM expenses e", "firm1:" + X),
            "FROM " + sub("expenses", "(firm_id = '" + X + "' OR firm_id IS NULL)") + " e");
}

// No place means the whole business, which is different from the empty key: that one names the
// main place and is refused for reports.
TEST(ScopedTo, WithoutAPlaceTheTextIsUnchanged) {
  const std::string sql = "SELECT * FROM invoices i JOIN payments p ON p.id = i.id FROM expenses";
  EXPECT_EQ(scopedTo(sql, std::nullopt), sql);
}

// The id becomes part of the SQL text here, so the whole key must be a firm prefix followed by
// exactly one lower-case uuid. Length alone is not enough, as the 36 dashes show, and even a
// trailing line break is refused.
TEST(ScopedTo, RefusesEveryPlaceThatIsNotAFirmWithAWellFormedId) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"main place", ""},
      {"godown", "abc"},
      {"firm id not a uuid", "firm:ABC"},
      {"upper-case uuid", "firm:11111111-2222-4333-8444-55555555555A"},
      {"dashes only", "firm:" + std::string(36, '-')},
      {"quote after the id", "firm:" + X + "'"},
      {"SQL after the id", "firm1:" + X + "' OR 1=1 --"},
      {"line break after the id", "firm:" + X + "\n"},
      {"empty first-firm id", "firm1:"},
  };
  for (const auto& [label, place] : cases) {
    SCOPED_TRACE(label);
    // The exception is caught by hand because its message must repeat the refused key, which
    // EXPECT_THROW does not check.
    try {
      scopedTo("SELECT 1 FROM invoices", place);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "no refusal";
    } catch (const NotAFirm& error) {
      EXPECT_EQ(std::string(error.what()), "Not a firm: " + place);
    }
  }
}

// ---- Report SQL over a database

class ReportRowsTest : public ::testing::Test {
protected:
  // The amounts use different decimal places, so a sum shows which rows were read: 103 can only be
  // e1 and e3.
  void SetUp() override {
    ledger("e1", firmA, 100);
    ledger("e2", firmB, 20);
    ledger("e3", std::nullopt, 3);
  }

  // An empty firm leaves the row without one. The journal and source ids are derived from id, so
  // the rows differ in those too.
  void ledger(const std::string& id, std::optional<std::string> firm, std::int64_t debit) {
    sql::insert(db.connection(), local::LedgerEntriesCompanion{.firmId = firm,
                                                                .id = id,
                                                                .journalId = "j" + id,
                                                                .sourceType = std::string("sale"),
                                                                .sourceId = "s" + id,
                                                                .account = std::string("receivables"),
                                                                .entryDate = std::string("2025-04-01"),
                                                                .debitPaise = debit,
                                                                .creditPaise = 0});
  }

  // GoogleTest creates a new fixture object for each test, so no rows carry over between tests.
  AppDatabase db{":memory:"};
};

TEST_F(ReportRowsTest, ReportFirmNarrowsTheRowsRead) {
  const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases{
      {std::nullopt, 123},
      {"firm:" + firmA, 100},
      {"firm1:" + firmA, 103},  // rows without a firm are the first firm's
      {"firm:" + firmB, 20},
  };
  for (const auto& [firm, expected] : cases) {
    SCOPED_TRACE(firm.value_or("whole business"));
    const ReportQueries reports(db, firm);
    // The statement knows nothing about firms. The narrowing comes from the firm given to
    // ReportQueries, and the alias l keeps working on the subquery.
    const auto rows = reports.rows("SELECT sum(l.debit_paise) AS d FROM ledger_entries l WHERE l.credit_paise = ?", {0});
    // An aggregate without GROUP BY gives one row even if nothing matches.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ReportQueries::intColumn(rows[0], "d"), expected);
  }
}

TEST_F(ReportRowsTest, ArgumentsBindByPositionAndInTurn) {
  const ReportQueries reports(db, std::nullopt);
  // Numbered parameters can appear in any order and more than once: ?1 takes 7 in two columns from
  // a single argument.
  const auto numbered = reports.rows("SELECT ?2 AS b, ?1 AS a, ?1 AS again", {7, "x"});
  ASSERT_EQ(numbered.size(), 1u);
  EXPECT_EQ(numbered[0]["a"], sql::SqlValue(std::int64_t{7}));
  EXPECT_EQ(numbered[0]["b"], sql::SqlValue(std::string("x")));
  EXPECT_EQ(numbered[0]["again"], sql::SqlValue(std::int64_t{7}));
  // Plain question marks take the arguments in turn. e2 with 20 and e3 with 3 reach the limit of
  // 3, and e1 is excluded by its id.
  const auto plain = reports.rows("SELECT id FROM ledger_entries WHERE debit_paise >= ? AND id <> ? ORDER BY id", {3, "e1"});
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0]["id"], sql::SqlValue(std::string("e2")));
  EXPECT_EQ(plain[1]["id"], sql::SqlValue(std::string("e3")));
}

TEST_F(ReportRowsTest, NullArgumentIsRefusedBeforeTheDatabaseIsRead) {
  const ReportQueries reports(db, std::nullopt);
  // The table does not exist: reaching the database would fail differently.
  try {
    // A default SqlValue is null.
    reports.rows("SELECT * FROM no_such_table WHERE a = ?", {sql::SqlValue{}});
    ADD_FAILURE() << "no refusal";
  } catch (const UnsupportedReportArgument& error) {
    EXPECT_EQ(std::string(error.what()), "Unsupported report argument null");
  }
}

TEST_F(ReportRowsTest, NonFirmReportFirmFailsEveryRead) {
  // Creating the object with a godown key succeeds; the refusal comes with each read.
  const ReportQueries reports(db, "godown-1");
  EXPECT_THROW(reports.rows("SELECT 1 FROM ledger_entries"), NotAFirm);
  // The key is checked even for a statement that names no table, so a wrong key can't go
  // unnoticed.
  EXPECT_THROW(reports.rows("SELECT 1"), NotAFirm);
}

TEST_F(ReportRowsTest, IntColumnReadsNullAsZero) {
  const ReportQueries reports(db, std::nullopt);
  // No row matches, so sum gives NULL while count gives 0, and intColumn must return 0 for both. A
  // column absent from the result is an error instead, which exposes a misspelt name.
  const auto rows = reports.rows("SELECT sum(debit_paise) AS none, count(*) AS n FROM ledger_entries WHERE id = 'x'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(ReportQueries::intColumn(rows[0], "none"), 0);
  EXPECT_EQ(ReportQueries::intColumn(rows[0], "n"), 0);
  EXPECT_THROW(ReportQueries::intColumn(rows[0], "missing"), sql::SqlError);
}

TEST_F(ReportRowsTest, FailingStatementReportsTheDatabaseError) {
  const ReportQueries reports(db, "firm:" + firmA);
  // The firm is valid and the table is not one that gets narrowed, so the statement reaches SQLite
  // and fails there.
  EXPECT_THROW(reports.rows("SELECT * FROM no_such_table"), sql::SqlError);
}

// ---- Live views

void addFirm(AppDatabase& db, const std::string& id) {
  sql::insert(db.connection(), local::FirmsCompanion{.id = id, .name = "Firm " + id});
}
// Writes to a table that firmIds() does not watch, so by itself it should cause no delivery.
void addParty(AppDatabase& db, const std::string& id) {
  sql::insert(db.connection(), local::PartiesCompanion{.id = id, .name = id});
}

// The table list decides which commits cause a rerun, so it has to name what the query reads. The
// query keeps a reference to db and must not run after db is gone. Sorting by id makes the results
// independent of the order of insertion.
LiveQuery<std::vector<std::string>> firmIds(AppDatabase& db) {
  return LiveQuery<std::vector<std::string>>(db, {"firms"}, [&db] {
    std::vector<std::string> ids;
    for (const local::Firm& firm : readRows<local::Firm>(db.connection(), "SELECT * FROM firms ORDER BY id")) {
      ids.push_back(firm.id);
    }
    return ids;
  });
}

// Every result a subscriber was given, in order.
struct Recorder {
  std::vector<std::vector<std::string>> results;
  std::vector<std::string> errors;
  // Both handlers keep a pointer to this Recorder, so it must stay in place while subscribed. The
  // tests declare it before the subscription, which is therefore destroyed first.
  LiveQuery<std::vector<std::string>>::OnValue value() {
    return [this](const std::vector<std::string>& ids) { results.push_back(ids); };
  }
  LiveQuery<std::vector<std::string>>::OnError error() {
    return [this](std::exception_ptr failure) {
      try {
        // Rethrowing is the way to get the message out of an exception_ptr.
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        errors.emplace_back(e.what());
      }
    };
  }
};

TEST(LiveQuery, EmitsAtOnceAndAfterCommittedChangesOfItsTablesOnly) {
  struct Case {
    std::string label;
    std::function<void(AppDatabase&)> act;
    // Leaves out the delivery made by subscribing itself.
    std::size_t emissionsAfterFirst;
  };
  // Deliveries follow commits, not writes: three writes in one transaction give one delivery, two
  // separate writes give two. Committing a nested transaction announces nothing by itself, since
  // the outer one can still undo it.
  const std::vector<Case> cases{
      {"write outside a transaction", [](AppDatabase& db) { addFirm(db, "f1"); }, 1},
      {"several writes in one transaction",
       [](AppDatabase& db) {
         sql::Transaction transaction(db.connection());
         addFirm(db, "f1");
         addFirm(db, "f2");
         addParty(db, "p1");
         transaction.commit();
       },
       1},
      {"nested savepoint announced at the outer commit",
       [](AppDatabase& db) {
         sql::Transaction outer(db.connection());
         {
           sql::Transaction inner(db.connection());
           addFirm(db, "f1");
           inner.commit();
         }
         addParty(db, "p1");
         outer.commit();
       },
       1},
      {"rolled back",
       [](AppDatabase& db) {
         // No commit follows, so the destructor rolls back when the function ends.
         sql::Transaction transaction(db.connection());
         addFirm(db, "f1");
       },
       0},
      {"nested savepoint released, outer rolled back",
       [](AppDatabase& db) {
         // Destroyed in reverse order: inner has already been released, then outer rolls back and
         // takes f1 with it.
         sql::Transaction outer(db.connection());
         sql::Transaction inner(db.connection());
         addFirm(db, "f1");
         inner.commit();
       },
       0},
      {"another table only", [](AppDatabase& db) { addParty(db, "p1"); }, 0},
      {"two commits", [](AppDatabase& db) { addFirm(db, "f1"); addFirm(db, "f2"); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AppDatabase db(":memory:");
    Recorder recorder;
    // The LiveQuery is a temporary that ends with this statement. The Subscription keeps the
    // delivery going and has to be held in a variable.
    const Subscription subscription = firmIds(db).subscribe(recorder.value());
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_TRUE(recorder.results[0].empty());
    c.act(db);
    EXPECT_EQ(recorder.results.size(), 1 + c.emissionsAfterFirst);
  }
}

TEST(LiveQuery, EmissionCarriesTheCommittedResult) {
  AppDatabase db(":memory:");
  Recorder recorder;
  const Subscription subscription = firmIds(db).subscribe(recorder.value());
  addFirm(db, "f2");
  addFirm(db, "f1");
  // Each delivery holds the full current result, not just the change. After f1 is added second, it
  // still comes first because the query sorts by id.
  EXPECT_EQ(recorder.results, (std::vector<std::vector<std::string>>{{}, {"f2"}, {"f1", "f2"}}));
}

TEST(LiveQuery, CancelledOrDestroyedSubscriptionsHearNothing) {
  AppDatabase db(":memory:");
  Recorder kept, cancelled, dropped;
  const Subscription keep = firmIds(db).subscribe(kept.value());
  Subscription cancel = firmIds(db).subscribe(cancelled.value());
  { const Subscription gone = firmIds(db).subscribe(dropped.value()); }
  cancel.cancel();
  EXPECT_FALSE(cancel.active());
  addFirm(db, "f1");
  // The first delivery plus the one for f1. The other two stay at their first delivery.
  EXPECT_EQ(kept.results.size(), 2u);
  EXPECT_EQ(cancelled.results.size(), 1u);
  EXPECT_EQ(dropped.results.size(), 1u);
}

TEST(LiveQuery, SubscriberMayUnsubscribeAnotherWhileBeingTold) {
  AppDatabase db(":memory:");
  Recorder second;
  // Declared early and empty so that the first handler can refer to it before the second
  // subscription exists.
  Subscription later;
  std::size_t firstCalls = 0;
  const Subscription first = firmIds(db).subscribe([&](const std::vector<std::string>& ids) {
    ++firstCalls;
    // The first delivery is empty and must not cancel. The check delays that until f1 arrives,
    // when later has been assigned.
    if (!ids.empty()) later.cancel();
  });
  later = firmIds(db).subscribe(second.value());
  addFirm(db, "f1");
  // Subscribers are told in the order they subscribed, so the first one acts before the second
  // gets its turn.
  EXPECT_EQ(firstCalls, 2u);
  EXPECT_EQ(second.results.size(), 1u);  // removed before its turn came
}

TEST(LiveQuery, SubscriberMayCancelItselfWhileBeingTold) {
  AppDatabase db(":memory:");
  std::size_t calls = 0;
  Subscription self;
  // The first delivery runs inside subscribe, before self receives the result. Cancelling then
  // would act on the empty object, hence the check for a non-empty list.
  self = firmIds(db).subscribe([&](const std::vector<std::string>& ids) {
    ++calls;
    if (!ids.empty()) self.cancel();
  });
  addFirm(db, "f1");
  addFirm(db, "f2");
  // One call for the empty list and one for f1. The change for f2 comes after the cancellation.
  EXPECT_EQ(calls, 2u);
}

TEST(LiveQuery, AChangeMadeByTheFirstDeliveryIsHeard) {
  AppDatabase db(":memory:");
  Recorder recorder;
  bool written = false;
  const Subscription subscription = firmIds(db).subscribe([&](const std::vector<std::string>& ids) {
    recorder.results.push_back(ids);
    // Writes once only. Without the flag each delivery would add the same firm again and cause
    // another change.
    if (!written) {
      written = true;
      addFirm(db, "f1");
    }
  });
  // The write happens while subscribe is still making its first delivery, and its result must have
  // arrived by the time subscribe returns.
  EXPECT_EQ(recorder.results, (std::vector<std::vector<std::string>>{{}, {"f1"}}));
}

TEST(LiveQuery, FailuresGoToTheErrorHandlerAndTheNextChangeRunsAgain) {
  AppDatabase db(":memory:");
  bool failing = true;
  const LiveQuery<std::vector<std::string>> view(db, {"firms"}, [&] {
    if (failing) throw std::runtime_error("not now");
    return std::vector<std::string>{"ok"};
  });
  Recorder recorder;
  // The first run fails, but with an error handler the subscription stays in place, so the next
  // commit can try again.
  const Subscription subscription = view.subscribe(recorder.value(), recorder.error());
  EXPECT_EQ(recorder.errors, std::vector<std::string>{"not now"});
  EXPECT_TRUE(recorder.results.empty());
  failing = false;
  addFirm(db, "f1");
  EXPECT_EQ(recorder.results, (std::vector<std::vector<std::string>>{{"ok"}}));
}

TEST(LiveQuery, WithoutErrorHandlerAFailingFirstRunThrowsAndLeavesNothingSubscribed) {
  AppDatabase db(":memory:");
  std::size_t runs = 0;
  const LiveQuery<int> view(db, {"firms"}, [&]() -> int {
    ++runs;
    throw std::runtime_error("broken");
  });
  // With nobody to give the error to, subscribe passes it to its caller.
  EXPECT_THROW(view.subscribe([](int) {}), std::runtime_error);
  addFirm(db, "f1");
  // Still one run after the firm was added: the failed subscription did not stay registered.
  EXPECT_EQ(runs, 1u);
}

TEST(LiveQuery, HubServesTheConnectionOfALaterOpening) {
  AppDatabase db(":memory:");
  Recorder recorder;
  const Subscription subscription = firmIds(db).subscribe(recorder.value());
  // Closing an in-memory database discards its contents and the connection that was being watched.
  // The subscription has to carry over to the next connection.
  db.close();
  addFirm(db, "f1");  // opens a new connection
  EXPECT_EQ(recorder.results.size(), 2u);
}

TEST(LiveQuery, SubscriptionMayOutliveItsDatabase) {
  Subscription subscription;
  {
    AppDatabase db(":memory:");
    // The query refers to db, which ends with this block while the subscription lives on, so it
    // must not be run afterwards.
    subscription = firmIds(db).subscribe([](const std::vector<std::string>&) {});
    EXPECT_TRUE(subscription.active());
  }
  // The end of the database ends the subscription too. Cancelling after that must do nothing, and
  // so must the destructor that follows.
  EXPECT_FALSE(subscription.active());
  subscription.cancel();
}

}  // namespace
}  // namespace tamvio::data::repositories
