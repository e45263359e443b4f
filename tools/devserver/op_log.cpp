#include "devserver/op_log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include "core/deterministic_id.h"
#include "core/hlc.h"
#include "data/local/sql/connection.h"
#include "data/local/store/sync_op.h"
#include "devserver/record_guards.h"
#include "domain/rights/user_grid.h"

namespace tamvio::devserver {

namespace {

using data::sql::Statement;

constexpr std::size_t maxPushBatch = 1000;
constexpr std::int64_t maxPullPage = 1000;
constexpr std::int64_t maxActivityPage = 200;

const std::array<std::string_view, 9> documentKinds = {
    "sale", "purchase", "purchase_order", "quotation", "sale_order", "proforma", "delivery_challan",
    "credit_note", "debit_note"};

std::string jsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

template <typename T>
void bindOptional(Statement& statement, int index, const std::optional<T>& value) {
  if (value) statement.bind(index, *value);  // an unbound parameter is NULL
}

// "2026-03-31T14:30:00.000Z"
std::string isoMoment(std::int64_t millis) {
  using namespace std::chrono;
  const sys_time<milliseconds> moment{milliseconds{millis}};
  const auto day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()), static_cast<long>(time.subseconds().count()));
  return text;
}

// How far ahead of the server's own clock a pushed stamp may run: a device
// whose clock runs a little fast is fine; one far ahead would drag every
// device's clock with it.
constexpr std::int64_t allowedLeadMillis = 5 * 60 * 1000;

// The plain rights decide for a built-in role; a custom role holds none, and
// its grid alone says what it may do. What only the owner may do stays so.
bool holdsAny(const std::string& role, const std::vector<std::string_view>& wanted) {
  if (wanted.empty()) return true;
  if (std::ranges::find(wanted, "owner") != wanted.end()) return role == "owner";
  const auto& held = rightsOf(role);
  if (held.empty() && !isAdminRole(role)) return true;
  return std::ranges::any_of(wanted, [&held](std::string_view right) { return std::ranges::find(held, right) != held.end(); });
}

// "2026-03-31": the business's date (Indian Standard Time) of a moment.
std::string businessDate(std::int64_t millis) {
  using namespace std::chrono;
  const year_month_day date{floor<days>(sys_time<milliseconds>{milliseconds{millis} + seconds{19800}})};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

Json rejected(const std::string& opId, const std::string& problem, const char* reason = "invalid_op") {
  return Json{{"op_id", opId}, {"status", "rejected"}, {"reason", reason},
              {"errors", Json{{"op", Json::array({problem})}}}};
}

}  // namespace

OpLog::OpLog(data::sql::Connection& db, core::Clock clock) : db_(db), clock_(std::move(clock)) {}

