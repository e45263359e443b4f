#pragma once
// The report calculations over one open business database, each read once.
// Every report SQL goes through `rows`, which narrows the document tables to
// the report firm when there is one (a "firm:" or "firm1:" place key; none =
// the whole business). An object is made per report run: its cache of FIFO
// cost books is filled as reports ask for them and is never refreshed, so
// fresh figures need a new object.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/local/app_database.h"
#include "data/repositories/date_range.h"
#include "data/repositories/result_row.h"
#include "domain/costing/fifo_book.h"

namespace tamvio::data::repositories {

// A report argument that is neither an integer nor a text (null included).
class UnsupportedReportArgument : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

// A cost book as built, or what failed while building it: either stays cached.
struct CachedFifoBook {
  std::shared_ptr<const domain::costing::FifoBook> book;
  std::exception_ptr failure;
};

class ReportQueries {
public:
  ReportQueries(local::AppDatabase& database, std::optional<std::string> reportFirm)
      : database_(&database), reportFirm_(std::move(reportFirm)) {}

  local::AppDatabase& database() const { return *database_; }
  const std::optional<std::string>& reportFirm() const { return reportFirm_; }

  // The SQL narrowed to the report firm (Queries::scopedTo); NotAFirm when
  // the report firm is not a firm key.
  std::string scoped(std::string_view sql) const;
  // Runs the narrowed SQL once with the arguments bound in order (?1, ?2 by
  // position, plain ? in turn). Each argument must be an integer or a text:
  // anything else throws UnsupportedReportArgument before anything is read.
  std::vector<ResultRow> rows(std::string_view sql, const std::vector<sql::SqlValue>& arguments = {}) const;
  // The integer in a column, 0 when it is null (a sum over no rows).
  static std::int64_t intColumn(const ResultRow& row, std::string_view column);

private:
  local::AppDatabase* database_;
  std::optional<std::string> reportFirm_;
  // By book key; filled by the FIFO cost reports.
  std::map<std::string, CachedFifoBook> fifoBooks_;
};

}  // namespace tamvio::data::repositories
