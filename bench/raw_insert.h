#pragma once
// Filling a benchmark's database through the raw SQLite API: one statement
// run, and one insert bound and stepped again and again.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamvio::bench {

inline void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "sqlite error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// Bindings stay until bound again: give every parameter on every row.
class Insert {
public:
  Insert(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Insert() { sqlite3_finalize(statement_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;
  Insert& text(int i, const std::string& value) {
    sqlite3_bind_text(statement_, i, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Insert& integer(int i, std::int64_t value) {
    sqlite3_bind_int64(statement_, i, value);
    return *this;
  }
  Insert& null(int i) {
    sqlite3_bind_null(statement_, i);
    return *this;
  }
  void run() {
    if (sqlite3_step(statement_) != SQLITE_DONE) throw std::runtime_error("insert failed");
    sqlite3_reset(statement_);
  }

private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace tamvio::bench
