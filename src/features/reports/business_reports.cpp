// Profit and loss, profit per bill, the business position, the year-end
// summary made of four other reports, the staff month and expenses.
#include <algorithm>
#include <set>

#include "features/reports/builder_support_internal.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

using data::repositories::BillProfit;
using data::repositories::Total;

// Gross profit is worked out here from sales and cost of goods, but the net figure comes ready
// from the query result. Costs go into the summary with a minus sign and income with a plus: sales
// of 100000 paise and goods of 70000 show as 100000, -70000 and a gross profit of 30000. yearEnd
// reuses this summary line by line and finds the result by its key.
ReportDoc profit(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto report = queries.profit(params.range);
  const std::int64_t gross = report.netSalesPaise - report.goodsCostPaise;
  const std::int64_t net = report.netProfitPaise();
  ReportDoc doc{.title = t.rProfit(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.salesExGst(), .cell = MoneyCell{report.netSalesPaise}});
  doc.summary.push_back({.label = t.costOfGoods(), .cell = MoneyCell{-report.goodsCostPaise}});
  doc.summary.push_back({.label = t.grossProfit(), .cell = MoneyCell{gross}, .big = true});
  doc.summary.push_back({.label = t.salaries(), .cell = MoneyCell{-report.salaryPaise}});
  // One line per category the query returns. A key outside the known list is labelled "Other", so
  // two such keys give two lines with the same label.
  for (const auto& [category, paise] : report.expenses) {
    doc.summary.push_back({.label = expenseCategoryLabel(t, category), .cell = MoneyCell{-paise}});
  }
  // Discounts and commission get a line only when they are not zero; salaries and cost of goods
  // are listed even at zero.
  if (report.discountGivenPaise != 0) {
    doc.summary.push_back({.label = t.discountsGiven(), .cell = MoneyCell{-report.discountGivenPaise}});
  }
  if (report.discountReceivedPaise != 0) {
    doc.summary.push_back({.label = t.discountsReceived(), .cell = MoneyCell{report.discountReceivedPaise}});
  }
  if (report.commissionPaise != 0) {
    doc.summary.push_back({.label = t.plCommission(), .cell = MoneyCell{-report.commissionPaise}, .key = "pl-commission"});
  }
  // A result of exactly zero counts as a profit. A loss is shown by its size under its own label,
  // so -25000 paise reads as a net loss of 25000. Both branches use the key "net-profit", because
  // yearEnd looks the line up by that key whichever way the period ended.
  if (net >= 0) {
    doc.summary.push_back({.label = t.netProfit(), .cell = MoneyCell{net}, .big = true, .tone = Tone::good, .key = "net-profit"});
  } else {
    doc.summary.push_back({.label = t.netLoss(), .cell = MoneyCell{-net}, .big = true, .tone = Tone::bad, .key = "net-profit"});
  }

  // Here the amount column holds the sales of the items, since their cost is not known; in the
  // typed-cost table below, the same field of Total holds the cost of goods.
  ReportSection unknown{.title = t.secUnknownCost(), .headers = {t.kindProduct(), t.qty(), t.salesExGst()}, .rows = {}};
  for (const Total& item : report.uncostedItems) {
    unknown.rows.push_back({TextCell{item.label}, QtyCell{item.qtyMilli}, MoneyCell{item.amountPaise}});
  }
  ReportSection typed{.title = t.secTypedCost(), .headers = {t.kindProduct(), t.qty(), t.costOfGoods()}, .rows = {}};
  for (const Total& item : report.typedCostItems) {
    typed.rows.push_back({TextCell{bracketed(item.label, t.typedMark())}, QtyCell{item.qtyMilli}, MoneyCell{item.amountPaise}});
  }
  // The notes are decided before the sections are moved into the document. After the moves the
  // rows could no longer be relied on, and the notes might be lost.
  if (!unknown.rows.empty()) doc.notes.push_back(t.unknownCostNote());
  if (!typed.rows.empty()) doc.notes.push_back(t.typedCostNote());
  doc.sections.push_back(std::move(unknown));
  doc.sections.push_back(std::move(typed));
  return doc;
}

