#include "data/local/sql/connection.h"

#include <algorithm>

#include <sqlite3.h>

#include <charconv>

namespace tamvio::data::sql {

void throwSqlError(int code, const std::string& message) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw DatabaseBusy(code, message);
    case SQLITE_FULL:
      throw DiskFull(code, message);
    default:
      throw SqlError(code, message);
  }
}

// ---- Connection

Connection::Connection(const std::string& path, std::chrono::milliseconds busyTimeout) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    sqlite3_close(db_);
    db_ = nullptr;
    throwSqlError(rc, message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout.count()));
  // Schema text read from a file must not run functions with side effects.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  try {
    // An in-memory database keeps its own journal mode; the others apply to it too.
    // The file is read through a mapping of up to 1 GiB: a fresh connection
    // then reads its pages from the system's cache without copying each into
    // its own (opening a business of 10^5 bills took about a fifth less);
    // writes still go through the journal as before.
    exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY; "
         "PRAGMA cache_size = -32768; PRAGMA mmap_size = 1073741824;");
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

Connection::~Connection() {
  cache_.clear();  // statements go before the connection
  sqlite3_close_v2(db_);
}


void Connection::interrupt() const { sqlite3_interrupt(db_); }

void Connection::fail(int code) const { throwSqlError(code, sqlite3_errmsg(db_)); }

void Connection::exec(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throwSqlError(rc, message);
  }
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Connection::userVersion() {
  Statement statement(*this, "PRAGMA user_version");
  statement.step();
  return statement.integer(0);
}

void Connection::setUserVersion(std::int64_t version) {
  // A pragma takes no parameters; the value is our own integer, never outside text.
  exec("PRAGMA user_version = " + std::to_string(version));
}

void Connection::markChanged(std::string_view table) {
  // looked for first: a table named again (most writes) costs no new node
  if (const std::string name(table); !changed_.contains(name)) changed_.insert(name);
  if (depth_ == 0) {  // a write outside any transaction is committed at once
    auto changed = std::exchange(changed_, {});
    if (listener_) listener_(changed);
  }
}

void Connection::announceChanged(const std::set<std::string>& tables) {
  changed_.insert(tables.begin(), tables.end());
  if (depth_ > 0) return;
  auto changed = std::exchange(changed_, {});
  if (!changed.empty() && listener_) listener_(changed);
}

void Connection::setChangeListener(std::function<void(const std::set<std::string>&)> listener) {
  listener_ = std::move(listener);
}

// ---- Transaction

Transaction::Transaction(Connection& connection) : connection_(connection), outermost_(connection.depth_ == 0) {
  if (outermost_) {
    connection_.exec("BEGIN IMMEDIATE");
  } else {
    savepoint_ = "sp" + std::to_string(++connection_.savepointSerial_);
    connection_.exec("SAVEPOINT " + savepoint_);
  }
  ++connection_.depth_;
}

Transaction::~Transaction() {
  if (!done_) rollback();
}

void Transaction::commit() {
  if (done_) return;
  if (outermost_) {
    connection_.exec("COMMIT");
  } else {
    connection_.exec("RELEASE " + savepoint_);
  }
  done_ = true;
  --connection_.depth_;
  if (outermost_) {
    auto changed = std::exchange(connection_.changed_, {});
    if (!changed.empty() && connection_.listener_) connection_.listener_(changed);
  }
}

void Transaction::rollback() noexcept {
  done_ = true;
  --connection_.depth_;
  try {
    if (outermost_) {
      connection_.exec("ROLLBACK");
      connection_.changed_.clear();
    } else {
      connection_.exec("ROLLBACK TO " + savepoint_);
      connection_.exec("RELEASE " + savepoint_);
    }
  } catch (...) {
    // SQLite already rolled back (for example after a full disk); nothing is left to undo.
  }
}

// ---- Statement

Statement::Statement(Connection& connection, std::string_view sql) : connection_(&connection) {
  const int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &statement_,
                                    nullptr);
  if (rc != SQLITE_OK) connection.fail(rc);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      statement_(std::exchange(other.statement_, nullptr)),
      layout_(other.layout_),
      names_(std::move(other.names_)) {}

Statement& Statement::bind(int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(statement_, index);
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(statement_, index, *number);
  } else {
    const std::string& text = std::get<std::string>(value);
    rc = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) connection_->fail(rc);
  return *this;
}

Statement& Statement::bindBorrowed(int index, std::string_view text) {
  const int rc = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) connection_->fail(rc);
  return *this;
}

Statement& Statement::bindInteger(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(statement_, index, value);
  if (rc != SQLITE_OK) connection_->fail(rc);
  return *this;
}

Statement& Statement::bindNull(int index) {
  const int rc = sqlite3_bind_null(statement_, index);
  if (rc != SQLITE_OK) connection_->fail(rc);
  return *this;
}

Statement& Statement::bindAll(const std::vector<SqlValue>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(statement_);
  connection_->fail(rc);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int Statement::columnCount() const { return sqlite3_column_count(statement_); }

std::string_view Statement::columnName(int column) const { return sqlite3_column_name(statement_, column); }

int Statement::columnIndex(std::string_view name) const {
  if (names_.empty()) {
    const int count = columnCount();
    names_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names_.emplace_back(std::string(columnName(i)), i);
    // The first of equal names stays first, as a scan from the left would find it.
    std::stable_sort(names_.begin(), names_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const auto found = std::lower_bound(names_.begin(), names_.end(), name,
                                      [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
  return found != names_.end() && found->first == name ? found->second : -1;
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

int Statement::columnType(int column) const { return sqlite3_column_type(statement_, column); }

static_assert(columnNull == SQLITE_NULL);

std::int64_t Statement::integer(int column) const { return integer(column, sqlite3_column_type(statement_, column)); }

std::int64_t Statement::integer(int column, int type) const {
  switch (type) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement_, column);
    case SQLITE_FLOAT:
      return static_cast<std::int64_t>(sqlite3_column_double(statement_, column));  // truncates toward zero
    default: {
      const std::string digits = text(column);
      std::int64_t value = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
      return value;
    }
  }
}

std::string Statement::text(int column) const { return std::string(textView(column)); }

std::string_view Statement::textView(int column) const {
  const auto* bytes = sqlite3_column_text(statement_, column);
  if (!bytes) return {};
  return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

SqlValue Statement::value(int column) const {
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return integer(column);
    default:
      return text(column);
  }
}

}  // namespace tamvio::data::sql
