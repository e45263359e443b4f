// The final documents behind the sales and purchases reports, their lines
// and the goods per item.
#include "core/text.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"
#include "domain/billing/transaction_prefixes.h"
#include "domain/documents/document_kind.h"

namespace tamvio::data::repositories {

using namespace report_values;

namespace {

// The documents of the report with the filter: the condition on alias `i`
// and its arguments (first day, last day, then the filter's).
AccountCondition documents(const DateRange& range, const SaleFilter& filter, bool purchases) {
  // The filter's condition is appended as it stands, so it must be empty or bring its own leading
  // AND. The placeholders are positional: the two dates come first, then the filter's arguments,
  // and callers that add conditions must add their arguments behind these in the same order.
  const AccountCondition narrowed = filter.sql();
  AccountCondition out{"i.type IN (" + filter.types(purchases) +
                           ") AND i.status = 'final' AND i.invoice_date BETWEEN ? AND ?" + narrowed.condition,
                       {range.from, range.to}};
  out.arguments.insert(out.arguments.end(), narrowed.arguments.begin(), narrowed.arguments.end());
  return out;
}

// Works only in a query that has the invoices under alias i. A total of 10000 with 100 tds_paise
// and 50 tcs_paise owes 9950.
const std::string owed = "(i.total_paise - i.tds_paise + i.tcs_paise)";
// By active payments, at most what is owed.
const std::string paid = "min(" + owed +
                         ", coalesce((SELECT sum(a.amount_paise) FROM payment_allocations a JOIN payments ap ON "
                         "ap.id = a.payment_id AND ap.status = 'active' WHERE a.invoice_id = i.id), 0))";
// A document of the register: the series it is numbered in must be there.
const std::string registerFrom = "FROM invoices i JOIN invoice_series s ON s.id = i.series_id ";

}  // namespace

// Lists the documents in date order, whole or only the first few, then fills in the payment modes
// with a second query. The list and saleTransactionSums share the same condition and the same join
// to the series, so the two cover the same documents when no limit is given.
std::vector<SaleTransaction> ReportQueries::saleTransactions(const DateRange& range, const SaleFilter& filter,
                                                             bool purchases, std::optional<std::size_t> first) const {
  const std::vector<ResultRow> business = rows("SELECT transaction_settings FROM business LIMIT 1");
  const bool ownPurchaseNumbers = domain::billing::TransactionPrefixes::ownPurchaseNumber(
      business.empty() ? std::nullopt : optText(business.front(), "transaction_settings"));
  AccountCondition where = documents(range, filter, purchases);
  // The rowid settles ties on date and time, so the order is fixed and a limited list is the true
  // beginning of the full one.
  std::string order = " ORDER BY i.invoice_date, i.finalized_at, i.rowid";
  if (first) {
    // The first documents lie on or before the date of the first-th in date
    // order, which the date index finds at once: only those days are sorted.
    if (*first > 0) {
      // A copy, because the offset belongs to this lookup only; where.arguments goes on to the
      // main query. With first = 3 and dates on days 1, 1, 2, 2, 3, offset 2 finds day 2, four
      // documents pass the date bound and the limit keeps three.
      std::vector<sql::SqlValue> cutArguments = where.arguments;
      cutArguments.emplace_back(static_cast<std::int64_t>(*first - 1));
      const std::vector<ResultRow> cut = rows("SELECT i.invoice_date " + registerFrom + "WHERE " + where.condition +
                                                  " ORDER BY i.invoice_date LIMIT 1 OFFSET ?",
                                              cutArguments);
      // No row means there are fewer documents than asked for, so no date bound is needed.
      if (!cut.empty()) {
        where.condition += " AND i.invoice_date <= ?";
        where.arguments.emplace_back(text(cut.front(), "invoice_date"));
      }
    }
    // The limit is the last placeholder in the text, so its argument must follow those of the
    // filter and the date bound.
    order += " LIMIT ?";
    where.arguments.emplace_back(static_cast<std::int64_t>(*first));
  }
  std::vector<SaleTransaction> list;
  // The left joins keep documents that have no party or no source document. The phone prefers the
  // party's record over the document, while both addresses prefer what the document itself holds.
  // A source with prefix A and number 7 is shown as A-0007.
  for (const ResultRow& row :
       rows("SELECT i.id, i.invoice_date, i.type, " + report_sql::billNumber("s", "i") +
                " AS number, i.supplier_bill_number, i.party_id, p.name AS party, i.cash_customer_name, "
                "coalesce(p.phone, i.cash_customer_phone) AS phone, p.gstin, "
                "coalesce(i.billing_address, p.address) AS billing_address, "
                "coalesce(i.shipping_address, p.shipping_address) AS shipping_address, p.gst_address, i.notes, "
                "i.custom_fields, i.total_paise, " + owed + " AS owed, " + paid + " AS paid, "
                "o.type AS from_type, (SELECT s2.prefix || '-' || printf('%04d', o.number) FROM invoice_series s2 "
                "WHERE s2.id = o.series_id) AS from_number " +
                registerFrom + "LEFT JOIN parties p ON p.id = i.party_id "
                "LEFT JOIN invoices o ON o.id = i.source_document_id WHERE " +
                where.condition + order,
            where.arguments)) {
    SaleTransaction t;
    t.id = text(row, "id");
    t.date = text(row, "invoice_date");
    t.customFields = optText(row, "custom_fields");
    t.type = text(row, "type");
    t.supplierBillNumber = optText(row, "supplier_bill_number");
    // A purchase shows the supplier's bill number unless the business numbers its purchases
    // itself, and stays blank if the supplier's number is absent. Other types, debit notes
    // included, show the number from their series.
    t.number = kindAt(row) == domain::documents::DocumentKind::purchase && !ownPurchaseNumbers ? t.supplierBillNumber.value_or(std::string())
                                                           : text(row, "number");
    const std::optional<std::string> party = optText(row, "party");
    t.party = party ? *party : core::trim(text(row, "cash_customer_name"));
    // Decided by the party id alone, not by whether a name was found.
    t.walkIn = !optText(row, "party_id");
    t.phone = optText(row, "phone");
    t.gstin = optText(row, "gstin");
    t.billingAddress = optText(row, "billing_address");
    t.shippingAddress = optText(row, "shipping_address");
    t.gstAddress = optText(row, "gst_address");
    t.notes = optText(row, "notes");
    t.owedPaise = intColumn(row, "owed");
    t.totalPaise = intColumn(row, "total_paise");
    t.paidPaise = intColumn(row, "paid");
    t.fromNumber = optText(row, "from_number");
    t.fromType = optText(row, "from_type");
    list.push_back(std::move(t));
  }
  // The modes of the documents listed: all of the period's, or only the first few's.
  AccountCondition modesOf = documents(range, filter, purchases);
  // For a limited list the period's condition is replaced by the listed ids, one placeholder each:
  // three documents give "?, ?, ?". Otherwise modes would be summed for documents that are not
  // shown.
  if (first) {
    std::string marks;
    modesOf.arguments.clear();
    for (const SaleTransaction& t : list) {
      marks += marks.empty() ? "?" : ", ?";
      modesOf.arguments.emplace_back(t.id);
    }
    modesOf.condition = "a.invoice_id IN (" + (marks.empty() ? std::string("''") : marks) + ")";
  }
  // These are the full allocations per mode, whereas paidPaise is capped at what is owed. A
  // document owing 10000 with 7000 and 5000 allocated in two modes has 10000 paid, but its modes
  // add up to 12000.
  std::map<std::string, std::map<std::string, std::int64_t>> byMode;
  for (const ResultRow& row : rows("SELECT a.invoice_id, p.mode, sum(a.amount_paise) AS t FROM payment_allocations a "
                                   "JOIN payments p ON p.id = a.payment_id AND p.status = 'active' "
                                   "JOIN invoices i ON i.id = a.invoice_id WHERE " +
                                       modesOf.condition + " GROUP BY a.invoice_id, p.mode",
                                   modesOf.arguments)) {
    byMode[text(row, "invoice_id")][text(row, "mode")] = intColumn(row, "t");
  }
  for (SaleTransaction& t : list) {
    // Moving the inner map out is fine because each document takes its entry once and byMode is
    // not read again.
    if (auto modes = byMode.find(t.id); modes != byMode.end()) t.paidByMode = std::move(modes->second);
  }
  return list;
}

// The paid amount of a document is min(owed, what active payments allocate
// to it), 0 allocated for most: so one pass over the documents sums what
// they owe and what they would count as paid with nothing allocated, and a
// second pass over the few documents payments reach adds what allocating
// changes (CROSS JOIN keeps the allocations as the outer loop, else the
// planner walks the period's documents). Summing the allocations document
// by document over a year of bills took most of the time.
SaleTransactionSums ReportQueries::saleTransactionSums(const DateRange& range, const SaleFilter& filter,
                                                       bool purchases) const {
  // For a sale owing 1000 with 400 allocated, the first pass gives min(1000, 0) = 0 and the second
  // adds min(1000, 400) - 0 = 400, so 400 is paid and 600 is the balance. With a negative amount
  // owed, say -50, the first pass already counts -50 as paid, just as the paid column of the list
  // does.
  const AccountCondition where = documents(range, filter, purchases);
  // Signed as SaleTransaction::sign: the note that takes goods back from the register's bills takes off.
  using domain::documents::DocumentKind;
  const auto returns = domain::documents::traitsOf(purchases ? DocumentKind::purchase : DocumentKind::sale).returnedAs;
  const std::string returnCode(domain::documents::codeOf(*returns));
  // The placeholder comes before those of the condition, and every use of this text in a query
  // needs its own argument.
  const std::string sign = "(CASE WHEN i.type = ? THEN -1 ELSE 1 END)";
  // The sign's code once per sign, then the documents' condition.
  const auto signed_ = [&](int signs) {
    // The number passed in must equal how often the sign occurs in the query text; a wrong count
    // would shift the dates and filter values onto the wrong placeholders.
    std::vector<sql::SqlValue> arguments(static_cast<std::size_t>(signs), returnCode);
    arguments.insert(arguments.end(), where.arguments.begin(), where.arguments.end());
    return arguments;
  };
  // An aggregate without GROUP BY returns one row even when no document matches, so at(0) finds a
  // row here and in the next query.
  const ResultRow all = rows("SELECT count(*) AS n, sum(" + sign + " * " + owed + ") AS owed, sum(" + sign +
                                 " * min(" + owed + ", 0)) AS unallocated " + registerFrom + "WHERE " + where.condition,
                             signed_(2))
                            .at(0);
  // The join to the series is repeated here so that both passes cover the same documents. Without
  // it, a payment on a document outside the register would count as paid though its owed amount
  // was never added.
  const ResultRow allocated =
      rows("SELECT sum(" + sign + " * (min(" + owed + ", x.allocated) - min(" + owed + ", 0))) AS change "
           "FROM (SELECT a.invoice_id, sum(a.amount_paise) AS allocated FROM payment_allocations a JOIN payments ap ON "
           "ap.id = a.payment_id AND ap.status = 'active' GROUP BY a.invoice_id) x "
           "CROSS JOIN invoices i ON i.id = x.invoice_id JOIN invoice_series s ON s.id = i.series_id WHERE " +
               where.condition,
           signed_(1))
          .at(0);
  // The balance is derived from the paid sum rather than queried, so paid and balance always add
  // up to what is owed.
  const std::int64_t paidSum = intColumn(all, "unallocated") + intColumn(allocated, "change");
  return {.count = intColumn(all, "n"), .paidPaise = paidSum, .balancePaise = intColumn(all, "owed") - paidSum};
}

// Returns the lines keyed by document id, for the caller to pair with the list from
// saleTransactions. Amounts of notes are not negated here, and a document without lines has no
// entry.
std::map<std::string, std::vector<SaleTransactionLine>> ReportQueries::saleTransactionLines(const DateRange& range,
                                                                                           const SaleFilter& filter,
                                                                                           bool purchases) const {
  const AccountCondition where = documents(range, filter, purchases);
  std::map<std::string, std::vector<SaleTransactionLine>> lines;
  // Sorting by position within the document makes push_back keep the lines in their printed order.
  // The left join keeps lines without an item, which then have no barcode or category.
  for (const ResultRow& row :
       rows("SELECT l.invoice_id, l.name, it.barcode, l.hsn_sac, it.category, l.unit, l.qty_milli, "
            "l.unit_price_paise, l.discount_paise, l.tax_rate_bp, l.taxable_paise, "
            "l.cgst_paise + l.sgst_paise + l.igst_paise AS tax, l.total_paise "
            "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id LEFT JOIN items it ON it.id = l.item_id WHERE " +
                where.condition + " ORDER BY l.invoice_id, l.position",
            where.arguments)) {
    lines[text(row, "invoice_id")].push_back(SaleTransactionLine{.name = text(row, "name"),
                                                                 .barcode = optText(row, "barcode"),
                                                                 .hsnSac = optText(row, "hsn_sac"),
                                                                 .category = optText(row, "category"),
                                                                 .unit = text(row, "unit"),
                                                                 .qtyMilli = intColumn(row, "qty_milli"),
                                                                 .unitPricePaise = intColumn(row, "unit_price_paise"),
                                                                 .discountPaise = intColumn(row, "discount_paise"),
                                                                 .taxRateBp = intColumn(row, "tax_rate_bp"),
                                                                 .taxablePaise = intColumn(row, "taxable_paise"),
                                                                 .taxPaise = intColumn(row, "tax"),
                                                                 .totalPaise = intColumn(row, "total_paise")});
  }
  return lines;
}

// Adds up quantity, taxable amount and tax per item, with returned goods taken off: 5000
// milli-units sold and 2000 returned give 3000. Quantities go through baseQty, so lines entered in
// different units of an item can be summed.
std::vector<ItemTotal> ReportQueries::itemTotals(const DateRange& range, const std::optional<std::string>& brand,
                                                 const std::optional<std::string>& category, const SaleFilter& filter,
                                                 bool purchases) const {
  // With no document type left by the filter nothing can match, so the query is skipped.
  if (filter.types(purchases).empty()) return {};
  AccountCondition where = documents(range, filter, purchases);
  // Only the note that returns goods from this register is negative: debit_note for purchases,
  // credit_note for sales.
  const std::string sign =
      std::string("(CASE WHEN i.type = '") + (purchases ? "debit_note" : "credit_note") + "' THEN -1 ELSE 1 END)";
  // Leaves out charges, which are lines with no item whose details hold a charge entry; they are
  // not goods. A line with an item stays whatever its details say.
  std::string narrowing =
      " AND (l.item_id IS NOT NULL OR json_extract(coalesce(l.details, '{}'), '$.charge') IS NULL)";
  // Category and brand live on the item, so either filter also drops lines that have no item.
  if (category) {
    narrowing += " AND it.category = ?";
    where.arguments.emplace_back(*category);
  }
  // The brand must be added after the category, in the text and in the arguments alike, since the
  // placeholders are matched by position.
  if (brand) {
    narrowing += " AND it.brand = ?";
    where.arguments.emplace_back(*brand);
  }
  std::vector<ItemTotal> totals;
  // Lines without an item are grouped by name regardless of ASCII case, and the 'line:' prefix
  // keeps such a name from meeting an item id. The max() picks one spelling for the group: of
  // "Tea" and "tea" it returns "tea", as lower case sorts higher. For lines with an item, the
  // item's current name and unit win over those on the line.
  for (const ResultRow& row :
       rows("SELECT l.item_id, max(coalesce(it.name, l.name)) AS name, max(coalesce(it.unit, l.unit)) AS unit, "
            "sum(" + sign + " * " + report_sql::baseQty("l") + ") AS q, sum(" + sign + " * l.taxable_paise) AS t, "
            "sum(" + sign + " * (l.cgst_paise + l.sgst_paise + l.igst_paise)) AS x "
            "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id LEFT JOIN items it ON it.id = l.item_id WHERE " +
                where.condition + narrowing + " GROUP BY coalesce(l.item_id, 'line:' || lower(l.name))",
            where.arguments)) {
    totals.push_back(ItemTotal{.itemId = optText(row, "item_id"),
                               .name = text(row, "name"),
                               .unit = text(row, "unit"),
                               .qtyMilli = intColumn(row, "q"),
                               .taxablePaise = intColumn(row, "t"),
                               .taxPaise = intColumn(row, "x")});
  }
  return totals;
}

}  // namespace tamvio::data::repositories
