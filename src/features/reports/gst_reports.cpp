// The GST summary (GSTR-1 tables and the GSTR-3B set-off), supplier bills
// for GSTR-2, TDS and TCS, and the history of edited and cancelled bills.
#include <map>

#include "core/business_date.h"
#include "domain/tax/gst_states.h"
#include "domain/tax/tds_tcs.h"
#include "features/reports/builder_support_internal.h"
#include "features/reports/report_builders_internal.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports::builders {

using data::repositories::GstAmounts;
using data::repositories::GstLine;
using domain::tax::Gstr1Problem;

namespace {

// A rate in basis points as a percentage: whole when it is ("18%"), else the
// shortest decimal ("2.5%", "0.25%").
std::string rateText(std::int64_t bp) {
  // The digits are worked out by whole-number division, without floating point. 1800 gives 18 with
  // no remainder, so "18%"; 250 gives 2 and 50, and the last zero is dropped for "2.5%"; 5 gives 0
  // and 05, so "0.05%". The sign is written separately, because -25 has a whole part of 0 that
  // could not carry it: the result is "-0.25%".
  const bool negative = bp < 0;
  // The size is taken in unsigned arithmetic, since negating the smallest 64-bit value as a signed
  // number would overflow.
  const std::uint64_t size = negative ? 0 - static_cast<std::uint64_t>(bp) : static_cast<std::uint64_t>(bp);
  std::string out = (negative ? "-" : "") + std::to_string(size / 100);
  if (const std::uint64_t cents = size % 100; cents != 0) {
    out += '.';
    // The tens digit is written even when it is 0; without it 5 basis points would read as 0.5%.
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
  }
  return out + "%";
}

// Turns a problem found by the GST check into the text for the issues table. The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a new problem that
// has no text yet.
std::string problemText(Gstr1Problem problem, const ReportsTexts& t) {
  switch (problem) {
    case Gstr1Problem::noShopGstin: return t.gstIssueNoShopGstin();
    case Gstr1Problem::badGstin: return t.gstIssueBadGstin();
    case Gstr1Problem::noHsn: return t.gstIssueNoHsn();
    case Gstr1Problem::badPlace: return t.gstIssueBadPlace();
    case Gstr1Problem::wrongTaxHead: return t.gstIssueWrongTax();
    case Gstr1Problem::longNumber: return t.gstIssueLongNumber();
  }
  // Reached only by a value outside the cases above, which then gives an empty text.
  return {};
}

// Appends the taxable value, IGST, CGST and the state's tax, in that order. A table that uses it
// must end its headers with the same four columns, as the B2B, B2C, credit note and HSN tables do.
void amounts(CellRow& cells, const GstAmounts& a) {
  cells.insert(cells.end(), {MoneyCell{a.taxablePaise}, MoneyCell{a.igstPaise}, MoneyCell{a.cgstPaise}, MoneyCell{a.sgstPaise}});
}

// Both arms are turned into a Cell, because a date cell and a text cell are different types and
// the conditional needs a common one.
Cell dateOrEmpty(const std::optional<std::string>& date) {
  return date ? Cell(DateCell{*date}) : Cell(emptyCell());
}

// The business date of a moment, or an empty text when there is none. billHistory puts it in text
// cells, where a missing day is simply blank.
std::string dayOf(const std::optional<core::Moment>& moment) {
  return moment ? core::BusinessDate::of(*moment) : std::string();
}

}  // namespace

