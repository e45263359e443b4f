// One customer's or supplier's history over a period, and who owes the
// business and whom it owes as on a day, by the age of the bills.
#include <map>

#include "core/text.h"
#include "data/local/sql/table_read.h"
#include "data/local/tables/parties_table.h"
#include "domain/documents/document_kind.h"
#include "features/reports/builder_support_internal.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

using data::repositories::AgeingRow;
using data::repositories::BillProfit;
using data::repositories::PartyDocument;
using data::repositories::PartyHistory;

namespace {

// "Balance at start (You'll get)": the size of the balance, toned by its sign.
SummaryLine balanceLine(const std::string& label, std::int64_t balance, const ReportsTexts& t) {
  // A zero balance keeps the "You'll get" label with a normal tone. With -1500 the label turns to
  // "You'll give", the cell holds 1500 and the tone is bad, so the label and tone alone carry the
  // direction.
  return {.label = bracketed(label, balance < 0 ? t.youllGive() : t.youllGet()),
          .cell = MoneyCell{balance < 0 ? -balance : balance},
          .tone = balance == 0 ? Tone::normal : balance > 0 ? Tone::good : Tone::bad};
}

// Gives no value when the bill has no cost, so that callers can tell an unknown profit from a
// profit of zero. Sales of 50000 paise with a cost of 42000 give 8000; a missing cost taken as
// zero would turn the whole sale into profit.
std::optional<std::int64_t> profitOf(const BillProfit& bill) {
  if (!bill.costPaise) return std::nullopt;
  return bill.salesPaise - *bill.costPaise;
}

}  // namespace

// 1. Without a party: the note alone. 2. The history and the party's row.
// 3. With "reports": the profit of each of the party's final sale bills of
//    the period, costed as on its last day. 4. Lines, notes, then the bills,
//    products and payments, always in that order.
ReportDoc partyHistory(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  ReportDoc doc{.title = t.rPartyHistory(), .subtitle = params.periodLabel};
  if (!params.partyId) {
    doc.notes.push_back(t.chooseParty());
    return doc;
  }
  const PartyHistory history = queries.partyHistory(*params.partyId, params.range);
  // The party may not be found. The address lines are then left out, while the rest of the report
  // still comes from the history.
  const std::optional<data::local::Party> party =
      data::sql::findById<data::local::Party>(queries.database().connection(), *params.partyId);

  std::map<std::string, BillProfit> profits;
  // Without seesAll the map stays empty, so the loop below matches nothing and both of its counts
  // stay at zero.
  if (params.seesAll) {
    for (BillProfit& bill : queries.billProfits(params.range.to, std::nullopt, params.range)) {
      // The id is copied before the bill is moved, so the key never rests on a moved-from object.
      // If an id came twice, emplace would keep the first bill.
      std::string id = bill.id;
      profits.emplace(std::move(id), std::move(bill));
    }
  }
  std::int64_t profit = 0, profitBills = 0, withoutCost = 0;
  for (const PartyDocument& document : history.documents) {
    if (document.status != "final") continue;
    const auto found = profits.find(document.id);
    if (found == profits.end()) continue;
    // Counted before the cost is looked at, so bills without a cost are included. Three matched
    // bills of which one has no cost give profitBills 3 and withoutCost 1; the profit sums the
    // other two and the note tells how many it leaves out.
    ++profitBills;
    if (const auto p = profitOf(found->second)) {
      profit += *p;
    } else {
      ++withoutCost;
    }
  }

  if (party) {
    const auto address = [&](const std::optional<std::string>& text, const std::string& label) {
      const std::string trimmed = core::trim(text.value_or(""));
      if (!trimmed.empty()) doc.summary.push_back({.label = label, .cell = TextCell{trimmed}});
    };
    address(party->address, t.billingAddress());
    address(party->shippingAddress, t.partyShippingAddress());
    address(party->gstAddress, t.gstAddress());
  }
  doc.summary.push_back(balanceLine(t.balanceAtStart(), history.openingPaise, t));
  // The amount decides whether the line appears, and shown is what it prints. They are separate so
  // that returns can be printed with the sign turned: 2500 of returns shows as -2500, and zero
  // adds no line.
  const auto shownWhen = [&](std::int64_t amount, std::int64_t shown, std::string label,
                             std::optional<std::string> key = std::nullopt) {
    if (amount != 0) doc.summary.push_back({.label = std::move(label), .cell = MoneyCell{shown}, .key = std::move(key)});
  };
  shownWhen(history.soldPaise(), history.soldPaise(), t.historySold(), "history-sold");
  shownWhen(history.customerReturnsPaise(), -history.customerReturnsPaise(), t.historyReturned());
  shownWhen(history.receivedPaise(), history.receivedPaise(), t.historyReceived());
  shownWhen(history.boughtPaise(), history.boughtPaise(), t.historyBought());
  shownWhen(history.supplierReturnsPaise(), -history.supplierReturnsPaise(), t.historyReturnedToThem());
  shownWhen(history.paidOutPaise(), history.paidOutPaise(), t.historyPaidOut());
  SummaryLine closing = balanceLine(t.balanceAtEnd(), history.closingPaise, t);
  closing.big = true;
  closing.key = "history-balance";
  doc.summary.push_back(std::move(closing));
  if (params.seesAll && profitBills > 0) {
    doc.summary.push_back({.label = t.historyProfit(), .cell = MoneyCell{profit},
                           .tone = profit < 0 ? Tone::bad : Tone::good, .key = "history-profit"});
  }
  if (params.seesAll && withoutCost > 0) doc.notes.push_back(t.historyProfitUnknown(std::to_string(withoutCost)));

  ReportSection bills{.title = t.secHistoryBills(),
                      .headers = {t.date(), t.colBillNo(), t.colType(), t.colItemCount(), t.totalMoney(), t.paid()},
                      .rows = {}};
  // The profit column sits between paid and status, giving eight columns with it and seven
  // without. The rows below test the same flag at the same place; if the two differed, cells would
  // slide under the wrong headers.
  if (params.seesAll) bills.headers.push_back(t.colProfit());
  bills.headers.push_back(t.colStatus());
  for (const PartyDocument& document : history.documents) {
    // A type without traits gives a null pointer and is treated as no return, so its paid amount
    // is shown.
    const auto* traits = domain::documents::traitsOf(document.type);
    const bool isReturn = traits != nullptr && traits->returnNote;
    CellRow cells{DateCell{document.date}, TextCell{document.number}, TextCell{billKindLabel(t, document.type)},
                  NumberCell{document.itemCount}, MoneyCell{document.totalPaise},
                  isReturn ? Cell(emptyCell()) : Cell(MoneyCell{document.paidPaise})};
    if (params.seesAll) {
      const auto found = profits.find(document.id);
      // The cell stays empty both for a document outside the profit map and for a bill of unknown
      // cost, so neither reads as a profit of zero.
      const auto p = found == profits.end() ? std::nullopt : profitOf(found->second);
      cells.push_back(p ? Cell(MoneyCell{*p}) : Cell(emptyCell()));
    }
    cells.push_back(TextCell{document.status == "cancelled" ? t.cancelled() : std::string()});
    bills.rows.push_back(std::move(cells));
  }
  doc.sections.push_back(std::move(bills));

  ReportSection products{.title = t.items(), .headers = {t.kindProduct(), t.qty(), t.totalMoney()}, .rows = {}};
  for (const auto& item : history.items) {
    products.rows.push_back({TextCell{item.label}, QtyCell{item.qtyMilli}, MoneyCell{item.amountPaise}});
  }
  doc.sections.push_back(std::move(products));

  ReportSection payments{.title = t.secPayments(), .headers = {t.date(), t.colType(), t.colPaidBy(), t.amount()}, .rows = {}};
  for (const auto& payment : history.payments) {
    // A direction other than "in" is labelled as money out.
    payments.rows.push_back({DateCell{payment.date}, TextCell{payment.direction == "in" ? t.moneyIn() : t.moneyOut()},
                             TextCell{modeName(t, payment.mode)}, MoneyCell{payment.amountPaise}});
  }
  doc.sections.push_back(std::move(payments));
  return doc;
}

