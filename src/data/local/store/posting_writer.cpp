/*
 * Turns a computed posting into ledger, stock and serial rows, and copies rows already stored
 * under new ids, either as they are or turned round. New postings enter through post; reverse is
 * copyRows with mirroring on and ids built from the version. Both ways end in writeSerialEntries,
 * which breaks a movement's serial list into rows of its own. Nothing here opens a transaction, so
 * the rows of one call stand or fall together only through the caller's.
 */
#include "data/local/store/posting_writer.h"

#include "core/deterministic_id.h"
#include "data/local/store/payload_reader.h"
#include "data/local/tables/invoices_table.h"
#include "data/local/tables/ledger_entries_table.h"
#include "data/local/tables/serial_entries_table.h"
#include "data/local/tables/stock_movements_table.h"
#include "domain/posting/stored_codes.h"

namespace tamvio::data::local {

namespace {

using domain::posting::code;

// None both when the invoice has no row and when its firm_id is NULL; post then writes the ledger
// rows without a firm.
std::optional<std::string> invoiceFirm(StoreContext& context, const std::string& invoiceId) {
  auto statement =
      context.connection.cached("posting.invoiceFirm", [] { return "SELECT firm_id FROM invoices WHERE id = ?1"; });
  statement->bind(1, invoiceId);
  if (!statement->step() || statement->isNull(0)) return std::nullopt;
  return statement->text(0);
}

std::int64_t signOf(std::int64_t value) { return (value > 0) - (value < 0); }

std::optional<std::string> columnText(const sql::Statement& statement, int column) {
  if (statement.isNull(column)) return std::nullopt;
  return statement.text(column);
}

}  // namespace

void post(StoreContext& context, const domain::posting::Posting& posting, const PostingTarget& target) {
  if (posting.journal) {
    const auto& journal = *posting.journal;
    std::optional<std::string> firmId = target.firmId;
    // A firm given by the caller wins. With firmFixed set, an empty firmId is kept as it is and
    // the invoices table is not asked; otherwise the firm is looked up once for the whole journal.
    if (!firmId && !target.firmFixed && target.invoiceId) firmId = invoiceFirm(context, *target.invoiceId);
    for (const auto& entry : journal.entries()) {
      LedgerEntriesCompanion row{
          .firmId = firmId,
          .id = entry.id,
          .journalId = journal.id(),
          .sourceType = std::string(code(journal.sourceType())),
          .sourceId = journal.sourceId(),
          .account = std::string(code(entry.account)),
          .partyId = entry.partyId,
          .moneyAccountId = entry.moneyAccountId,
          .entryDate = journal.date(),
          .debitPaise = entry.debitPaise,
          .creditPaise = entry.creditPaise,
      };
      // An entry whose id is already stored keeps its first amounts, date and firm, even if this
      // posting differs.
      sql::insert(context.connection, row, sql::OnConflict::Ignore);
    }
  }
  // A movement brings its own firm, so the firm worked out for the ledger above does not reach the
  // stock rows.
  for (const auto& movement : posting.stockMovements) {
    const std::string kind(code(movement.kind));
    StockMovementsCompanion row{
        .id = movement.id,
        .itemId = movement.itemId,
        .qtyDeltaMilli = movement.qtyDeltaMilli,
        .kind = kind,
        .sourceId = std::optional<std::string>(movement.sourceId),
        .batchId = movement.batchId,
        .serials = movement.serialNumbers ? std::optional<std::string>(serialListText(*movement.serialNumbers))
                                          : std::optional<std::string>(),
        .occurredOn = movement.date,
        .godownId = movement.godownId,
        .firmId = movement.firmId,
    };
    sql::insert(context.connection, row, sql::OnConflict::Ignore);
    // Only the sign of the quantity goes on: a movement of -3000 records each of its serials with
    // direction -1. This runs even when the movement row was already there, as the serial rows are
    // guarded by ids of their own.
    writeSerialEntries(context, movement.id, movement.itemId, movement.serialNumbers, signOf(movement.qtyDeltaMilli),
                       movement.date, kind, target.invoiceId);
  }
}

void writeSerialEntries(StoreContext& context, const std::string& sourceId, const std::string& itemId,
                        const std::optional<std::vector<std::string>>& serials, std::int64_t direction,
                        const std::string& date, std::string_view kind, const std::optional<std::string>& invoiceId) {
  if (!serials || direction == 0) return;
  for (const std::string& serial : *serials) {
    // With source m1, serial A7 gets the id m1:A7, so a serial listed twice in one movement leaves
    // one row.
    SerialEntriesCompanion row{
        .id = sourceId + ":" + serial,
        .itemId = itemId,
        .serial = serial,
        .direction = direction,
        .occurredOn = date,
        .invoiceId = invoiceId,
        .kind = std::string(kind),
    };
    sql::insert(context.connection, row, sql::OnConflict::Ignore);
  }
}

// The version is the one that follows the old rows, not the one being undone: binPayment deletes
// version 1 by passing 2 here.
void reverse(StoreContext& context, const std::vector<std::string>& journalIds,
             const std::vector<std::string>& movementIds, std::int64_t version, const std::string& documentId) {
  copyRows(context, journalIds, movementIds,
           [version](const std::string& id) { return core::DeterministicId::editReversal(version, id); }, true,
           documentId);
}

void copyRows(StoreContext& context, const std::vector<std::string>& journalIds,
              const std::vector<std::string>& movementIds, const RowIdMap& newId, bool mirrored,
              const std::string& documentId) {
  if (!journalIds.empty()) {
    // Copies are gathered first and inserted after the select is done, so the table is not written
    // while it is being read.
    std::vector<LedgerEntriesCompanion> mirrors;
    {
      auto statement = context.connection.cached("posting.reverseLedger", [] {
        return "SELECT e.firm_id, e.id, e.journal_id, e.source_type, e.source_id, e.account, e.party_id, "
               "e.money_account_id, e.entry_date, e.debit_paise, e.credit_paise "
               "FROM ledger_entries AS e WHERE e.journal_id = ?1";
      });
      forEachId(*statement, journalIds, [&](const sql::Statement& row) {
        // Row id and journal id go through the same map, so the copies form a journal of their
        // own. The firm comes from the old row rather than a new lookup, which keeps a mirror in
        // the books it cancels. Mirrored, a row with debit 50000 and credit 0 is read crosswise
        // and becomes debit 0 and credit 50000.
        mirrors.push_back(LedgerEntriesCompanion{
            .firmId = columnText(row, 0),
            .id = newId(row.text(1)),
            .journalId = newId(row.text(2)),
            .sourceType = row.text(3),
            .sourceId = row.text(4),
            .account = row.text(5),
            .partyId = columnText(row, 6),
            .moneyAccountId = columnText(row, 7),
            .entryDate = row.text(8),
            .debitPaise = row.integer(mirrored ? 10 : 9),
            .creditPaise = row.integer(mirrored ? 9 : 10),
        });
      });
    }
    for (const auto& mirror : mirrors) sql::insert(context.connection, mirror, sql::OnConflict::Ignore);
  }
  if (!movementIds.empty()) {
    std::vector<StockMovementsCompanion> mirrors;
    {
      auto statement = context.connection.cached("posting.reverseStock", [] {
        return "SELECT m.id, m.item_id, m.qty_delta_milli, m.kind, m.source_id, m.batch_id, m.serials, "
               "m.occurred_on, m.godown_id, m.firm_id "
               "FROM stock_movements AS m WHERE m.id = ?1";
      });
      forEachId(*statement, movementIds, [&](const sql::Statement& row) {
        // Mirrored, a quantity of -3000 becomes 3000. The serial text is copied unread, so the
        // movement keeps it even if it cannot be parsed below.
        mirrors.push_back(StockMovementsCompanion{
            .id = newId(row.text(0)),
            .itemId = row.text(1),
            .qtyDeltaMilli = mirrored ? -row.integer(2) : row.integer(2),
            .kind = row.text(3),
            .sourceId = columnText(row, 4),
            .batchId = columnText(row, 5),
            .serials = columnText(row, 6),
            .occurredOn = row.text(7),
            .godownId = columnText(row, 8),
            .firmId = columnText(row, 9),
        });
      });
    }
    for (const auto& mirror : mirrors) {
      sql::insert(context.connection, mirror, sql::OnConflict::Ignore);
      std::optional<std::vector<std::string>> serials;
      const auto& text = mirror.serials.value();
      if (text) {
        Json stored;
        try {
          stored = Json::parse(*text);
        } catch (const Json::exception&) {
          stored = nullptr;  // a damaged list moved no serials we could name
        }
        serials = serialList(&stored);
      }
      // a mirror moves each serial the other way: minus the old sign
      writeSerialEntries(context, mirror.id.value(), mirror.itemId.value(), serials,
                         signOf(mirror.qtyDeltaMilli.value()), mirror.occurredOn.value(),
                         mirror.kind.value(), documentId);
    }
  }
}

}  // namespace tamvio::data::local