// 1. The period's figures for the chosen firm (or the run's firms). 2. Not
//    on regular GST: one note only. 3. The third head is UTGST in a union
//    territory without a legislature, else SGST. 4. Summary lines, the ten
//    sections in their fixed order, the two notes.
ReportDoc gst(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto report = queries.gst(params.range, params.firm);
  ReportDoc doc{.title = t.rGst(), .subtitle = params.periodLabel};
  // This return comes before any figure is used, so the document has no summary lines or sections,
  // and lines such as "gst-to-pay" cannot be counted on by their key.
  if (report.gstMode != "regular") {
    doc.notes.push_back(t.gstNotRegular());
    return doc;
  }
  // Only the heading changes with the state: the figures come from the SGST fields in both cases.
  const std::string stateHead = domain::tax::GstStates::stateTaxName(report.homeState) == "UTGST" ? t.bpUtgst() : t.sgst();
  const auto setOff = report.setOff();
  // Adds the three tax heads and leaves the taxable value out: 900 of CGST and 900 of SGST on
  // 10000 give 1800.
  const auto tax = [](const GstAmounts& a) { return a.igstPaise + a.cgstPaise + a.sgstPaise; };

  doc.summary.push_back({.label = t.taxableSales(), .cell = MoneyCell{report.output.taxablePaise}});
  // Nil-rated and exempt sales share this one line; the table of supply kinds further down lists
  // them apart.
  doc.summary.push_back({.label = t.nilRatedSales(), .cell = MoneyCell{report.nilRatedPaise + report.exemptPaise}});
  if (report.nonGstPaise != 0) doc.summary.push_back({.label = t.nonGstSales(), .cell = MoneyCell{report.nonGstPaise}});
  doc.summary.push_back({.label = t.gstCollected(), .cell = MoneyCell{tax(report.output)}, .key = "gst-collected"});
  // The whole tax on purchases, before any of it is set off against the tax on sales.
  doc.summary.push_back({.label = t.gstCredit(), .cell = MoneyCell{tax(report.input)}});
  doc.summary.push_back({.label = labelled(t.gstToPay(), t.igst()), .cell = MoneyCell{report.igstToPayPaise()}});
  doc.summary.push_back({.label = labelled(t.gstToPay(), t.cgst()), .cell = MoneyCell{report.cgstToPayPaise()}});
  doc.summary.push_back({.label = labelled(t.gstToPay(), stateHead), .cell = MoneyCell{report.sgstToPayPaise()}});
  // The total is the cash part of the three heads after the set-off. Credit that stays unused is
  // not subtracted here; it has its own row in the set-off table.
  doc.summary.push_back({.label = t.gstToPay(),
                         .cell = MoneyCell{setOff.igst.cashPaise + setOff.cgst.cashPaise + setOff.sgst.cashPaise},
                         .big = true,
                         .key = "gst-to-pay"});
  // The summary mentions problems only when there are some, but the issues table is added even
  // when empty, so the sections keep their fixed places.
  if (!report.issues.empty()) {
    doc.summary.push_back({.label = t.gstIssuesCount(), .cell = NumberCell{static_cast<std::int64_t>(report.issues.size())},
                           .tone = Tone::bad, .key = "gst-issues"});
  }

  ReportSection issues{.title = t.secGstIssues(), .headers = {t.colBillNo(), t.date(), t.colProblem()}, .rows = {}};
  for (const auto& issue : report.issues) {
    // The number and the date are both optional for an issue; blank cells keep the problem text in
    // its column.
    issues.rows.push_back({TextCell{issue.number.value_or("")}, dateOrEmpty(issue.date), TextCell{problemText(issue.problem, t)}});
  }
  doc.sections.push_back(std::move(issues));

  ReportSection paid{.title = t.secGstSetOff(),
                     .headers = {t.colTaxHead(), t.colGstDue(), t.gstFromCredit(t.igst()), t.gstFromCredit(t.cgst()),
                                 t.gstFromCredit(stateHead), t.colCashToPay()},
                     .rows = {}};
  // One row per tax head, read from left to right: the tax due, the credit used from each of the
  // three heads, and what remains to be paid in cash.
  const auto headRow = [&](const std::string& name, const domain::tax::SetOffHead& head) {
    paid.rows.push_back({TextCell{name}, MoneyCell{head.duePaise}, MoneyCell{head.fromIgstPaise},
                         MoneyCell{head.fromCgstPaise}, MoneyCell{head.fromSgstPaise}, MoneyCell{head.cashPaise}});
  };
  headRow(t.igst(), setOff.igst);
  headRow(t.cgst(), setOff.cgst);
  headRow(stateHead, setOff.sgst);
  // The credit left over stands under the column of the head it belongs to. The blank cells at
  // both ends keep the row at six columns, since neither tax due nor cash applies to it.
  paid.rows.push_back({TextCell{t.colCreditLeft()}, emptyCell(), MoneyCell{setOff.igstCreditLeftPaise},
                       MoneyCell{setOff.cgstCreditLeftPaise}, MoneyCell{setOff.sgstCreditLeftPaise}, emptyCell()});
  doc.sections.push_back(std::move(paid));

  // Lines with a registered buyer start with the GSTIN and the party; the header list for large
  // unregistered sales is the same without those two.
  const std::vector<std::string> registeredHeaders{t.gstin(),    t.colParty(),     t.colBillNo(), t.date(),
                                                   t.colValue(), t.colPos(),       t.colRate(),   t.taxableValue(),
                                                   t.igst(),     t.cgst(),         stateHead};
  const std::vector<std::string> largeHeaders{t.colBillNo(), t.date(), t.colValue(), t.colPos(), t.colRate(),
                                              t.taxableValue(), t.igst(), t.cgst(), stateHead};
  // Serves both the B2B bills and the credit notes to registered buyers. The seven cells built
  // here and the four from amounts fill the eleven headers, so a column added in one place must be
  // added in the other.
  const auto registered = [&](std::string title, const std::vector<GstLine>& lines) {
    ReportSection section{.title = std::move(title), .headers = registeredHeaders, .rows = {}};
    for (const GstLine& line : lines) {
      CellRow cells{TextCell{line.gstin.value_or("")}, TextCell{line.party.value_or("")}, TextCell{line.number.value_or("")},
                    dateOrEmpty(line.date), MoneyCell{line.valuePaise}, TextCell{line.place}, TextCell{rateText(line.rateBp)}};
      amounts(cells, line.amounts);
      section.rows.push_back(std::move(cells));
    }
    return section;
  };
  // Serves the large B2C bills and the credit notes to unregistered buyers, with five cells of its
  // own before the four amounts.
  const auto large = [&](std::string title, const std::vector<GstLine>& lines) {
    ReportSection section{.title = std::move(title), .headers = largeHeaders, .rows = {}};
    for (const GstLine& line : lines) {
      CellRow cells{TextCell{line.number.value_or("")}, dateOrEmpty(line.date), MoneyCell{line.valuePaise},
                    TextCell{line.place}, TextCell{rateText(line.rateBp)}};
      amounts(cells, line.amounts);
      section.rows.push_back(std::move(cells));
    }
    return section;
  };
  // Credit notes get the amounts as the query gives them; no sign is changed for them here.
  doc.sections.push_back(registered(t.secB2b(), report.b2b));
  doc.sections.push_back(large(t.secB2cl(), report.b2cLarge));
  doc.sections.push_back(registered(t.secCdnr(), report.creditNotesRegistered));
  doc.sections.push_back(large(t.secCdnur(), report.creditNotesUnregistered));

  ReportSection small{.title = t.secB2cs(),
                      .headers = {t.colPos(), t.colRate(), t.taxableValue(), t.igst(), t.cgst(), stateHead},
                      .rows = {}};
  // These lines are told apart by place and rate only; no bill number, date or party is shown.
  for (const GstLine& line : report.b2cSmall) {
    CellRow cells{TextCell{line.place}, TextCell{rateText(line.rateBp)}};
    amounts(cells, line.amounts);
    small.rows.push_back(std::move(cells));
  }
  doc.sections.push_back(std::move(small));

  ReportSection hsn{.title = t.secHsn(),
                    .headers = {t.hsn(), t.ifUnit(), t.qty(), t.colRate(), t.totalMoney(), t.taxableValue(), t.igst(),
                                t.cgst(), stateHead},
                    .rows = {}};
  for (const auto& line : report.hsn) {
    CellRow cells{TextCell{line.hsn}, TextCell{line.unit}, QtyCell{line.qtyMilli}, TextCell{rateText(line.rateBp)},
                  MoneyCell{line.totalPaise}};
    amounts(cells, line.amounts);
    hsn.rows.push_back(std::move(cells));
  }
  doc.sections.push_back(std::move(hsn));

  // All three kinds are listed even at zero, unlike the summary, which drops the non-GST line when
  // there is nothing in it.
  doc.sections.push_back({.title = t.secTable8(),
                          .headers = {t.tgSupplyKind(), t.colValue()},
                          .rows = {{TextCell{t.tgNil()}, MoneyCell{report.nilRatedPaise}},
                                   {TextCell{t.tgExempt()}, MoneyCell{report.exemptPaise}},
                                   {TextCell{t.tgNonGst()}, MoneyCell{report.nonGstPaise}}}});

  ReportSection documents{.title = t.secDocs(),
                          .headers = {t.colSeries(), t.colFrom(), t.colTo(), t.totalMoney(), t.cancelled()},
                          .rows = {}};
  for (const auto& series : report.series) {
    documents.rows.push_back({TextCell{series.series}, NumberCell{series.from}, NumberCell{series.to},
                              NumberCell{series.total}, NumberCell{series.cancelled}});
  }
  doc.sections.push_back(std::move(documents));
  doc.notes = {t.gstCheckNote(), t.gstSetOffNote()};
  return doc;
}

