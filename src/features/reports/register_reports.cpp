// The sales and purchase registers, the counter closing and the day register.
#include <chrono>
#include <map>
#include <set>

#include "core/date_text.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/items_table.h"
#include "data/repositories/product_line.h"
#include "features/reports/builder_support_internal.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

using core::DateText;
using data::repositories::DayBook;
using data::repositories::SalesReport;
using data::repositories::SaleTransaction;
using data::repositories::Total;

namespace {

// 1. A period starting on a month's first day steps back by the number of
//    calendar months it touches; its end keeps the day of the month (the
//    last day when the end was a last day or the month is shorter).
// 2. Any other period steps back by its number of days.
DateRange previousOf(const DateRange& range) {
  using namespace std::chrono;
  // Both ends of the range are inclusive, here and in the range returned.
  const year_month_day from = DateText::parse(range.from), to = DateText::parse(range.to);
  if (from.day() == day{1}) {
    // Counts the months touched, both ends included. From 1 January to 31 March 2024 this is 0 *
    // 12 + 3 - 1 + 1 = 3, so the period before runs from 1 October to 31 December 2023.
    const int n = (int(to.year()) - int(from.year())) * 12 + int(unsigned(to.month())) - int(unsigned(from.month())) + 1;
    // Year and month are shifted without a day, so the step can cross a year's end and never lands
    // on a date that does not exist. The day is chosen afterwards.
    const year_month start = year_month(from.year(), from.month()) - months(n);
    const year_month end = year_month(to.year(), to.month()) - months(n);
    const day lastOfEnd = year_month_day_last(end.year(), month_day_last(end.month())).day();
    // Without this test a full short month would be compared with part of a longer one. 1 to 29
    // February 2024 steps back to 1 to 31 January; keeping the day alone would stop at 29 January.
    const bool toIsLast = to == year_month_day(year_month_day_last(to.year(), month_day_last(to.month())));
    // The limit matters when the earlier month is shorter: 1 to 30 March 2024 gives 1 to 29
    // February, since 30 is beyond that month's last day. 1 to 15 April simply gives 1 to 15
    // March.
    const day endDay = toIsLast || to.day() > lastOfEnd ? lastOfEnd : to.day();
    return {DateText::of(year_month_day(start.year(), start.month(), day{1})),
            DateText::of(year_month_day(end.year(), end.month(), endDay))};
  }
  const sys_days start{from}, end{to};
  // The added day makes the length inclusive. 10 to 16 March is 7 days and gives 3 to 9 March,
  // which ends the day before the period starts and neither overlaps it nor leaves a gap. A single
  // day gives the day before it.
  const days length = end - start + days{1};
  return {DateText::of(start - length), DateText::of(start - days{1})};
}

std::string periodText(const DateRange& range, const ReportsTexts& t) {
  // A period of one day is shown as a single date rather than as a range from a day to itself.
  if (range.from == range.to) return DateText::shown(range.from);
  return t.periodRange(DateText::shown(range.from), DateText::shown(range.to));
}

// Each mode that paid part of the document once, in the map's order.
std::string paidBy(const SaleTransaction& transaction, const ReportsTexts& t) {
  std::vector<std::string> names;
  for (const auto& [mode, paise] : transaction.paidByMode) {
    if (paise == 0) continue;
    std::string name = modeName(t, mode);
    // Names are compared rather than modes, so two modes that share one label are listed once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Holds what differs between the two registers, so that the same functions build both. The
// purchases flag picks the queries' side, the party and kind labels and the sections; the strings
// are labels and summary keys. The designated initialisers further down must follow this order of
// fields, so a field moved here has to be moved there too.
struct Register {
  bool purchases;
  std::string title, totalLabel, totalKey, moneyLabel, moneyKey, balanceKey, changeKey, returnsLabel, taxLabel,
      registerTitle;
};

// The summary lines of a register over the period's totals, those of the
// period before and the money and balance sums of its documents.
std::vector<SummaryLine> registerSummary(const SalesReport& report, const SalesReport& previous,
                                         const DateRange& before, std::int64_t money, std::int64_t balance,
                                         const ReportsTexts& t, const Register& r) {
  std::vector<SummaryLine> summary;
  summary.push_back({.label = r.totalLabel, .cell = MoneyCell{report.netTotalPaise()}, .big = true, .key = r.totalKey});
  summary.push_back({.label = r.moneyLabel, .cell = MoneyCell{money}, .key = r.moneyKey});
  summary.push_back({.label = t.colBalanceDue(), .cell = MoneyCell{balance},
                     .tone = balance > 0 ? Tone::bad : Tone::normal, .key = r.balanceKey});
  // The change is left out unless the earlier total is above zero, as there is no base to take a
  // percentage of. With 120000 now and 100000 then, the line is worked out from a difference of
  // 20000 over 100000.
  if (previous.netTotalPaise() > 0) {
    const std::int64_t now = report.netTotalPaise(), then = previous.netTotalPaise();
    // Growth is judged for sales alone: a fall is bad, and an equal or higher total is good.
    // Higher purchases are neither good nor bad, so their tone stays normal.
    const Tone tone = r.purchases ? Tone::normal : now < then ? Tone::bad : Tone::good;
    summary.push_back({.label = t.rChangeFrom(periodText(before, t)), .cell = PercentCell{percentBp(now - then, then)},
                       .tone = tone, .key = r.changeKey});
  }
  summary.push_back({.label = t.bills(), .cell = NumberCell{report.billCount}});
  // The total before returns and the returns, printed as a negative amount, appear together and
  // just when there are returns; otherwise they would add nothing to the total above.
  if (report.returnCount > 0) {
    summary.push_back({.label = t.rBillsBeforeReturns(), .cell = MoneyCell{report.totalPaise}});
    summary.push_back({.label = bracketed(r.returnsLabel, std::to_string(report.returnCount)),
                       .cell = MoneyCell{-report.returnTotalPaise}});
  }
  summary.push_back({.label = t.taxableValue(), .cell = MoneyCell{report.netTaxablePaise()}});
  summary.push_back({.label = r.taxLabel, .cell = MoneyCell{report.netTaxPaise()}});
  if (report.cancelledCount > 0) {
    summary.push_back({.label = bracketed(t.bhCancelled(), std::to_string(report.cancelledCount)),
                       .cell = MoneyCell{report.cancelledPaise}});
  }
  return summary;
}

// The register's own table: one row per document, in the order given.
ReportSection registerSection(const std::vector<SaleTransaction>& transactions, const ReportsTexts& t,
                              const Register& r) {
  // billIds runs parallel to rows: the loop adds one id for each row, in the same order. Skipping,
  // sorting or adding rows without doing the same to the ids would tie a row to the wrong
  // document.
  ReportSection list{.title = r.registerTitle,
                     .headers = {t.date(), t.colBillNo(), t.colParty(), t.colType(), t.colPaidBy(), t.totalMoney(),
                                 t.colBalanceDue()},
                     .rows = {},
                     .billIds = std::vector<std::string>{},
                     .searchable = true};
  for (const SaleTransaction& tr : transactions) {
    std::string party = tr.party;
    // A sale without a party name shows the walk-in label alone, and a walk-in sale with a name
    // shows the name followed by that label in brackets. Purchases keep the party text as it is.
    if (!r.purchases) {
      if (party.empty()) {
        party = t.walkIn();
      } else if (tr.walkIn) {
        party = bracketed(party, t.walkIn());
      }
    }
    const std::string kind = r.purchases ? (tr.isReturn() ? t.returnToSupplier() : t.purchaseBill())
                                         : (tr.isReturn() ? t.customerReturn() : t.kindSale());
    // The amounts are the document's own, without its sign; the kind column tells a return from a
    // bill. The sign is applied where the documents are summed.
    list.rows.push_back({DateCell{tr.date}, TextCell{tr.number}, TextCell{party}, TextCell{kind},
                         TextCell{paidBy(tr, t)}, MoneyCell{tr.totalPaise}, MoneyCell{tr.owedPaise - tr.paidPaise}});
    list.billIds->push_back(tr.id);
  }
  return list;
}

ReportDoc registerDoc(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t, const Register& r) {
  const std::string type = r.purchases ? "purchase" : "sale";
  const SalesReport report = queries.sales(params.range, params.saleFilter, type);
  // Items are read once and kept by id, so that quantityCell can look up each product row without
  // a query of its own.
  std::map<std::string, data::local::Item> products;
  for (data::local::Item& item : data::sql::selectRows<data::local::Item>(queries.database().connection())) {
    std::string id = item.id;
    products.emplace(std::move(id), std::move(item));
  }
  const std::vector<SaleTransaction> transactions =
      queries.saleTransactions(params.range, params.saleFilter, r.purchases);
  const DateRange before = previousOf(params.range);
  // The earlier period is asked for with the same filter and type, as the change line would
  // otherwise compare unlike sets of documents.
  const SalesReport previous = queries.sales(before, params.saleFilter, type);

  std::int64_t money = 0, balance = 0;
  // Each document enters both sums with its sign, which makes them net figures. With signs 1 and
  // -1, paid amounts of 5000 and 2000 give 3000, though the rows show both as positive.
  for (const SaleTransaction& tr : transactions) {
    money += tr.sign() * tr.paidPaise;
    balance += tr.sign() * (tr.owedPaise - tr.paidPaise);
  }

  ReportDoc doc{.title = r.title, .subtitle = params.periodLabel};
  doc.summary = registerSummary(report, previous, before, money, balance, t, r);
  doc.sections.push_back(registerSection(transactions, t, r));

  // Writes the quantity in the item's own stock wording when the row's key leads to a known item.
  // A row without a key, or with a key not in the map, falls back to the plain quantity. The
  // return type is spelled out because the branches build different cells.
  const auto quantityCell = [&](const Total& row) -> Cell {
    if (row.key) {
      if (const auto found = products.find(*row.key); found != products.end()) {
        return TextCell{data::repositories::ProductLine::stockText(found->second, row.qtyMilli)};
      }
    }
    return QtyCell{row.qtyMilli};
  };
  const auto productsSection = [&](const std::string& taxHeader) {
    ReportSection section{.title = t.items(), .headers = {t.kindProduct(), t.qty(), taxHeader, t.totalMoney()}, .rows = {}};
    for (const Total& row : report.byItem) {
      section.rows.push_back({TextCell{row.label}, quantityCell(row), MoneyCell{row.taxPaise}, MoneyCell{row.amountPaise}});
    }
    return section;
  };
  // In these totals qtyMilli carries a number of bills, not a quantity in thousandths, so it goes
  // into a NumberCell unscaled. The same holds for the supplier and day tables below. emptyName
  // stands in for a row without a label.
  const auto counted = [&](const std::string& title, const std::string& header, const std::vector<Total>& totals,
                           const std::string& emptyName) {
    ReportSection section{.title = title, .headers = {header, t.bills(), t.totalMoney()}, .rows = {}};
    for (const Total& row : totals) {
      section.rows.push_back({TextCell{row.label.empty() ? emptyName : row.label}, NumberCell{row.qtyMilli},
                              MoneyCell{row.amountPaise}});
    }
    return section;
  };
  // The register is already the first section. Purchases add suppliers and products, three
  // sections in all; sales add days, products, customers, people and counters, six in all.
  if (r.purchases) {
    ReportSection suppliers{.title = t.secSuppliers(), .headers = {t.colParty(), t.bills(), t.gstPaid(), t.totalMoney()},
                            .rows = {}};
    for (const Total& row : report.byParty) {
      suppliers.rows.push_back({TextCell{row.label}, NumberCell{row.qtyMilli}, MoneyCell{row.taxPaise},
                                MoneyCell{row.amountPaise}});
    }
    doc.sections.push_back(std::move(suppliers));
    doc.sections.push_back(productsSection(t.gstPaid()));
  } else {
    ReportSection days{.title = t.secByDay(), .headers = {t.date(), t.bills(), t.bpGst(), t.totalMoney()}, .rows = {}};
    for (const Total& row : report.byDay) {
      // For totals by day the label holds the date itself, in the form DateCell takes.
      days.rows.push_back({DateCell{row.label}, NumberCell{row.qtyMilli}, MoneyCell{row.taxPaise}, MoneyCell{row.amountPaise}});
    }
    doc.sections.push_back(std::move(days));
    doc.sections.push_back(productsSection(t.bpGst()));
    doc.sections.push_back(counted(t.secCustomers(), t.colParty(), report.byParty, t.walkIn()));
    doc.sections.push_back(counted(t.secPeople(), t.colPerson(), report.byUser, t.notRecorded()));
    doc.sections.push_back(counted(t.secCounters(), t.colCounter(), report.byCounter, ""));
  }
  return doc;
}

// The summary from the period's sums alone and the register's first rows:
// no lists of the period, no items, and the money sums worked out in the
// database instead of over every document.
ReportFirstPart registerFirstPart(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t,
                                  const Register& r, std::size_t rows) {
  const std::string type = r.purchases ? "purchase" : "sale";
  const SalesReport report = queries.salesTotals(params.range, params.saleFilter, type);
  const data::repositories::SaleTransactionSums sums =
      queries.saleTransactionSums(params.range, params.saleFilter, r.purchases);
  // The rows argument limits the documents fetched, so money and balance must come from sums
  // above; adding up this list would cover just the first rows.
  const std::vector<SaleTransaction> transactions =
      queries.saleTransactions(params.range, params.saleFilter, r.purchases, rows);
  const DateRange before = previousOf(params.range);
  const SalesReport previous = queries.salesTotals(before, params.saleFilter, type);

  ReportFirstPart part{.doc = {.title = r.title, .subtitle = params.periodLabel}};
  // Goes through the same registerSummary as the full report, so both give the same lines in the
  // same order, with the same labels and keys.
  part.doc.summary = registerSummary(report, previous, before, sums.paidPaise, sums.balancePaise, t, r);
  part.doc.sections.push_back(registerSection(transactions, t, r));
  // The entry belongs to the one section of this part and holds the number of documents in the
  // whole period, not of the rows delivered. A reader can tell from it how much of the register is
  // still to come.
  part.sectionRows.push_back(static_cast<std::size_t>(sums.count));
  return part;
}

// A cancelled entry is marked by a suffix on its kind. "credit_note_cancel" is cut to
// "credit_note", gets the customer return label and is then wrapped as cancelled. The view is
// passed by value, so the caller's text is untouched. A kind that matches none of the names gets
// the opening label, so a new kind needs a branch here.
std::string kindLabel(std::string_view kind, const ReportsTexts& t) {
  constexpr std::string_view cancel = "_cancel";
  const bool cancelled = kind.ends_with(cancel);
  if (cancelled) kind.remove_suffix(cancel.size());
  std::string label = kind == "invoice"          ? t.kindSale()
                      : kind == "purchase"       ? t.purchaseBill()
                      : kind == "payment"        ? t.actPayment()
                      : kind == "staff_payment"  ? t.actSalaryPayment()
                      : kind == "expense"        ? t.kindExpense()
                      : kind == "credit_note"    ? t.customerReturn()
                      : kind == "debit_note"     ? t.returnToSupplier()
                      : kind == "money_movement" ? t.entryMoved()
                                                 : t.kindOpening();
  return cancelled ? t.kindCancelled(label) : label;
}

}  // namespace

// Makes the registers' own rule available outside this unit, so that a caller gets exactly the
// period the change line is compared with.
DateRange previousRange(const DateRange& range) { return previousOf(range); }

namespace {

// Labels come from the texts and change with the language, while the keys are fixed strings that
// name the same line in any language.
Register salesRegister(const ReportsTexts& t) {
  return {.purchases = false, .title = t.rSales(), .totalLabel = t.totalSales(), .totalKey = "sales-total",
          .moneyLabel = t.received(), .moneyKey = "sales-received", .balanceKey = "sales-pending",
          .changeKey = "sales-change", .returnsLabel = t.customerReturns(), .taxLabel = t.bpGst(),
          .registerTitle = t.rSaleTransactions()};
}

Register purchasesRegister(const ReportsTexts& t) {
  return {.purchases = true, .title = t.purchases(), .totalLabel = t.totalPurchases(),
          .totalKey = "purchases-total", .moneyLabel = t.paid(), .moneyKey = "purchases-paid",
          .balanceKey = "purchases-pending", .changeKey = "purchases-change",
          .returnsLabel = t.returnsToSupplier(), .taxLabel = t.gstPaid(),
          .registerTitle = t.rPurchaseTransactions()};
}

}  // namespace

ReportDoc sales(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  return registerDoc(queries, params, t, salesRegister(t));
}

ReportDoc purchases(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  return registerDoc(queries, params, t, purchasesRegister(t));
}

// Uses the same Register as sales, which keeps the title, labels and keys of the quick first part
// equal to those of the full document.
ReportFirstPart salesFirstPart(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t,
                               std::size_t rows) {
  return registerFirstPart(queries, params, t, salesRegister(t), rows);
}

ReportFirstPart purchasesFirstPart(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t,
                                   std::size_t rows) {
  return registerFirstPart(queries, params, t, purchasesRegister(t), rows);
}

ReportDoc counter(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto closing = queries.counterClosing(params.range, params.ownUserId);
  // Adds up all entries of a mode, so a mode listed more than once is counted in full and one not
  // listed gives zero.
  const auto amountOf = [](const std::vector<std::pair<std::string, std::int64_t>>& modes, std::string_view mode) {
    std::int64_t sum = 0;
    for (const auto& [m, paise] : modes) {
      if (m == mode) sum += paise;
    }
    return sum;
  };
  ReportDoc doc{.title = t.rCounter(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.bills(), .cell = NumberCell{closing.billCount}});
  doc.summary.push_back({.label = t.totalSales(), .cell = MoneyCell{closing.salesPaise}, .big = true});
  constexpr std::string_view modes[] = {"cash", "upi", "bank"};
  // Money in has a line for each of the three modes even at zero, while money out below is shown
  // just where there is some. A mode outside this list gets no line in either.
  for (std::string_view mode : modes) {
    doc.summary.push_back({.label = labelled(t.moneyIn(), modeName(t, mode)), .cell = MoneyCell{amountOf(closing.moneyIn, mode)}});
  }
  for (std::string_view mode : modes) {
    const std::int64_t out = amountOf(closing.moneyOut, mode);
    if (out != 0) doc.summary.push_back({.label = labelled(t.moneyOut(), modeName(t, mode)), .cell = MoneyCell{out}});
  }
  doc.summary.push_back({.label = t.cashToHandOver(), .cell = MoneyCell{closing.cashToHandOverPaise()}, .big = true,
                         .key = "cash-to-hand-over"});
  ReportSection people{.title = t.secPeople(), .headers = {t.colPerson(), t.bills(), t.totalMoney()}, .rows = {}};
  for (const Total& row : closing.byUser) {
    people.rows.push_back({TextCell{row.label}, NumberCell{row.qtyMilli}, MoneyCell{row.amountPaise}});
  }
  doc.sections.push_back(std::move(people));
  return doc;
}

ReportDoc dayBook(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const std::optional<std::string>& account = params.saleFilter.account;
  const DayBook book = queries.dayBook(params.range, account);
  ReportDoc doc{.title = t.rDayBook(), .subtitle = params.periodLabel};
  // Cash lines appear without an account filter, with the cash account, or when either cash
  // balance is not zero. Filtering by "bank" with both cash balances at zero therefore leaves the
  // bank lines alone. The test for a missing account must come first, as the next one reads its
  // value.
  if (!account || *account == "cash" || book.openingCashPaise != 0 || book.closingCashPaise() != 0) {
    doc.summary.push_back({.label = t.cashAtStart(), .cell = MoneyCell{book.openingCashPaise}});
    doc.summary.push_back({.label = t.cashAtEnd(), .cell = MoneyCell{book.closingCashPaise()}, .big = true,
                           .key = "cash-at-end"});
  }
  if (!account || *account == "bank" || book.openingBankPaise != 0 || book.closingBankPaise() != 0) {
    doc.summary.push_back({.label = t.bankAtStart(), .cell = MoneyCell{book.openingBankPaise}});
    doc.summary.push_back({.label = t.bankAtEnd(), .cell = MoneyCell{book.closingBankPaise()}, .big = true,
                           .key = "bank-at-end"});
  }
  ReportSection money{.title = t.secMoney(),
                      .headers = {t.date(), t.colType(), t.colDetails(), t.colCash(), t.colBank()},
                      .rows = {}};
  for (const auto& row : book.rows) {
    money.rows.push_back({DateCell{row.date}, TextCell{kindLabel(row.kind, t)}, TextCell{row.label},
                          MoneyCell{row.cashPaise}, MoneyCell{row.bankPaise}});
  }
  doc.sections.push_back(std::move(money));
  // The bills are listed just when no account is chosen; with one, the document has the money
  // section alone, so callers cannot count on a second section.
  if (!account) {
    ReportSection bills{.title = t.secBills(),
                        .headers = {t.date(), t.colBillNo(), t.colType(), t.colParty(), t.totalMoney(), t.colStatus()},
                        .rows = {}};
    for (const auto& document : book.documents) {
      const std::string type = billKindLabel(t, document.type);
      // Cancelled bills stay in the list with their full total and are marked in the status
      // column, which is blank for the others.
      bills.rows.push_back({DateCell{document.date}, TextCell{document.number}, TextCell{type},
                            TextCell{document.party.empty() ? t.walkIn() : document.party},
                            MoneyCell{document.totalPaise},
                            TextCell{document.status == "cancelled" ? t.cancelled() : std::string()}});
    }
    doc.sections.push_back(std::move(bills));
  }
  return doc;
}

}  // namespace tamvio::features::reports::builders
