// PlaceCommands: firms and godowns, the two business switches for
// multiple firms and multiple godowns, the business's first firm, and stock
// transfers between places.
#include <stdexcept>

#include "core/text.h"
#include "data/local/records/money_records.h"
#include "data/local/records/transfer_record.h"
#include "data/local/tables/godowns_table.h"
#include "data/local/tables/stock_transfers_table.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/document_numbering.h"
#include "data/repositories/place_commands.h"
#include "data/repositories/repository_errors.h"
#include "data/repositories/repository_gate.h"
#include "data/repositories/value_checks.h"

namespace tamvio::data::repositories {
namespace {

using local::records::TransferLineRecord;
using local::records::TransferRecord;

constexpr const char* samePlace = "Goods move from one place to another.";
constexpr const char* noTransferLines = "Nothing to move.";

// Set once the godowns of this business were handed to its first firm (or
// found already under multiple godowns): from then on switching multiple
// godowns off is the user's choice, not something to undo at start-up.
constexpr std::string_view godownsMovedKey = "godowns_moved_to_firms";

// Balances are summed per item and godown, so movements that cancel out count as empty: +5000 and
// -5000 of one item in one godown give no row, while the same pair split over two godowns gives
// two. Movements of the main place, which have no godown, are left out.
bool godownsHoldStock(sql::Connection& connection) {
  auto select = connection.cached("masters.godownsHoldStock", [] {
    return "SELECT 1 FROM stock_movements WHERE godown_id IS NOT NULL "
           "GROUP BY item_id, godown_id HAVING sum(qty_delta_milli) <> 0 LIMIT 1";
  });
  return select->step();
}

std::int64_t count(sql::Connection& connection, const std::string& key, const char* sql) {
  auto select = connection.cached(key, [sql] { return sql; });
  return select->step() ? select->integer(0) : 0;
}

// The highest sequence number among the transfers numbered with the prefix,
// cancelled ones included. A plain comparison of the start rather than LIKE:
// a series code holding "%" or "_" must not widen the match.
std::int64_t highestTransferNumber(sql::Connection& connection, const std::string& prefix) {
  auto select = connection.cached("masters.highestTransfer", [] {
    return "SELECT max(CAST(substr(number, ?1) AS INTEGER)) AS n FROM stock_transfers "
           "WHERE substr(number, 1, ?2) = ?3";
  });
  // SQLite's substr counts characters from 1, so the length is taken in characters and not in
  // bytes. The prefix "TRF-A-" has length 6, the number is read from character 7 on, and
  // "TRF-A-12" yields 12.
  const auto length = static_cast<std::int64_t>(core::characterCount(prefix));
  select->bind(1, length + 1).bind(2, length).bind(3, prefix);
  // max over no matching rows still returns one row, holding NULL. It becomes 0 here, so the first
  // transfer of a series gets number 1.
  return select->step() && !select->isNull(0) ? select->integer(0) : 0;
}

}  // namespace

PlaceCommands::PlaceCommands(RepositoryGate& gate) : gate_(gate) {}

std::string PlaceCommands::saveFirm(const core::JsonObject& values, const std::optional<std::string>& firmId) {
  gate_.require({"settings"});
  std::string id = firmId ? *firmId : gate_.newId();
  gate_.store_.record(gate_.op("firm", firmId ? "update" : "create", id, values));
  return id;
}

std::string PlaceCommands::saveGodown(const core::JsonObject& values, const std::optional<std::string>& godownId) {
  gate_.require({"stock"});
  std::string id = godownId ? *godownId : gate_.newId();
  gate_.store_.record(gate_.op("godown", godownId ? "update" : "create", id, values));
  return id;
}

void PlaceCommands::setMultiGodown(bool on) {
  gate_.require({"settings"});
  sql::Connection& connection = gate_.database_.connection();
  const auto business = BillingRepositoryReads::business(connection);
  if (!business) throw std::runtime_error("the business row is missing");
  // The counterpart of the check in setMultiFirm, which refuses to switch firms off while multiple
  // godowns are on.
  if (on && !business->multiFirm) throw GodownsNeedFirms();
  if (!on && godownsHoldStock(connection)) throw GodownsHoldStock();
  recordBusinessFlag("multi_godown", on);
}

void PlaceCommands::setMultiFirm(bool on) {
  gate_.require({"settings"});
  if (on) {
    // Comes before the flag is recorded, so if the first firm cannot be made the exception leaves
    // multi_firm as it was.
    ensureFirstFirm();
  } else {
    sql::Connection& connection = gate_.database_.connection();
    const auto business = BillingRepositoryReads::business(connection);
    if (!business) throw std::runtime_error("the business row is missing");
    // A single active firm does not stand in the way, as switching on makes one itself; inactive
    // firms are not counted.
    const std::int64_t active = count(connection, "masters.activeFirms", "SELECT count(*) FROM firms WHERE is_active");
    if (business->multiGodown || active > 1) throw FirmsInUse();
  }
  recordBusinessFlag("multi_firm", on);
}

// Makes a firm out of the business's own details when there is none; an inactive firm counts as
// one too. Both callers, setMultiFirm and moveGodownShopToFirms, have checked the "settings" right
// beforehand.
void PlaceCommands::ensureFirstFirm() {
  sql::Connection& connection = gate_.database_.connection();
  if (count(connection, "masters.anyFirm", "SELECT count(*) FROM (SELECT 1 FROM firms LIMIT 1)") > 0) return;
  const auto business = BillingRepositoryReads::business(connection);
  if (!business) throw std::runtime_error("the business row is missing");
  const auto textOrNull = [](const std::optional<std::string>& text) {
    return text ? core::JsonObject(*text) : core::JsonObject(nullptr);
  };
  core::JsonObject payload = core::JsonObject::object();
  payload["name"] = business->name;
  payload["gstin"] = textOrNull(business->gstin);
  payload["state_code"] = textOrNull(business->stateCode);
  payload["address"] = textOrNull(business->address);
  payload["pincode"] = textOrNull(business->pincode);
  payload["phone"] = textOrNull(business->phone);
  payload["email"] = textOrNull(business->email);
  gate_.store_.record(gate_.op("firm", "create", gate_.firstFirmId(), std::move(payload)));
}

void PlaceCommands::moveGodownShopToFirms() {
  // A refusal is a plain return here, not an exception. The marker stays unset, so a user with the
  // right can still bring about the move at a later start.
  if (!gate_.canWrite_ || !gate_.can("settings")) return;
  if (gate_.database_.stateValue(godownsMovedKey)) return;
  sql::Connection& connection = gate_.database_.connection();
  const auto business = BillingRepositoryReads::business(connection);
  if (!business) return;
  if (business->multiGodown) {
    gate_.database_.setState(godownsMovedKey, "1");
    return;
  }
  // Only godowns that no firm owns yet are handed over: once every godown has
  // a firm (here or on another device) there is nothing left to move.
  const auto unowned = sql::selectRows<local::Godown>(connection, "WHERE firm_id IS NULL ORDER BY rowid");
  // The marker is left unset, so a later start looks again.
  if (unowned.empty()) return;
  ensureFirstFirm();
  // Read after ensureFirstFirm so that a firm it has just recorded can be found; the lowest rowid
  // decides when there are several.
  const auto firms = sql::selectRows<local::Firm>(connection, "ORDER BY rowid LIMIT 1");
  if (firms.empty()) return;
  for (const local::Godown& godown : unowned) {
    core::JsonObject payload = core::JsonObject::object();
    payload["firm_id"] = firms.front().id;
    gate_.store_.record(gate_.op("godown", "update", godown.id, std::move(payload)));
  }
  // Both flags go into one operation rather than through recordBusinessFlag twice, so multi_godown
  // is not recorded apart from multi_firm, which it depends on.
  core::JsonObject flags = core::JsonObject::object();
  flags["multi_firm"] = true;
  flags["multi_godown"] = true;
  gate_.store_.record(gate_.op("business", "update", gate_.businessId_, std::move(flags)));
  gate_.database_.setState(godownsMovedKey, "1");
}

// The rights, the arguments and the firms of both places are checked before anything is recorded,
// so a refused transfer takes no number. The transfer and its lines are then recorded as one
// operation.
std::string PlaceCommands::createTransfer(const std::string& date, const std::optional<std::string>& fromGodownId,
                                              const std::vector<TransferLineInput>& lines,
                                              const std::optional<std::string>& note,
                                              const std::optional<std::string>& toGodownId) {
  if (!gate_.can("stock")) throw NotAllowed({"stock"});
  if (!gate_.canWrite_) throw ReadOnlyDevice();
  // Two empty optionals compare equal, so a move from the main place to itself is refused as well.
  if (fromGodownId == toGodownId) throw std::invalid_argument(samePlace);
  if (lines.empty()) throw std::invalid_argument(noTransferLines);
  for (const TransferLineInput& line : lines) checks::positive(line.qtyMilli, "qty_milli");
  // Both places count: moving stock out of, or into, a firm the user may not
  // work in is refused.
  const std::optional<std::string> fromFirm = gate_.godownFirm(fromGodownId);
  const std::optional<std::string> toFirm = gate_.godownFirm(toGodownId);
  gate_.requireFirm(fromFirm);
  gate_.requireFirm(toFirm);

  // The closing dash keeps series apart: "TRF-A-" does not match "TRF-AB-3", whereas "TRF-A"
  // would.
  const std::string prefix = "TRF-" + gate_.seriesCode_ + "-";
  // If the highest number so far is 12, this transfer gets 13. The firm is that of the source
  // godown, or of the destination when goods leave the main place. At least one of the two is a
  // godown, as equal places were refused above.
  TransferRecord record{
      .number = DocumentNumbering::printed("TRF-" + gate_.seriesCode_,
                                           highestTransferNumber(gate_.database_.connection(), prefix) + 1),
      .transferDate = date,
      .fromGodownId = fromGodownId,
      .toGodownId = toGodownId,
      .firmId = fromGodownId ? fromFirm : toFirm,
      .note = std::nullopt,
      .lines = {},
  };
  if (note) {
    std::string trimmed = core::trim(*note);
    // A note of nothing but blanks is stored as no note.
    if (!trimmed.empty()) record.note = std::move(trimmed);
  }
  record.lines.reserve(lines.size());
  for (const TransferLineInput& line : lines) {
    record.lines.push_back(TransferLineRecord{
        .id = gate_.newId(),
        .itemId = line.itemId,
        .qtyMilli = line.qtyMilli,
        .batchId = line.batchId,
        .serials = line.serials,
    });
  }
  std::string id = gate_.newId();
  gate_.store_.record(gate_.op("stock_transfer", "create", id, record.toJson()));
  return id;
}

void PlaceCommands::cancelTransfer(const std::string& transferId) {
  gate_.require({"stock"});
  // The stored row is read first because the firm to check is the one written into the transfer
  // when it was created, not the present firm of its godowns.
  const auto transfer = sql::requireById<local::StockTransfer>(gate_.database_.connection(), transferId);
  gate_.requireFirm(transfer.firmId);
  gate_.recordCancel("stock_transfer", transferId);
}

// The update carries just this one key. No right is checked here, so a caller must have passed
// gate_.require first, as both setters do.
void PlaceCommands::recordBusinessFlag(std::string_view flag, bool on) {
  core::JsonObject payload = core::JsonObject::object();
  payload[std::string(flag)] = on;
  gate_.store_.record(gate_.op("business", "update", gate_.businessId_, std::move(payload)));
}

}  // namespace tamvio::data::repositories
