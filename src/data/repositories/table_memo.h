#pragma once
// A part of a live view's result that is read from fewer tables than the
// view watches: kept between the view's runs and read again only after a
// committed change to one of its own tables. The day's marks over every staff
// member read the marks again after a mark, and the members only when a
// member changed. Held by the view's computation (one thread, as the views).
//
// A read made inside a transaction is used once and not kept: that
// transaction's own writes may yet be rolled back, and a rollback tells no
// one. The memo hears the change hub before any view subscribed after it was
// made, so a view's run after a commit never sees the memo's old value.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "data/local/app_database.h"

namespace tamvio::data::repositories {

template <typename T>
class TableMemo {
public:
  using Read = std::function<T(sql::Connection&)>;

  TableMemo(local::AppDatabase& database, const std::set<std::string>& tables, Read read)
      : hub_(database.changes()), read_(std::move(read)) {
    id_ = database.changes()->add([stale = stale_, tables](const std::set<std::string>& changed) {
      for (const std::string& table : changed) {
        if (tables.count(table) > 0) *stale = true;
      }
    });
  }
  ~TableMemo() {
    if (const auto hub = hub_.lock()) hub->remove(id_);
  }
  TableMemo(const TableMemo&) = delete;
  TableMemo& operator=(const TableMemo&) = delete;

  // The kept value, or the value read now when one of its tables changed
  // since (or a transaction is under way, or another connection asks).
  const T& get(sql::Connection& connection) {
    if (!value_ || *stale_ || connection.inTransaction() || readOn_ != &connection) {
      *stale_ = false;
      value_.reset();  // a failing read keeps nothing
      value_.emplace(read_(connection));
      *stale_ = connection.inTransaction();
      readOn_ = &connection;
    }
    return *value_;
  }

private:
  std::weak_ptr<local::ChangeHub> hub_;
  std::uint64_t id_ = 0;
  Read read_;
  std::shared_ptr<bool> stale_ = std::make_shared<bool>(true);
  std::optional<T> value_;
  const sql::Connection* readOn_ = nullptr;
};

}  // namespace tamvio::data::repositories
