// DocumentCommands: new shared numbers for documents the server refused for
// their number.
#include <stdexcept>

#include "core/closed_period.h"
#include "data/local/sql/missing_row.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/invoices_table.h"
#include "data/local/tables/payments_table.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_numbering.h"
#include "data/repositories/document_rules.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "domain/billing/transaction_prefixes.h"

namespace tamvio::data::repositories {
namespace {

using domain::billing::TransactionPrefixes;

constexpr const char* cannotRenumber = "This change cannot take a new number.";

// A missing key, a null and a value that is not text all give the fallback, so an odd payload does
// not throw here.
std::string textOr(const core::JsonObject& payload, const char* key, std::string fallback) {
  const auto found = payload.find(key);
  return found != payload.end() && found->is_string() ? found->get<std::string>() : std::move(fallback);
}

// Keeps "not given" apart from an empty text, which is returned as it is.
std::optional<std::string> optionalText(const core::JsonObject& payload, const char* key) {
  const auto found = payload.find(key);
  if (found == payload.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// keepRenumbered writes under this key and renumberedFrom reads it, so both have to build it here.
std::string stateKey(const std::string& documentId) { return "renumbered:" + documentId; }

}  // namespace

// Holds for a finalized bill or a created payment that was refused for its number while shared
// numbers are in use. The payload must be there too, since renumberRefused edits it and stores it
// again.
bool DocumentCommands::canRenumber(const local::SyncRejection& rejection) const {
  if (!gate_.sharedNumbers_) return false;
  if (rejection.reason != "number_out_of_sequence" && rejection.reason != "number_not_given") return false;
  if (!rejection.payload) return false;
  return (rejection.entity == "invoice" && rejection.opType == "finalize") ||
         (rejection.entity == "payment" && rejection.opType == "create");
}

std::optional<std::string> DocumentCommands::renumberedFrom(const std::string& documentId) {
  return gate_.database_.stateValue(stateKey(documentId));
}

// Puts the corrected payload into the rejection, whose row stays, and remembers the number the
// document had. Callers run it in the transaction that changes the document's own row, so the two
// cannot disagree. A second renumbering replaces the remembered number with the one just refused.
void DocumentCommands::keepRenumbered(const local::SyncRejection& rejection, const core::JsonObject& payload,
                                       const std::string& oldNumber) {
  local::SyncRejectionsCompanion change;
  change.payload = std::optional<std::string>(payload.dump());
  sql::update(gate_.database_.connection(), change, "\"op_id\" = ?1", {rejection.opId});
  gate_.database_.setState(stateKey(rejection.entityId), oldNumber);
}

// Gives a refused bill or payment a new shared number, on its own row and in the payload to be
// sent again. It answers the old and new printed numbers and the ids of the refused changes to
// resend. Bills take their number through a series; payments carry theirs as printed text.
Renumbered DocumentCommands::renumberRefused(const std::string& opId) {
  sql::Connection& connection = gate_.database_.connection();
  const local::SyncRejection rejection = sql::requireById<local::SyncRejection>(connection, opId);
  if (!canRenumber(rejection)) throw std::invalid_argument(cannotRenumber);
  core::JsonObject payload = core::jsonObjectText(*rejection.payload);
  const bool bill = rejection.entity == "invoice";
  // A payload without a type counts as a sale, and a payment without the direction "out" as money
  // received. The kind then decides the rights and which numbering is asked.
  const std::string kind = bill ? textOr(payload, "type", "sale")
                                : (textOr(payload, "direction", "") == "out" ? "payment_out" : "payment_in");
  const std::optional<std::string> firm = optionalText(payload, "firm_id");
  // The gates of any change: a writing device, the rights of the document
  // and its firm, the closed books for its date.
  const std::vector<std::string> rights =
      bill ? rightsFor(kind)
           : (kind == "payment_out" ? std::vector<std::string>{"purchases"}
                                    : std::vector<std::string>{"billing", "collection"});
  gate_.require(rights);
  gate_.requireFirm(firm, rights);
  // The date tested is the one in the refused payload, not today. This comes before a number is
  // asked for, so a closed period does not use one up.
  if (core::ClosedPeriod::refuses(rejection.entity, rejection.opType, payload, gate_.booksClosedUntil_)) {
    throw PeriodClosed(*gate_.booksClosedUntil_);
  }

  std::string from;
  std::string to;
  if (bill) {
    // The old number is needed just for showing. If its series or number cannot be read, an empty
    // prefix or 0 stands in and the renumbering goes on.
    const auto oldSeries = BillingRepositoryReads::seriesWithId(connection, textOr(payload, "series_id", ""));
    const auto number = payload.find("number");
    from = DocumentNumbering::printed(
        oldSeries ? oldSeries->prefix : "",
        number != payload.end() && number->is_number_integer() ? number->get<std::int64_t>() : 0);
    // Asked for before the transaction opens, so the write lock is not held during the request.
    const std::optional<SharedNumber> answer = gate_.askForNumber(kind, firm);
    // The number is read and the bill moved to it under one write lock.
    sql::inTransaction(connection, [&] {
      TakenNumber taken = gate_.numberFor(kind, firm, answer);
      // A series that is new to this device has to be recorded before it is looked up on the next
      // line.
      if (taken.seriesRecord) gate_.store_.record(*taken.seriesRecord);
      const auto newSeries = BillingRepositoryReads::seriesWithId(connection, taken.seriesId);
      // Thrown before the bill, its payload or the remembered number is changed.
      if (!newSeries) throw sql::MissingRow("no row " + taken.seriesId + " in invoice_series");
      to = DocumentNumbering::printed(newSeries->prefix, taken.number);
      payload["series_id"] = taken.seriesId;
      payload["number"] = taken.number;
      // This field went with the refused series and number; left in, it would be sent along with
      // the new series id.
      payload.erase("series_start");
      // The stored bill and the payload get the same series and number, so the device shows what
      // it sends.
      sql::update(connection, local::InvoicesCompanion{.seriesId = taken.seriesId, .number = taken.number},
                  "\"id\" = ?1", {rejection.entityId});
      keepRenumbered(rejection, payload, from);
    });
  } else {
    from = textOr(payload, "receipt_number", "");
    // A receipt has no series row to look up: the answer brings its own prefix, and the printed
    // text is the number that is stored.
    const SharedNumber answer = gate_.sharedReceiptNumber(kind, firm);
    to = DocumentNumbering::printed(answer.prefix, answer.number);
    payload["receipt_number"] = to;
    // The receipt's row and its rejection change together or the resend would carry a number the
    // payment does not show.
    sql::inTransaction(connection, [&] {
      local::PaymentsCompanion change;
      change.receiptNumber = std::optional<std::string>(to);
      sql::update(connection, change, "\"id\" = ?1", {rejection.entityId});
      keepRenumbered(rejection, payload, from);
    });
  }

  // Later refusals of the same document, and of records that name it (a
  // payment set against the renumbered bill), go again with it. instr keeps
  // the id from acting as a LIKE pattern.
  Renumbered result{.from = from, .resend = {opId}, .to = to};
  // The first test finds other changes of the document itself, the second those that mention its
  // id anywhere in the payload. coalesce lets a rejection without a payload fail the test cleanly
  // instead of giving null.
  sql::Statement others(connection,
                        "SELECT op_id FROM sync_rejections WHERE op_id <> ?1 AND (entity_id = ?2 OR "
                        "instr(coalesce(payload, ''), ?2) > 0) ORDER BY at");
  others.bind(1, opId).bind(2, rejection.entityId);
  while (others.step()) result.resend.push_back(others.text(0));
  return result;
}

}  // namespace tamvio::data::repositories