// The listed bills are every final supplier bill and debit note of a
// supplier with a GSTIN; a bill whose tax the business counts in the cost is
// listed but claims no input credit, as in the GST summary's input tax. That
// tax gets a line of its own, so the credit and it add up to the IGST, CGST
// and SGST of the rows.
ReportDoc gstPurchases(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  // The same query serves twice: with the extra flag it returns the debit notes, which make up the
  // second section.
  const auto bills = queries.purchaseInvoices(params.range);
  const auto notes = queries.purchaseInvoices(params.range, true);
  const std::vector<std::string> headers{t.colParty(), t.gstin(), t.colBillNo(), t.date(), t.taxableValue(),
                                         t.igst(),     t.cgst(),  t.sgst()};
  std::int64_t taxable = 0, credit = 0, inCost = 0;
  // Builds a section and adds to the three totals in the same pass. The sign touches the totals
  // only, while the rows show the amounts as they are stored. A bill of 100000 with 18000 of IGST
  // and a debit note of 20000 with 3600 leave a taxable value of 80000 and a credit of 14400.
  const auto section = [&](std::string title, const std::vector<domain::tax::PurchaseInvoice>& rows, int sign) {
    ReportSection out{.title = std::move(title), .headers = headers, .rows = {}};
    for (const auto& bill : rows) {
      // The conditional below picks the total itself, not its value, so each bill's tax goes
      // either to the cost or to the credit, never to both.
      taxable += sign * bill.taxablePaise;
      (bill.taxInCost ? inCost : credit) += sign * (bill.igstPaise + bill.cgstPaise + bill.sgstPaise);
      out.rows.push_back({TextCell{bill.name.value_or("")}, TextCell{bill.gstin}, TextCell{bill.number},
                          DateCell{bill.date}, MoneyCell{bill.taxablePaise}, MoneyCell{bill.igstPaise},
                          MoneyCell{bill.cgstPaise}, MoneyCell{bill.sgstPaise}});
    }
    return out;
  };
  ReportDoc doc{.title = t.rGstPurchases(), .subtitle = params.periodLabel};
  // Both sections must be built before the summary is written, because building them fills the
  // totals. With the summary first, its figures would all be 0.
  doc.sections.push_back(section(t.purchases(), bills, 1));
  doc.sections.push_back(section(t.returnsToSupplier(), notes, -1));
  doc.summary.push_back({.label = t.taxableValue(), .cell = MoneyCell{taxable}});
  // When the debit notes of a period carry more tax than its bills, this figure falls below zero.
  doc.summary.push_back({.label = t.inputTaxCredit(), .cell = MoneyCell{credit}, .big = true, .key = "itc"});
  if (inCost != 0) doc.summary.push_back({.label = t.taxInCostNoCredit(), .cell = MoneyCell{inCost}, .key = "itc-in-cost"});
  doc.notes.push_back(t.rGstPurchasesNote());
  return doc;
}

