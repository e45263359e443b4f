/*
 * Reads log entries from the server's JSON and writes each as one sentence. fromJson turns a JSON
 * object into an ActivityEntry, when() finds its time, and activityText builds the line: a word
 * for the operation from verb(), then the parts that partsOf() picks by the entity. Ids in the
 * details become names through the ActivityLookups given. Missing details mostly come out as empty
 * texts, and activityText skips empty parts, so an incomplete entry still gives a shorter
 * sentence.
 */
#include "features/files/activity_text.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/money.h"
#include "core/quantity.h"
#include "data/repositories/item_commands.h"
#include "domain/documents/document_kind.h"
#include "l10n/areas/files.h"
#include "l10n/areas/display.h"
#include "display/document_kind_words.h"

namespace tamvio::features::reports {
namespace {

using Json = nlohmann::ordered_json;
using Names = std::map<std::string, std::string, std::less<>>;

// The empty result covers a missing key, a null and a value that is not a string alike, so callers
// need no type check of their own.
std::optional<std::string> textAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Any JSON value as the text a person reads: texts as they are, others as JSON.
std::string plainText(const Json& value) {
  // Without this, dump() would write the word null into the sentence.
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

// A missing, null or fractional amount gives an empty text, not a zero amount, so the sentence
// leaves it out.
std::string money(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return {};
  return core::Money(found->get<std::int64_t>()).format();
}

std::string nameIn(const Names& names, const Json& details, const char* key) {
  const auto id = textAt(details, key);
  if (!id) return {};
  const auto found = names.find(*id);
  return found == names.end() ? std::string() : found->second;
}

// At least four digits, with the sign outside the padding: 7 gives 0007, -7 gives -0007 and 12345
// stays as it is.
std::string padded(std::int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return (number < 0 ? "-" : "") + digits;
}

// A type of no kind (an older record, a number's prefix) reads as a sale bill.
std::string docType(const l10n::FilesTexts& t, std::string_view type) {
  const auto kind = domain::documents::findDocumentKind(type).value_or(domain::documents::DocumentKind::sale);
  return display::documentKindName(l10n::DisplayTexts::of(t), kind);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// An operation not known here is shown by its own name rather than dropped.
std::string verb(const l10n::FilesTexts& t, const ActivityEntry& e) {
  const std::string& op = e.opType;
  if (op == "create" || op == "upsert") return e.entity == "invoice" ? t.actMade() : t.actAdded();
  if (op == "finalize") return t.actMade();
  if (op == "update") return t.actChanged();
  if (op == "delete") return t.actRemoved();
  if (op == "cancel") return t.actCancelled();
  return op;
}

// The name the change itself carried wins; the lookup, searched by the record's own id, only fills
// in when details hold no string name.
std::string ownName(const ActivityEntry& e, const Names& names) {
  if (const auto name = textAt(e.details, "name")) return *name;
  const auto found = names.find(e.entityId);
  return found == names.end() ? std::string() : found->second;
}

// The changed fields of an item or party update, in the order of details.
void fieldChanges(const l10n::FilesTexts& t, const ActivityEntry& e, std::vector<std::string>& parts) {
  int counted = 0;
  for (const auto& field : e.details.items()) {
    const std::string& key = field.key();
    std::string label;
    if (key == "name") label = t.colName();
    else if (key == "sale_price_paise") label = t.ifSalePrice();
    else if (key == "purchase_price_paise") label = t.ifPurchasePrice();
    else if (key == "mrp_paise") label = "MRP";
    else if (key == "phone") label = t.ifPhone();
    else if (key == "barcode") label = t.ifBarcode();
    else if (key == "category") label = t.category();
    // Fields without a label are not named, only counted, and reported as one closing part.
    if (label.empty()) {
      ++counted;
      continue;
    }
    // Keys ending in _paise hold amounts: mrp_paise has 9 characters, so the comparison starts at
    // 3 and matches.
    const bool paise = key.size() > 6 && key.compare(key.size() - 6, 6, "_paise") == 0;
    const auto shown = [&](const Json& object) {
      return paise ? money(object, key.c_str()) : plainText(object.at(key));
    };
    std::string change = label + ": ";
    // The at() in shown throws on a missing key, so before is asked first; without an old value
    // only the new one is written, with no arrow.
    if (e.before.contains(key)) change += shown(e.before) + " \u2192 ";
    change += shown(e.details);
    parts.push_back(std::move(change));
  }
  if (counted > 0) parts.push_back(t.actMoreFields(counted));
}

std::vector<std::string> partsOf(const l10n::FilesTexts& t, const ActivityEntry& e, const ActivityLookups& l) {
  const Json& d = e.details;
  const std::string& entity = e.entity;
  std::vector<std::string> parts;
  if (entity == "invoice") {
    const auto bill = l.bills.find(e.entityId);
    if (const auto type = textAt(d, "type")) {
      parts.push_back(docType(t, *type));
    } else if (bill != l.bills.end()) {
      // The part before the dash is tried as a document type: EST-0007 gives "est", which docType
      // looks up. A number without a dash is taken whole.
      parts.push_back(docType(t, lowered(bill->second.substr(0, bill->second.find('-')))));
    } else {
      parts.push_back(docType(t, ""));
    }
    if (bill != l.bills.end()) {
      parts.push_back(bill->second);
    } else if (d.contains("series_id") && d.contains("number") && d["number"].is_number_integer()) {
      // A bill the lookups do not hold gets its number rebuilt from series and number: prefix A
      // and 7 give A-0007, an unknown prefix ?-0007.
      const std::string prefix = nameIn(l.series, d, "series_id");
      parts.push_back((prefix.empty() ? "?" : prefix) + "-" + padded(d["number"].get<std::int64_t>()));
    }
    if (!d.contains("party_id") || d["party_id"].is_null()) {
      // Only a finalized bill without a party reads as a walk-in; for other operations the missing
      // party is simply not mentioned.
      if (e.opType == "finalize") parts.push_back(t.walkIn());
    } else {
      parts.push_back(nameIn(l.parties, d, "party_id"));
    }
    parts.push_back(money(d, "total_paise"));
    parts.push_back(textAt(d, "cancel_reason").value_or(""));
  } else if (entity == "payment") {
    // A missing direction is not equal to "out". It then reads as money in, or on a cancel as a
    // plain payment.
    if (textAt(d, "direction") == "out") parts.push_back(t.moneyOut());
    else if (e.opType == "cancel") parts.push_back(t.actPayment());
    else parts.push_back(t.moneyIn());
    parts.push_back(nameIn(l.parties, d, "party_id"));
    parts.push_back(money(d, "amount_paise"));
  } else if (entity == "item") {
    parts.push_back(t.kindProduct());
    parts.push_back(ownName(e, l.items));
    // An update already lists its sale price among the changed fields, so the price is added apart
    // only for other operations.
    if (e.opType == "update") fieldChanges(t, e, parts);
    else parts.push_back(money(d, "sale_price_paise"));
  } else if (entity == "item_price") {
    parts.push_back(t.actPrice());
    parts.push_back(nameIn(l.items, d, "item_id"));
    parts.push_back(money(d, "sale_price_paise"));
  } else if (entity == "party") {
    parts.push_back(t.colParty());
    parts.push_back(ownName(e, l.parties));
    if (e.opType == "update") fieldChanges(t, e, parts);
  } else if (entity == "stock_adjustment") {
    parts.push_back(t.adjustStock());
    parts.push_back(nameIn(l.items, d, "item_id"));
    if (d.contains("qty_delta_milli") && d["qty_delta_milli"].is_number_integer()) {
      const std::int64_t delta = d["qty_delta_milli"].get<std::int64_t>();
      // The plus is added by hand for an increase; zero gets no sign here.
      parts.push_back((delta > 0 ? "+" : "") + core::Quantity::format(delta));
    }
    parts.push_back(textAt(d, "note").value_or(""));
  } else if (entity == "batch") {
    parts.push_back(t.actBatch());
    parts.push_back(nameIn(l.items, d, "item_id"));
    parts.push_back(d.contains("number") ? plainText(d["number"]) : std::string());
  } else if (entity == "expense") {
    parts.push_back(t.kindExpense());
    parts.push_back(money(d, "amount_paise"));
    parts.push_back(d.contains("category") ? plainText(d["category"]) : std::string());
  } else if (entity == "staff") {
    parts.push_back(t.actStaff());
    parts.push_back(ownName(e, l.staff));
  } else if (entity == "attendance") {
    parts.push_back(t.rightAttendance());
    parts.push_back(nameIn(l.staff, d, "staff_id"));
    parts.push_back(d.contains("date") ? plainText(d["date"]) : std::string());
    parts.push_back(d.contains("status") ? plainText(d["status"]) : std::string());
  } else if (entity == "staff_payment") {
    parts.push_back(t.actSalaryPayment());
    parts.push_back(nameIn(l.staff, d, "staff_id"));
    parts.push_back(money(d, "amount_paise"));
  } else if (entity == "money_movement") {
    parts.push_back(t.actMoneyMove());
    parts.push_back(money(d, "amount_paise"));
  } else if (entity == "money_account") {
    parts.push_back(t.actMoneyAccount());
    parts.push_back(d.contains("name") ? plainText(d["name"]) : std::string());
  } else if (entity == "business") {
    parts.push_back(t.actShop());
  } else if (entity == "tax_rate") {
    parts.push_back(t.changeKindTaxRate());
    parts.push_back(d.contains("label") ? plainText(d["label"]) : std::string());
  } else if (entity == "invoice_series") {
    parts.push_back(t.actSeries());
    parts.push_back(d.contains("prefix") ? plainText(d["prefix"]) : std::string());
  } else if (entity == "repeat_bill") {
    parts.push_back(t.actRepeat());
    parts.push_back(nameIn(l.parties, d, "party_id"));
  } else {
    // An entity not known here still appears, under its own name, so the entry is not reduced to a
    // bare verb.
    parts.push_back(entity);
  }
  return parts;
}

std::optional<std::string> optionalText(const Json& object, const char* key) { return textAt(object, key); }

}  // namespace

ActivityEntry ActivityEntry::fromJson(const Json& value) {
  // seq is the one field that must be there; the others fall back to empty or unset. The throw
  // reaches the page's fetch, which then refuses the whole reply.
  if (!value.is_object() || !value.contains("seq") || !value["seq"].is_number_integer()) {
    throw std::invalid_argument("An activity entry needs its seq.");
  }
  ActivityEntry entry;
  entry.seq = value["seq"].get<std::int64_t>();
  entry.hlc = optionalText(value, "hlc").value_or("");
  if (const auto received = optionalText(value, "received_at")) {
    // ISO 8601 in UTC ("2026-04-15T06:30:00Z", fractions ignored).
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Fewer than six numbers, as in a date alone, leave receivedAt unset.
    if (std::sscanf(received->c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) == 6) {
      const std::chrono::sys_days days = std::chrono::year{year} / month / day;
      entry.receivedAt = std::chrono::system_clock::time_point(days) + std::chrono::hours(hour) +
                         std::chrono::minutes(minute) + std::chrono::seconds(second);
    }
  }
  entry.userId = optionalText(value, "user_id");
  entry.userName = optionalText(value, "user_name");
  entry.deviceId = optionalText(value, "device_id").value_or("");
  entry.seriesCode = optionalText(value, "series_code");
  entry.entity = optionalText(value, "entity").value_or("");
  entry.entityId = optionalText(value, "entity_id").value_or("");
  entry.opType = optionalText(value, "op_type").value_or("");
  // Anything but an object is ignored, so the key lookups above do not meet an array or a text.
  if (value.contains("details") && value["details"].is_object()) entry.details = value["details"];
  if (value.contains("before") && value["before"].is_object()) entry.before = value["before"];
  return entry;
}

std::optional<std::chrono::system_clock::time_point> ActivityEntry::when() const {
  // The part before the first dash counts milliseconds: 1776234600000-3 gives 2026-04-15 06:30
  // UTC. At most 18 digits are taken, so the number fits what stoll returns; an empty or other
  // text falls back to receivedAt.
  const std::string millis = hlc.substr(0, hlc.find('-'));
  bool digits = !millis.empty() && millis.size() <= 18;
  for (char c : millis) digits = digits && c >= '0' && c <= '9';
  if (digits) return std::chrono::system_clock::time_point(std::chrono::milliseconds(std::stoll(millis)));
  return receivedAt;
}

std::string activityText(const l10n::FilesTexts& texts, const ActivityEntry& entry, const ActivityLookups& lookups) {
  std::string line = verb(texts, entry);
  // Verb V with the parts A, an empty one and B gives "V · A · B".
  for (const std::string& part : partsOf(texts, entry, lookups)) {
    if (!part.empty()) line += " \u00B7 " + part;
  }
  return line;
}

}  // namespace tamvio::features::reports
