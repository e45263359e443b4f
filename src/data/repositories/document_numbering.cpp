/*
 * Works out the prefix and number of documents and receipts, either from a local series or, when
 * sharedNumbers_ is set, from a number the server hands out. For a document to be stored,
 * askForNumber runs first and its answer goes into numberFor, which returns the series, the number
 * and, for a series not yet known locally, the record that creates it. nextNumber and
 * nextReceiptNumber only forecast what comes next and record nothing. Prefixes are built from the
 * transaction settings, and those of documents and shared receipts also carry the firm's code,
 * which firmCode may make up and store on first use.
 */
#include "data/repositories/document_numbering.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/text.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/money_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {
namespace {

using domain::billing::TransactionPrefixes;

// Plain ASCII ranges, independent of the locale: the bytes of an accented or non-Latin letter are
// neither capital nor digit.
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "-" and one to nine digits, and nothing after them.
std::optional<std::int64_t> dashDigits(std::string_view text) {
  // The cap of ten characters keeps the value at 999999999 or less, so the sum below cannot
  // overflow. "-0042" gives 42.
  if (text.size() < 2 || text.size() > 10 || text.front() != '-') return std::nullopt;
  text.remove_prefix(1);
  if (!std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// The server's answer, or NeedsInternetToNumber for any failure of the request.
template <typename Request>
SharedNumber ask(Request&& request) {
  try {
    return request();
  } catch (const NeedsInternetToNumber&) {
    // Passed on as it is, so whatever the original error carries is kept.
    throw;
  } catch (...) {
    throw NeedsInternetToNumber();
  }
}

core::JsonObject seriesPayload(std::string_view prefix, std::string_view kind, bool shared) {
  core::JsonObject payload = core::JsonObject::object();
  payload["prefix"] = prefix;
  // The type is left out for a sale, so a payload without document_type means a sale series.
  if (domain::documents::findDocumentKind(kind) != domain::documents::DocumentKind::sale) payload["document_type"] = kind;
  if (shared) payload["shared"] = true;
  return payload;
}

// The next number of a series and, for its first document, the series start
// (only when the kind starts at 2 or more).
std::pair<std::int64_t, std::optional<std::int64_t>> nextIn(sql::Connection& connection, std::string_view seriesId,
                                                            std::string_view kind,
                                                            const std::optional<std::string>& settings) {
  // With 41 as the highest number this gives 42 and no start. In an empty series a configured
  // start of 100 gives 100 with the start 100, while a start of 1 gives 1 and no start.
  if (const auto highest = BillingRepositoryReads::highestNumber(connection, seriesId)) return {*highest + 1, {}};
  const std::int64_t start = TransactionPrefixes::startFor(kind, settings);
  return {start, start >= 2 ? std::optional<std::int64_t>(start) : std::nullopt};
}

// The prefix itself, or the prefix, "-" and one or two capitals (a suffix the
// server may add to a shared prefix).
bool sharedSeriesOf(std::string_view seriesPrefix, std::string_view prefix) {
  // For the prefix INV, the series INV, INV-B and INV-AB belong; INVX, INV-7 and INV-ABC do not.
  // Testing only how the text starts would mix in the numbers of unrelated series.
  if (seriesPrefix == prefix) return true;
  if (!seriesPrefix.starts_with(prefix)) return false;
  const std::string_view rest = seriesPrefix.substr(prefix.size());
  return (rest.size() == 2 || rest.size() == 3) && rest.front() == '-' &&
         std::all_of(rest.begin() + 1, rest.end(), isCapital);
}

}  // namespace

// Pads to four digits but never cuts: 7 prints as AB-0007 and 12345 as AB-12345.
std::string DocumentNumbering::printed(std::string_view prefix, std::int64_t number) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(number));
  return std::string(prefix) + "-" + digits;
}

