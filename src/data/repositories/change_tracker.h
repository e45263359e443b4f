#pragma once
// What writes on the connection touched since a reader last asked, for the
// figures that are kept and moved forward by what changed instead of being
// worked out again. Followed through temporary triggers, so every write made
// on the connection is seen, whichever code makes it. A tracker follows one
// set of writes (`Tracked`): for each, a SELECT over NEW and OLD says what it
// touched, as a kind, a key and a row. The readers of one set share its
// triggers and its temporary table, each with its own touches. A rolled-back
// write leaves nothing behind: the touches are written in the same
// transaction. Owned by one kept figure; safe to outlive the database.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/local/app_database.h"

namespace tamvio::data::repositories {

class ChangeTracker {
public:
  struct Write {
    const char* table;
    const char* event;  // "INSERT", "UPDATE", "UPDATE OF a, b", "DELETE"
    // A SELECT giving the columns `kind`, `key` and `rid` (the row, '' for none);
    // a NULL key touches nothing.
    const char* touched;
  };
  struct Tracked {
    const char* name;  // names the set's temporary tables and triggers: a fixed word
    std::span<const Write> writes;
    // The touch that means everything: given once after the database's rows
    // were replaced as a whole (a restore), which no trigger follows.
    const char* everythingKind;
    const char* everythingKey;
  };
  struct Touch {
    std::string kind;
    std::string key;
    std::string row;  // empty when the write names no row
  };

  ChangeTracker(local::AppDatabase& database, const Tracked& tracked);
  ~ChangeTracker();
  ChangeTracker(const ChangeTracker&) = delete;
  ChangeTracker& operator=(const ChangeTracker&) = delete;

  // The touches since the last `forget`, each once, and the everything touch
  // when the rows were replaced as a whole meanwhile. Following starts on the
  // first call, which gives what was touched after it.
  std::vector<Touch> touches();
  // Called once the reader has worked the touches in: all of them, or those of some keys.
  void forget();
  void forget(const std::vector<std::string>& keys);

private:
  void follow();
  void run(const std::string& text, const std::vector<sql::SqlValue>& arguments = {}) const;
  std::uint64_t replacements() const;

  local::AppDatabase& database_;
  std::weak_ptr<local::ChangeHub> alive_;  // gone with the database
  const Tracked& tracked_;
  std::string readers_;  // the set's temporary tables
  std::string touches_;
  std::string name_;  // this reader's name in them
  bool following_ = false;
  std::uint64_t replacementsSeen_ = 0;  // the hub's count of whole replacements, worked in
};

}  // namespace tamvio::data::repositories