Json OpLog::pushOne(const BusinessCaller& caller, const Json& raw) {
  const std::string rawId =
      raw.is_object() && raw.contains("op_id") && raw["op_id"].is_string() ? raw["op_id"].get<std::string>() : "";
  if (!raw.is_object()) return rejected(rawId, "An operation must be an object.");
  data::local::SyncOp op;
  try {
    op = data::local::SyncOp::fromJson(raw);
  } catch (const std::exception& error) {
    return rejected(rawId, error.what());
  }
  if (op.opId.empty()) return rejected(rawId, "The op id is empty.");
  const std::optional<core::StampParts> stamp = core::Hlc::parse(op.hlc);
  if (!stamp) return rejected(rawId, "The clock stamp is not a stamp.", "invalid_data");
  if (stamp->millis > core::toMillis(clock_()) + allowedLeadMillis) {
    return rejected(rawId, "The clock stamp is ahead of the server's clock.", "invalid_data");
  }

  // The record's person is the one whose token pushes it: a device shared by
  // several people must not let one of them record in another's name (a
  // cashier's token pushing the owner's changes).
  if (op.userId && *op.userId != caller.caller.userId) {
    return rejected(rawId, "The record names a person other than the one signed in.", "forbidden");
  }

  Statement seen(db_, "SELECT 1 FROM ops WHERE business_id = ?1 AND op_id = ?2");
  seen.bind(1, caller.businessId).bind(2, op.opId);
  if (seen.step()) return Json{{"op_id", op.opId}, {"status", "ok"}};  // stored already: the same answer

  // The firm of the document: named by this record (null: the default firm),
  // else the one an earlier record of the same document named.
  std::optional<std::string> firm;
  const bool namesFirm = op.payload.contains("firm_id");
  if (namesFirm) {
    const Json& named = op.payload["firm_id"];
    firm = named.is_string() && !named.get<std::string>().empty() ? named.get<std::string>()
                                                                   : core::DeterministicId::firstFirm(caller.businessId);
  } else {
    Statement known(db_, "SELECT firm_id FROM entity_firms WHERE business_id = ?1 AND entity = ?2 AND entity_id = ?3");
    known.bind(1, caller.businessId).bind(2, op.entity).bind(3, op.entityId);
    if (known.step()) firm = known.text(0);
  }
  if (!mayRecord(caller, op, firm, stamp->millis)) {
    return rejected(rawId, "The person of this record may not make this change.", "forbidden");
  }
  if (namesFirm) {
    Statement(db_,
              "INSERT INTO entity_firms (business_id, entity, entity_id, firm_id) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (business_id, entity, entity_id) DO UPDATE SET firm_id = excluded.firm_id")
        .bind(1, caller.businessId).bind(2, op.entity).bind(3, op.entityId).bind(4, *firm).run();
  }

  Statement insert(db_,
                   "INSERT INTO ops (business_id, op_id, device_id, pusher_id, entity, entity_id, op_type, user_id, op, "
                   "firm_id, received_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  insert.bind(1, caller.businessId).bind(2, op.opId).bind(3, caller.deviceId).bind(4, caller.caller.userId)
      .bind(5, op.entity).bind(6, op.entityId).bind(7, op.opType).bind(9, jsonText(op.toJson())).bind(11, core::toMillis(clock_()));
  bindOptional(insert, 8, op.userId);
  bindOptional(insert, 10, firm);
  insert.run();
  return Json{{"op_id", op.opId}, {"status", "ok"}};
}

// Every record is checked against the rights and grid of the person who
// pushes it (the only person it may name), as the device checked them before
// recording it: the device's checks are a convenience, not a guard.
bool OpLog::mayRecord(const BusinessCaller& caller, const data::local::SyncOp& op,
                      const std::optional<std::string>& firm, std::int64_t stampMillis) const {
  const std::string& person = caller.caller.userId;
  Statement member(db_, "SELECT role, grid FROM members WHERE business_id = ?1 AND user_id = ?2");
  member.bind(1, caller.businessId).bind(2, person);
  if (!member.step()) return false;
  const std::string role = member.text(0);
  if (role == "owner") return true;
  const RecordGuard* guard = recordGuard(op.entity, op.opType);
  if (!guard) return false;  // no device records it
  const auto grid = domain::rights::UserGrid::fromJson(Json::parse(member.text(1)));
  if (guard->special == RecordGuard::Special::document) return mayRecordDocument(caller, op, firm, role, grid);

  if (!holdsAny(role, guard->rights) &&
      !(guard->special == RecordGuard::Special::ownStaffDay && isOwnStaffDay(caller, op, person, stampMillis))) {
    return false;
  }
  if (guard->gridRows.empty()) return true;
  if (guard->gridNeedsMap && !grid.permissions) return false;
  // The firm scope narrows what a device pulls, not what it pushes.
  return grid.forFirm(firm).canAny(guard->gridRows, guard->gridAction);
}

bool OpLog::mayRecordDocument(const BusinessCaller& caller, const data::local::SyncOp& op,
                              const std::optional<std::string>& firm, const std::string& role,
                              const domain::rights::UserGrid& grid) const {
  // The kind is in the document's first record; a later one leans on it.
  std::string kind = op.payload.contains("type") && op.payload["type"].is_string() ? op.payload["type"].get<std::string>() : "";
  if (kind.empty()) {
    Statement first(db_,
                    "SELECT json_extract(op, '$.payload.type') FROM ops WHERE business_id = ?1 AND entity = 'invoice' "
                    "AND entity_id = ?2 AND json_extract(op, '$.payload.type') IS NOT NULL ORDER BY seq LIMIT 1");
    first.bind(1, caller.businessId).bind(2, op.entityId);
    if (first.step()) kind = first.text(0);
  }
  const bool purchaseSide = kind == "purchase" || kind == "purchase_order" || kind == "debit_note";
  const bool orders = kind == "quotation" || kind == "proforma" || kind == "sale_order";
  const bool allowed = kind.empty() ? holdsAny(role, {"billing", "purchases", "orders"})
                       : purchaseSide ? holdsAny(role, {"purchases"})
                       : orders       ? holdsAny(role, {"orders", "billing"})
                                      : holdsAny(role, {"billing"});
  if (!allowed) return false;
  const auto rows = domain::rights::UserGrid::documentRows(kind.empty() ? "sale" : kind);
  // To the bin and back is the grid's delete, and only a grid that names it allows it.
  if (op.opType == "delete" || op.opType == "restore") {
    return grid.permissions && grid.forFirm(firm).canAny(rows, "delete");
  }
  const std::string action = op.opType == "create" ? "create" : op.opType == "cancel" ? "cancel" : "edit";
  // The firm scope narrows what a device pulls, not what it pushes: a bill made
  // while the person still worked in that firm is not lost when the scope narrows.
  return grid.forFirm(firm).canAny(rows, action);
}

// A person without the attendance right marks only the staff row linked to
// them, and only on the day the record was made.
bool OpLog::isOwnStaffDay(const BusinessCaller& caller, const data::local::SyncOp& op, const std::string& person,
                          std::int64_t stampMillis) const {
  const auto text = [&op](const char* key) {
    return op.payload.contains(key) && op.payload[key].is_string() ? op.payload[key].get<std::string>() : "";
  };
  if (text("date") != businessDate(stampMillis)) return false;
  Statement link(db_,
                 "SELECT json_extract(op, '$.payload.user_id') FROM ops WHERE business_id = ?1 AND entity = 'staff' "
                 "AND entity_id = ?2 AND json_type(op, '$.payload.user_id') IS NOT NULL ORDER BY seq DESC LIMIT 1");
  link.bind(1, caller.businessId).bind(2, text("staff_id"));
  return link.step() && !link.isNull(0) && link.text(0) == person;
}

Json OpLog::push(const BusinessCaller& caller, const Json& body) {
  if (!caller.deviceCanWrite) throw ServerError(403, "This device may not record changes.");
  const auto ops = body.find("ops");
  if (ops == body.end() || !ops->is_array()) throw invalidField("ops", "ops must be a list of operations.");
  if (ops->size() > maxPushBatch) throw invalidField("ops", "At most 1000 operations at a time.");
  Json results = Json::array();
  data::sql::inTransaction(db_, [&] {
    for (const Json& op : *ops) results.push_back(pushOne(caller, op));
  });
  return Json{{"results", results}};
}

Json OpLog::pull(const BusinessCaller& caller, const PullRequest& request,
                 const std::optional<std::vector<std::string>>& firmScope) const {
  const std::int64_t limit = std::clamp<std::int64_t>(request.limit, 1, maxPullPage);
  Statement rows(db_,
                 "SELECT seq, op FROM ops WHERE business_id = ?1 AND seq > ?2 AND (?3 = 1 OR device_id <> ?4) "
                 "AND (?5 IS NULL OR firm_id IS NULL OR firm_id IN (SELECT value FROM json_each(?5))) "
                 "ORDER BY seq LIMIT ?6");
  rows.bind(1, caller.businessId).bind(2, request.cursor).bind(3, std::int64_t{request.includeOwn ? 1 : 0})
      .bind(4, caller.deviceId).bind(6, limit + 1);
  if (firmScope) rows.bind(5, jsonText(Json(*firmScope)));
  Json ops = Json::array();
  std::int64_t lastSeq = request.cursor;
  bool hasMore = false;
  while (rows.step()) {
    if (static_cast<std::int64_t>(ops.size()) == limit) {
      hasMore = true;
      break;
    }
    lastSeq = rows.integer(0);
    ops.push_back(Json::parse(rows.text(1)));
  }
  std::int64_t nextCursor = lastSeq;
  if (!hasMore) {
    // Past the records left out at the end too, so they are not scanned again.
    Statement last(db_, "SELECT coalesce(max(seq), 0) FROM ops WHERE business_id = ?1");
    last.bind(1, caller.businessId).step();
    nextCursor = std::max(request.cursor, last.integer(0));
  }
  return Json{{"ops", ops},
              {"next_cursor", nextCursor},
              {"has_more", hasMore},
              {"firm_scope", firmScope ? Json(*firmScope) : Json(nullptr)}};
}

namespace {

// The page's kinds of record, each a set of entities; a kind the page does
// not offer finds nothing.
const std::map<std::string, std::vector<std::string>, std::less<>>& activityKindEntities() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> kinds = {
      {"bills", {"invoice", "repeat_bill", "container_return"}},
      {"payments", {"payment", "money_movement", "money_account"}},
      {"products", {"item", "item_price", "batch", "party_price", "price_list", "price_list_price"}},
      {"parties", {"party", "service_reminder"}},
      {"stock", {"stock_adjustment", "stock_transfer", "godown"}},
      {"staff", {"staff", "attendance", "staff_payment"}},
      {"expenses", {"expense"}},
      {"settings", {"business", "firm", "tax_component", "tax_rate", "tds_tcs_rate", "invoice_series", "gst_filing"}},
  };
  return kinds;
}

}  // namespace

