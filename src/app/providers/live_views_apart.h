#pragma once
// The first read of a live view on another connection, for a screen opening
// on a fresh connection of a big business that must not hold the window
// while the view reads (the money accounts sum every ledger line): the read
// runs on the pool over a connection of its own, every commit to the view's
// tables meanwhile is noted, and the screen then makes the view with that
// read as its first result, or lets it read for itself when something
// changed (see LiveViews::moneyAccounts).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <QCoro/QCoroTask>

#include "app/providers/live_views.h"
#include "app/providers/pool_work.h"
#include "data/repositories/money_reads.h"

namespace tamvio::app {

template <typename T>
struct ReadApart {
  T value;
  bool changedSince = false;  // a commit touched the view's tables while it was read
};

// `make` gives the view's query over the connection it is handed; it reads
// nothing until the query runs once, on the pool.
template <typename MakeQuery, typename T = typename std::invoke_result_t<MakeQuery&, data::local::AppDatabase&>::Value>
QCoro::Task<ReadApart<T>> readApart(std::shared_ptr<data::local::AppDatabase> database, MakeQuery make) {
  auto changed = std::make_shared<bool>(false);
  const std::shared_ptr<data::local::ChangeHub> hub = database->changes();
  const std::uint64_t replaced = hub->replacements();
  const std::uint64_t listening =
      hub->add([changed, tables = make(*database).tables()](const std::set<std::string>& touched) {
        for (const std::string& table : touched) {
          if (tables.count(table) > 0) *changed = true;
        }
      });
  struct Unlisten {
    std::shared_ptr<data::local::ChangeHub> hub;
    std::uint64_t id;
    ~Unlisten() { hub->remove(id); }
  } unlisten{hub, listening};
  QCoro::Task<T> reading = readOnPool(*database, [make](data::local::AppDatabase& own) { return runOnce(make(own)); });
  T value = co_await reading;
  co_return ReadApart<T>{std::move(value), *changed || hub->replacements() != replaced};
}

inline QCoro::Task<ReadApart<std::vector<repo::MoneyAccountBalance>>> moneyAccountsApart(
    std::shared_ptr<data::local::AppDatabase> database) {
  return readApart(std::move(database),
                   [](data::local::AppDatabase& own) { return repo::MoneyReads(own).moneyAccounts(); });
}

}  // namespace tamvio::app
