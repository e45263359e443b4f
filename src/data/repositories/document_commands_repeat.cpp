// DocumentCommands: repeat bills (templates of recurring sales) and the
// maker of their due bills.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/business_date.h"
#include "core/date_text.h"
#include "core/deterministic_id.h"
#include "core/text.h"
#include "data/local/records/repeat_bill_record.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/repeat_bills_table.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/repository_gate.h"
#include "domain/repeat/repeat_schedule.h"
#include "data/repositories/waiting_for_restore_sync.h"

namespace tamvio::data::repositories {
namespace {

using local::records::RepeatBillRecord;
using local::records::RepeatBillStateRecord;
using local::records::TemplateLineRecord;
using domain::repeat::RepeatFrequency;
using domain::repeat::RepeatSchedule;

// Turns a bill line into its stored form. The usual unit size of 1000 and empty details are left
// out, and templateLines puts the 1000 back on reading. The line's own id is not kept, as each
// made bill gets fresh ones.
TemplateLineRecord templateRecord(const BillLine& line) {
  return TemplateLineRecord{
      .itemId = line.itemId,
      .name = line.name,
      .hsnSac = line.hsnSac,
      .unit = line.unit,
      .qtyMilli = line.qtyMilli,
      .unitPricePaise = line.unitPricePaise,
      .discountPaise = line.discountPaise,
      .taxRateBp = line.taxRateBp,
      .priceIncludesTax = line.priceIncludesTax,
      .unitSizeMilli = line.unitSizeMilli != 1000 ? std::optional<std::int64_t>(line.unitSizeMilli) : std::nullopt,
      .details = line.details && !line.details->empty() ? line.details : std::nullopt,
      .batchId = line.batchId,
  };
}

// The bill of a template's date: the same id on every device.
std::string repeatBillId(const std::string& templateId, const std::string& date) {
  // A version 5 UUID is a hash of its text, so the same template and date give the same id. Lower
  // case keeps two spellings of a template id from giving two bills. Changing this text would
  // change the ids, and the maker would no longer recognise bills it has made.
  return core::DeterministicId::uuid5("repeat:" + core::lowerCase(templateId) + ":" + date);
}

// A made bill's line ids follow from the bill and the line's place, so two
// devices making the same date write one set of lines.
std::string repeatLineId(const std::string& billId, std::size_t position) {
  // The position counts from 0 in the order of the template's lines, so reordering them changes
  // which id a line gets.
  return core::DeterministicId::uuid5("repeat-line:" + billId + ":" + std::to_string(position));
}

// Counts calendar days across month ends: 2024-01-30 plus 5 days is 2024-02-04.
std::string plusDays(const std::string& date, std::int64_t days) {
  const std::chrono::sys_days day{core::DateText::parse(date)};
  return core::DateText::of(std::chrono::year_month_day{day + std::chrono::days{days}});
}

// The dates of a template this device was refused and still owes, and those
// given up that no bill yet lies beyond, kept in local_state: the maker's own
// bookkeeping, as refusals are this device's (its numbering, its closed
// books); the bill of a date is the same on every device, so nothing else
// needs to know.
struct RepeatDateBook {
  // Dates whose bill failed; the maker tries them again on each run.
  std::vector<std::string> owed;
  // Dates dismissed by the user, which the maker leaves out although the schedule still names
  // them.
  std::vector<std::string> givenUp;
  // Lets the maker compare the book before and after a run and write it just when it changed.
  friend bool operator==(const RepeatDateBook&, const RepeatDateBook&) = default;
};

// Lower case as in repeatBillId, so one template has one book however its id is spelled.
std::string owedKey(const std::string& templateId) { return "repeat_owed:" + core::lowerCase(templateId); }

// Lenient on purpose of reading: a value that is not a list gives no dates, and entries that are
// not text are skipped.
std::vector<std::string> dateList(const core::JsonObject& list) {
  std::vector<std::string> dates;
  if (!list.is_array()) return dates;
  for (const core::JsonObject& date : list) {
    if (date.is_string()) dates.push_back(date.get<std::string>());
  }
  return dates;
}

// No row, or a value that is not an object, reads as an empty book. A missing key leaves just its
// own list empty.
RepeatDateBook readDateBook(sql::Connection& connection, const std::string& templateId) {
  sql::Statement select(connection, "SELECT value FROM local_state WHERE key = ?");
  select.bind(1, owedKey(templateId));
  RepeatDateBook book;
  if (!select.step()) return book;
  const core::JsonObject value = core::JsonObject::parse(select.text(0));
  if (!value.is_object()) return book;
  if (value.contains("owed")) book.owed = dateList(value["owed"]);
  if (value.contains("given_up")) book.givenUp = dateList(value["given_up"]);
  return book;
}

void writeDateBook(sql::Connection& connection, const std::string& templateId, const RepeatDateBook& book) {
  // An empty book is stored as no row at all, which readDateBook reads back as empty. Passing an
  // empty book is therefore the way to remove one.
  if (book.owed.empty() && book.givenUp.empty()) {
    sql::Statement remove(connection, "DELETE FROM local_state WHERE key = ?");
    remove.bind(1, owedKey(templateId));
    remove.run();
    return;
  }
  core::JsonObject value = core::JsonObject::object();
  value["owed"] = book.owed;
  value["given_up"] = book.givenUp;
  // The key is unique, so a second write replaces the whole value; both lists must be complete
  // each time.
  sql::Statement upsert(connection,
                        "INSERT INTO local_state (key, value) VALUES (?1, ?2) "
                        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  upsert.bind(1, owedKey(templateId));
  upsert.bind(2, value.dump());
  upsert.run();
}

}  // namespace

core::JsonObject DocumentCommands::templateLineJson(const BillLine& line) { return templateRecord(line).toJson(); }

// Reads back what templateLineJson writes, but for a whole list. Unlike the date book, a wrong
// shape throws, because a line dropped silently would make a bill that is too small. The line ids
// stay unset for the caller to fill.
std::vector<BillLine> DocumentCommands::templateLines(std::string_view linesJson) {
  const core::JsonObject list = core::JsonObject::parse(linesJson);
  if (!list.is_array()) throw core::FormatError("template lines are not a list");
  std::vector<BillLine> lines;
  lines.reserve(list.size());
  for (const core::JsonObject& element : list) {
    if (!element.is_object()) throw core::FormatError("a template line is not an object");
    const TemplateLineRecord record = TemplateLineRecord::fromJson(element);
    BillLine line;
    line.itemId = record.itemId;
    line.name = record.name;
    line.hsnSac = record.hsnSac;
    line.unit = record.unit;
    line.qtyMilli = record.qtyMilli;
    line.unitPricePaise = record.unitPricePaise;
    line.discountPaise = record.discountPaise;
    line.taxRateBp = record.taxRateBp;
    line.priceIncludesTax = record.priceIncludesTax;
    // An absent unit size means 1000, the value templateRecord leaves out.
    line.unitSizeMilli = record.unitSizeMilli.value_or(1000);
    line.details = record.details;
    line.batchId = record.batchId;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Creates a template when no id is given and otherwise updates that one, with its full content and
// lines in either case. The id is returned both times.
std::string DocumentCommands::saveRepeatBill(const std::optional<std::string>& templateId,
                                              const std::vector<BillLine>& lines,
                                              const std::optional<std::string>& notes, const std::string& partyId,
                                              const RepeatSchedule& schedule) {
  gate_.require({"billing"});
  if (lines.empty()) throw std::invalid_argument("A repeat bill needs at least one line.");
  // Just the day that fits the frequency is kept: a weekly schedule drops a month day and any
  // other drops a weekday, even if the caller filled both.
  const bool weekly = schedule.frequency == RepeatFrequency::weekly;
  RepeatBillRecord record{
      .partyId = partyId,
      .notes = notes,
      .frequency = std::string(domain::repeat::repeatFrequencyCodes.code(schedule.frequency)),
      .weekday = weekly && schedule.weekday ? std::optional<std::int64_t>(*schedule.weekday) : std::nullopt,
      .monthDay = !weekly && schedule.monthDay ? std::optional<std::int64_t>(*schedule.monthDay) : std::nullopt,
      .startOn = schedule.startOn,
      .endOn = schedule.endOn,
  };
  for (const BillLine& line : lines) record.lines.push_back(templateRecord(line));
  std::string id = templateId ? *templateId : gate_.newId();
  // Set on creation alone. An update leaves both fields unset, so editing a paused template does
  // not start it again or move it to the device that edits it.
  if (!templateId) {
    record.active = true;
    record.makerDeviceId = gate_.makerDeviceId_;
  }
  gate_.store_.record(gate_.op("repeat_bill", templateId ? "update" : "create", id, record.toJson()));
  return id;
}

// Changes just the device that makes the bills. The maker and owedRepeatDates select by this
// field, so the template leaves one device's list and joins the other's. The date book is local
// and does not travel with it.
void DocumentCommands::moveRepeatBill(const std::string& templateId, const std::string& makerDeviceId) {
  gate_.require({"billing"});
  gate_.store_.record(
      gate_.op("repeat_bill", "update", templateId, RepeatBillStateRecord{.makerDeviceId = makerDeviceId}.toJson()));
}

// A paused template is skipped by makeDueRepeatBills, yet its owed dates are still listed by
// owedRepeatDates, which does not look at this flag.
void DocumentCommands::setRepeatBillActive(const std::string& templateId, bool active) {
  gate_.require({"billing"});
  gate_.store_.record(gate_.op("repeat_bill", "update", templateId, RepeatBillStateRecord{.active = active}.toJson()));
}

void DocumentCommands::deleteRepeatBill(const std::string& templateId) {
  gate_.require({"billing"});
  gate_.store_.record(gate_.op("repeat_bill", "delete", templateId, core::JsonObject::object()));
  // The book is no table row of the template, so it is removed separately; otherwise its key would
  // stay in local_state.
  writeDateBook(gate_.database_.connection(), templateId, {});
}

// Lists the dates this device failed to bill, for the templates it makes, paused ones included. It
// just reads the books; retrying is left to makeDueRepeatBills.
std::vector<RepeatOwedDate> DocumentCommands::owedRepeatDates() {
  sql::Connection& connection = gate_.database_.connection();
  const std::vector<local::RepeatBill> templates = sql::selectRows<local::RepeatBill>(
      connection, "WHERE maker_device_id = ? AND deleted_at IS NULL ORDER BY rowid", {gate_.makerDeviceId_});
  std::vector<RepeatOwedDate> owed;
  for (const local::RepeatBill& row : templates) {
    std::vector<std::string> dates = readDateBook(connection, row.id).owed;
    if (dates.empty()) continue;
    const auto party = BillingRepositoryReads::party(connection, row.partyId);
    for (std::string& date : dates) {
      // A party that is not found gives an empty name, so the owed date still shows and can be
      // dismissed.
      owed.push_back(RepeatOwedDate{.templateId = row.id, .partyName = party ? party->name : std::string(),
                                    .date = std::move(date)});
    }
  }
  return owed;
}

// Moves a date from owed to given up, so that the maker stops trying it. Dismissing it twice
// leaves one entry, and a date that was not owed is remembered as well.
void DocumentCommands::dismissRepeatDate(const std::string& templateId, const std::string& date) {
  gate_.require({"billing"});
  sql::Connection& connection = gate_.database_.connection();
  RepeatDateBook book = readDateBook(connection, templateId);
  std::erase(book.owed, date);
  // Remembered while no bill lies beyond it, as the maker would come to it again.
  if (std::ranges::find(book.givenUp, date) == book.givenUp.end()) book.givenUp.push_back(date);
  writeDateBook(connection, templateId, book);
}

// Makes the bills due up to today for the templates of this device and returns their ids. Each
// failure is reported through onRefused and the run goes on, so one bad template or date does not
// hold up the others.
std::vector<std::string> DocumentCommands::makeDueRepeatBills(const RepeatRefused& onRefused) {
  std::vector<std::string> made;
  // A device that cannot make bills now gets an empty answer instead of an error, unlike the other
  // methods here, which throw through the gate.
  if (waitingForRestoreSync(gate_.database_) || !gate_.canWrite_ || !gate_.can("billing")) return made;
  sql::Connection& connection = gate_.database_.connection();
  const std::string today = core::BusinessDate::of(gate_.now_());
  const std::vector<local::RepeatBill> templates = sql::selectRows<local::RepeatBill>(
      connection, "WHERE maker_device_id = ? AND active = 1 AND deleted_at IS NULL ORDER BY rowid",
      {gate_.makerDeviceId_});
  const auto business = BillingRepositoryReads::business(connection);
  // Terms of 0 days still count as terms and set the due date to the bill's own date; without
  // terms the bill gets no due date here.
  const bool withTerms = business && business->paymentTermsDays.has_value();
  const std::int64_t termsDays = withTerms ? *business->paymentTermsDays : 0;
  const auto refused = [&](const std::string& templateId, const std::string& date, const std::exception& error) {
    if (onRefused) onRefused(templateId, date, error);
  };

  for (const local::RepeatBill& row : templates) {
    std::vector<std::string> dates;
    RepeatDateBook kept;
    // A copy of the book as read, for the comparison at the end of the loop.
    RepeatDateBook before;
    try {
      const auto party = BillingRepositoryReads::party(connection, row.partyId);
      // A template whose party is gone or deleted makes no bills, and its book stays as it is.
      if (!party || party->deletedAt) continue;
      // max over no rows still returns one row, holding null, so a template without bills is found
      // by isNull and not by a missing row.
      sql::Statement last(connection, "SELECT max(invoice_date) AS d FROM invoices WHERE repeat_bill_id = ?");
      last.bind(1, row.id);
      std::optional<std::string> lastDate;
      if (last.step() && !last.isNull(0)) lastDate = last.text(0);
      const std::optional<int> weekday =
          row.weekday ? std::optional<int>(static_cast<int>(*row.weekday)) : std::nullopt;
      const std::optional<int> monthDay =
          row.monthDay ? std::optional<int>(static_cast<int>(*row.monthDay)) : std::nullopt;
      // The day that belongs to the other frequency is passed as empty, in line with what
      // saveRepeatBill stores.
      const RepeatSchedule schedule =
          row.frequency == "weekly" ? RepeatSchedule::from("weekly", weekday, std::nullopt, row.startOn, row.endOn)
                                    : RepeatSchedule::from("monthly", std::nullopt, monthDay, row.startOn, row.endOn);
      // Dates refused before lie behind the newest bill; they stay due
      // until made or dismissed.
      kept = readDateBook(connection, row.id);
      before = kept;
      // The schedule goes on from the newest bill, so a date refused earlier can lie behind it and
      // would be missed. That is why the owed dates are added to the list.
      dates = schedule.dueDates(lastDate, today);
      dates.insert(dates.end(), kept.owed.begin(), kept.owed.end());
      // unique removes neighbours alone, so the sort has to come first. It also lets the bills be
      // made from the oldest date on.
      std::ranges::sort(dates);
      const auto repeated = std::ranges::unique(dates);
      dates.erase(repeated.begin(), repeated.end());
      std::erase_if(
          dates, [&](const std::string& date) { return std::ranges::find(kept.givenUp, date) != kept.givenUp.end(); });
      // A given-up date behind the newest bill never comes back by itself.
      if (lastDate) std::erase_if(kept.givenUp, [&](const std::string& date) { return date <= *lastDate; });
    } catch (const std::exception& error) {
      // The empty date marks a failure of the template as a whole. The loop goes on before the
      // book is written, so the owed dates survive.
      refused(row.id, "", error);
      continue;
    }
    // The list is rebuilt from this run's failures. A date that is made now, or whose bill already
    // exists, drops out by not being added again.
    kept.owed.clear();
    for (const std::string& date : dates) {
      const std::string billId = repeatBillId(row.id, date);
      // The id follows from template and date, so a bill made earlier or received from another
      // device is found here. It is not made twice and not counted in the answer.
      if (sql::findById<local::Invoice>(connection, billId)) continue;
      try {
        // Parsed inside the inner try and anew for each date: unreadable lines leave the date
        // owed, and each bill gets its own line ids.
        std::vector<BillLine> lines = templateLines(row.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) lines[i].id = repeatLineId(billId, i);
        BillRequest request;
        request.id = billId;
        request.repeatBillId = row.id;
        request.partyId = row.partyId;
        request.notes = row.notes;
        request.date = date;
        if (withTerms) request.dueDate = plusDays(date, termsDays);
        made.push_back(createBill(lines, request));
      } catch (const std::exception& error) {
        // Kept whatever the reason for the failure. Without this a later bill of the template
        // would move the newest date past it and the date would be lost.
        kept.owed.push_back(date);
        refused(row.id, date, error);
      }
    }
    // Most runs change nothing, and then local_state is not written.
    if (kept != before) writeDateBook(connection, row.id, kept);
  }
  return made;
}

}  // namespace tamvio::data::repositories
