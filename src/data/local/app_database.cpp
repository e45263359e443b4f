#include "data/local/app_database.h"

#include <array>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "data/local/schema_upgrade.h"
#include "data/local/sql/quoted_name.h"
#include "data/local/tables/all_tables.h"

namespace tamvio::data::local {

namespace {

#define TAMVIO_TABLE_INFO(Row) tableInfo<Row>(),
constexpr std::array tables{TAMVIO_ALL_TABLES(TAMVIO_TABLE_INFO)};
#undef TAMVIO_TABLE_INFO

constexpr std::array<IndexInfo, 16> indexes{{
    {"invoices_type_date", "CREATE INDEX invoices_type_date ON invoices (type, invoice_date)"},
    {"invoices_party", "CREATE INDEX invoices_party ON invoices (party_id)"},
    // A bill's lines in their order without sorting.
    {"invoice_lines_invoice", "CREATE INDEX invoice_lines_invoice ON invoice_lines (invoice_id, position, id)"},
    {"invoice_lines_item", "CREATE INDEX invoice_lines_item ON invoice_lines (item_id)"},
    {"payment_allocations_invoice", "CREATE INDEX payment_allocations_invoice ON payment_allocations (invoice_id)"},
    // An account's entries by date; the cash and bank balances (of one firm
    // too) are sums read from the index alone, with no visit to each entry's
    // row: as a business opens, those rows lie scattered over the whole file.
    {"ledger_entries_account_date",
     "CREATE INDEX ledger_entries_account_date ON ledger_entries (account, entry_date, firm_id, debit_paise, "
     "credit_paise)"},
    // Party balances (of one firm too) and stock per item are sums read from
    // the index alone.
    {"ledger_entries_party",
     "CREATE INDEX ledger_entries_party ON ledger_entries (party_id, firm_id, debit_paise, credit_paise)"},
    {"stock_movements_item", "CREATE INDEX stock_movements_item ON stock_movements (item_id, qty_delta_milli)"},
    {"attendance_staff_date", "CREATE INDEX attendance_staff_date ON attendance (staff_id, date)"},
    // The numbering read (highest number of a series), documents made from
    // another (billed as, returned), the bill lists' newest-first order, and
    // the entries of one journal (reversals, charges of a cancel). Unique:
    // no two documents of a series carry one number (a file that already
    // holds such twins keeps the plain index, see the upgrade).
    {"invoices_series_number", "CREATE UNIQUE INDEX invoices_series_number ON invoices (series_id, number)"},
    {"invoices_source", "CREATE INDEX invoices_source ON invoices (source_document_id)"},
    {"invoices_type_finalized", "CREATE INDEX invoices_type_finalized ON invoices (type, finalized_at, number)"},
    {"ledger_entries_journal", "CREATE INDEX ledger_entries_journal ON ledger_entries (journal_id)"},
    // Line ids name stock rows whatever their case: a line's owner is found case-free.
    {"invoice_lines_folded_id", "CREATE INDEX invoice_lines_folded_id ON invoice_lines (lower(id))"},
    // A parent's variants (their stock, their page, deleting them along)
    // without a walk of every item per parent.
    {"items_parent", "CREATE INDEX items_parent ON items (parent_item_id)"},
    // The recycle bin in its order, reading only the binned documents.
    // Partial, so that it holds a few rows and no other read finds it worth
    // taking: a plain index led by the status was taken inside other reads'
    // sub-selects and walked there for every outer row.
    {"invoices_binned", "CREATE INDEX invoices_binned ON invoices (binned_at, number) WHERE status = 'deleted'"},
}};

// The stock value kept in local_state ("stock_value:" keys) is worked out
// from the movements, the items, the bill lines and the business's tax mode
// and id: any change to them forgets it, whichever code path writes.
#define TAMVIO_FORGET_STOCK_VALUE " BEGIN DELETE FROM local_state WHERE key >= 'stock_value:' AND key < 'stock_value;'; END"
#define TAMVIO_FORGETS_STOCK_VALUE(table, event, on)                                                         \
  IndexInfo {                                                                                                 \
    table "_" event "_forgets_stock_value",                                                                   \
        "CREATE TRIGGER " table "_" event "_forgets_stock_value AFTER " on " " table TAMVIO_FORGET_STOCK_VALUE \
  }
// After an insert, an update (of the columns given) and a delete.
#define TAMVIO_ON_ANY_CHANGE(table, update)                                                   \
  TAMVIO_FORGETS_STOCK_VALUE(table, "insert", "INSERT ON"),                                    \
      TAMVIO_FORGETS_STOCK_VALUE(table, "update", update " ON"),                               \
      TAMVIO_FORGETS_STOCK_VALUE(table, "delete", "DELETE ON")
constexpr std::array<IndexInfo, 12> triggers{{
    TAMVIO_ON_ANY_CHANGE("stock_movements", "UPDATE"),
    TAMVIO_ON_ANY_CHANGE("items", "UPDATE"),
    TAMVIO_ON_ANY_CHANGE("invoice_lines", "UPDATE"),
    TAMVIO_ON_ANY_CHANGE("business", "UPDATE OF id, gst_mode"),
}};
#undef TAMVIO_ON_ANY_CHANGE
#undef TAMVIO_FORGETS_STOCK_VALUE
#undef TAMVIO_FORGET_STOCK_VALUE

constexpr std::size_t entityCount = tables.size() + indexes.size() + triggers.size();

const std::array<SchemaEntity, entityCount>& entities() {
  static const auto list = [] {
    std::array<SchemaEntity, entityCount> all{};
    std::size_t at = 0;
    for (const TableInfo& table : tables) all[at++].table = &table;
    for (const IndexInfo& index : indexes) all[at++].index = &index;
    for (const IndexInfo& trigger : triggers) all[at++].index = &trigger;
    return all;
  }();
  return list;
}

const TableInfo& requireTable(std::string_view name) {
  const TableInfo* info = AppDatabase::table(name);
  if (!info) throw std::logic_error("the upgrade names an unknown table " + std::string(name));
  return *info;
}

const IndexInfo& requireNamed(std::span<const IndexInfo> list, std::string_view name) {
  for (const IndexInfo& entry : list) {
    if (entry.name == name) return entry;
  }
  throw std::logic_error("the upgrade names an unknown index or trigger " + std::string(name));
}

using sql::quoted;

// A version-16 file keeps in second_unit and second_unit_size_milli what later
// versions keep in base_unit and base_size_milli, and lacks the middle unit:
// the table is made again with the current columns and the rows copied over.
void rebuildItems(sql::Connection& connection) {
  const TableInfo& items = requireTable("items");
  connection.exec(sql::createTableSql("items_rebuild", items.columns, items.primaryKey));
  std::string names;
  std::string values;
  for (const sql::ColumnInfo& column : items.columns) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += quoted(column.sql);
    if (column.sql == "base_unit") {
      values += "\"second_unit\"";
    } else if (column.sql == "base_size_milli") {
      values += "\"second_unit_size_milli\"";
    } else if (column.sql == "mid_unit" || column.sql == "mid_size_milli" || column.sql == "wholesale_price_includes_tax") {
      values += "NULL";
    } else {
      values += quoted(column.sql);
    }
  }
  connection.exec("INSERT INTO \"items_rebuild\" (" + names + ") SELECT " + values + " FROM \"items\";");
  connection.exec("DROP TABLE \"items\";");
  connection.exec("ALTER TABLE \"items_rebuild\" RENAME TO \"items\";");
}

// Makes a unique index again by its current statement. Rows stored before it
// was unique may already break it; they stay as they are and readable, under
// the index's plain form, while new writes are kept apart by the numbering.
void uniqueUnlessBroken(sql::Connection& connection, const IndexInfo& index) {
  constexpr std::string_view unique = "CREATE UNIQUE INDEX ";
  if (!index.createSql.starts_with(unique)) throw std::logic_error("the index " + std::string(index.name) + " is not unique");
  connection.exec("DROP INDEX IF EXISTS " + quoted(index.name) + ";");
  try {
    sql::Transaction attempt(connection);
    connection.exec(index.createSql);
    attempt.commit();
  } catch (const sql::SqlError& failure) {
    if ((failure.code() & 0xff) != SQLITE_CONSTRAINT) throw;
    connection.exec("CREATE INDEX " + std::string(index.createSql.substr(unique.size())));
  }
}

void upgrade(sql::Connection& connection, std::int64_t from) {
  using Kind = UpgradeAction::Kind;
  for (const UpgradeStep& step : upgradeSteps()) {
    if (step.exactly ? from != step.below : from >= step.below) continue;
    for (const UpgradeAction& action : step.actions) {
      if (from < action.onlyFromAtLeast) continue;
      switch (action.kind) {
        case Kind::AddColumns: {
          const TableInfo& table = requireTable(action.table);
          for (std::string_view name : action.names) {
            const sql::ColumnInfo* column = table.column(name);
            if (!column) throw std::logic_error("the upgrade names an unknown column " + std::string(name));
            connection.exec("ALTER TABLE " + quoted(table.name) + " ADD COLUMN " + sql::columnDefinition(*column) +
                            ";");
          }
          break;
        }
        case Kind::CreateTables:
          for (std::string_view name : action.names) connection.exec(requireTable(name).createSql());
          break;
        case Kind::CreateIndexes:
          for (std::string_view name : action.names) connection.exec(requireNamed(indexes, name).createSql);
          break;
        case Kind::ReplaceIndexes:
          for (std::string_view name : action.names) {
            connection.exec("DROP INDEX IF EXISTS " + quoted(name) + ";");
            connection.exec(requireNamed(indexes, name).createSql);
          }
          break;
        case Kind::UniqueUnlessBroken:
          for (std::string_view name : action.names) uniqueUnlessBroken(connection, requireNamed(indexes, name));
          break;
        case Kind::CreateTriggers:
          for (std::string_view name : action.names) connection.exec(requireNamed(triggers, name).createSql);
          break;
        case Kind::RebuildItems:
          rebuildItems(connection);
          break;
      }
    }
  }
}

}  // namespace

