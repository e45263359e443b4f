// Party history and ageing.
#include <chrono>
#include <cstdlib>

#include "core/date_text.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using namespace report_values;

// Reads documents, items, payments and ledger balances in separate queries over one closed range,
// so both range.from and range.to count. The lists cover different sets: documents takes every
// status but 'deleted', items only 'final' documents, payments only 'active' ones. Their totals
// therefore need not agree.
PartyHistory ReportQueries::partyHistory(const std::string& partyId, const DateRange& range) const {
  PartyHistory history;
  // Every query of the three lists relies on this order: party, first day, last day. The first
  // names them ?1 to ?3, the others take them by position.
  const std::vector<sql::SqlValue> arguments{partyId, range.from, range.to};
  // Line counts and payments in grouped passes over the party's documents, not a count per document.
  for (const ResultRow& row : rows(
           "WITH d AS (SELECT i.id FROM invoices i WHERE i.party_id = ?1 AND i.type IN ('sale', 'purchase', "
           "'credit_note', 'debit_note') AND i.status <> 'deleted' AND i.invoice_date BETWEEN ?2 AND ?3) "
           "SELECT i.id, i.invoice_date, " + report_sql::billNumber("s", "i") +
               " AS number, i.type, i.total_paise, i.status, coalesce(n.lines, 0) AS lines, coalesce(a.paid, 0) AS paid "
               "FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
               "LEFT JOIN (SELECT l.invoice_id, count(*) AS lines FROM invoice_lines l WHERE l.invoice_id IN "
               "(SELECT id FROM d) GROUP BY l.invoice_id) n ON n.invoice_id = i.id "
               "LEFT JOIN (SELECT a.invoice_id, sum(a.amount_paise) AS paid FROM payment_allocations a "
               "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' WHERE a.invoice_id IN "
               "(SELECT id FROM d) GROUP BY a.invoice_id) a ON a.invoice_id = i.id "
               "WHERE i.id IN (SELECT id FROM d) ORDER BY i.invoice_date, i.finalized_at",
           arguments)) {
    // Amounts are passed on as read, with no sign for notes, unlike the item totals below. The
    // paid sum is not capped at the document's total. The members are named in declaration order,
    // as designated initialisers require.
    history.documents.push_back(PartyDocument{.date = text(row, "invoice_date"),
                                              .id = text(row, "id"),
                                              .itemCount = intColumn(row, "lines"),
                                              .number = text(row, "number"),
                                              .paidPaise = intColumn(row, "paid"),
                                              .status = text(row, "status"),
                                              .totalPaise = intColumn(row, "total_paise"),
                                              .type = text(row, "type")});
  }
  // Notes take off what they return: a sale of 5000 milli-units and a credit note of 2000 for the
  // same item leave q at 3000. Lines without an item_id are grouped by name instead, so they still
  // add up.
  for (const ResultRow& row :
       rows("SELECT l.name, sum(CASE WHEN i.type IN ('credit_note', 'debit_note') THEN -1 ELSE 1 END * " +
                report_sql::baseQty("l") +
                ") AS q, sum(CASE WHEN i.type IN ('credit_note', 'debit_note') THEN -l.total_paise ELSE l.total_paise "
                "END) AS t FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id "
                "WHERE i.party_id = ? AND i.status = 'final' AND i.type IN ('sale', 'purchase', 'credit_note', "
                "'debit_note') AND i.invoice_date BETWEEN ? AND ? GROUP BY coalesce(l.item_id, l.name) ORDER BY t DESC",
            arguments)) {
    history.items.push_back(
        Total{.label = text(row, "name"), .qtyMilli = intColumn(row, "q"), .amountPaise = intColumn(row, "t")});
  }
  // Both directions come in one list with unsigned amounts; the direction field is what tells them
  // apart.
  for (const ResultRow& row : rows("SELECT id, paid_on, direction, mode, amount_paise FROM payments "
                                   "WHERE party_id = ? AND status = 'active' AND paid_on BETWEEN ? AND ? ORDER BY paid_on",
                                   arguments)) {
    history.payments.push_back(PartyPayment{.amountPaise = intColumn(row, "amount_paise"),
                                            .date = text(row, "paid_on"),
                                            .direction = text(row, "direction"),
                                            .id = text(row, "id"),
                                            .mode = text(row, "mode")});
  }
  // Debits less credits, so a positive result is a net debit. The comparison is pasted into the
  // SQL text and must stay an operator written in this method, while the party and the day are
  // bound as arguments.
  auto balance = [&](const char* comparison, const std::string& day) {
    const std::vector<ResultRow> total =
        rows(std::string("SELECT sum(debit_paise - credit_paise) AS b FROM ledger_entries WHERE party_id = ? "
                         "AND entry_date ") + comparison + " ?",
             {partyId, day});
    return total.empty() ? std::int64_t{0} : intColumn(total.front(), "b");
  };
  // Opening stops before the first day and closing includes the last, so closing less opening is
  // exactly the movement of the range. An entry dated range.from counts in closing but not in
  // opening.
  history.openingPaise = balance("<", range.from);
  history.closingPaise = balance("<=", range.to);
  return history;
}

