// The small registers: staff salary month, expenses, TDS and TCS, GST
// filings, cancelled and edited documents, purchases for matching.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/local/sql/table_read.h"
#include "data/local/store/staff_off_days.h"
#include "data/local/tables/attendance_table.h"
#include "data/local/tables/staff_payments_table.h"
#include "data/local/tables/staff_table.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"
#include "domain/payroll/pay_type.h"

namespace tamvio::data::repositories {

using namespace report_values;
namespace payroll = domain::payroll;

namespace {

// An absent value stays absent instead of turning into second 0, so a missing time is not shown as
// a real one.
std::optional<core::Moment> momentOf(const ResultRow& row, std::string_view column) {
  const std::optional<std::int64_t> seconds = optInt(row, column);
  if (!seconds) return std::nullopt;
  return core::fromSeconds(*seconds);
}

// The total of the first version inside its snapshot ({"invoice": {...}, "lines": [...]}).
std::optional<std::int64_t> firstTotal(const std::optional<std::string>& snapshot) {
  // No snapshot is a normal case and gives no total; a snapshot that exists but has the wrong
  // shape throws.
  if (!snapshot) return std::nullopt;
  // With exceptions switched off, broken JSON comes back as a discarded value. That is not an
  // object, so it ends in the same FormatError as valid JSON of the wrong shape.
  const nlohmann::json parsed = nlohmann::json::parse(*snapshot, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("invoice") || !parsed["invoice"].is_object()) {
    throw core::FormatError("a first-version snapshot holds no invoice object");
  }
  const nlohmann::json& invoice = parsed["invoice"];
  // A missing or non-integer total counts as 0, not as absent: {"invoice": {}} gives 0. A total
  // written as 500.0 is a float to the parser, so it gives 0 too.
  const auto total = invoice.find("totalPaise");
  if (total == invoice.end() || !total->is_number_integer()) return std::int64_t{0};
  return total->get<std::int64_t>();
}

}  // namespace

// Reads staff, attendance and payments once each and matches them by staff id in memory, which
// avoids a query per person. The month must be yyyy-MM, since the LIKE pattern and the day bounds
// are made by appending to it.
std::vector<StaffMonthRow> ReportQueries::staffMonth(const std::string& month, const std::string& lastDay) const {
  sql::Connection& connection = database_->connection();
  // A deleted staff member is left out even for months they worked. Someone who has only left is
  // still read here and is judged by leftOn below.
  const std::vector<local::StaffMember> staff =
      sql::selectRows<local::StaffMember>(connection, "WHERE deleted_at IS NULL ORDER BY name");
  const std::vector<local::AttendanceDay> days =
      sql::selectRows<local::AttendanceDay>(connection, "WHERE date LIKE ?", {month + "-%"});
  // Payments of every month are read, because the advance is a balance over all active payments.
  // It is therefore not the balance as it stood at the end of the asked month.
  const std::vector<local::StaffPayment> payments =
      sql::selectRows<local::StaffPayment>(connection, "WHERE status = 'active'");
  std::vector<StaffMonthRow> rows;
  for (const local::StaffMember& member : staff) {
    // Dates are compared as text, so "-31" works as the upper bound of any month, even a short
    // one: yyyy-02-29 sorts before yyyy-02-31 and is kept, yyyy-03-01 sorts after it and is
    // skipped.
    if (member.joinedOn && *member.joinedOn > month + "-31") continue;
    // Someone who left on the 1st still gets a row for that month; someone who left the day before
    // does not.
    if (member.leftOn && *member.leftOn < month + "-01") continue;
    // The caller's lastDay goes in as the calculator's today, so this method reads no clock
    // itself.
    payroll::SalaryMonthInput input{.marked = {},
                                    .joinedOn = member.joinedOn,
                                    .leftOn = member.leftOn,
                                    .month = month,
                                    .weeklyOffs = {},
                                    .payType = payroll::payTypeFrom(member.payType),
                                    .ratePaise = member.ratePaise,
                                    .today = lastDay};
    for (int day : local::StaffOffDays::offDays(member)) input.weeklyOffs.insert(day);
    for (const local::AttendanceDay& day : days) {
      // The map is keyed by date, so a second row for the same person and day replaces the first.
      // Days without a row stay out of the map, and the calculator has to deal with them.
      if (day.staffId == member.id) input.marked[day.date] = domain::posting::from<payroll::AttendanceStatus>(day.status);
    }
    StaffMonthRow row{.name = member.name, .result = payroll::SalaryCalculator::month(input)};
    std::int64_t advance = 0;
    for (const local::StaffPayment& payment : payments) {
      if (payment.staffId != member.id) continue;
      if (payment.kind == "advance") advance += payment.amountPaise;
      // The deduction is taken off whatever the payment's kind or month. An advance of 5000
      // followed by a salary payment with 2000 deducted leaves 3000.
      advance -= payment.advanceDeductedPaise;
      // The deducted part counts as paid, since it settles salary with money handed over earlier:
      // 8000 paid with 2000 deducted adds 10000. The match is on the month the payment names, so
      // several payments for one month add up.
      if (payment.kind == "salary" && payment.month == month) {
        row.paidPaise += payment.amountPaise + payment.advanceDeductedPaise;
      }
    }
    // When more was deducted than was ever advanced the balance is negative, and the row shows 0.
    row.advancePaise = std::max<std::int64_t>(advance, 0);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<local::Expense> ReportQueries::expenseList(const DateRange& range) const {
  return sql::selectRows<local::Expense>(database_->connection(),
                                         "WHERE status = 'active' AND paid_on BETWEEN ? AND ? ORDER BY paid_on",
                                         {range.from, range.to});
}

std::vector<std::pair<std::string, std::int64_t>> ReportQueries::expenseTotals(const DateRange& range) const {
  std::vector<std::pair<std::string, std::int64_t>> totals;
  // A category without active expenses in the period has no entry, rather than one of 0.
  // Categories with equal sums come in no fixed order.
  for (const ResultRow& row : rows("SELECT category, sum(amount_paise) AS t FROM expenses WHERE status = 'active' "
                                   "AND paid_on BETWEEN ? AND ? GROUP BY category ORDER BY t DESC",
                                   {range.from, range.to})) {
    totals.emplace_back(text(row, "category"), intColumn(row, "t"));
  }
  return totals;
}

std::vector<TdsTcsRow> ReportQueries::tdsTcs(const DateRange& range) const {
  std::vector<TdsTcsRow> register_;
  // Both queries below feed this one reader, so each must return every column name it asks for.
  // That is why the payments query selects constants for what a payment does not supply.
  auto add = [&](const std::vector<ResultRow>& found) {
    for (const ResultRow& row : found) {
      register_.push_back(TdsTcsRow{.kind = text(row, "kind"),
                                    .date = text(row, "d"),
                                    .onBill = intColumn(row, "on_bill") == 1,
                                    .number = optText(row, "number"),
                                    .supplierBillNumber = optText(row, "supplier_bill_number"),
                                    .party = text(row, "name"),
                                    .pan = optText(row, "pan"),
                                    .basePaise = optInt(row, "base"),
                                    .rateMilliPct = intColumn(row, "milli"),
                                    .amountPaise = intColumn(row, "paise")});
    }
  };
  // The type picks the whole set of figures: a sale gives TDS on its subtotal, a purchase TCS on
  // its total. With subtotal 100000 and total 118000, the base is 100000 for the sale and 118000
  // for the purchase. A bill without a party keeps its row through the LEFT JOIN.
  add(rows("SELECT CASE i.type WHEN 'sale' THEN 'tds' ELSE 'tcs' END AS kind, i.invoice_date AS d, " +
               report_sql::billNumber("s", "i") +
               " AS number, i.supplier_bill_number, p.name, p.pan, "
               "CASE i.type WHEN 'sale' THEN i.subtotal_paise ELSE i.total_paise END AS base, "
               "CASE i.type WHEN 'sale' THEN i.tds_milli_pct ELSE i.tcs_milli_pct END AS milli, "
               "CASE i.type WHEN 'sale' THEN i.tds_paise ELSE i.tcs_paise END AS paise, 1 AS on_bill "
               "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties p ON p.id = i.party_id "
               "WHERE i.status = 'final' AND ((i.type = 'sale' AND i.tds_paise > 0) OR "
               "(i.type = 'purchase' AND i.tcs_paise > 0)) AND i.invoice_date BETWEEN ? AND ?",
           {range.from, range.to}));
  // A payment row carries no base and a rate of 0. Its kind comes from the direction, money in
  // giving tds, and its amount is the sum of both tax columns.
  add(rows("SELECT CASE m.direction WHEN 'in' THEN 'tds' ELSE 'tcs' END AS kind, m.paid_on AS d, m.reference AS number, "
           "NULL AS supplier_bill_number, p.name, p.pan, NULL AS base, 0 AS milli, m.tds_paise + m.tcs_paise AS paise, "
           "0 AS on_bill FROM payments m LEFT JOIN parties p ON p.id = m.party_id "
           "WHERE m.status = 'active' AND (m.tds_paise > 0 OR m.tcs_paise > 0) AND m.paid_on BETWEEN ? AND ?",
           {range.from, range.to}));
  // Neither query sorts, so the date order is made here over both. The stable sort keeps bills
  // ahead of payments on the same day, because the bills were added first.
  std::stable_sort(register_.begin(), register_.end(),
                   [](const TdsTcsRow& a, const TdsTcsRow& b) { return a.date < b.date; });
  return register_;
}

std::vector<FiledMonth> ReportQueries::filedMonths(const DateRange& range) const {
  // Both ends of the period are cut to yyyy-MM, so whole months are covered: a range from the 15th
  // of April to the 10th of May takes in all of April and May, for the filings and for the sales
  // summed beside them.
  std::vector<FiledMonth> months;
  // The month's sales are summed once per month, not once per filing row.
  for (const ResultRow& row :
       rows("SELECT g.id, g.period, g.return_type, g.filed_on, g.arn, coalesce(m.bills, 0) AS bills, "
            "coalesce(m.total, 0) AS total FROM gst_filings g LEFT JOIN "
            "(SELECT substr(i.invoice_date, 1, 7) AS period, count(*) AS bills, sum(i.total_paise) AS total "
            "FROM invoices i WHERE i.type = 'sale' AND i.status = 'final' AND i.invoice_date >= ?1 || '-01' "
            "AND i.invoice_date <= ?2 || '-31' GROUP BY 1) m ON m.period = g.period "
            "WHERE g.deleted_at IS NULL AND g.period BETWEEN ?1 AND ?2 ORDER BY g.period, g.return_type",
            {range.from.substr(0, 7), range.to.substr(0, 7)})) {
    // The join starts from the filings, so a filed month without sales gives a row with 0 bills,
    // and a month with sales but no filing gives none. Two return types filed for one month give
    // two rows with the same sums.
    months.push_back(FiledMonth{.id = text(row, "id"),
                                .period = text(row, "period"),
                                .returnType = text(row, "return_type"),
                                .filedOn = text(row, "filed_on"),
                                .arn = optText(row, "arn"),
                                .bills = intColumn(row, "bills"),
                                .totalPaise = intColumn(row, "total")});
  }
  return months;
}

std::vector<CancelledBill> ReportQueries::cancelledBills(const DateRange& range) const {
  // The period goes by the bill's own date, not by when it was cancelled: a bill dated in March
  // and cancelled in April belongs to March. A bill without a party name falls back to the cash
  // customer's name, then to empty text.
  std::vector<CancelledBill> bills;
  for (const ResultRow& row :
       rows("SELECT i.id, i.type, i.invoice_date, " + report_sql::billNumber("s", "i") +
                " AS number, coalesce(p.name, i.cash_customer_name, '') AS party, i.total_paise, i.cancelled_at, "
                "i.cancel_reason FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                "LEFT JOIN parties p ON p.id = i.party_id "
                "WHERE i.status = 'cancelled' AND i.invoice_date BETWEEN ? AND ? ORDER BY i.invoice_date, number",
            {range.from, range.to})) {
    bills.push_back(CancelledBill{.id = text(row, "id"),
                                  .date = text(row, "invoice_date"),
                                  .number = text(row, "number"),
                                  .party = text(row, "party"),
                                  .totalPaise = intColumn(row, "total_paise"),
                                  .cancelledAt = momentOf(row, "cancelled_at"),
                                  .reason = optText(row, "cancel_reason")});
  }
  return bills;
}

std::vector<EditedBill> ReportQueries::editedBills(const DateRange& range) const {
  // The CASE gives null for every version but 1 and max skips nulls, so first is the version 1
  // snapshot. If only version 2 was kept, the bill is still listed, with first null and so no
  // first total.
  std::vector<EditedBill> bills;
  // The versions are read in one grouped pass; a bill counts as edited only
  // with a replaced version or an edit moment of its own.
  for (const ResultRow& row :
       rows("SELECT i.id, i.type, i.invoice_date, " + report_sql::billNumber("s", "i") +
                " AS number, coalesce(p.name, i.cash_customer_name, '') AS party, i.total_paise, i.version, "
                "i.edited_at, coalesce(i.edited_by_name, '') AS edited_by, i.edited_after_filing, v.first "
                "FROM invoices i JOIN invoice_series s ON s.id = i.series_id LEFT JOIN parties p ON p.id = i.party_id "
                "LEFT JOIN (SELECT invoice_id, max(CASE WHEN version = 1 THEN snapshot END) AS first "
                "FROM invoice_versions GROUP BY invoice_id) v ON v.invoice_id = i.id "
                "WHERE i.version > 1 AND (i.edited_at IS NOT NULL OR v.invoice_id IS NOT NULL) "
                "AND i.invoice_date BETWEEN ? AND ? ORDER BY i.invoice_date, number",
            {range.from, range.to})) {
    // firstTotal can throw here, so one malformed snapshot ends the whole call instead of leaving
    // out a single bill.
    bills.push_back(EditedBill{.id = text(row, "id"),
                               .date = text(row, "invoice_date"),
                               .number = text(row, "number"),
                               .party = text(row, "party"),
                               .editedBy = text(row, "edited_by"),
                               .totalPaise = intColumn(row, "total_paise"),
                               .version = intColumn(row, "version"),
                               .firstTotalPaise = firstTotal(optText(row, "first")),
                               .editedAt = momentOf(row, "edited_at"),
                               .editedAfterFiling = intColumn(row, "edited_after_filing") == 1});
  }
  return bills;
}

std::vector<domain::tax::PurchaseInvoice> ReportQueries::purchaseInvoices(const DateRange& range,
                                                                          bool debitNotes) const {
  // The period tests our invoice_date, while the date handed on is the supplier's when there is
  // one. A bill the supplier dated in March and entered here in April falls in April's range but
  // carries the March date. The number likewise prefers the supplier's and falls back to our own.
  std::vector<domain::tax::PurchaseInvoice> bills;
  // The plain ? marks are filled in turn, so the type must stay ahead of the two dates in the
  // argument list. The inner join on parties drops bills without a party, which have no GSTIN to
  // match by.
  for (const ResultRow& row :
       rows("SELECT p.gstin, p.name, coalesce(i.supplier_bill_number, " + report_sql::billNumber("s", "i") +
                ") AS number, coalesce(i.supplier_bill_date, i.invoice_date) AS d, "
                "i.subtotal_paise, i.igst_paise, i.cgst_paise, i.sgst_paise, i.tax_in_cost "
                "FROM invoices i JOIN invoice_series s ON s.id = i.series_id JOIN parties p ON p.id = i.party_id "
                "WHERE i.type = ? AND i.status = 'final' AND p.gstin IS NOT NULL AND i.invoice_date BETWEEN ? AND ? "
                "ORDER BY d, number",
            {std::string(debitNotes ? "debit_note" : "purchase"), range.from, range.to})) {
    bills.push_back(domain::tax::PurchaseInvoice{.gstin = text(row, "gstin"),
                                                 .number = text(row, "number"),
                                                 .date = text(row, "d"),
                                                 .taxablePaise = intColumn(row, "subtotal_paise"),
                                                 .igstPaise = intColumn(row, "igst_paise"),
                                                 .cgstPaise = intColumn(row, "cgst_paise"),
                                                 .sgstPaise = intColumn(row, "sgst_paise"),
                                                 .name = optText(row, "name"),
                                                 .taxInCost = intColumn(row, "tax_in_cost") != 0});
  }
  return bills;
}

}  // namespace tamvio::data::repositories
