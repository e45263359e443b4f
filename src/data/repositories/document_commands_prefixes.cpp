// DocumentCommands: number prefixes, first numbers and the bill and payment
// switches of the transaction settings.
#include <algorithm>
#include <stdexcept>

#include "data/local/sql/missing_row.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/settings_commands.h"
#include "domain/billing/transaction_prefixes.h"

namespace tamvio::data::repositories {
namespace {

using domain::billing::PrefixMap;
using domain::billing::TransactionPrefixes;

// The list in TransactionPrefixes decides which kinds may carry a number; a key outside it is
// refused on saving.
bool numberedKind(std::string_view kind) {
  const auto& kinds = TransactionPrefixes::kinds();
  return std::any_of(kinds.begin(), kinds.end(), [&](const auto& k) { return k.kind == kind; });
}

// Receipts keep their number as text in the payments table, while the other kinds go through
// invoice_series. startedKinds needs this split to pick its query.
bool isReceiptKind(std::string_view kind) { return kind == "payment_in" || kind == "payment_out"; }

}  // namespace

// Checks all numbers and prefixes before the one save at the end, so a refused entry leaves the
// settings as they were. A prefix has to be free both within the given map and among the documents
// already stored.
void DocumentCommands::saveTransactionPrefixes(const PrefixMap& prefixes,
                                                const domain::billing::StartNumbers& startNumbers) {
  gate_.require({"settings"});
  for (const auto& [kind, number] : startNumbers) {
    // Accepts 1 to 999999, both ends included.
    if (!numberedKind(kind) || number < 1 || number > 999999) {
      throw std::invalid_argument("Not a starting number for " + kind + ": " + std::to_string(number));
    }
  }
  sql::Connection& connection = gate_.database_.connection();
  for (const auto& [kind, prefix] : prefixes) {
    if (!numberedKind(kind) || !TransactionPrefixes::valid(prefix)) {
      throw std::invalid_argument("Not a prefix for " + kind + ": " + prefix);
    }
    // Compares the prefixes of this same request with each other; the error carries the other kind
    // that holds the prefix.
    if (auto other = TransactionPrefixes::clash(kind, prefix, prefixes)) throw PrefixInUse(std::move(*other));
    // Looks for stored documents of another type under the same series prefix. Documents of the
    // kind itself do not count, so a kind can keep or take back a prefix it has used.
    sql::Statement used(connection,
                        "SELECT DISTINCT i.type FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                        "WHERE s.prefix = ? AND i.type <> ?");
    used.bind(1, TransactionPrefixes::seriesPrefix(kind, prefixes, gate_.seriesCode_)).bind(2, kind);
    if (used.step()) throw PrefixInUse(used.text(0));
  }
  settings_.saveTransactionSettings({.prefixes = prefixes, .startNumbers = startNumbers});
}

// Finds the kinds that already have a document or receipt under their prefix. With a map given, it
// answers for those prefixes before they are saved; without one it uses the saved settings.
std::set<std::string> DocumentCommands::startedKinds(const std::optional<PrefixMap>& given) {
  const PrefixMap prefixes = given ? *given : TransactionPrefixes::parse(gate_.transactionSettings());
  sql::Connection& connection = gate_.database_.connection();
  std::set<std::string> started;
  for (const auto& [kind, builtIn] : TransactionPrefixes::kinds()) {
    const std::string prefix = TransactionPrefixes::seriesPrefix(kind, prefixes, gate_.seriesCode_);
    if (isReceiptKind(kind)) {
      // A plain comparison rather than LIKE: a stored prefix with "%" or "_"
      // must not widen the match.
      sql::Statement receipts(connection,
                              "SELECT 1 FROM payments WHERE direction = ?1 "
                              "AND substr(receipt_number, 1, length(?2)) = ?2 LIMIT 1");
      // The dash closes the prefix: "R1-" does not match "R10-5", which a bare "R1" would.
      receipts.bind(1, std::string(kind == "payment_in" ? "in" : "out")).bind(2, prefix + "-");
      if (receipts.step()) started.emplace(kind);
    } else {
      // Any document in a series with this prefix marks the kind as started, whatever its type or
      // status.
      sql::Statement documents(connection,
                               "SELECT 1 FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                               "WHERE s.prefix = ? LIMIT 1");
      documents.bind(1, prefix);
      if (documents.step()) started.emplace(kind);
    }
  }
  return started;
}

}  // namespace tamvio::data::repositories