NewerSchemaError::NewerSchemaError(std::int64_t version)
    : std::runtime_error("This business's data was saved by a newer version of Tamvio (data version " +
                         std::to_string(version) + "). Update Tamvio to open it."),
      version_(version) {}

void migrate(sql::Connection& connection) {
  const std::int64_t from = connection.userVersion();
  if (from == AppDatabase::schemaVersion) return;
  if (from > AppDatabase::schemaVersion) throw NewerSchemaError(from);
  // One transaction: a failure leaves the file at its old version and schema,
  // so the next opening tries the same path again from the start.
  sql::Transaction transaction(connection);
  if (from == 0) {
    for (const SchemaEntity& entity : AppDatabase::allSchemaEntities()) connection.exec(entity.createSql());
  } else {
    upgrade(connection, from);
  }
  connection.setUserVersion(AppDatabase::schemaVersion);
  transaction.commit();
}

std::uint64_t ChangeHub::add(Listener listener) {
  const std::uint64_t id = ++nextId_;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void ChangeHub::remove(std::uint64_t id) noexcept { listeners_.erase(id); }

void ChangeHub::notify(const std::set<std::string>& tables) const {
  // A listener may add or remove listeners (its own too) while it is told.
  std::vector<std::uint64_t> ids;
  ids.reserve(listeners_.size());
  for (const auto& entry : listeners_) ids.push_back(entry.first);
  for (std::uint64_t id : ids) {
    const auto found = listeners_.find(id);
    if (found == listeners_.end()) continue;
    const Listener listener = found->second;  // a copy survives its own removal
    listener(tables);
  }
}

AppDatabase::AppDatabase(std::string path) : path_(std::move(path)) {}

AppDatabase::AppDatabase(std::string path, std::function<void()> beforeOpen)
    : path_(std::move(path)), beforeOpen_(std::move(beforeOpen)) {}

AppDatabase::~AppDatabase() = default;

void AppDatabase::open() {
  if (beforeOpen_) beforeOpen_();
  auto connection = std::make_unique<sql::Connection>(path_);
  migrate(*connection);
  connection->setChangeListener([hub = changes_.get()](const std::set<std::string>& tables) { hub->notify(tables); });
  connection_ = std::move(connection);
}

sql::Connection& AppDatabase::connection() {
  if (!connection_) open();
  return *connection_;
}

void AppDatabase::close() { connection_.reset(); }

std::unique_ptr<sql::Connection> AppDatabase::readingConnection() {
  if (path_.empty() || path_ == ":memory:" || path_.starts_with("file:")) return nullptr;
  connection();
  return std::make_unique<sql::Connection>(path_);
}

std::span<const SchemaEntity> AppDatabase::allSchemaEntities() { return entities(); }

std::span<const TableInfo> AppDatabase::allTables() { return tables; }

std::span<const IndexInfo> AppDatabase::allIndexes() { return indexes; }

std::span<const IndexInfo> AppDatabase::allTriggers() { return triggers; }

const TableInfo* AppDatabase::table(std::string_view name) {
  for (const TableInfo& info : tables) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

std::optional<std::string> AppDatabase::stateValue(std::string_view key) {
  auto select = connection().cached("state.value",
                                    [] { return "SELECT \"value\" FROM \"local_state\" WHERE \"key\" = ?1"; });
  select->bind(1, std::string(key));
  if (!select->step()) return std::nullopt;
  return select->text(0);
}

void AppDatabase::setState(std::string_view key, std::string_view value) {
  sql::insert(connection(), LocalStateCompanion{.key = std::string(key), .value = std::string(value)},
              sql::OnConflict::Update);
}

}  // namespace tamvio::data::local
