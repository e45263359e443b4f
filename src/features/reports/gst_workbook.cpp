// The GST workbook: the GSTR-3B set-off and the GSTR-1 tables of one
// period, from the same GST report read the GST summary shows.
#include "display/domain_words.h"
#include "domain/tax/gst_states.h"
#include "features/reports/workbook_cells_internal.h"
#include "features/reports/workbook_exports.h"
#include "l10n/areas/reports.h"

namespace tamvio::features::reports {

namespace workbook {
namespace {
using data::repositories::GstAmounts;
using data::repositories::GstLine;
using data::repositories::GstReport;
using domain::tax::Gstr1Problem;
using domain::tax::GstStates;
using domain::tax::SetOffHead;

// A code that GstStates does not know comes back unchanged, so the cell still shows what the bill
// holds. A known code becomes the code, a hyphen and the state's name.
std::string placeText(const std::string& code) {
  const auto* state = GstStates::of(code);
  if (state == nullptr) return code;
  return code + "-" + std::string(state->name);
}

// Appends four cells in the order taxable value, IGST, CGST, state tax. That order has to match
// amountHeads in buildGst, and callers push their own leading cells first because the amounts
// close the row.
void addAmounts(Row& row, const GstAmounts& amounts) {
  row.push_back(money(amounts.taxablePaise));
  row.push_back(money(amounts.igstPaise));
  row.push_back(money(amounts.cgstPaise));
  row.push_back(money(amounts.sgstPaise));
}

// A sheet: the title rows, the headings, the rows; 18 wide under each heading.
class SheetMaker {
public:
  SheetMaker(std::string shop, std::string period) : shop_(std::move(shop)), period_(std::move(period)) {}

  // Gives three rows: the shop, the period and a blank one. No widths are set here, since the
  // sheet for a firm not on regular GST uses this result without any headings.
  XlsxSheet titled(std::string name) const {
    XlsxSheet sheet{std::move(name), {}, {}};
    sheet.rows.push_back({bold(shop_)});
    sheet.rows.push_back({text(period_)});
    sheet.rows.push_back({});
    return sheet;
  }

