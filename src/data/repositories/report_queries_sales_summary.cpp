// The sale filter and the summary the sales and purchases reports open with.
#include <algorithm>

#include "data/repositories/place_sql.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"
#include "data/repositories/sale_filter.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {

using namespace report_values;

// Turns a sale filter into SQL and builds the sales or purchases report with it. SaleFilter
// produces condition text on the invoice alias i together with the arguments for its marks, and
// billsOf puts the type and period in front. Both salesTotals and sales append that text to their
// queries, so marks and arguments must stay in the same order throughout. The full report starts
// from the totals and then adds the breakdowns by item, day, party, user and counter. The filter
// choices and the counter breakdown name a counter through the same helper, which keeps the two in
// step.
bool SaleFilter::includes(bool returns) const {
  if (!kind) return true;
  // A kind that is neither of the two words answers false to both questions, and types() then
  // returns an empty text.
  return *kind == (returns ? "returns" : "bills");
}

// The result is a list of quoted literals ready to stand inside IN (...): with no kind set, sales
// give 'sale', 'credit_note'.
std::string SaleFilter::types(bool purchases) const {
  std::vector<std::string> list;
  if (includes(false)) list.emplace_back(purchases ? "'purchase'" : "'sale'");
  if (includes(true)) list.emplace_back(purchases ? "'debit_note'" : "'credit_note'");
  std::string joined;
  for (const std::string& type : list) joined += (joined.empty() ? "" : ", ") + type;
  return joined;
}

// Each part begins with AND, so the text can only follow an existing condition, and it stays empty
// when nothing is set. Each part also adds its argument in the same step as its mark; moving one
// without the other would bind values to the wrong test.
AccountCondition SaleFilter::sql() const {
  AccountCondition out{"", {}};
  // The counter itself only switches this part on; the ids compared come from counterSeries.
  if (counter) {
    std::string marks;
    for (const std::string& series : counterSeries) {
      marks += marks.empty() ? "?" : ", ?";
      out.arguments.emplace_back(series);
    }
    // Without any series there is no mark and no argument, so a literal fills the list instead.
    out.condition += " AND i.series_id IN (" + (marks.empty() ? std::string("''") : marks) + ")";
  }
  if (firm) {
    const PlaceCondition where = placeSql(*firm, "i");
    out.condition += " AND " + where.condition;
    // Some places need no id, and then the condition must carry no mark either.
    if (where.id) out.arguments.emplace_back(*where.id);
  }
  if (place) {
    // An empty place asks for bills without a godown, while an unset one leaves the godown open.
    // saleFilterChoices offers the same empty id for those bills.
    if (place->empty()) {
      out.condition += " AND i.godown_id IS NULL";
    } else {
      out.condition += " AND i.godown_id = ?";
      out.arguments.emplace_back(*place);
    }
  }
  // A document without a salesman of its own, such as a return, is matched by the salesman of its
  // source document.
  if (salesman) {
    out.condition +=
        " AND coalesce(i.salesman_id, (SELECT o.salesman_id FROM invoices o WHERE o.id = i.source_document_id)) = ?";
    out.arguments.emplace_back(*salesman);
  }
  if (person) {
    out.condition += " AND i.created_by = ?";
    out.arguments.emplace_back(*person);
  }
  // EXISTS keeps a bill to one row even when several payments settle it, where a join would count
  // it once per payment.
  const auto paidBy = [&](const AccountCondition& test) {
    out.condition +=
        " AND EXISTS (SELECT 1 FROM payment_allocations fa JOIN payments fp ON fp.id = fa.payment_id AND "
        "fp.status = 'active' WHERE fa.invoice_id = i.id AND " +
        test.condition + ")";
    out.arguments.insert(out.arguments.end(), test.arguments.begin(), test.arguments.end());
  };
  // Mode and account are two separate tests, so two different payments of one bill may satisfy
  // them.
  if (mode) paidBy(AccountCondition{"fp.mode = ?", {*mode}});
  if (account) paidBy(accountSql(*account, "fp"));
  return out;
}

