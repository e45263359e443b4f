#pragma once
// Figures summed from parts kept per key (a document's share of a chart, a
// party's balance), so that after a change only the parts of the documents
// and parties the change touched are read again and the figure is summed
// anew from what is kept: a saved bill reads one bill, not the month or the
// year. `keptView` makes the live view: its first run reads every part; each
// later run asks TouchedDocuments what was touched and reads those keys
// alone (everything again when a change reaches every document); a sum kept
// per key (a party's balance) may instead be moved by the new rows alone. A
// figure summed per group (a chart's days, counters or items) keeps its
// groups' sums moved by the parts that came and went (GroupSums), so that it
// is not summed anew over the kept parts either. A run inside a transaction reads everything and keeps nothing, as its writes may
// still be rolled back. The kept parts belong to the query and are shared by
// its subscribers.
#include <cctype>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/local/app_database.h"
#include "data/repositories/live_query.h"
#include "data/repositories/touched_documents.h"

namespace tamvio::data::repositories {

// A read of parts, whole or narrowed to some keys. `head` ends inside its
// WHERE, where the narrowing goes; `tail` follows it (a GROUP BY, a closing
// parenthesis). Narrowed, the columns named in `unindexed` (the ones the
// whole read finds its rows by, a type or a date) are kept off their indexes
// ("+column"), so that SQLite finds the few rows by their key, not the
// period's or the type's rows to filter them.
class PartsRead {
public:
  PartsRead(std::string head, std::string tail, std::string keyColumn, const std::vector<std::string>& unindexed)
      : whole_(head + tail), keyColumn_(std::move(keyColumn)), tail_(std::move(tail)) {
    for (const std::string& column : unindexed) {
      for (std::size_t at = head.find(column); at != std::string::npos; at = head.find(column, at + 2)) {
        const bool wordStart = at == 0 || (!std::isalnum(static_cast<unsigned char>(head[at - 1])) && head[at - 1] != '_' &&
                                           head[at - 1] != '.' && head[at - 1] != '+');
        const std::size_t end = at + column.size();
        const bool wordEnd = end == head.size() || (!std::isalnum(static_cast<unsigned char>(head[end])) && head[end] != '_');
        if (wordStart && wordEnd) head.insert(at, "+");
      }
    }
    narrowedHead_ = std::move(head);
  }

  // The text to run and its arguments after `arguments` (every key when `keys` is null).
  std::string sql(const std::vector<std::string>* keys, std::vector<sql::SqlValue>& arguments) const {
    if (!keys) return whole_;
    arguments.emplace_back(nlohmann::json(*keys).dump());
    return narrowedHead_ + " AND " + keyColumn_ + " IN (SELECT value FROM json_each(?))" + tail_;
  }

private:
  std::string whole_;
  std::string narrowedHead_;
  std::string keyColumn_;
  std::string tail_;
};

// A part that sums into a total (a figure's share of it): the parts are
// also kept summed over every key, so that the total costs nothing to ask
// for. The total is the part's own type, or one that keeps sums per group.
template <typename Total, typename Part>
concept SumOf = requires(Total total, const Part part) {
  total += part;
  total -= part;
};
template <typename Part>
concept SummedPart = SumOf<Part, Part>;

// A total kept per group of parts (a day, a counter, an item), with the
// number of parts in each, so that a group goes with its last part, as a
// GROUP BY over the parts gives it. `Group` names a part's group
// (`Group::of(part)`) and moves a group's sum by a part (`Group::add(sum,
// part, +1 or -1)`).
template <typename Sum, typename Group>
class GroupSums {
public:
  struct Entry {
    Sum sum{};
    std::int64_t parts = 0;
  };

