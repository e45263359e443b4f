/*
 * Holds the firm scope of a report and runs SQL inside it. The text is narrowed first, then the
 * arguments are checked, and only then is the statement prepared, bound and read; callers take
 * their sums out of the rows with intColumn.
 */
#include "data/repositories/report_queries.h"

#include "data/repositories/place_sql.h"

namespace tamvio::data::repositories {

ReportQueries::ReportQueries(local::AppDatabase& database, std::vector<std::string> firms)
    : database_(&database), firmScope_(std::move(firms)) {
  if (firmScope_.empty()) throw std::invalid_argument("A report narrowed to firms needs at least one firm");
  // With two or more firms reportFirm_ stays empty, just as for the whole business, so only
  // firmScope_ tells those two cases apart.
  if (firmScope_.size() == 1) reportFirm_ = firmScope_.front();
}

std::string ReportQueries::scoped(std::string_view sql) const { return scopedTo(sql, firmScope_); }

std::vector<ResultRow> ReportQueries::rows(std::string_view sql, const std::vector<sql::SqlValue>& arguments) const {
  const std::string text = scoped(sql);
  for (const sql::SqlValue& argument : arguments) {
    // A bound value is null, an integer or a text: null is the one refused.
    if (std::holds_alternative<std::monostate>(argument)) throw UnsupportedReportArgument("Unsupported report argument null");
  }
  sql::Statement statement(database_->connection(), text);
  statement.bindAll(arguments);
  return readResultRows(statement);
}

std::int64_t ReportQueries::intColumn(const ResultRow& row, std::string_view column) {
  const sql::SqlValue& value = row[column];
  if (std::holds_alternative<std::monostate>(value)) return 0;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  throw sql::SqlError(20, "the column " + std::string(column) + " holds a text, not an integer");
}

}  // namespace tamvio::data::repositories
