#pragma once
// A thin RAII layer over one SQLite connection. One thread uses it; statements
// run one at a time. Every outside value reaches SQL as a bound parameter.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <utility>

#include "data/local/sql/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tamvio::data::sql {

// A failed statement, with SQLite's extended result code and message.
class SqlError : public std::runtime_error {
public:
  SqlError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const noexcept { return code_; }

private:
  int code_;
};

// Another connection (another window or program on the same file) held the
// write lock for longer than the busy timeout.
class DatabaseBusy : public SqlError {
public:
  using SqlError::SqlError;
};

// The disk (or the user's quota on it) has no room for the write.
class DiskFull : public SqlError {
public:
  using SqlError::SqlError;
};

// The error for a failed call: DatabaseBusy, DiskFull or a plain SqlError.
[[noreturn]] void throwSqlError(int code, const std::string& message);

class Connection;

// The stored type of a NULL, as columnType() reports it.
inline constexpr int columnNull = 5;

// A prepared statement. Parameters are numbered from 1; result columns from 0.
class Statement {
public:
  Statement(Connection& connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&&) noexcept;

  Statement& bind(int index, const SqlValue& value);
  Statement& bindAll(const std::vector<SqlValue>& values);  // from parameter 1 on
  // Binds a text without copying it: the text must stay alive and unchanged
  // until the statement is reset (a cached statement: until its loan ends).
  Statement& bindBorrowed(int index, std::string_view text);
  Statement& bindInteger(int index, std::int64_t value);
  Statement& bindNull(int index);

  // Runs to the next result row: true while there is one.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  void reset();

  int columnCount() const;
  std::string_view columnName(int column) const;
  // The index of a result column by name, or -1.
  int columnIndex(std::string_view name) const;
  bool isNull(int column) const;
  // The stored type of a column of the current row (SQLite's fundamental type code).
  int columnType(int column) const;
  // Integers unchanged, a real truncated toward zero, a text parsed as a decimal integer (0 when it is not one).
  std::int64_t integer(int column) const;
  // The same, for a column whose stored type the caller has read already.
  std::int64_t integer(int column, int type) const;
  // The text form of whatever is stored.
  std::string text(int column) const;
  // The same without a copy: valid until the next step or reset.
  std::string_view textView(int column) const;
  SqlValue value(int column) const;

  // Whether the result columns were found to be a table's declared columns at
  // their declared positions (`layout` names the declaration); remembered per
  // statement, so that rows are read by position without comparing names.
  bool hasLayout(const void* layout) const { return layout_ == layout; }
  void markLayout(const void* layout) const { layout_ = layout; }

private:
  Connection* connection_;
  sqlite3_stmt* statement_ = nullptr;
  mutable const void* layout_ = nullptr;  // a remembered fact about the results, not their state
  // The result columns by name, sorted, made at the first look-up: a list
  // reads a few columns by name on each of up to 10^5 rows.
  mutable std::vector<std::pair<std::string, int>> names_;
};

// A cached statement on loan to one caller; the loan's end resets it.
class CachedStatement {
public:
  explicit CachedStatement(Statement& statement) : statement_(&statement) {}
  ~CachedStatement() {
    if (statement_) statement_->reset();
  }
  CachedStatement(CachedStatement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  CachedStatement& operator=(CachedStatement&&) = delete;

  Statement& operator*() const { return *statement_; }
  Statement* operator->() const { return statement_; }

private:
  Statement* statement_;
};

class Connection {
public:
  // A file path, or ":memory:". The file is created when missing. Settings
  // for books that must lose nothing and stay quick on an old computer: a
  // write-ahead log synced in full at every commit, temporary tables and
  // indexes in memory, and a page cache of 32 MiB. A write that finds another
  // connection writing waits for it up to busyTimeout, then fails with
  // DatabaseBusy.
  static constexpr std::chrono::milliseconds defaultBusyTimeout{5000};
  explicit Connection(const std::string& path, std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs SQL that takes no parameters (schema statements, pragmas).
  void exec(std::string_view sql);
  std::int64_t changes() const;
  std::int64_t lastInsertRowId() const;
  std::int64_t userVersion();
  void setUserVersion(std::int64_t version);

  // Tables written since the outermost transaction began; announced once it
  // commits (a rollback forgets them), so that live views run again.
  void markChanged(std::string_view table);
  void setChangeListener(std::function<void(const std::set<std::string>&)> listener);
  // Tables that a commit made past this class wrote (the online backup's
  // page copy into the file): announced together at once, as a transaction's
  // are, or with the open transaction's when one is open.
  void announceChanged(const std::set<std::string>& tables);
  bool inTransaction() const { return depth_ > 0; }

  // A prepared statement kept for reuse, lent with no bindings and reset when
  // the loan ends: statements of the same shape are prepared once per
  // connection, and none stays open (holding a read of the file) after its
  // use. Do not hold it across another call. The key names the statement's
  // shape; makeSql is called only the first time.
  template <typename MakeSql>
  CachedStatement cached(std::string_view key, MakeSql&& makeSql) {
    auto found = cache_.find(key);
    if (found == cache_.end()) {
      found = cache_.emplace(std::string(key), std::make_unique<Statement>(*this, makeSql())).first;
    }
    return CachedStatement(*found->second);
  }

  sqlite3* handle() const { return db_; }
  // Stops the statement running on this connection (it fails as
  // interrupted); callable from another thread while the connection is open.
  void interrupt() const;
  [[noreturn]] void fail(int code) const;

private:
  friend class Transaction;
  sqlite3* db_ = nullptr;
  int depth_ = 0;  // open transactions, outermost first
  int savepointSerial_ = 0;
  std::set<std::string> changed_;
  std::function<void(const std::set<std::string>&)> listener_;
  // Looked up by any text form of the key, so that a call needs no copy of it.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, std::unique_ptr<Statement>, KeyHash, std::equal_to<>> cache_;
};

// A scoped transaction: the outermost is BEGIN IMMEDIATE ... COMMIT, nested
// ones are savepoints. The outermost takes the write lock at once (waiting
// for it up to the busy timeout), so what it reads cannot change under it
// before it writes: a read of the highest number and the insert of the next
// one do not interleave with another writer's. Nothing is kept unless commit() is called; the destructor rolls
// back an uncommitted one (the whole transaction when it is the outermost).
class Transaction {
public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

private:
  void rollback() noexcept;
  Connection& connection_;
  bool outermost_;
  std::string savepoint_;
  bool done_ = false;
};

// Runs f inside a transaction, committing when it returns and rolling back when it throws.
template <typename F>
auto inTransaction(Connection& connection, F&& f) {
  Transaction transaction(connection);
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    transaction.commit();
  } else {
    auto result = f();
    transaction.commit();
    return result;
  }
}

}  // namespace tamvio::data::sql