// Adds up the two kinds for the summary, then builds one table for each from the same rows, so the
// query runs only once.
ReportDoc tdsTcs(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto rows = queries.tdsTcs(params.range);
  std::int64_t tds = 0, tcs = 0;
  for (const auto& row : rows) (row.kind == "tds" ? tds : tcs) += row.amountPaise;
  ReportDoc doc{.title = t.ttTitle(), .subtitle = params.periodLabel};
  doc.summary = {{.label = t.ttTdsByCustomers(), .cell = MoneyCell{tds}, .key = "tt-tds-total"},
                 {.label = t.ttTcsToSuppliers(), .cell = MoneyCell{tcs}, .key = "tt-tcs-total"},
                 {.label = t.ttToClaim(), .cell = MoneyCell{tds + tcs}, .big = true}};
  // Lists the rows of one kind and collects a sum for each party on the way, to be written below
  // the rows.
  const auto section = [&](const std::string& kind, std::string title) {
    ReportSection out{.title = std::move(title),
                      .headers = {t.date(), t.ttDocument(), t.colParty(), t.ttPan(), t.ttWorkedOn(), t.unitRate(),
                                  t.amount()},
                      .rows = {}};
    // The map sorts its parties by name, so this list remembers the order in which they first
    // appear; the totals follow that order.
    std::vector<std::string> parties;
    std::map<std::string, std::pair<std::string, std::int64_t>> perParty;  // first PAN, amount
    for (const auto& row : rows) {
      if (row.kind != kind) continue;
      std::string document;
      // A row from a bill is named by the bill number, with the supplier's own number in brackets
      // when there is one, as in "12 (A-7)". Another row is named by the kind of payment, followed
      // by its number if known.
      if (row.onBill) {
        document = row.number.value_or("");
        if (row.supplierBillNumber && !row.supplierBillNumber->empty()) document += " (" + *row.supplierBillNumber + ")";
      } else {
        document = row.kind == "tds" ? t.receivePayment() : t.payOut();
        if (row.number && !row.number->empty()) document += " \u00b7 " + *row.number;
      }
      // A missing PAN or base amount leaves its cell blank, and so does a rate of 0, rather than
      // being shown as "0%".
      out.rows.push_back({DateCell{row.date}, TextCell{document}, TextCell{row.party}, TextCell{row.pan.value_or("")},
                          row.basePaise ? Cell(MoneyCell{*row.basePaise}) : Cell(emptyCell()),
                          TextCell{row.rateMilliPct == 0 ? std::string() : domain::tax::TdsTcs::percentLabel(row.rateMilliPct) + "%"},
                          MoneyCell{row.amountPaise}});
      // Adding a party that is already there changes nothing and returns its present entry, so the
      // sum and the PAN gathered so far are kept.
      auto [at, added] = perParty.emplace(row.party, std::pair{row.pan.value_or(""), std::int64_t{0}});
      if (added) parties.push_back(row.party);
      // If a party's first rows lack a PAN, the first later row that has one supplies it for the
      // total; once found it is not replaced.
      if (at->second.first.empty() && row.pan) at->second.first = *row.pan;
      at->second.second += row.amountPaise;
    }
    // For a single party a total would only repeat the sum of its rows, so totals start from two
    // parties.
    if (parties.size() > 1) {
      for (const std::string& party : parties) {
        // The lookup cannot miss, as a name enters the list only when its entry has been made in
        // the map.
        const auto& [pan, amount] = perParty.at(party);
        out.rows.push_back({emptyCell(), TextCell{t.totalMoney()}, TextCell{party}, TextCell{pan}, emptyCell(), emptyCell(),
                            MoneyCell{amount}});
      }
    }
    return out;
  };
  // A kind without rows gets no section at all, so a period with no entries shows just the summary
  // and the note.
  ReportSection deducted = section("tds", t.ttTdsByCustomers());
  ReportSection collected = section("tcs", t.ttTcsToSuppliers());
  if (!deducted.rows.empty()) doc.sections.push_back(std::move(deducted));
  if (!collected.rows.empty()) doc.sections.push_back(std::move(collected));
  doc.notes.push_back(t.ttReportNote());
  return doc;
}