// Bills by profit, lowest first, so the biggest losses lead; a bill without
// a cost sorts as a profit of 2^52 paise, after every other.
ReportDoc billProfit(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  std::vector<BillProfit> bills = queries.billProfits(params.range.to, std::nullopt, params.range);
  constexpr std::int64_t withoutCost = std::int64_t{1} << 52;
  const auto profitOf = [](const BillProfit& b) { return b.costPaise ? b.salesPaise - *b.costPaise : withoutCost; };
  // The stable sort keeps the query's order among bills with equal profit. That includes all the
  // bills without a cost, since they share one sort value.
  std::stable_sort(bills.begin(), bills.end(),
                   [&](const BillProfit& a, const BillProfit& b) { return profitOf(a) < profitOf(b); });
  std::int64_t sales = 0, profits = 0, losses = 0;
  bool someWithoutCost = false;
  ReportSection section{.title = t.secBills(),
                        .headers = {t.colBillNo(), t.date(), t.colParty(), t.salesExGst(), t.costOfGoods(), t.colProfit(),
                                    t.colMargin()},
                        .rows = {}};
  for (const BillProfit& bill : bills) {
    // These four cells are common to every row. Each branch below adds exactly three more, to fill
    // the seven headed columns.
    CellRow cells{TextCell{bill.number}, DateCell{bill.date}, TextCell{bill.party.empty() ? t.walkIn() : bill.party},
                  MoneyCell{bill.salesPaise}};
    if (bill.costPaise) {
      const std::int64_t p = bill.salesPaise - *bill.costPaise;
      // Only bills with a known cost enter the totals, so sales, cost and margin speak of the same
      // bills. With one bill of 100000 paise that cost 80000 and another of 50000 without a cost,
      // sales come to 100000, profit to 20000 and the margin to 2000, that is 20%.
      sales += bill.salesPaise;
      profits += p;
      if (p < 0) ++losses;
      // The margin has no value when the bill's sales are 0, because percentBp returns none for a
      // zero whole.
      cells.insert(cells.end(), {MoneyCell{*bill.costPaise}, MoneyCell{p}, PercentCell{percentBp(p, bill.salesPaise)}});
    } else {
      someWithoutCost = true;
      cells.insert(cells.end(), {TextCell{t.costUnknownShort()}, emptyCell(), PercentCell{std::nullopt}});
    }
    section.rows.push_back(std::move(cells));
  }
  ReportDoc doc{.title = t.rBillProfit(), .subtitle = params.periodLabel};
  // This counts all the bills listed, also those without a cost, which the money lines below leave
  // out.
  doc.summary.push_back({.label = t.bills(), .cell = NumberCell{static_cast<std::int64_t>(bills.size())}});
  doc.summary.push_back({.label = t.salesExGst(), .cell = MoneyCell{sales}});
  // Profit less sales is the cost with a minus sign: 20000 - 100000 gives -80000, so no separate
  // cost total has to be kept.
  doc.summary.push_back({.label = t.costOfGoods(), .cell = MoneyCell{profits - sales}});
  doc.summary.push_back({.label = t.grossProfit(), .cell = MoneyCell{profits}, .big = true,
                         .tone = profits < 0 ? Tone::bad : Tone::good, .key = "bill-profit-total"});
  // Without any costed sales there is no margin to state, and the line is left out rather than
  // shown blank.
  if (sales != 0) doc.summary.push_back({.label = t.averageMargin(), .cell = PercentCell{percentBp(profits, sales)}});
  if (losses > 0) {
    doc.summary.push_back({.label = t.lossBills(), .cell = NumberCell{losses}, .tone = Tone::bad, .key = "loss-bills"});
  }
  doc.sections.push_back(std::move(section));
  doc.notes.push_back(t.billProfitNote());
  if (someWithoutCost) doc.notes.push_back(t.unknownCostNote());
  return doc;
}