Json OpLog::activity(const BusinessCaller& caller, const ActivityQuery& query) const {
  // The log names every change of everyone: only the owner and admins read it.
  if (!isAdminRole(caller.role)) throw ServerError(403, "Only the owner or an admin can do this.");
  const std::int64_t limit = std::clamp<std::int64_t>(query.limit, 1, maxActivityPage);
  std::optional<std::string> entities;  // a JSON list for json_each, bound as a parameter
  if (query.kind) {
    const auto& kinds = activityKindEntities();
    const auto found = kinds.find(*query.kind);
    entities = found == kinds.end() ? Json::array().dump() : Json(found->second).dump();
  }
  // Dates are the business's: Indian Standard Time, 19800 seconds ahead of UTC.
  Statement rows(db_,
                 "SELECT o.seq, o.op, o.received_ms, o.device_id, d.series_code, coalesce(o.user_id, o.pusher_id), "
                 "u.name, o.entity, o.entity_id FROM ops o LEFT JOIN devices d ON d.id = o.device_id "
                 "LEFT JOIN users u ON u.id = coalesce(o.user_id, o.pusher_id) "
                 "WHERE o.business_id = ?1 AND (?2 IS NULL OR o.seq < ?2) "
                 "AND (?3 IS NULL OR coalesce(o.user_id, o.pusher_id) = ?3) AND (?4 IS NULL OR o.device_id = ?4) "
                 "AND (?5 IS NULL OR o.entity IN (SELECT value FROM json_each(?5))) "
                 "AND (?6 IS NULL OR date(o.received_ms / 1000 + 19800, 'unixepoch') >= ?6) "
                 "AND (?7 IS NULL OR date(o.received_ms / 1000 + 19800, 'unixepoch') <= ?7) "
                 "ORDER BY o.seq DESC LIMIT ?8");
  rows.bind(1, caller.businessId).bind(8, limit + 1);
  bindOptional(rows, 2, query.before);
  bindOptional(rows, 3, query.userId);
  bindOptional(rows, 4, query.deviceId);
  bindOptional(rows, 5, entities);
  bindOptional(rows, 6, query.from);
  bindOptional(rows, 7, query.to);
  Json entries = Json::array();
  bool more = false;
  while (rows.step()) {
    if (static_cast<std::int64_t>(entries.size()) == limit) {
      more = true;
      break;
    }
    const Json op = Json::parse(rows.text(1));
    const Json details = op.value("payload", Json::object());
    // The values the changed fields held before: the earlier records of the same document, merged.
    Json earlier = Json::object();
    Statement history(db_,
                      "SELECT op FROM ops WHERE business_id = ?1 AND entity = ?2 AND entity_id = ?3 AND seq < ?4 "
                      "ORDER BY seq");
    history.bind(1, caller.businessId).bind(2, rows.text(7)).bind(3, rows.text(8)).bind(4, rows.integer(0));
    while (history.step()) {
      const Json payload = Json::parse(history.text(0)).value("payload", Json::object());
      for (const auto& [key, value] : payload.items()) earlier[key] = value;
    }
    Json before = Json::object();
    for (const auto& [key, value] : details.items()) {
      if (earlier.contains(key)) before[key] = earlier[key];
    }
    entries.push_back(Json{{"seq", rows.integer(0)},
                           {"hlc", op.value("hlc", "")},
                           {"received_at", isoMoment(rows.integer(2))},
                           {"user_id", rows.isNull(5) ? Json(nullptr) : Json(rows.text(5))},
                           {"user_name", rows.isNull(6) ? Json(nullptr) : Json(rows.text(6))},
                           {"device_id", rows.text(3)},
                           {"series_code", rows.isNull(4) ? Json(nullptr) : Json(rows.text(4))},
                           {"entity", rows.text(7)},
                           {"entity_id", rows.text(8)},
                           {"op_type", op.value("op_type", "")},
                           {"details", details},
                           {"before", before}});
  }
  Json nextBefore = more ? Json(entries.back()["seq"]) : Json(nullptr);
  return Json{{"entries", entries}, {"next_before", nextBefore}};
}