// Four tables from three queries over the same period: the edited bills fill two of them, all
// edits and those made after filing. The counts in the summary are the numbers of rows in these
// tables.
ReportDoc billHistory(ReportQueries& queries, const ReportParams& params, const ReportsTexts& t) {
  const auto edited = queries.editedBills(params.range);
  const auto cancelled = queries.cancelledBills(params.range);
  const auto filed = queries.filedMonths(params.range);
  const std::vector<std::string> editedHeaders{t.date(),      t.colBillNo(), t.colParty(),   t.bhFirstTotal(),
                                               t.bhNowTotal(), t.bhVersion(), t.bhEditedOn(), t.bhEditedBy()};
  ReportSection all{.title = t.bhEdited(), .headers = editedHeaders, .rows = {}};
  ReportSection afterFiling{.title = t.bhAfterFiling(), .headers = editedHeaders, .rows = {}};
  for (const auto& bill : edited) {
    // A bill whose first total is not known leaves that cell blank, so it cannot be taken for a
    // first total of 0.
    CellRow cells{DateCell{bill.date}, TextCell{bill.number}, TextCell{bill.party},
                  bill.firstTotalPaise ? Cell(MoneyCell{*bill.firstTotalPaise}) : Cell(emptyCell()),
                  MoneyCell{bill.totalPaise}, NumberCell{bill.version}, TextCell{dayOf(bill.editedAt)},
                  TextCell{bill.editedBy}};
    // The row is copied here before it is moved into the full table; in the other order the copy
    // would be taken from emptied cells. A bill edited after filing stands in both tables, so five
    // edits with two after filing count as 5 and 2, not 3 and 2.
    if (bill.editedAfterFiling) afterFiling.rows.push_back(cells);
    all.rows.push_back(std::move(cells));
  }
  ReportSection filings{.title = t.bhFiledMonths(),
                        .headers = {t.bhMonth(), t.bhReturn(), t.bhFiledOn(), t.rptArn(), t.bills(), t.totalSales()},
                        .rows = {}};
  for (const auto& month : filed) {
    // Every return type other than "gstr1" is labelled GSTR-3B, so a further type would need a
    // case of its own.
    filings.rows.push_back({TextCell{month.period}, TextCell{month.returnType == "gstr1" ? t.rptGstr1() : t.rptGstr3b()},
                            DateCell{month.filedOn}, TextCell{month.arn.value_or("")}, NumberCell{month.bills},
                            MoneyCell{month.totalPaise}});
  }
  ReportSection cancels{.title = t.bhCancelled(),
                        .headers = {t.date(), t.colBillNo(), t.colParty(), t.totalMoney(), t.bhCancelledOn(), t.returnReason()},
                        .rows = {}};
  for (const auto& bill : cancelled) {
    // The date of the bill and the day it was cancelled are separate columns; the reason is blank
    // when none was given.
    cancels.rows.push_back({DateCell{bill.date}, TextCell{bill.number}, TextCell{bill.party}, MoneyCell{bill.totalPaise},
                            TextCell{dayOf(bill.cancelledAt)}, TextCell{bill.reason.value_or("")}});
  }
  const auto count = [](const ReportSection& s) { return NumberCell{static_cast<std::int64_t>(s.rows.size())}; };
  ReportDoc doc{.title = t.rBillHistory(), .subtitle = params.periodLabel};
  // The rows are counted while the sections are still whole. Once they are moved into the document
  // below, the counts could no longer be trusted.
  doc.summary = {{.label = t.bhEdited(), .cell = count(all), .key = "bh-edited"},
                 {.label = t.bhAfterFiling(), .cell = count(afterFiling),
                  .tone = afterFiling.rows.empty() ? Tone::normal : Tone::bad, .key = "bh-after-filing"},
                 {.label = t.bhFiledMonths(), .cell = count(filings), .key = "bh-filed"},
                 {.label = t.bhCancelled(), .cell = count(cancels), .key = "bh-cancelled"}};
  doc.sections.push_back(std::move(all));
  doc.sections.push_back(std::move(afterFiling));
  doc.sections.push_back(std::move(filings));
  doc.sections.push_back(std::move(cancels));
  doc.notes.push_back(t.bhNote());
  return doc;
}

}  // namespace tamvio::features::reports::builders
