#pragma once
// The few rows the repository reads before it builds its records: the
// business row, firms, parties and numbering series. Every value is bound.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/local/sql/connection.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/local/tables/invoice_series_table.h"
#include "data/local/tables/parties_table.h"

namespace tamvio::data::repositories {

struct BillingRepositoryReads {
  // The one business row, or nothing before set-up.
  static std::optional<local::BusinessData> business(sql::Connection& connection);
  // No query when the id is null.
  static std::optional<local::Firm> firm(sql::Connection& connection, const std::optional<std::string>& id);
  static std::optional<local::Party> party(sql::Connection& connection, std::string_view id);
  // The codes every firm already has (NULL codes left out).
  static std::set<std::string, std::less<>> firmCodes(sql::Connection& connection);
  // The first series with exactly this prefix, in the order they were made.
  static std::optional<local::InvoiceSery> seriesWithPrefix(sql::Connection& connection, std::string_view prefix);
  static std::optional<local::InvoiceSery> seriesWithId(sql::Connection& connection, std::string_view id);
  // The highest number in a series over documents of every kind and status,
  // or only of one kind.
  static std::optional<std::int64_t> highestNumber(sql::Connection& connection, std::string_view seriesId,
                                                   const std::optional<std::string>& type = std::nullopt);
};

}  // namespace tamvio::data::repositories