Json OpLog::nextNumber(const BusinessCaller& caller, const Json& body) {
  if (!caller.deviceCanWrite) throw ServerError(403, "This device may not record changes.");
  const auto kind = body.find("kind");
  if (kind == body.end() || !kind->is_string() ||
      std::find(documentKinds.begin(), documentKinds.end(), kind->get<std::string>()) == documentKinds.end()) {
    throw invalidField("kind", "Unknown document kind.");
  }
  const auto prefix = body.find("prefix");
  if (prefix == body.end() || !prefix->is_string()) throw invalidField("prefix", "The prefix must be a text.");
  std::int64_t start = 1;
  if (body.contains("start")) {
    const Json& given = body["start"];
    if (!given.is_number_integer() || given.get<std::int64_t>() < 1) {
      throw invalidField("start", "The first number must be a whole number from 1.");
    }
    start = given.get<std::int64_t>();
  }
  return data::sql::inTransaction(db_, [&] {
    Statement stored(db_, "SELECT next_number FROM numbers WHERE business_id = ?1 AND kind = ?2 AND prefix = ?3");
    stored.bind(1, caller.businessId).bind(2, kind->get<std::string>()).bind(3, prefix->get<std::string>());
    const std::int64_t number = std::max(stored.step() ? stored.integer(0) : 1, start);
    // The number after it must be storable too: the last number is never given.
    if (number == std::numeric_limits<std::int64_t>::max()) {
      throw ServerError(409, "This numbering series has no numbers left.");
    }
    Statement(db_,
              "INSERT INTO numbers (business_id, kind, prefix, next_number) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (business_id, kind, prefix) DO UPDATE SET next_number = excluded.next_number")
        .bind(1, caller.businessId).bind(2, kind->get<std::string>()).bind(3, prefix->get<std::string>())
        .bind(4, number + 1).run();
    // One series of the business per kind and prefix, the same id for every
    // device: the client records it with the first document numbered in it.
    const std::string seriesId = core::DeterministicId::uuid5("shared-series:" + caller.businessId + ":" +
                                                              kind->get<std::string>() + ":" +
                                                              prefix->get<std::string>());
    return Json{{"number", number}, {"prefix", prefix->get<std::string>()}, {"series_id", seriesId}};
  });
}

std::vector<Json> OpLog::stored(const std::string& businessId) const {
  std::vector<Json> ops;
  Statement rows(db_, "SELECT op FROM ops WHERE business_id = ?1 ORDER BY seq");
  rows.bind(1, businessId);
  while (rows.step()) ops.push_back(Json::parse(rows.text(0)));
  return ops;
}

}  // namespace tamvio::devserver