// What the business owes is a positive sum: what it owes parties, the GST
// to pay and the other accounts that stand below zero, each by its size;
// the summary shows it as a negative amount.
ReportDoc position(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  // Only the end of the range is passed on: the position is a state on one day, not a sum over a
  // period.
  const auto position = queries.position(params.range.to);
  // An export uses another set of headings than the screen. Each wording serves both the summary
  // line and the title of its section, so the two stay alike.
  const std::string has = params.forExport ? t.posAssets() : t.posHas();
  const std::string owes = params.forExport ? t.posLiabilities() : t.posOwes();
  const std::string owners = params.forExport ? t.posCapital() : t.posOwners();
  // The GST balance carries its meaning in its sign: below zero it is owed, above zero it is a
  // credit. A balance of -1800 paise gives 1800 to pay here and nothing in the credit line further
  // down, so it appears on one side only. The other accounts are split in the same way.
  const std::int64_t gstToPay = position.gstPaise < 0 ? -position.gstPaise : 0;
  const std::int64_t otherOwed = position.otherPaise < 0 ? -position.otherPaise : 0;
  const std::int64_t owed = position.toGivePaise + gstToPay + otherOwed;

  ReportDoc doc{.title = t.rPosition(), .subtitle = params.periodLabel};
  doc.summary = {{.label = has, .cell = MoneyCell{position.hasPaise()}, .key = "pos-has"},
                 {.label = owes, .cell = MoneyCell{-owed}, .key = "pos-owes"},
                 {.label = owners, .cell = MoneyCell{position.ownersMoneyPaise()}, .big = true, .key = "pos-owners"}};
  const std::vector<std::string> headers{t.colDetails(), t.amount()};
  ReportSection hasSection{.title = has, .headers = headers, .rows = {}};
  // Each money account gets a row, even at a zero or negative balance; the zero filter below
  // applies to the other lines only.
  for (const auto& account : position.money) {
    hasSection.rows.push_back({TextCell{accountLabel(t, account)}, MoneyCell{account.balancePaise}});
  }
  const auto line = [](ReportSection& section, const std::string& label, std::int64_t amount) {
    if (amount != 0) section.rows.push_back({TextCell{label}, MoneyCell{amount}});
  };
  line(hasSection, t.posCustomersOwe(), position.toGetPaise);
  line(hasSection, t.posStaffAdvances(), position.staffAdvancePaise);
  line(hasSection, t.posGstCredit(), std::max<std::int64_t>(position.gstPaise, 0));
  line(hasSection, t.posStock(), position.stockValuePaise);
  line(hasSection, t.ttToClaim(), position.tdsTcsPaise);
  line(hasSection, t.posOther(), std::max<std::int64_t>(position.otherPaise, 0));
  // The total is taken from the position itself, not added up from the rows above. A new kind of
  // asset therefore has to be in hasPaise() as well as in a row, or the table will not add up.
  hasSection.rows.push_back({TextCell{t.totalMoney()}, MoneyCell{position.hasPaise()}});

  ReportSection owesSection{.title = owes, .headers = headers, .rows = {}};
  line(owesSection, t.posWeOwe(), position.toGivePaise);
  line(owesSection, t.posGstToPay(), gstToPay);
  line(owesSection, t.posOther(), otherOwed);
  // In this table the debt is a positive sum, while the summary shows the same figure with a minus
  // sign.
  owesSection.rows.push_back({TextCell{t.totalMoney()}, MoneyCell{owed}});

  // The stock value is added to the profit row; the same amount stands among the assets as stock.
  ReportSection ownersSection{.title = owners,
                              .headers = headers,
                              .rows = {{TextCell{t.posOpening()}, MoneyCell{position.capitalPaise}},
                                       {TextCell{t.posProfit()}, MoneyCell{position.profitPaise + position.stockValuePaise}},
                                       {TextCell{t.totalMoney()}, MoneyCell{position.ownersMoneyPaise()}}}};
  doc.sections = {std::move(hasSection), std::move(owesSection), std::move(ownersSection)};
  doc.notes.push_back(t.posNote());
  if (position.itemsWithoutCost > 0) doc.notes.push_back(t.costUnknownNote());
  return doc;
}