// Spreads each party's ledger balance on the day over its newest bills first, which treats the
// older bills as settled; payment allocations are not consulted. A balance of 50000 with a newest
// bill of 30000 and an older one of 40000 puts 30000 on the first and 20000 on the second.
std::vector<AgeingRow> ReportQueries::ageing(const std::string& day) const {
  const std::vector<ResultRow> balances =
      rows("SELECT p.id, p.name, p.phone, sum(e.debit_paise - e.credit_paise) AS b FROM ledger_entries e "
           "JOIN parties p ON p.id = e.party_id WHERE e.entry_date <= ? GROUP BY p.id HAVING b <> 0 ORDER BY abs(b) DESC",
           {day});
  struct OpenBill {
    bool sale = false;
    std::string number;
    std::string date;
    std::optional<std::string> dueDate;
    std::int64_t amount = 0;
  };
  // Each party's bills stay newest first, because the query sorts by date descending and push_back
  // keeps that order. The walk below depends on it.
  std::map<std::string, std::vector<OpenBill>> bills;
  // The notes made from each bill up to the day, summed in one grouped pass.
  for (const ResultRow& row :
       rows("SELECT i.party_id, i.type, " + report_sql::billNumber("s", "i") +
                " AS number, i.invoice_date, i.due_date, (i.total_paise - i.tds_paise + i.tcs_paise) - "
                "coalesce(r.returned, 0) AS total_paise FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
                "LEFT JOIN (SELECT source_document_id AS id, sum(total_paise) AS returned FROM invoices "
                "WHERE status = 'final' AND type IN ('credit_note', 'debit_note') AND invoice_date <= ?1 "
                "AND source_document_id IS NOT NULL GROUP BY source_document_id) r ON r.id = i.id "
                "WHERE i.status = 'final' AND i.type IN ('sale', 'purchase') AND i.party_id IS NOT NULL "
                "AND i.invoice_date <= ?1 ORDER BY i.invoice_date DESC",
            {day})) {
    // Here total_paise is the query's alias, not the stored column: a total of 10000 with 100
    // tds_paise, no tcs_paise and 2000 of final notes arrives as 7900.
    bills[text(row, "party_id")].push_back(OpenBill{.sale = kindAt(row) == domain::documents::DocumentKind::sale,
                                                    .number = text(row, "number"),
                                                    .date = text(row, "invoice_date"),
                                                    .dueDate = optText(row, "due_date"),
                                                    .amount = intColumn(row, "total_paise")});
  }
  const std::chrono::sys_days asOf(core::DateText::parse(day));
  std::vector<AgeingRow> result;
  for (const ResultRow& row : balances) {
    AgeingRow party{.id = text(row, "id"),
                    .name = text(row, "name"),
                    .phone = optText(row, "phone"),
                    .balancePaise = intColumn(row, "b")};
    std::int64_t left = std::llabs(party.balancePaise);
    for (const OpenBill& bill : bills[party.id]) {
      if (left <= 0) break;
      // A net debit is matched with sales only, a net credit with purchases only.
      if (bill.sale != (party.balancePaise > 0)) continue;
      const std::int64_t counted = bill.amount < left ? bill.amount : left;
      const auto age = (asOf - std::chrono::sys_days(core::DateText::parse(bill.date))).count();
      // The bounds are inclusive: day 30 falls in bucket 0, day 31 in bucket 1, day 90 in bucket 2
      // and day 91 in bucket 3.
      party.buckets[age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3] += counted;
      // The dates are compared as text, which needs the year-first, fixed-width form. A bill due
      // on the day itself is not yet overdue.
      if (bill.dueDate && *bill.dueDate < day) party.overduePaise += counted;
      party.dueBills.push_back(DueBill{bill.number, bill.date, counted, bill.dueDate});
      left -= counted;
    }
    // Balance that no bill explains counts as oldest, without a due bill or overdue amount. This
    // keeps the sum of the buckets equal to the absolute balance.
    if (left > 0) party.buckets[3] += left;
    result.push_back(std::move(party));
  }
  return result;
}

}  // namespace tamvio::data::repositories
