/*
 * Loads five lookup maps from one open database, one full-table SELECT each. Every query goes
 * through the same helper, which relies on the id being column 0 and the name column 1.
 */
#include "data/repositories/record_names.h"

#include "data/local/app_database.h"

namespace tamvio::data::repositories {
namespace {

void fill(sql::Connection& connection, const char* key, const char* sql, RecordNames::Names& names) {
  // A null name is stored as empty text, so its id is still found in the map.
  auto select = connection.cached(key, [sql] { return sql; });
  while (select->step()) names[select->text(0)] = select->isNull(1) ? std::string() : select->text(1);
}

}  // namespace

RecordNames RecordNames::read(local::AppDatabase& database) {
  sql::Connection& connection = database.connection();
  RecordNames names;
  fill(connection, "recordNames.parties", "SELECT id, name FROM parties", names.parties);
  fill(connection, "recordNames.items", "SELECT id, name FROM items", names.items);
  fill(connection, "recordNames.staff", "SELECT id, name FROM staff", names.staff);
  fill(connection, "recordNames.series", "SELECT id, prefix FROM invoice_series", names.series);
  // %04d pads to at least four digits: 42 becomes 0042, while 12345 stays whole.
  fill(connection, "recordNames.bills",
       "SELECT i.id, coalesce(s.prefix, '?') || '-' || printf('%04d', i.number) FROM invoices i "
       "LEFT JOIN invoice_series s ON s.id = i.series_id",
       names.bills);
  return names;
}

}  // namespace tamvio::data::repositories