ReportDoc ageing(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const std::vector<AgeingRow> rows = queries.ageing(params.range.to);
  // The last four headers stand over the cells that row.buckets adds, so the buckets must be four
  // in number and run from the newest bills to the oldest.
  const std::vector<std::string> headers{t.colParty(), t.phone(), t.totalMoney(), t.overdue(),
                                         t.days0to30(), t.days31to60(), t.days61to90(), t.daysOver90()};
  ReportSection toGet{.title = t.youllGet(), .headers = headers, .rows = {}};
  ReportSection toGive{.title = t.youllGive(), .headers = headers, .rows = {}};
  std::int64_t get = 0, give = 0, overdue = 0;
  for (const AgeingRow& row : rows) {
    // A party with a zero balance goes into neither table, which leaves the sign test below with
    // just two cases.
    if (row.balancePaise == 0) continue;
    const bool owesUs = row.balancePaise > 0;
    CellRow cells{TextCell{row.name}, TextCell{row.phone.value_or("")},
                  MoneyCell{owesUs ? row.balancePaise : -row.balancePaise}, MoneyCell{row.overduePaise}};
    for (std::int64_t bucket : row.buckets) cells.push_back(MoneyCell{bucket});
    if (owesUs) {
      get += row.balancePaise;
      // Overdue is summed for parties that owe the business. What the business itself is late in
      // paying shows in the rows of the second table but not in this total.
      overdue += row.overduePaise;
      toGet.rows.push_back(std::move(cells));
    } else {
      // The balance is negative here, so subtracting it makes the total grow: a balance of -3000
      // adds 3000 to give.
      give -= row.balancePaise;
      toGive.rows.push_back(std::move(cells));
    }
  }
  ReportDoc doc{.title = t.rAgeing(), .subtitle = params.periodLabel};
  doc.summary = {{.label = t.youllGet(), .cell = MoneyCell{get}, .big = true, .tone = Tone::good, .key = "youll-get"},
                 {.label = t.youllGive(), .cell = MoneyCell{give}, .big = true, .tone = Tone::bad},
                 {.label = t.overdue(), .cell = MoneyCell{overdue}, .tone = Tone::bad, .key = "overdue"}};
  doc.sections.push_back(std::move(toGet));
  doc.sections.push_back(std::move(toGive));
  return doc;
}

}  // namespace tamvio::features::reports::builders
