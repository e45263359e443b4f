/*
 * Collects, for each reader, the keys that writes have touched, in temporary tables filled by
 * triggers. The first call of touches() sets up the tables and triggers and registers the reader;
 * later calls only read. Reading clears nothing: a reader calls forget() after using the touches,
 * so work that fails midway is offered again. Whole replacements of the rows fire no trigger and
 * are noticed by comparing the hub's count with the one last seen.
 */
#include "data/repositories/change_tracker.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

// Touches no table yet. The tracked set is held by reference, so it must outlive the tracker.
ChangeTracker::ChangeTracker(local::AppDatabase& database, const Tracked& tracked)
    : database_(database),
      alive_(database.changes()),
      tracked_(tracked),
      readers_(std::string("temp.touched_") + tracked.name + "_readers"),
      touches_(std::string("temp.touched_") + tracked.name) {
  // The address tells apart all readers alive at once in this process; the tracker cannot be
  // copied, so its name stays its own.
  const void* self = this;
  name_ = "reader:" + std::to_string(reinterpret_cast<std::uintptr_t>(self));
}

ChangeTracker::~ChangeTracker() {
  // A view holding this tracker may outlive the database: its temporary tables went with it.
  if (!following_ || alive_.expired()) return;
  try {
    // Leaving the readers' table first stops the triggers from writing further touches under this
    // name.
    run("DELETE FROM " + readers_ + " WHERE name = ?1", {name_});
    run("DELETE FROM " + touches_ + " WHERE reader = ?1", {name_});
  } catch (const std::exception&) {
    // The database closed first: its temporary tables went with it.
  }
}

void ChangeTracker::run(const std::string& text, const std::vector<sql::SqlValue>& arguments) const {
  sql::Statement statement(database_.connection(), text);
  statement.bindAll(arguments);
  statement.run();
}

// The flag is set last: if a statement throws, the next call runs the whole setup again, which the
// IF NOT EXISTS and OR IGNORE clauses allow.
void ChangeTracker::follow() {
  if (following_) return;
  const std::string name = tracked_.name;
  run("CREATE TEMP TABLE IF NOT EXISTS touched_" + name + "_readers (name TEXT PRIMARY KEY) WITHOUT ROWID");
  // Keyed by the key second: a reader forgets the touches of some keys.
  run("CREATE TEMP TABLE IF NOT EXISTS touched_" + name +
      " (reader TEXT NOT NULL, key TEXT NOT NULL, kind TEXT NOT NULL, row_id TEXT NOT NULL, "
      "PRIMARY KEY (reader, key, kind, row_id)) WITHOUT ROWID");
  // Unqualified inside a trigger, as SQLite asks: a temporary trigger finds the temporary tables.
  const std::string readers = "touched_" + name + "_readers", touches = "touched_" + name;
  int n = 0;
  for (const Write& write : tracked_.writes) {
    // The number keeps apart several writes on one table. Each registered reader gets its own row,
    // and a touch it already holds is skipped.
    run("CREATE TEMP TRIGGER IF NOT EXISTS touched_" + name + "_by_" + write.table + "_" + std::to_string(n++) +
        " AFTER " + write.event + " ON main." + write.table +
        // No OR IGNORE: the statement that fires the trigger would impose its own conflict rule.
        " BEGIN INSERT INTO " + touches + " (reader, key, kind, row_id) "
        "SELECT r.name, x.key, x.kind, coalesce(x.rid, '') FROM " + readers + " r, (" + write.touched +
        ") x WHERE x.key IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + touches +
        " c WHERE c.reader = r.name AND c.key = x.key AND c.kind = x.kind AND c.row_id = coalesce(x.rid, '')); END");
  }
  run("INSERT OR IGNORE INTO " + readers_ + " (name) VALUES (?1)", {name_});
  // Replacements before this point are not reported, just as earlier writes are not.
  replacementsSeen_ = replacements();
  following_ = true;
}

std::uint64_t ChangeTracker::replacements() const {
  const std::shared_ptr<local::ChangeHub> hub = alive_.lock();
  // Once the hub is gone the last seen count is returned, so nothing looks replaced.
  return hub ? hub->replacements() : replacementsSeen_;
}

std::vector<ChangeTracker::Touch> ChangeTracker::touches() {
  follow();
  std::vector<Touch> touched;
  eachRow(database_.connection(), "SELECT kind, key, row_id FROM " + touches_ + " WHERE reader = ?1", {name_},
          [&](const sql::Statement& row) { touched.push_back(Touch{row.text(0), row.text(1), row.text(2)}); });
  // With 3 seen and the hub at 4 the everything touch is added, on every call until it is
  // forgotten.
  if (replacements() != replacementsSeen_) touched.push_back(Touch{tracked_.everythingKind, tracked_.everythingKey, ""});
  return touched;
}

void ChangeTracker::forget() {
  if (!following_) return;
  run("DELETE FROM " + touches_ + " WHERE reader = ?1", {name_});
  replacementsSeen_ = replacements();
}

void ChangeTracker::forget(const std::vector<std::string>& keys) {
  if (!following_ || keys.empty()) return;
  // Forgetting ordinary keys alone must leave a pending replacement unseen, or the reader would
  // never rebuild from it.
  if (std::find(keys.begin(), keys.end(), tracked_.everythingKey) != keys.end()) replacementsSeen_ = replacements();
  // The keys go in as one JSON array, so a single parameter holds any number of them.
  run("DELETE FROM " + touches_ + " WHERE reader = ?1 AND key IN (SELECT value FROM json_each(?2))",
      {name_, nlohmann::json(keys).dump()});
}

}  // namespace tamvio::data::repositories
