/*
 * Describes five stock tables as data and hands each description to one shared check, together
 * with the row type and the insert type it belongs to. A description has three parts: the SQL
 * table name, its columns, and the SQL names of the columns an insert must supply. There is no
 * fixture here; the descriptions are constants, so the tests share them without affecting one
 * another. A change to a table declaration has to be matched in its description, including the
 * third part when a column gains or loses NOT NULL or a default.
 */
#include <gtest/gtest.h>

#include "data/local/tables/stock_movements_table.h"
#include "data/local/tables/serial_entries_table.h"
#include "data/local/tables/stock_transfers_table.h"
#include "data/local/tables/stock_transfer_lines_table.h"
#include "data/local/tables/container_returns_table.h"
#include "column_expectations.h"

namespace tamvio::data::local {
namespace {

using documented::TableShape;

// Columns as documented: {sql name, field, type, not null, default as SQLite shows it}.
const TableShape stockMovements{"stock_movements",
    {{"id", "id", "TEXT", true, nullptr},
     {"item_id", "itemId", "TEXT", true, nullptr},
     {"qty_delta_milli", "qtyDeltaMilli", "INTEGER", true, nullptr},
     {"kind", "kind", "TEXT", true, nullptr},
     {"source_id", "sourceId", "TEXT", false, nullptr},
     {"batch_id", "batchId", "TEXT", false, nullptr},
     {"serials", "serials", "TEXT", false, nullptr},
     {"occurred_on", "occurredOn", "TEXT", true, nullptr},
     {"note", "note", "TEXT", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr},
     {"godown_id", "godownId", "TEXT", false, nullptr},
     {"firm_id", "firmId", "TEXT", false, nullptr}},
    {"id", "item_id", "qty_delta_milli", "kind", "occurred_on"}};

// The closing list follows from the columns above it: those that are NOT NULL and have no default.
// Here invoice_id is the one nullable column, so 6 of the 7 are required.
const TableShape serialEntries{"serial_entries",
    {{"id", "id", "TEXT", true, nullptr},
     {"item_id", "itemId", "TEXT", true, nullptr},
     {"serial", "serial", "TEXT", true, nullptr},
     {"direction", "direction", "INTEGER", true, nullptr},
     {"occurred_on", "occurredOn", "TEXT", true, nullptr},
     {"invoice_id", "invoiceId", "TEXT", false, nullptr},
     {"kind", "kind", "TEXT", true, nullptr}},
    {"id", "item_id", "serial", "direction", "occurred_on", "kind"}};

// status is NOT NULL but defaults to 'final', so it is absent from the required list. The inner
// quotes belong to the SQL literal; nullptr means no default at all, which differs from a default
// of an empty text. Both godown columns may be NULL, so a transfer can be stored with either end
// unset.
const TableShape stockTransfers{"stock_transfers",
    {{"firm_id", "firmId", "TEXT", false, nullptr},
     {"id", "id", "TEXT", true, nullptr},
     {"number", "number", "TEXT", true, nullptr},
     {"transfer_date", "transferDate", "TEXT", true, nullptr},
     {"from_godown_id", "fromGodownId", "TEXT", false, nullptr},
     {"to_godown_id", "toGodownId", "TEXT", false, nullptr},
     {"note", "note", "TEXT", false, nullptr},
     {"status", "status", "TEXT", true, "'final'"},
     {"cancelled_at", "cancelledAt", "DATETIME", false, nullptr},
     {"created_by", "createdBy", "TEXT", false, nullptr}},
    {"id", "number", "transfer_date"}};

// position is required and has no default, so whoever inserts a line must number it. batch_id and
// serials are optional, as they are in stock_movements.
const TableShape stockTransferLines{"stock_transfer_lines",
    {{"id", "id", "TEXT", true, nullptr},
     {"transfer_id", "transferId", "TEXT", true, nullptr},
     {"item_id", "itemId", "TEXT", true, nullptr},
     {"position", "position", "INTEGER", true, nullptr},
     {"qty_milli", "qtyMilli", "INTEGER", true, nullptr},
     {"batch_id", "batchId", "TEXT", false, nullptr},
     {"serials", "serials", "TEXT", false, nullptr}},
    {"id", "transfer_id", "item_id", "position", "qty_milli"}};

const TableShape containerReturns{"container_returns",
    {{"id", "id", "TEXT", true, nullptr},
     {"party_id", "partyId", "TEXT", true, nullptr},
     {"item_id", "itemId", "TEXT", true, nullptr},
     {"qty_milli", "qtyMilli", "INTEGER", true, nullptr},
     {"returned_on", "returnedOn", "TEXT", true, nullptr},
     {"note", "note", "TEXT", false, nullptr}},
    {"id", "party_id", "item_id", "qty_milli", "returned_on"}};

// The compiler cannot tell one description from another, since all share the type TableShape. Keep
// the row type, the insert type and the description of the same table together when adding or
// copying a test.
TEST(StockTables, StockMovementsAsDocumented) {
  documented::expectTableAsDocumented<StockMovement, StockMovementsCompanion>(stockMovements);
}
TEST(StockTables, SerialEntriesAsDocumented) {
  documented::expectTableAsDocumented<SerialEntry, SerialEntriesCompanion>(serialEntries);
}
TEST(StockTables, StockTransfersAsDocumented) {
  documented::expectTableAsDocumented<StockTransfer, StockTransfersCompanion>(stockTransfers);
}
TEST(StockTables, StockTransferLinesAsDocumented) {
  documented::expectTableAsDocumented<StockTransferLine, StockTransferLinesCompanion>(stockTransferLines);
}
TEST(StockTables, ContainerReturnsAsDocumented) {
  documented::expectTableAsDocumented<ContainerReturn, ContainerReturnsCompanion>(containerReturns);
}

}  // namespace
}  // namespace tamvio::data::local