// Splits the upper-cased name at everything but A to Z and 0 to 9. Several pieces give the first
// characters of the first three, so "New Town Stores" becomes NTS and "Rice Mill" RM. A single
// piece gives its first three characters.
std::string DocumentNumbering::firmCode(std::string_view firmName, const std::set<std::string, std::less<>>& taken) {
  const std::string name = core::upperCase(firmName);
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : name) {
    if (isCapital(c) || isDigit(c)) {
      piece += c;
    } else if (!piece.empty()) {
      pieces.push_back(std::move(piece));
      // A string that was moved from has unspecified contents, so it must be emptied before the
      // next piece is collected.
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));

  std::string base;
  if (pieces.size() <= 1) {
    base = pieces.empty() ? "F" : pieces.front();
    // Pads short names with X and then cuts long ones, so the result has exactly three characters:
    // "Al" becomes ALX, "Stores" STO, and a name with no usable character FXX.
    base.resize(std::max<std::size_t>(base.size(), 3), 'X');
    base.resize(3);
  } else {
    for (std::size_t i = 0; i < std::min<std::size_t>(pieces.size(), 3); ++i) base += pieces[i].front();
  }
  if (!taken.contains(base)) return base;
  // When the code is taken, its first two characters get a number counted up from 2: NTS leads to
  // NT2, then NT3. The loop ends because the set of taken codes is finite.
  const std::string stem = base.substr(0, 2);
  for (int n = 2;; ++n) {
    std::string code = stem + std::to_string(n);
    if (!taken.contains(code)) return code;
  }
}

