// BillingRepository: repeat bills (templates of recurring sales) and the
// maker of their due bills.
#include <chrono>
#include <stdexcept>

#include "core/business_date.h"
#include "core/date_text.h"
#include "core/deterministic_id.h"
#include "core/text.h"
#include "data/local/records/repeat_bill_record.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/repeat_bills_table.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/billing_repository_reads.h"
#include "data/repositories/waiting_for_restore_sync.h"

namespace tamvio::data::repositories {
namespace {

using local::records::RepeatBillRecord;
using local::records::RepeatBillStateRecord;
using local::records::TemplateLineRecord;
using domain::repeat::RepeatFrequency;
using domain::repeat::RepeatSchedule;

// Leaves out what templateLines can fill in again: a unit size of 1000 is stored as absent, while
// 2500 is stored as 2500. Empty details also become absent. The line's own id is not carried over,
// since each made bill gets line ids of its own.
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
  // The template id is lower-cased so that its letter case cannot give a second id for the same
  // date. Changing this text in any way changes the ids, and makeDueRepeatBills would no longer
  // recognise the bills it has already made.
  return core::DeterministicId::uuid5("repeat:" + core::lowerCase(templateId) + ":" + date);
}

// A made bill's line ids follow from the bill and the line's place, so two
// devices making the same date write one set of lines.
std::string repeatLineId(const std::string& billId, std::size_t position) {
  // The position counts from 0 in the order of the template's lines.
  return core::DeterministicId::uuid5("repeat-line:" + billId + ":" + std::to_string(position));
}

// Goes through a day count, so month ends and leap years come out right: 31 January 2024 plus 30
// days is 1 March 2024.
std::string plusDays(const std::string& date, std::int64_t days) {
  const std::chrono::sys_days day{core::DateText::parse(date)};
  return core::DateText::of(std::chrono::year_month_day{day + std::chrono::days{days}});
}

}  // namespace

core::JsonObject BillingRepository::templateLineJson(const BillLine& line) { return templateRecord(line).toJson(); }

// Reads back the lines that templateRecord wrote. One malformed element throws and fails the whole
// list, so a caller does not get part of a template. The returned lines have no ids set here;
// makeDueRepeatBills assigns them.
std::vector<BillLine> BillingRepository::templateLines(std::string_view linesJson) {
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
    // The counterpart of templateRecord, which drops a unit size of 1000.
    line.unitSizeMilli = record.unitSizeMilli.value_or(1000);
    line.details = record.details;
    line.batchId = record.batchId;
    lines.push_back(std::move(line));
  }
  return lines;
}

// Without a template id this creates a template under a new id; with one it updates that template.
// The id used is returned in both cases.
std::string BillingRepository::saveRepeatBill(const std::optional<std::string>& templateId,
                                              const std::vector<BillLine>& lines,
                                              const std::optional<std::string>& notes, const std::string& partyId,
                                              const RepeatSchedule& schedule) {
  require({"billing"});
  if (lines.empty()) throw std::invalid_argument("A repeat bill needs at least one line.");
  // Only the day that fits the frequency is kept. A weekly schedule that carries weekday 3 and
  // month day 15 is stored with weekday 3 and no month day.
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
  std::string id = templateId ? *templateId : newId();
  // A new template starts active and belongs to the device that made it. An update leaves both
  // fields unset in the record; setRepeatBillActive and moveRepeatBill are the ways to change
  // them.
  if (!templateId) {
    record.active = true;
    record.makerDeviceId = makerDeviceId_;
  }
  store_.record(op("repeat_bill", templateId ? "update" : "create", id, record.toJson()));
  return id;
}

// The maker device decides who makes the bills: makeDueRepeatBills picks up only templates that
// carry its own device id.
void BillingRepository::moveRepeatBill(const std::string& templateId, const std::string& makerDeviceId) {
  require({"billing"});
  store_.record(op("repeat_bill", "update", templateId, RepeatBillStateRecord{.makerDeviceId = makerDeviceId}.toJson()));
}

// An inactive template is passed over by makeDueRepeatBills, which selects on active = 1.
void BillingRepository::setRepeatBillActive(const std::string& templateId, bool active) {
  require({"billing"});
  store_.record(op("repeat_bill", "update", templateId, RepeatBillStateRecord{.active = active}.toJson()));
}