  // The headings land on the fourth row, under the three rows from titled. Rows are moved in as
  // they are, with no check of their length against the headings, so a builder has to keep its
  // cells in heading order. Widths go by heading count.
  XlsxSheet make(std::string name, const std::vector<std::string>& headings, std::vector<Row> rows) const {
    XlsxSheet sheet = titled(std::move(name));
    sheet.rows.push_back(headingRow(headings));
    for (Row& row : rows) sheet.rows.push_back(std::move(row));
    for (std::size_t column = 0; column < headings.size(); ++column) sheet.widths[static_cast<int>(column)] = 18;
    return sheet;
  }

private:
  std::string shop_;
  std::string period_;
};

// "B2B" and "Credit notes registered".
Row registeredRow(const GstLine& line) {
  // Seven cells in the order of registeredHeads, then the four amounts, eleven in all. A missing
  // GSTIN, name or number becomes empty text so that later cells do not shift to the left.
  Row row{text(line.gstin.value_or("")), text(line.party.value_or("")), text(line.number.value_or("")),
          text(workbook::dayText(line.date)), money(line.valuePaise), text(placeText(line.place)), rate(line.rateBp)};
  addAmounts(row, line.amounts);
  return row;
}

// "B2C large" and "Credit notes others".
Row largeRow(const GstLine& line) {
  // The same row without GSTIN and name: five cells in the order of largeHeads and then the four
  // amounts.
  Row row{text(line.number.value_or("")), text(workbook::dayText(line.date)), money(line.valuePaise),
          text(placeText(line.place)), rate(line.rateBp)};
  addAmounts(row, line.amounts);
  return row;
}

// Turns lines into rows one for one and keeps their order. The form is a plain function pointer,
// which lets registeredRow and largeRow share this loop.
std::vector<Row> rowsOf(const std::vector<GstLine>& lines, Row (*form)(const GstLine&)) {
  std::vector<Row> rows;
  rows.reserve(lines.size());
  for (const GstLine& line : lines) rows.push_back(form(line));
  return rows;
}

// Steps: 1. the report of the period and firm; 2. the title rows; 3. not on
// regular GST: one sheet saying so; 4. the state head's name (UTGST in a
// union territory); 5-6. the summary, then each chosen table in order.
std::vector<XlsxSheet> buildGst(ReportQueries& queries, const ReportParams& params,
                                const std::set<std::string>& chosen, const std::string& shop) {
  // The texts are looked up in English whatever language the app shows, which matches the fixed
  // English headings and sheet names below. t refers to what en points to, so en stays a named
  // local for the whole function.
  const auto en = l10n::lookupAppLocalizations("en");
  const ReportsTexts& t = *en;
  const GstReport report = queries.gst(params.range, params.firm);
  const SheetMaker maker(shop, params.periodLabel);

  // Any mode but "regular" ends here with a single sheet, and the chosen tables are not looked at.
  if (report.gstMode != "regular") {
    XlsxSheet sheet = maker.titled("GST");
    sheet.rows.push_back({text(t.gstNotRegular())});
    return {std::move(sheet)};
  }

  // This name serves three places that have to agree: the last amount heading, the third row of
  // the set-off and the "From ... credit" heading.
  const std::string state(GstStates::stateTaxName(report.homeState));
  const std::vector<std::string> amountHeads{"Taxable value", "IGST", "CGST", state};
  // Takes the headings by value and extends that copy, so each caller gets its own list. The
  // amount headings go last because addAmounts appends its cells last.
  const auto withAmounts = [&](std::vector<std::string> headings) {
    headings.insert(headings.end(), amountHeads.begin(), amountHeads.end());
    return headings;
  };
  const std::vector<std::string> registeredHeads =
      withAmounts({"GSTIN", "Name", "Number", "Date", "Value", "Place of supply", "Rate %"});
  const std::vector<std::string> largeHeads = withAmounts({"Number", "Date", "Value", "Place of supply", "Rate %"});

  std::vector<XlsxSheet> sheets;

  // 1. The set-off, always.
  const auto setOff = report.setOff();
  std::vector<Row> summary;
  // One row per tax head: the tax due, the parts met from IGST, CGST and state tax credit, and the
  // rest in cash. It writes into summary by reference, so it must not be called once summary has
  // been moved into its sheet.
  const auto headRow = [&](const std::string& name, const SetOffHead& head) {
    summary.push_back({text(name), money(head.duePaise), money(head.fromIgstPaise), money(head.fromCgstPaise),
                       money(head.fromSgstPaise), money(head.cashPaise)});
  };
  headRow("IGST", setOff.igst);
  headRow("CGST", setOff.cgst);
  headRow(state, setOff.sgst);
  // The two empty cells stand under "GST due" and "Pay in cash", which puts each leftover credit
  // under the column of the credit it belongs to.
  summary.push_back({text("Credit left"), std::nullopt, money(setOff.igstCreditLeftPaise),
                     money(setOff.cgstCreditLeftPaise), money(setOff.sgstCreditLeftPaise), std::nullopt});
  // The blank row parts the set-off from the plain label and value pairs below, which share the
  // sheet but not the meaning of its headings.
  summary.push_back({});
  summary.push_back({text("Taxable sales"), money(report.output.taxablePaise)});
  // Nil rated and exempt sales are added together here, while the "nil" table further down gives
  // them a row each.
  summary.push_back({text("Nil rated and exempt sales"), money(report.nilRatedPaise + report.exemptPaise)});
  summary.push_back({text("Non-GST sales"), money(report.nonGstPaise)});
  summary.push_back({text("GST on purchases (before any reversal)"),
                     money(report.input.igstPaise + report.input.cgstPaise + report.input.sgstPaise)});
  summary.push_back({});
  summary.push_back({text(t.gstSetOffNote())});
  summary.push_back({text(t.gstCheckNote())});
  sheets.push_back(maker.make(
      "GSTR-3B summary",
      {"Tax", "GST due", "From IGST credit", "From CGST credit", "From " + state + " credit", "Pay in cash"},
      std::move(summary)));

  // From here the order of these tests fixes the order of the sheets; the order of keys in chosen
  // has no effect. A chosen table without lines still gets its sheet, with headings and no rows.
  if (chosen.contains("issues")) {
    std::vector<Row> rows;
    for (const auto& issue : report.issues) {
      rows.push_back({text(issue.number.value_or("")), text(workbook::dayText(issue.date)),
                      text(display::gstr1ProblemText(issue.problem, t))});
    }
    sheets.push_back(maker.make("Fix before filing", {"Number", "Date", "Problem"}, std::move(rows)));
  }
  if (chosen.contains("b2b")) sheets.push_back(maker.make("B2B", registeredHeads, rowsOf(report.b2b, registeredRow)));
  if (chosen.contains("b2cl")) {
    sheets.push_back(maker.make("B2C large", largeHeads, rowsOf(report.b2cLarge, largeRow)));
  }
  // These lines carry no bill number, date or party, just place and rate before the four amounts,
  // so the rows are built here and not by one of the two shared forms.
  if (chosen.contains("b2cs")) {
    std::vector<Row> rows;
    for (const GstLine& line : report.b2cSmall) {
      Row row{text(placeText(line.place)), rate(line.rateBp)};
      addAmounts(row, line.amounts);
      rows.push_back(std::move(row));
    }
    sheets.push_back(maker.make("B2C others", withAmounts({"Place of supply", "Rate %"}), std::move(rows)));
  }
  // One choice gives two sheets: registered notes in the wide form with GSTIN and name, the others
  // in the shorter form.
  if (chosen.contains("cdn")) {
    sheets.push_back(
        maker.make("Credit notes registered", registeredHeads, rowsOf(report.creditNotesRegistered, registeredRow)));
    sheets.push_back(maker.make("Credit notes others", largeHeads, rowsOf(report.creditNotesUnregistered, largeRow)));
  }
  // Five cells of its own and then the four amounts. "Total" stands before the taxable value, so
  // the push order here differs from a usual bill table.
  if (chosen.contains("hsn")) {
    std::vector<Row> rows;
    for (const auto& line : report.hsn) {
      Row row{text(line.hsn), text(line.unit), quantity(line.qtyMilli), rate(line.rateBp), money(line.totalPaise)};
      addAmounts(row, line.amounts);
      rows.push_back(std::move(row));
    }
    sheets.push_back(
        maker.make("HSN summary", withAmounts({"HSN / SAC", "Unit", "Quantity", "Rate %", "Total"}), std::move(rows)));
  }
  if (chosen.contains("nil")) {
    sheets.push_back(maker.make("Nil exempt non-GST", {"Kind", "Value"},
                                {{text("Nil rated"), money(report.nilRatedPaise)},
                                 {text("Exempt"), money(report.exemptPaise)},
                                 {text("Non-GST"), money(report.nonGstPaise)}}));
  }
  // One row per number series, with the first and last number, the total and the cancelled count
  // written as whole numbers.
  if (chosen.contains("docs")) {
    std::vector<Row> rows;
    for (const auto& series : report.series) {
      rows.push_back({text(series.series), whole(series.from), whole(series.to), whole(series.total),
                      whole(series.cancelled)});
    }
    sheets.push_back(maker.make("Documents issued", {"Series", "From", "To", "Total", "Cancelled"}, std::move(rows)));
  }
  return sheets;
}

}  // namespace
}  // namespace workbook

// The list is built on the first call and the same object is returned afterwards, so the reference
// stays valid for callers. Its keys must match the strings buildGst looks for in chosen. "summary"
// has no such test there, because that sheet is written for every firm on regular GST.
const ExcelExport& gstExcel() {
// Wraps a text's name in a small function, so the label is read from the texts handed over at the
// time of display and not fixed when the list is built.
#define TEXT(member) [](const ReportsTexts& t) { return t.member(); }
  static const ExcelExport value{{{"summary", TEXT(secGstSetOff), true},
                                  {"issues", TEXT(secGstIssues)},
                                  {"b2b", TEXT(secB2b)},
                                  {"b2cl", TEXT(secB2cl)},
                                  {"b2cs", TEXT(secB2cs)},
                                  {"cdn", TEXT(secCdnr)},
                                  {"hsn", TEXT(secHsn)},
                                  {"nil", TEXT(secTable8)},
                                  {"docs", TEXT(secDocs)}},
                                 workbook::buildGst};
#undef TEXT
  return value;
}

}  // namespace tamvio::features::reports