// The profit, position, stock and ageing reports, run through their own
// builders with the same queries and parameters, one after another: their
// keyed lines, sections and notes make this one.
ReportDoc yearEnd(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  // Each key must name a registered report, since the definition found is used at once. The
  // parameters are passed on unchanged, so an export also gets the export headings in the position
  // part.
  const auto run = [&](std::string_view key) { return reportDef(key)->build(queries, params, t); };
  const ReportDoc profitDoc = run("profit");
  const ReportDoc positionDoc = run("position");
  const ReportDoc stockDoc = run("stock");
  const ReportDoc ageingDoc = run("ageing");

  ReportDoc doc{.title = t.rYearEnd(), .subtitle = params.periodLabel};
  // Copies the first summary line with the given key, with its tone and size. When no line has the
  // key nothing is added and nothing fails, so a key renamed in one of the builders would make its
  // headline vanish here.
  const auto take = [&doc](const ReportDoc& from, std::string_view key) {
    for (const SummaryLine& line : from.summary) {
      if (line.key == key) {
        doc.summary.push_back(line);
        return;
      }
    }
  };
  take(profitDoc, "net-profit");
  take(positionDoc, "pos-owners");
  take(stockDoc, "stock-value");
  take(ageingDoc, "youll-get");
  // This line is taken by its place, not by a key, so the order of the ageing report's summary
  // matters here.
  if (ageingDoc.summary.size() > 1) doc.summary.push_back(ageingDoc.summary[1]);

  ReportSection pl{.title = t.rProfit(), .headers = {t.colDetails(), t.amount()}, .rows = {}};
  // Only the label and the figure are kept; the emphasis and tone of the summary lines do not pass
  // into the table.
  for (const SummaryLine& line : profitDoc.summary) pl.rows.push_back({TextCell{line.label}, line.cell});
  doc.sections.push_back(std::move(pl));
  for (const ReportSection& section : positionDoc.sections) doc.sections.push_back(section);
  // Only the last stock section is taken over, so a section added at the end of the stock report
  // would replace it here.
  if (!stockDoc.sections.empty()) doc.sections.push_back(stockDoc.sections.back());
  // Each section is copied by the loop because its title is changed: the name of the ageing report
  // is put before it, as in "label: part".
  for (ReportSection section : ageingDoc.sections) {
    section.title = labelled(t.rAgeing(), section.title);
    doc.sections.push_back(std::move(section));
  }
  std::set<std::string> taken;
  for (const ReportDoc* from : {&profitDoc, &positionDoc, &stockDoc}) {
    for (const std::string& note : from->notes) {
      // The set lets each wording through once, and the notes keep the order in which they first
      // appear.
      if (taken.insert(note).second) doc.notes.push_back(note);
    }
  }
  return doc;
}