// Reads the number back out of a printed receipt number, or gives nothing when the text has
// another form. With the prefix REC, "REC-0042" gives 42, and "REC-B-0042" gives 42 only when
// shared is set.
std::optional<std::int64_t> DocumentNumbering::receiptNumberIn(std::string_view receiptNumber,
                                                               std::string_view prefix, bool shared) {
  if (!receiptNumber.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = receiptNumber.substr(prefix.size());
  if (const auto number = dashDigits(rest)) return number;
  if (!shared || rest.empty() || rest.front() != '-') return std::nullopt;
  // Tries a suffix of one capital, then of two. For the rest "-AB-0007" the first try sees
  // "B-0007", which has no leading dash; the second sees "-0007" and gives 7.
  for (std::size_t capitals = 1; capitals <= 2 && capitals < rest.size(); ++capitals) {
    if (!isCapital(rest[capitals])) break;
    if (const auto number = dashDigits(rest.substr(1 + capitals))) return number;
  }
  return std::nullopt;
}

// The code NTS and the prefix INV give NTS-INV; without a code the prefix stands alone.
std::string DocumentNumbering::withFirmCode(const std::optional<std::string>& code, std::string_view prefix) {
  return code ? *code + "-" + std::string(prefix) : std::string(prefix);
}

// ---- The numbering members of the gate, and the next numbers the document and money commands show.

std::optional<std::string> RepositoryGate::transactionSettings() {
  const auto business = BillingRepositoryReads::business(database_.connection());
  // Empty both when there is no business row and when the row holds no settings.
  return business ? business->transactionSettings : std::nullopt;
}

// Gives the code that goes in front of the firm's prefixes. A dry run returns the code that would
// be chosen without storing it, so showing a next number changes nothing.
std::optional<std::string> RepositoryGate::firmCode(const std::optional<std::string>& firm, bool dryRun) {
  sql::Connection& connection = database_.connection();
  const auto row = BillingRepositoryReads::firm(connection, firm);
  // The first firm, like a firm that is not found, has no code, so its numbers carry the bare
  // prefix.
  if (!row || row->id == firstFirmId()) return std::nullopt;
  if (row->code && !row->code->empty()) return row->code;
  // The codes already in use are passed in, so two firms with the same initials get different
  // codes.
  std::string code = DocumentNumbering::firmCode(row->name, BillingRepositoryReads::firmCodes(connection));
  if (!dryRun) {
    // Recorded at once and kept even when the document that needed it is
    // then refused: every later number of the firm uses the same code.
    core::JsonObject payload = core::JsonObject::object();
    payload["code"] = code;
    store_.record(op("firm", "update", row->id, std::move(payload)));
  }
  return code;
}

// Finds the local series by its full prefix, or prepares a new one. The record that creates it is
// returned, not stored here, and is empty when the series exists or in a dry run.
RepositoryGate::OwnSeries RepositoryGate::ownSeries(std::string_view kind, const std::optional<std::string>& firm,
                                                          bool dryRun) {
  const auto settings = transactionSettings();
  const std::string prefix = DocumentNumbering::withFirmCode(
      firmCode(firm, dryRun),
      TransactionPrefixes::seriesPrefix(kind, TransactionPrefixes::parse(settings), seriesCode_));
  if (auto existing = BillingRepositoryReads::seriesWithPrefix(database_.connection(), prefix)) {
    return OwnSeries{*existing, std::nullopt};
  }
  // A dry run has no real series, so the id stays empty and only the prefix is of use.
  if (dryRun) return OwnSeries{local::InvoiceSery{.id = "", .prefix = prefix, .ownerDeviceId = ""}, std::nullopt};
  std::string id = newId();
  // The record has to be built before the next line moves the id away.
  local::SyncOp record = op("invoice_series", "create", id, seriesPayload(prefix, kind, false));
  return OwnSeries{local::InvoiceSery{.id = std::move(id), .prefix = prefix, .ownerDeviceId = ""}, std::move(record)};
}

std::optional<SharedNumber> RepositoryGate::askForNumber(std::string_view kind,
                                                            const std::optional<std::string>& firm) {
  // Recorded now, so it is kept even when the document that needed it is refused.
  const std::optional<std::string> code = firmCode(firm, false);
  // An empty answer is the normal case for local numbering and for previews; numberFor does not
  // look at the answer in either.
  if (!sharedNumbers_ || previewing_) return std::nullopt;
  const auto settings = transactionSettings();
  const std::string prefix =
      DocumentNumbering::withFirmCode(code, TransactionPrefixes::sharedPrefix(kind, TransactionPrefixes::parse(settings)));
  const std::int64_t start = TransactionPrefixes::startFor(kind, settings);
  SharedNumber answer = ask([&] { return sharedNumbers_(std::string(kind), prefix, start); });
  // An answer without a series id counts as a failed request, because numberFor could not attach
  // the document to any series.
  if (!answer.seriesId || answer.seriesId->empty()) throw NeedsInternetToNumber();
  return answer;
}

// Takes one of three ways: the local series, a preview on the shared prefix, or the server's
// answer. In each the returned record is set only when the series still has to be created.
TakenNumber RepositoryGate::numberFor(std::string_view kind, const std::optional<std::string>& firm,
                                         const std::optional<SharedNumber>& answer) {
  sql::Connection& connection = database_.connection();
  const auto settings = transactionSettings();
  if (!sharedNumbers_) {
    OwnSeries own = ownSeries(kind, firm, false);
    auto [number, start] = nextIn(connection, own.series.id, kind, settings);
    return TakenNumber{own.series.id, std::move(own.record), number, start};
  }

  if (previewing_) {
    // A preview never asks the server: it numbers from the local series.
    const std::string prefix = DocumentNumbering::withFirmCode(
        firmCode(firm, false), TransactionPrefixes::sharedPrefix(kind, TransactionPrefixes::parse(settings)));
    // Only the exact prefix is looked up here, so a series with a suffix such as INV-B is not used
    // for the preview.
    if (const auto existing = BillingRepositoryReads::seriesWithPrefix(connection, prefix)) {
      return TakenNumber{existing->id, std::nullopt, nextIn(connection, existing->id, kind, settings).first, {}};
    }
    std::string id = newId();
    local::SyncOp record = op("invoice_series", "create", id, seriesPayload(prefix, kind, false));
    return TakenNumber{std::move(id), std::move(record), TransactionPrefixes::startFor(kind, settings), {}};
  }

  // Reaching this is a mistake in the calling code: askForNumber must have run and its answer must
  // be passed in.
  if (!answer || !answer->seriesId) throw std::logic_error("a shared number is taken without the server's answer");
  std::optional<local::SyncOp> record;
  // The first document this database sees in a shared series also creates the series locally,
  // under the id and prefix from the server, which may include a suffix.
  if (!BillingRepositoryReads::seriesWithId(connection, *answer->seriesId)) {
    record = op("invoice_series", "create", *answer->seriesId, seriesPayload(answer->prefix, kind, true));
  }
  // No series start is returned, because askForNumber already sent the start along with the
  // request.
  return TakenNumber{*answer->seriesId, std::move(record), answer->number, {}};
}

// Shows the number a new document would probably get. Without a firm id the gate's own firm is
// used.
std::string DocumentCommands::nextNumber(std::string_view kind, const std::optional<std::string>& firmId) {
  const std::optional<std::string> firm = firmId ? firmId : gate_.firmId_;
  sql::Connection& connection = gate_.database_.connection();
  const auto settings = gate_.transactionSettings();
  if (!gate_.sharedNumbers_) {
    const RepositoryGate::OwnSeries own = gate_.ownSeries(kind, firm, true);
    return DocumentNumbering::printed(own.series.prefix, nextIn(connection, own.series.id, kind, settings).first);
  }

  const std::string prefix = DocumentNumbering::withFirmCode(
      gate_.firmCode(firm, true), TransactionPrefixes::sharedPrefix(kind, TransactionPrefixes::parse(settings)));
  // Beginning with the configured start means the forecast never falls below it.
  std::int64_t number = TransactionPrefixes::startFor(kind, settings);
  sql::Statement select(connection,
                        "SELECT id, prefix FROM invoice_series WHERE prefix = ?1 OR substr(prefix, 1, length(?2)) = ?2");
  // The dash is part of the second value, so INV finds INV-B but not INVX. This still lets INV-7
  // through, which sharedSeriesOf then rejects.
  select.bind(1, prefix).bind(2, prefix + "-");
  std::vector<std::string> seriesIds;
  while (select.step()) {
    if (sharedSeriesOf(select.text(1), prefix)) seriesIds.push_back(select.text(0));
  }
  // The forecast follows the furthest series: with a start of 1 and highest numbers 41 and 57 it
  // is 58. It is printed with the plain prefix even if that series has a suffix, and only the
  // server's answer settles the real number.
  for (const std::string& seriesId : seriesIds) {
    const auto highest = BillingRepositoryReads::highestNumber(connection, seriesId, std::string(kind));
    if (highest && *highest + 1 > number) number = *highest + 1;
  }
  return DocumentNumbering::printed(prefix, number);
}

std::string MoneyCommands::nextReceiptNumber(std::string_view direction) {
  const auto settings = gate_.transactionSettings();
  // Every direction other than "in" is numbered as an outgoing payment.
  const std::string_view kind = direction == "in" ? "payment_in" : "payment_out";
  const bool shared = static_cast<bool>(gate_.sharedNumbers_);
  const auto prefixes = TransactionPrefixes::parse(settings);
  const std::string prefix = shared ? TransactionPrefixes::sharedPrefix(kind, prefixes)
                                    : TransactionPrefixes::seriesPrefix(kind, prefixes, gate_.seriesCode_);

  // A plain comparison rather than LIKE: a prefix with "%" or "_" (or other
  // letter case) must not widen the match.
  sql::Statement select(gate_.database_.connection(),
                        "SELECT receipt_number FROM payments WHERE direction = ?1 AND receipt_number IS NOT NULL "
                        "AND substr(receipt_number, 1, length(?2)) = ?2");
  select.bind(1, std::string(direction)).bind(2, prefix + "-");
  std::optional<std::int64_t> highest;
  // The highest is found by comparing parsed numbers, not text, because as text REC-10000 would
  // sort before REC-9999. Receipts of another form give no number and are passed over.
  while (select.step()) {
    const auto number = DocumentNumbering::receiptNumberIn(select.text(0), prefix, shared);
    if (number && (!highest || *number > *highest)) highest = number;
  }
  // With no receipt of this form yet the kind's start number applies, also
  // when receipts of some other form share the prefix.
  const std::int64_t next = highest ? *highest + 1 : TransactionPrefixes::startFor(kind, settings);
  return DocumentNumbering::printed(prefix, next);
}

// Asks the server for a receipt number. Unlike askForNumber it hands the answer on without
// checking for a series id, and it does not look at previewing_.
SharedNumber RepositoryGate::sharedReceiptNumber(std::string_view kind, const std::optional<std::string>& firm) {
  const auto settings = transactionSettings();
  const std::string prefix = DocumentNumbering::withFirmCode(
      firmCode(firm, false), TransactionPrefixes::sharedPrefix(kind, TransactionPrefixes::parse(settings)));
  // The prefix is built before the try, so an error from reading the settings or the firm keeps
  // its own type and is not reported as a missing connection.
  try {
    return sharedNumbers_(std::string(kind), prefix, TransactionPrefixes::startFor(kind, settings));
  } catch (...) {
    throw NeedsInternetToNumber();  // any failure of the ask, as in numbering
  }
}

}  // namespace tamvio::data::repositories