void BillingRepository::deleteRepeatBill(const std::string& templateId) {
  require({"billing"});
  store_.record(op("repeat_bill", "delete", templateId, core::JsonObject::object()));
}

// Makes the bills that are due up to today and returns the ids of those made in this run. A
// template or date that fails is reported through onRefused and the loop goes on with the next.
// Running it again is harmless to dates already made, because their ids come out the same and are
// found.
std::vector<std::string> BillingRepository::makeDueRepeatBills(const RepeatRefused& onRefused) {
  std::vector<std::string> made;
  // Unlike the methods above, a missing right gives an empty list here and not an exception.
  if (waitingForRestoreSync(database_) || !canWrite_ || !can("billing")) return made;
  sql::Connection& connection = database_.connection();
  const std::string today = core::BusinessDate::of(now_());
  const std::vector<local::RepeatBill> templates = sql::selectRows<local::RepeatBill>(
      connection, "WHERE maker_device_id = ? AND active = 1 AND deleted_at IS NULL ORDER BY rowid", {makerDeviceId_});
  const auto business = BillingRepositoryReads::business(connection);
  // No payment terms and terms of 0 days differ: without terms the bill gets no due date from
  // here, with 0 days it falls due on its own date.
  const bool withTerms = business && business->paymentTermsDays.has_value();
  const std::int64_t termsDays = withTerms ? *business->paymentTermsDays : 0;
  const auto refused = [&](const std::string& templateId, const std::string& date, const std::exception& error) {
    if (onRefused) onRefused(templateId, date, error);
  };

  for (const local::RepeatBill& row : templates) {
    std::vector<std::string> dates;
    // This first try covers the schedule alone. A failure here belongs to no single date, so it is
    // reported with an empty date and the whole template is skipped.
    try {
      const auto party = BillingRepositoryReads::party(connection, row.partyId);
      // A template whose party is missing or deleted is skipped without a call to onRefused.
      if (!party || party->deletedAt) continue;
      sql::Statement last(connection, "SELECT max(invoice_date) AS d FROM invoices WHERE repeat_bill_id = ?");
      last.bind(1, row.id);
      std::optional<std::string> lastDate;
      // max() over no rows still returns one row, holding NULL, so a successful step does not yet
      // mean that a bill exists. lastDate stays empty for a template that has made none.
      if (last.step() && !last.isNull(0)) lastDate = last.text(0);
      const std::optional<int> weekday = row.weekday ? std::optional<int>(static_cast<int>(*row.weekday)) : std::nullopt;
      const std::optional<int> monthDay =
          row.monthDay ? std::optional<int>(static_cast<int>(*row.monthDay)) : std::nullopt;
      // Each branch passes only the day that belongs to its frequency. Any stored frequency other
      // than "weekly" is read as monthly.
      const RepeatSchedule schedule = row.frequency == "weekly"
                                          ? RepeatSchedule::from("weekly", weekday, std::nullopt, row.startOn, row.endOn)
                                          : RepeatSchedule::from("monthly", std::nullopt, monthDay, row.startOn, row.endOn);
      dates = schedule.dueDates(lastDate, today);
    } catch (const std::exception& error) {
      refused(row.id, "", error);
      continue;
    }
    for (const std::string& date : dates) {
      // Closed books refuse the date on every run; it is passed over, not retried.
      if (booksClosedUntil_ && date <= *booksClosedUntil_) continue;
      const std::string billId = repeatBillId(row.id, date);
      // The id follows from template and date, so this also finds a bill that another device made
      // for the same date.
      if (sql::findById<local::Invoice>(connection, billId)) continue;
      try {
        // The lines are parsed again for each date because their ids depend on the bill. A broken
        // template is therefore reported once for every date that reaches this point.
        std::vector<BillLine> lines = templateLines(row.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) lines[i].id = repeatLineId(billId, i);
        BillRequest request;
        request.id = billId;
        request.repeatBillId = row.id;
        request.partyId = row.partyId;
        request.notes = row.notes;
        request.date = date;
        // With terms of 15 days, a bill dated 20 January falls due on 4 February.
        if (withTerms) request.dueDate = plusDays(date, termsDays);
        // If createBill throws, nothing is added to the list, so it holds only ids of bills that
        // were made.
        made.push_back(createBill(lines, request));
      } catch (const std::exception& error) {
        refused(row.id, date, error);
      }
    }
  }
  return made;
}

}  // namespace tamvio::data::repositories