// One row per person for the month of the parameters, as the query works it out for today's date.
// The three totals are added up while the rows are built.
ReportDoc staff(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto rows = queries.staffMonth(params.month(), params.today);
  ReportSection section{.title = t.staff(),
                        .headers = {t.colName(), t.present(), t.halfDay(), t.absent(), t.leaveDay(), t.weeklyOffDay(),
                                    t.colSalary(), t.salaryPaid(), t.advanceLeft(), t.toPay()},
                        .rows = {}};
  std::int64_t earned = 0, paid = 0, toPay = 0;
  for (const auto& row : rows) {
    // What is due stops at zero for each person, so an overpayment to one does not lower what is
    // owed to another. If one earned 10000 and was paid 12000 while another earned 8000 and was
    // paid 5000, the total due is 3000, not 1000.
    const std::int64_t due = std::max<std::int64_t>(row.result.salaryPaise - row.paidPaise, 0);
    earned += row.result.salaryPaise;
    paid += row.paidPaise;
    toPay += due;
    // The open advance has a column of its own and is not taken off the amount due.
    section.rows.push_back({TextCell{row.name}, NumberCell{row.result.presentDays}, NumberCell{row.result.halfDays},
                            NumberCell{row.result.absentDays}, NumberCell{row.result.leaveDays},
                            NumberCell{row.result.weeklyOffDays}, MoneyCell{row.result.salaryPaise},
                            MoneyCell{row.paidPaise}, MoneyCell{row.advancePaise}, MoneyCell{due}});
  }
  ReportDoc doc{.title = t.rStaff(), .subtitle = params.periodLabel};
  doc.summary = {{.label = t.salaryEarned(), .cell = MoneyCell{earned}},
                 {.label = t.salaryPaid(), .cell = MoneyCell{paid}},
                 {.label = t.toPay(), .cell = MoneyCell{toPay}, .big = true}};
  doc.sections.push_back(std::move(section));
  return doc;
}

// Two queries cover the same range: the category totals give the headline sum, and the list of
// single expenses gives the monthly sums and the full table.
ReportDoc expenses(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto totals = queries.expenseTotals(params.range);
  const auto list = queries.expenseList(params.range);
  std::int64_t total = 0;
  ReportSection byCategory{.title = t.secByCategory(), .headers = {t.colType(), t.totalMoney()}, .rows = {}};
  for (const auto& [category, paise] : totals) {
    total += paise;
    byCategory.rows.push_back({TextCell{expenseCategoryLabel(t, category)}, MoneyCell{paise}});
  }
  ReportSection byMonth{.title = t.secByMonth(), .headers = {t.date(), t.totalMoney()}, .rows = {}};
  std::vector<std::pair<std::string, std::int64_t>> months;
  ReportSection all{.title = t.secAllExpenses(),
                    .headers = {t.date(), t.colType(), t.note(), t.colPaidBy(), t.totalMoney()},
                    .rows = {}};
  for (const auto& expense : list) {
    // The first seven characters of the date serve as the month, so 2024-05-17 falls under
    // 2024-05.
    const std::string month = expense.paidOn.substr(0, 7);
    auto at = std::find_if(months.begin(), months.end(), [&](const auto& m) { return m.first == month; });
    // A new month starts at 0 at the end of the list, so months keep the order in which the
    // expenses first bring them up. The insertion may move the elements, which is why its returned
    // iterator is used from here on.
    if (at == months.end()) at = months.insert(months.end(), {month, 0});
    at->second += expense.amountPaise;
    // A missing note leaves a blank cell, and a payment mode that is neither UPI nor bank reads as
    // cash.
    all.rows.push_back({DateCell{expense.paidOn}, TextCell{expenseCategoryLabel(t, expense.category)},
                        TextCell{expense.note.value_or("")}, TextCell{modeName(t, expense.mode)},
                        MoneyCell{expense.amountPaise}});
  }
  for (const auto& [month, paise] : months) byMonth.rows.push_back({TextCell{month}, MoneyCell{paise}});
  ReportDoc doc{.title = t.expensesTitle(), .subtitle = params.periodLabel};
  doc.summary.push_back({.label = t.totalMoney(), .cell = MoneyCell{total}, .big = true, .key = "expenses-total"});
  doc.sections.push_back(std::move(byCategory));
  // With a single month the table would only repeat the period's sum, so it appears from two
  // months on.
  if (months.size() > 1) doc.sections.push_back(std::move(byMonth));
  doc.sections.push_back(std::move(all));
  return doc;
}

}  // namespace tamvio::features::reports::builders