namespace {

// The head comes first because its marks stand first in the text; the filter's arguments follow.
std::vector<sql::SqlValue> joined(std::vector<sql::SqlValue> head, const std::vector<sql::SqlValue>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The counter letter of a series prefix: one or two capitals that make it
// up or follow its last dash, else "A".
std::string counterLetter(const std::string& prefix) {
  // The part after the last dash decides: 24-B gives B, while INV is too long and gives A.
  const auto dash = prefix.rfind('-');
  const std::string last = dash == std::string::npos ? prefix : prefix.substr(dash + 1);
  // The check for an empty text is needed because all_of is true for an empty range, as with a
  // prefix that ends in a dash.
  const bool letters = !last.empty() && last.size() <= 2 &&
                       std::all_of(last.begin(), last.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return letters ? last : "A";
}

// The bills of `type` dated in the period that the filter keeps, cancelled
// ones too, on alias `i`.
AccountCondition billsOf(const DateRange& range, const SaleFilter& filter, const std::string& type) {
  // Status is left to the caller: sales() adds its own test for final bills, while salesTotals
  // tells final and cancelled apart.
  const AccountCondition narrowed = filter.sql();
  // When the filter wants returns alone, AND 0 makes the condition false but keeps the marks, so
  // the same arguments still fit.
  return {"i.type = ? AND i.invoice_date BETWEEN ? AND ?" + narrowed.condition +
              (filter.includes(false) ? "" : " AND 0"),
          joined({type, range.from, range.to}, narrowed.arguments)};
}

// The sum has no brackets of its own, so it may only be placed where nothing binds tighter, as
// inside sum() or between THEN and END.
const std::string kTax = "i.cgst_paise + i.sgst_paise + i.igst_paise";

}  // namespace

// Offers only values found on final documents of the given side. No period is applied, so a choice
// may match nothing in the period being viewed.
SaleFilterChoices ReportQueries::saleFilterChoices(bool purchases) const {
  const std::string condition = "i.type IN (" + SaleFilter{}.types(purchases) + ") AND i.status = 'final'";
  SaleFilterChoices choices;
  for (const ResultRow& row : rows("SELECT DISTINCT s.id, s.prefix FROM invoices i JOIN invoice_series s ON "
                                   "s.id = i.series_id WHERE " +
                                   condition)) {
    // Series whose prefixes give the same letter join one choice: 24-B and 25-B become counter B
    // with two series ids.
    const std::string letter = counterLetter(text(row, "prefix"));
    auto at = std::find_if(choices.counters.begin(), choices.counters.end(),
                           [&](const CounterChoice& c) { return c.letter == letter; });
    // The iterator is taken from insert, since growing the vector invalidates the old one.
    if (at == choices.counters.end()) at = choices.counters.insert(choices.counters.end(), CounterChoice{letter});
    at->seriesIds.push_back(text(row, "id"));
  }
  std::stable_sort(choices.counters.begin(), choices.counters.end(), [](const CounterChoice& a, const CounterChoice& b) {
    // Counter A leads, and the rest follow in text order, so AA comes before B.
    if ((a.letter == "A") != (b.letter == "A")) return a.letter == "A";
    return a.letter < b.letter;
  });
  // Bills without a godown form one group with an empty id, listed first because IS NOT NULL
  // yields 0 for it. Its name is empty, as is that of a godown whose row is gone.
  for (const ResultRow& row : rows("SELECT coalesce(i.godown_id, '') AS id, max(g.name) AS name FROM invoices i "
                                   "LEFT JOIN godowns g ON g.id = i.godown_id WHERE " +
                                   condition +
                                   " GROUP BY coalesce(i.godown_id, '') ORDER BY i.godown_id IS NOT NULL, name")) {
    choices.godowns.push_back(PlaceChoice{text(row, "id"), optText(row, "name")});
  }
  for (const ResultRow& row : rows("SELECT m.id, m.name FROM staff m WHERE m.id IN (SELECT i.salesman_id FROM "
                                   "invoices i WHERE " +
                                   condition + ") ORDER BY m.name")) {
    choices.salesmen.push_back(NamedChoice{text(row, "id"), text(row, "name")});
  }
  // Names are read from the bills, so a user whose name differs between bills still gives one
  // choice, with the name that is last in text order.
  for (const ResultRow& row : rows("SELECT i.created_by AS id, max(i.created_by_name) AS name FROM invoices i WHERE " +
                                   condition + " AND i.created_by IS NOT NULL GROUP BY i.created_by ORDER BY name")) {
    choices.users.push_back(NamedChoice{text(row, "id"), text(row, "name")});
  }
  // Uses the same test for active payments as the filter, so that a mode seen only on inactive
  // payments is not offered. Cash comes first, then UPI, then the others.
  for (const ResultRow& row :
       rows("SELECT DISTINCT p.mode FROM payments p JOIN payment_allocations a ON a.payment_id = p.id "
            "JOIN invoices i ON i.id = a.invoice_id WHERE p.status = 'active' AND " +
            condition + " ORDER BY CASE p.mode WHEN 'cash' THEN 0 WHEN 'upi' THEN 1 ELSE 2 END")) {
    choices.modes.push_back(text(row, "mode"));
  }
  return choices;
}

// Returns are put in their own fields and are not subtracted from the bill figures.
SalesReport ReportQueries::salesTotals(const DateRange& range, const SaleFilter& filter, const std::string& type) const {
  const AccountCondition narrowed = filter.sql();
  const AccountCondition bills = billsOf(range, filter, type);
  const std::string& b = bills.condition;
  const std::vector<sql::SqlValue>& bArguments = bills.arguments;
  SalesReport report;
  {
    // One pass tells final from cancelled bills. An aggregate without GROUP BY gives exactly one
    // row, so at(0) holds even for an empty period, but the sums are then null.
    const ResultRow row = rows("SELECT sum(CASE WHEN status = 'final' THEN 1 ELSE 0 END) AS n, "
                               "sum(CASE WHEN status = 'final' THEN subtotal_paise END) AS taxable, "
                               "sum(CASE WHEN status = 'final' THEN " + kTax + " END) AS tax, "
                               "sum(CASE WHEN status = 'final' THEN total_paise END) AS total, "
                               "sum(CASE WHEN status = 'cancelled' THEN 1 ELSE 0 END) AS cn, "
                               "sum(CASE WHEN status = 'cancelled' THEN total_paise END) AS ct "
                               "FROM invoices i WHERE " + b,
                               bArguments)
                              .at(0);
    report.billCount = intColumn(row, "n");
    report.taxablePaise = intColumn(row, "taxable");
    report.taxPaise = intColumn(row, "tax");
    report.totalPaise = intColumn(row, "total");
    report.cancelledCount = intColumn(row, "cn");
    report.cancelledPaise = intColumn(row, "ct");
  }
  {
    // The notes that take goods back from bills of this kind (a purchase's go to the supplier).
    const auto* traits = domain::documents::traitsOf(type);
    // A type that is unknown or has no return kind falls back to credit notes.
    const domain::documents::DocumentKind returns =
        traits && traits->returnedAs ? *traits->returnedAs : domain::documents::DocumentKind::creditNote;
    // Returns are chosen by their own date, not that of the bill they belong to, and bind type,
    // period and filter arguments in that order.
    const ResultRow row =
        rows("SELECT count(*) AS n, sum(subtotal_paise) AS taxable, sum(cgst_paise + sgst_paise + igst_paise) AS tax, "
             "sum(total_paise) AS total FROM invoices i WHERE i.type = ? AND i.status = 'final' AND "
             "i.invoice_date BETWEEN ? AND ?" + narrowed.condition + (filter.includes(true) ? "" : " AND 0"),
             joined({std::string(domain::documents::codeOf(returns)), range.from, range.to}, narrowed.arguments))
            .at(0);
    report.returnCount = intColumn(row, "n");
    report.returnTaxablePaise = intColumn(row, "taxable");
    report.returnTaxPaise = intColumn(row, "tax");
    report.returnTotalPaise = intColumn(row, "total");
  }
  return report;
}

SalesReport ReportQueries::sales(const DateRange& range, const SaleFilter& filter, const std::string& type) const {
  const AccountCondition bills = billsOf(range, filter, type);
  const std::string& b = bills.condition;
  const std::vector<sql::SqlValue>& bArguments = bills.arguments;
  SalesReport report = salesTotals(range, filter, type);
  // Lines without an item id are grouped by their name. An item billed under several names makes
  // one row, labelled with the last in text order.
  for (const ResultRow& row :
       rows("SELECT max(l.name) AS name, l.item_id, sum(" + report_sql::baseQty("l") +
                ") AS q, sum(l.total_paise) AS t, sum(l.cgst_paise + l.sgst_paise + l.igst_paise) AS x "
                "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id WHERE " + b +
                " AND i.status = 'final' GROUP BY coalesce(l.item_id, l.name) ORDER BY t DESC",
            bArguments)) {
    report.byItem.push_back(Total{.label = text(row, "name"),
                                  .key = optText(row, "item_id"),
                                  .qtyMilli = intColumn(row, "q"),
                                  .amountPaise = intColumn(row, "t"),
                                  .taxPaise = intColumn(row, "x")});
  }
  // The fields are pieces of SQL placed directly into the query, so they must be fixed text from
  // the code and never entered values.
  struct Grouping {
    std::string name;
    std::string group;
    std::string join{};
    std::string order = "t DESC";
  };
  // The quantity field holds a plain count of bills here, so 12 bills give 12, not 12000. A join
  // must match at most one row per bill, or counts and amounts would double.
  const auto grouped = [&](const Grouping& g) {
    std::vector<Total> totals;
    for (const ResultRow& row :
         rows("SELECT " + g.name + " AS name, count(*) AS n, sum(i.total_paise) AS t, sum(" + kTax +
                  ") AS x FROM invoices i " + g.join + " WHERE " + b + " AND i.status = 'final' GROUP BY " + g.group +
                  " ORDER BY " + g.order,
              bArguments)) {
      totals.push_back(Total{.label = text(row, "name"),
                             .qtyMilli = intColumn(row, "n"),
                             .amountPaise = intColumn(row, "t"),
                             .taxPaise = intColumn(row, "x")});
    }
    return totals;
  };
  // Days run in date order; the other groupings put the largest amount first.
  report.byDay = grouped({.name = "i.invoice_date", .group = "i.invoice_date", .order = "i.invoice_date"});
  // Bills without a party are grouped by customer name, ignoring outer spaces and ASCII case. The
  // walkin: prefix keeps such a name from meeting a party id.
  report.byParty = grouped({.name = "coalesce(max(p.name), nullif(trim(max(i.cash_customer_name)), ''))",
                            .group = "coalesce(i.party_id, 'walkin:' || lower(trim(coalesce(i.cash_customer_name, ''))))",
                            .join = "LEFT JOIN parties p ON p.id = i.party_id"});
  report.byUser = grouped({.name = "max(i.created_by_name)", .group = "i.created_by"});
  // Counters are named by the one rule the counter filter uses (the letter
  // of each series prefix), so that a row names a counter the filter offers
  // and two series of one counter make one row.
  for (const Total& series : grouped({.name = "max(s.prefix)",
                                      .group = "i.series_id",
                                      .join = "JOIN invoice_series s ON s.id = i.series_id"})) {
    // Two series of counter B with 3 and 2 bills end as one row with 5.
    const std::string letter = counterLetter(series.label);
    auto at = std::find_if(report.byCounter.begin(), report.byCounter.end(),
                           [&](const Total& t) { return t.label == letter; });
    if (at == report.byCounter.end()) at = report.byCounter.insert(report.byCounter.end(), Total{.label = letter});
    at->qtyMilli += series.qtyMilli;
    at->amountPaise += series.amountPaise;
    at->taxPaise += series.taxPaise;
  }
  // Sorted again, because merging can raise a counter above one that came earlier.
  std::stable_sort(report.byCounter.begin(), report.byCounter.end(),
                   [](const Total& a, const Total& b) { return a.amountPaise > b.amountPaise; });
  return report;
}

}  // namespace tamvio::data::repositories