  template <typename Part>
  GroupSums& operator+=(const Part& part) {
    Entry& entry = groups_[Group::of(part)];
    Group::add(entry.sum, part, 1);
    ++entry.parts;
    return *this;
  }
  template <typename Part>
  GroupSums& operator-=(const Part& part) {
    const auto found = groups_.find(Group::of(part));
    if (found == groups_.end()) return *this;
    Group::add(found->second.sum, part, -1);
    if (--found->second.parts == 0) groups_.erase(found);
    return *this;
  }
  // By group, in the order of their names.
  const std::map<std::string, Entry>& groups() const { return groups_; }

private:
  std::map<std::string, Entry> groups_;
};

template <typename Part, typename Total = Part>
class KeptParts {
public:
  // `read(keys, add)` calls `add(key, part)` for each part of those keys
  // (every key's when `keys` is null), as its rows come: the parts go
  // straight into the kept ones, with no list of them in between.
  // Reads the parts of `keys` again (all of them when null); a key that
  // gives no rows now has no parts.
  template <typename Read>
  void update(const std::vector<std::string>* keys, Read&& read) {
    if (keys && keys->empty()) return;
    if (keys) {
      for (const std::string& key : *keys) {
        const auto found = byKey_.find(key);
        if (found == byKey_.end()) continue;
        if constexpr (SumOf<Total, Part>) {
          found->second.forEach([&](const Part& part) { total_ -= part; });
        }
        byKey_.erase(found);
      }
    } else {
      byKey_.clear();
      total_ = {};
    }
    read(keys, [&](std::string key, Part part) {
      if constexpr (SumOf<Total, Part>) total_ += part;
      byKey_[std::move(key)].add(std::move(part));
    });
  }

  // Adds what `read` gives (as `update`'s read, asked with no keys) to the
  // kept part of each key, for parts that are sums kept one per key (a
  // balance): the figure moves by new rows alone.
  template <typename Read>
  void addTo(Read&& read)
    requires SummedPart<Part> && std::same_as<Total, Part>
  {
    read(nullptr, [&](std::string key, Part part) {
      total_ += part;
      Parts& parts = byKey_[std::move(key)];
      if (parts.empty()) {
        parts.add(std::move(part));
      } else {
        parts.first += part;
      }
    });
  }

  template <typename Each>
  void forEach(Each&& each) const {
    for (const auto& [key, parts] : byKey_) {
      parts.forEach([&](const Part& part) { each(key, part); });
    }
  }

  // Every kept part summed.
  const Total& total() const
    requires SumOf<Total, Part>
  {
    return total_;
  }

private:
  // A key's parts: most keys have one (a sale's share, a balance), held in
  // place, so that a year of bills is not as many small lists.
  struct Parts {
    Part first{};
    std::vector<Part> more;
    bool held = false;

    bool empty() const { return !held; }
    void add(Part part) {
      if (!held) {
        first = std::move(part);
        held = true;
      } else {
        more.push_back(std::move(part));
      }
    }
    template <typename Each>
    void forEach(Each&& each) const {
      if (!held) return;
      each(first);
      for (const Part& part : more) each(part);
    }
  };

  std::unordered_map<std::string, Parts> byKey_;
  Total total_{};
};

// A live view over kept parts: `update(state, touches)` reads again what
// `touches` names into `state` (everything when `touches` is null) and
// `fold(state)` sums the figure.
template <typename Result, typename State>
LiveQuery<Result> keptView(local::AppDatabase& database, std::set<std::string> tables,
                           std::function<void(State&, const TouchedDocuments::Touches*)> update,
                           std::function<Result(const State&)> fold) {
  struct Kept {
    explicit Kept(local::AppDatabase& database) : touched(database) {}
    TouchedDocuments touched;
    State state;
    bool read = false;
  };
  auto kept = std::make_shared<Kept>(database);
  return LiveQuery<Result>(database, std::move(tables), [kept, database = &database, update = std::move(update),
                                                        fold = std::move(fold)] {
    // Inside a transaction nothing is kept: its writes may still be rolled back.
    if (database->connection().inTransaction()) {
      State passing;
      update(passing, nullptr);
      return fold(passing);
    }
    // Asked first, so that the first full read misses no later change.
    const TouchedDocuments::Touches touches = kept->touched.touches();
    if (!kept->read || touches.everything) {
      kept->read = false;
      update(kept->state, nullptr);
      kept->read = true;
    } else if (!touches.empty()) {
      update(kept->state, &touches);
    }
    kept->touched.forget();
    return fold(kept->state);
  });
}

}  // namespace tamvio::data::repositories
