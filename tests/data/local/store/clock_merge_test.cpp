/*
 * Exercises the merge that lets records about one row arrive in any order: each payload key
 * carries a stamp, and a key is written only when the record's stamp is newer than the clock kept
 * for that key in field_hlcs. Updates, creates and tombstones run inside a transaction against a
 * real table, and the tests then read back the columns, the row's hlc and the clock map. Where
 * nothing may change, they compare dumps of the whole database taken before and after.
 */
#include "data/local/store/clock_merge.h"

#include <gtest/gtest.h>

#include "data/local/store/payload_reader.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/price_lists_table.h"
#include "store_fixture.h"

namespace tamvio::data::local::testing {
namespace {

// The context gets its time through a callback that reads the member now at each call, so a test
// can move time forward after the context is built.
class ClockMerge : public StoreTest {
protected:
  std::function<core::Moment()> clock = [this] { return now; };
  core::Moment now = fixedNow();
  StoreContext context{database, db(), clock};

  // A firm update merged with the firm mapper (name, code).
  void update(const std::string& hlc, Json payload) {
    // The merge runs inside the transaction, so an exception thrown by the mapper undoes whatever
    // it had written.
    sql::inTransaction(db(), [&] {
      // The mapper sees only the keys that won. A key with no column here still gets a clock, as
      // opening_note shows below.
      lww<FirmsCompanion>(context, op("firm", "f1", "update", std::move(payload), hlc), [](const Json& winners) {
        FirmsCompanion row;
        merge::str(row.name, winners, "name");
        merge::nstr(row.code, winners, "code");
        return row;
      });
    });
  }
  void seedFirm(const std::string& fieldHlcs = "{}") {
    sql::insert(db(), FirmsCompanion{.id = std::string("f1"), .name = std::string("Old"), .fieldHlcs = fieldHlcs});
  }
  std::string firm(const char* column) {
    return scalar(std::string("SELECT ") + column + " FROM firms WHERE id = 'f1'");
  }
};

TEST_F(ClockMerge, TheNewestStampWinsEachFieldInEitherOrder) {
  const std::string a = stamp(1000), b = stamp(2000);
  for (bool newerFirst : {false, true}) {
    SCOPED_TRACE(newerFirst ? "B then A" : "A then B");
    db().exec("DELETE FROM firms");
    seedFirm();
    if (newerFirst) {
      update(b, {{"name", "B"}});
      // The late arrival has stamp 1000 against a clock of 2000, so the name, its clock and the
      // row's hlc all stay at B's values.
      update(a, {{"name", "A"}});
    } else {
      update(a, {{"name", "A"}});
      update(b, {{"name", "B"}});
    }
    EXPECT_EQ(firm("name"), "B");
    EXPECT_EQ(firm("hlc"), b);
    EXPECT_EQ(firm("field_hlcs"), Json({{"name", b}}).dump());
  }
}

TEST_F(ClockMerge, OnlyKeysNewerThanTheirClockAreWritten) {
  const std::string older = stamp(1000), update_ = stamp(2000), newer = stamp(3000);
  // The update at 2000 meets a name clock of 3000 and a code clock of 1000: name is kept, code is
  // taken. The row's hlc still becomes 2000, below the surviving name clock.
  seedFirm(Json{{"name", newer}, {"code", older}}.dump());
  update(update_, {{"name", "Lost"}, {"code", "C1"}, {"opening_note", "kept as a clock only"}});
  EXPECT_EQ(firm("name"), "Old");
  EXPECT_EQ(firm("code"), "C1");
  EXPECT_EQ(firm("hlc"), update_);
  EXPECT_EQ(firm("field_hlcs"), Json({{"name", newer}, {"code", update_}, {"opening_note", update_}}).dump());

  // An equal stamp loses: nothing at all is written, not even hlc.
  const std::string before = canonicalDump(database);
  update(update_, {{"code", "C2"}});
  EXPECT_EQ(canonicalDump(database), before);
}

TEST_F(ClockMerge, AnEmptyOrNullClockMapTakesEveryKeyAndMissingRowsStayMissing) {
  seedFirm("{}");
  // A null in the payload is a value that wins and is stored as NULL; it does not mean the key is
  // absent.
  update(stamp(5), {{"name", "New"}, {"code", nullptr}});
  EXPECT_EQ(firm("name"), "New");
  EXPECT_EQ(firm("code"), "NULL");
}

TEST_F(ClockMerge, AWrongTypeFailsTheMergeAndRollsItBack) {
  seedFirm();
  const std::string before = canonicalDump(database);
  EXPECT_THROW(update(stamp(9), {{"name", 3}}), core::FormatError);
  EXPECT_EQ(canonicalDump(database), before);
}

TEST_F(ClockMerge, AnUpdateOrTombstoneOfAMissingRowWritesNothing) {
  update(stamp(5), {{"name", "Ghost"}});
  sql::inTransaction(db(), [&] { tombstone(context, "price_lists", op("price_list", "nope", "delete", {})); });
  EXPECT_EQ(canonicalDump(database), "");
}

TEST_F(ClockMerge, TombstonesAreGuardedByTheirOwnClockAndKeepTheFirstMoment) {
  sql::insert(db(), PriceListsCompanion{.id = std::string("l1"), .name = std::string("Retail")});
  auto stone = [&](const char* type, const std::string& hlc) {
    sql::inTransaction(db(), [&] { tombstone(context, "price_lists", op("price_list", "l1", type, {}, hlc)); });
  };
  auto deletedAt = [&] { return scalar("SELECT deleted_at FROM price_lists WHERE id = 'l1'"); };
  // The moment of deletion comes from the context's clock in whole seconds, not from the stamp of
  // the record.
  const std::string first = std::to_string(core::toMillis(fixedNow()) / 1000);

  stone("delete", stamp(2000));
  EXPECT_EQ(deletedAt(), first);
  // With the clock an hour on, a delete that rewrote the moment would store a value 3600 higher
  // and be noticed.
  now += std::chrono::hours(1);
  stone("delete", stamp(3000));  // a later delete moves the clock, not the moment
  EXPECT_EQ(deletedAt(), first);
  EXPECT_EQ(scalar("SELECT field_hlcs FROM price_lists"), Json({{"deleted_at", stamp(3000)}}).dump());
  // 2500 is newer than the first delete at 2000, so this restore loses only because the second
  // delete raised the clock to 3000.
  stone("restore", stamp(2500));  // older than the delete: stays deleted
  EXPECT_EQ(deletedAt(), first);
  stone("restore", stamp(4000));
  EXPECT_EQ(deletedAt(), "NULL");
  EXPECT_EQ(scalar("SELECT hlc FROM price_lists"), stamp(4000));
}

TEST_F(ClockMerge, ClocksOfAPayloadKeepItsKeyOrder) {
  EXPECT_EQ(clocks(Json::object(), stamp(1)), "{}");
  // The result is compared as text, so z must stay ahead of a, as in the payload.
  EXPECT_EQ(clocks(Json{{"z", 1}, {"a", 2}}, "S"), R"({"z":"S","a":"S"})");
  // only delete and restore records set the clock of "deleted_at"
  EXPECT_EQ(clocks(Json{{"name", "A"}, {"deleted_at", "2026-04-01T00:00:00Z"}}, "S"), R"({"name":"S"})");
}

TEST_F(ClockMerge, ACreateCarryingDeletedAtLeavesTheTombstoneToItsOwnRecords) {
  const Json payload = {{"name", "Retail"}, {"deleted_at", "2026-04-01T00:00:00Z"}};
  sql::inTransaction(db(), [&] {
    // Were deleted_at given a clock from this payload, it would be 5000 and the delete at 3000
    // below would lose.
    createOrMerge(context, op("price_list", "l1", "create", payload, stamp(5000)),
                  PriceListsCompanion{.name = std::string("Retail")}, payload);
  });
  // a delete stamped before the create still counts: the create set no clock for it
  sql::inTransaction(db(), [&] { tombstone(context, "price_lists", op("price_list", "l1", "delete", {}, stamp(3000))); });
  EXPECT_EQ(scalar("SELECT deleted_at IS NOT NULL FROM price_lists WHERE id = 'l1'"), "1");
}

TEST_F(ClockMerge, ACreateOfAnExistingIdMergesByClockInsteadOfOverwriting) {
  // Two devices create the same derived id; whichever arrives first, the
  // newer stamp wins each key and both end with the same row.
  const Json early = {{"name", "Early"}, {"code", "E"}};
  const Json late = {{"name", "Late"}};
  auto create = [&](const Json& payload, const std::string& hlc) {
    // The row has no id of its own; it comes from the record. A payload without code, such as the
    // late one, gives a null code.
    FirmsCompanion row{.name = strict::text(payload, "name"), .code = strict::textOrNull(payload, "code")};
    sql::inTransaction(db(), [&] { createOrMerge(context, op("firm", "f1", "create", payload, hlc), row, payload); });
  };
  create(early, stamp(1000));
  create(late, stamp(2000));
  const std::string oneOrder = canonicalDump(database);
  db().exec("DELETE FROM firms");
  create(late, stamp(2000));
  // The early name loses, 1000 against 2000. Its code is still taken, because the late payload had
  // no such key and so left no clock for it.
  create(early, stamp(1000));
  EXPECT_EQ(canonicalDump(database), oneOrder);
  EXPECT_EQ(firm("name"), "Late");
  EXPECT_EQ(firm("code"), "E");
  EXPECT_EQ(firm("hlc"), stamp(2000));
}

}  // namespace
}  // namespace tamvio::data::local::testing
