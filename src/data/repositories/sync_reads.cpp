// Refused operations, changes waiting to be sent, and services falling due.
#include "data/local/tables/all_tables.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/sync_reads.h"
#include "data/repositories/query_support.h"

namespace tamvio::data::repositories {

LiveQuery<std::vector<local::SyncRejection>> SyncReads::rejections() const {
  return liveView(*database_, tablesOf<local::SyncRejection>(),
                  [](sql::Connection& connection) { return sql::selectRows<local::SyncRejection>(connection); });
}

// A single read at the time of the call, not a live view. An id that was never queued gives false
// just as an accepted one does, since only the row's presence is tested.
bool SyncReads::waitingToSend(std::string_view opId) const {
  bool waiting = false;
  eachRow(database_->connection(), "SELECT 1 FROM outbox WHERE op_id = ?", {std::string(opId)},
          [&](const sql::Statement&) { waiting = true; });
  return waiting;
}

LiveQuery<std::int64_t> SyncReads::pendingChanges() const {
  return liveView(*database_, tablesOf<local::OutboxData>(), [](sql::Connection& connection) {
    // An empty outbox still yields one row, holding 0.
    std::int64_t count = 0;
    eachRow(connection, "SELECT count(*) AS n FROM outbox", {},
            [&](const sql::Statement& row) { count = row.integer(0); });
    return count;
  });
}

// Both dates are bound once, so a view kept past midnight goes on using the old `today`; a new day
// needs a new call.
LiveQuery<std::vector<ServiceDue>> MoneyReads::serviceDue(std::string today, std::string lastDueDate) const {
  // The inner select names `due` so that the outer one can filter and sort by it. A bill of
  // 2024-01-10 with service_days 30 falls due on 2024-02-09. There is no lower bound, so overdue
  // services stay listed until done. A line without a reminder row passes both reminder tests, and
  // one snoozed until `today` shows again that day. Being static, the text outlives this call for
  // the view's later runs.
  static const std::string sql =
      "SELECT * FROM (SELECT l.id AS line_id, i.id AS bill_id, " TAMVIO_BILL_NUMBER_SQL " AS number, "
      "i.invoice_date AS bill_date, l.name AS item_name, coalesce(p.name, i.cash_customer_name) AS who, "
      "coalesce(p.phone, i.cash_customer_phone) AS phone, "
      "date(i.invoice_date, '+' || json_extract(l.details, '$.service_days') || ' days') AS due "
      "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id JOIN invoice_series s ON s.id = i.series_id "
      "LEFT JOIN parties p ON p.id = i.party_id LEFT JOIN service_reminders r ON r.invoice_line_id = l.id "
      "WHERE i.type = 'sale' AND i.status = 'final' AND json_extract(l.details, '$.service_days') IS NOT NULL "
      "AND r.done_on IS NULL AND (r.snoozed_until IS NULL OR r.snoozed_until <= ?1)) "
      "WHERE due <= ?2 ORDER BY due, number";
  return liveView(*database_, tablesOf<local::InvoiceLine, local::Invoice, local::Party, local::ServiceReminder>(),
                  [arguments = std::vector<sql::SqlValue>{std::move(today), std::move(lastDueDate)}](
                      sql::Connection& connection) {
                    return mapRows(connection, sql, arguments, [](const sql::Statement& row) {
                      // With neither a party nor a cash customer's name, `who` becomes empty text,
                      // while a missing phone stays absent.
                      return ServiceDue{textOf(row, "line_id"),   textOf(row, "bill_id"),
                                        textOf(row, "number"),    textOf(row, "bill_date"),
                                        textOf(row, "item_name"), optionalText(row, "who").value_or(std::string()),
                                        optionalText(row, "phone"), textOf(row, "due")};
                    });
                  });
}

}  // namespace tamvio::data::repositories
