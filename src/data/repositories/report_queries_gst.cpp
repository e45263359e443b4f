// The GST report: every figure of one period's returns in one call.
#include <algorithm>
#include <map>

#include "data/local/sql/table_read.h"
#include "data/local/tables/business_table.h"
#include "data/local/tables/firms_table.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/report_sql.h"
#include "data/repositories/report_values.h"

namespace tamvio::data::repositories {

using namespace report_values;

namespace {

// Gathers a period's GST figures from final sales, credit notes, purchases and debit notes, plus
// the number ranges of the bill series. Sales and credit notes are read line by line, and each
// line feeds the tax totals, one of the party tables and the HSN table. Credit notes lower the
// totals but stand as positive amounts in their own tables. Input tax comes from the document
// totals instead of the lines. The tables are filled first and copied into the report at the end,
// where two of them are sorted.
std::int64_t intColumn(const ResultRow& row, std::string_view column) { return ReportQueries::intColumn(row, column); }

// Bills above this total (paise) to unregistered parties in another state are "large".
constexpr std::int64_t largeBillPaise = 10'000'000;

// The values are filled by position: taxable, IGST, CGST, SGST. The input tax further down relies
// on the same order.
GstAmounts amountsOf(const ResultRow& row) {
  return {intColumn(row, "taxable_paise"), intColumn(row, "igst_paise"), intColumn(row, "cgst_paise"),
          intColumn(row, "sgst_paise")};
}

// A missing GSTIN and an empty one both count as unregistered.
bool registered(const std::optional<std::string>& gstin) { return gstin && !gstin->empty(); }

// Entries of one return table in the order their keys first appeared.
class Table {
public:
  // Emplace stores the size before the push, which is the position the new line will get. For a
  // known key the fresh line is ignored and the existing one returned. The reference holds just
  // until the next call, as a push may move the lines.
  GstLine& entry(const std::string& key, const GstLine& fresh) {
    auto [at, added] = index_.emplace(key, lines_.size());
    if (added) lines_.push_back(fresh);
    return lines_[at->second];
  }
  std::vector<GstLine> lines() const { return lines_; }

private:
  // Holds positions and not pointers, so it stays right when the vector grows.
  std::map<std::string, std::size_t> index_;
  std::vector<GstLine> lines_;
};

// Adds up lines by HSN code, unit and rate together, so the same code sold in two units gives two
// lines. With 10000 sold and 2000 returned under one key, qtyMilli ends at 8000.
struct HsnTable {
  std::map<std::string, HsnLine> byKey;

  void add(const ResultRow& row, int sign) {
    const std::string hsn = text(row, "hsn_sac");
    const std::string unit = text(row, "unit");
    const std::int64_t rate = intColumn(row, "rate");
    HsnLine& line = byKey.try_emplace(hsn + "|" + unit + "|" + std::to_string(rate), HsnLine{hsn, unit, rate}).first->second;
    line.amounts = sign > 0 ? line.amounts + amountsOf(row) : line.amounts - amountsOf(row);
    line.qtyMilli += sign * intColumn(row, "qty_milli");
    line.totalPaise += sign * intColumn(row, "total_paise");
  }
};

}  // namespace

// A given place narrows the figures to that place and may also change the home state, which
// decides what counts as a supply to another state.
GstReport ReportQueries::gst(const DateRange& range, const std::optional<std::string>& place) const {
  sql::Connection& connection = database_->connection();
  const std::vector<local::BusinessData> businessRows = sql::selectRows<local::BusinessData>(connection, "LIMIT 1");
  // Without a business row the mode falls back to none, and the checks at the end get no GSTIN of
  // the business.
  const std::optional<local::BusinessData> business =
      businessRows.empty() ? std::nullopt : std::optional(businessRows.front());
  // Two forms of the same condition are needed: the line and series queries call the invoices
  // table i, while the input tax query uses no alias.
  std::string withAlias, withoutAlias;
  std::optional<std::string> placeArgument;
  if (place) {
    const PlaceCondition aliased = placeSql(*place, "i");
    withAlias = " AND " + aliased.condition;
    withoutAlias = " AND " + placeSql(*place).condition;
    placeArgument = aliased.id;
  }
  GstReport report;
  report.gstMode = business ? business->gstMode : "none";
  if (placeArgument) {
    if (const std::optional<local::Firm> firm = sql::findById<local::Firm>(connection, *placeArgument)) {
      report.homeState = firm->stateCode;
    }
  }
  // The state of the chosen firm goes first; the business state fills in when no firm was found or
  // it has no state.
  if (!report.homeState && business) report.homeState = business->stateCode;
  const std::string home = report.homeState.value_or("");
  // The home state is bound first because its placeholder, the fallback for a missing place of
  // supply, stands in the SELECT ahead of the dates. The period arguments serve queries without
  // that placeholder.
  std::vector<sql::SqlValue> statementArguments{home, range.from, range.to};
  std::vector<sql::SqlValue> periodArguments{range.from, range.to};
  if (placeArgument) {
    statementArguments.emplace_back(*placeArgument);
    periodArguments.emplace_back(*placeArgument);
  }
  // Lines at rate 0 are split by supply kind. A line with no kind, or one not named here, counts
  // as nil rated.
  auto zero = [&](const ResultRow& row, int sign) {
    const std::optional<std::string> kind = optText(row, "supply_kind");
    std::int64_t& total = kind == "exempt" ? report.exemptPaise : kind == "non_gst" ? report.nonGstPaise : report.nilRatedPaise;
    total += sign * intColumn(row, "taxable_paise");
  };
  // With no home state known this is false for each place, so bills to unregistered parties all go
  // to the small table.
  auto interState = [&](const std::string& pos) { return report.homeState && pos != *report.homeState; };
  const std::string lineColumns =
      "p.name AS party, p.gstin, l.tax_rate_bp AS rate, l.hsn_sac, l.unit, l.qty_milli, "
      "l.taxable_paise, l.igst_paise, l.cgst_paise, l.sgst_paise, l.total_paise";
  const std::string supplyKind = "json_extract(l.details, '$.supply_kind') AS supply_kind ";
  const std::string lineTables =
      "FROM invoice_lines l JOIN invoices i ON i.id = l.invoice_id JOIN invoice_series s ON s.id = i.series_id "
      "LEFT JOIN parties p ON p.id = i.party_id ";
  // The order matters beyond looks: Table keeps lines as they first appear, so the bills come out
  // by date and number. Each statement using this text must name a column number.
  const std::string period = " AND i.status = 'final' AND i.invoice_date BETWEEN ? AND ?" + withAlias +
                             "\nORDER BY i.invoice_date, number";

  Table b2b, b2cLarge, b2cSmall, notesRegistered, notesUnregistered;
  HsnTable hsn;
  std::vector<domain::tax::Gstr1Line> checkLines;
  for (const ResultRow& row :
       rows("SELECT i.id, " + report_sql::billNumber("s", "i") +
                " AS number, i.invoice_date, i.total_paise AS bill_total, coalesce(i.place_of_supply, ?) AS pos, " +
                lineColumns + ", " + supplyKind + lineTables + "WHERE i.type = 'sale'" + period,
            statementArguments)) {
    const std::string pos = text(row, "pos");
    const std::int64_t rate = intColumn(row, "rate");
    const GstAmounts amounts = amountsOf(row);
    // Taxed lines go into the output total; lines at rate 0 add their taxable value to one of the
    // untaxed totals instead.
    if (rate != 0) report.output = report.output + amounts;
    else zero(row, 1);
    const std::optional<std::string> gstin = optText(row, "gstin");
    const std::string number = text(row, "number");
    const std::string date = text(row, "invoice_date");
    // The checks get the single lines, before grouping, including those at rate 0.
    checkLines.push_back(domain::tax::Gstr1Line{.number = number,
                                                .date = date,
                                                .gstin = gstin,
                                                .placeOfSupply = pos,
                                                .rateBp = rate,
                                                .hsn = optText(row, "hsn_sac"),
                                                .igstPaise = amounts.igstPaise,
                                                .cgstPaise = amounts.cgstPaise,
                                                .sgstPaise = amounts.sgstPaise});
    const std::int64_t billTotal = intColumn(row, "bill_total");
    const std::string rateKey = "|" + std::to_string(rate);
    GstLine* entry = nullptr;
    if (registered(gstin)) {
      // One entry per bill and rate: a bill with lines at 5 % and 18 % gets the keys number|500
      // and number|1800, and both entries show the value of the whole bill.
      entry = &b2b.entry(number + rateKey, GstLine{.gstin = gstin, .party = optText(row, "party"), .number = number,
                                                   .date = date, .valuePaise = billTotal, .place = pos, .rateBp = rate});
    } else if (interState(pos) && billTotal > largeBillPaise) {
      // The limit itself is not large: a bill of exactly 10000000 paise goes to the small table,
      // one of 10000001 comes here.
      entry = &b2cLarge.entry(number + rateKey,
                              GstLine{.number = number, .date = date, .valuePaise = billTotal, .place = pos, .rateBp = rate});
    } else {
      // Here the key has no bill number, so the lines of many bills fold into one entry per place
      // and rate.
      entry = &b2cSmall.entry(pos + rateKey, GstLine{.place = pos, .rateBp = rate});
    }
    // The fresh lines carry no amounts, so the first line of an entry is added here just like
    // later ones.
    entry->amounts = entry->amounts + amounts;
    hsn.add(row, 1);
  }

  // The left join to the source document keeps a credit note that names no original bill.
  for (const ResultRow& row :
       rows("SELECT " + report_sql::billNumber("s", "i") +
                " AS number, i.invoice_date, i.total_paise AS note_total, coalesce(i.place_of_supply, ?) AS pos, " +
                lineColumns + ", o.total_paise AS bill_total, " + supplyKind + lineTables +
                "LEFT JOIN invoices o ON o.id = i.source_document_id WHERE i.type = 'credit_note'" + period,
            statementArguments)) {
    const std::string pos = text(row, "pos");
    const std::int64_t rate = intColumn(row, "rate");
    const GstAmounts amounts = amountsOf(row);
    if (rate != 0) report.output = report.output - amounts;
    else zero(row, -1);
    const std::optional<std::string> gstin = optText(row, "gstin");
    const std::string number = text(row, "number");
    const std::string date = text(row, "invoice_date");
    const std::int64_t noteTotal = intColumn(row, "note_total");
    const std::string rateKey = "|" + std::to_string(rate);
    if (registered(gstin)) {
      GstLine& entry = notesRegistered.entry(
          number + rateKey, GstLine{.gstin = gstin, .party = optText(row, "party"), .number = number, .date = date,
                                    .valuePaise = noteTotal, .place = pos, .rateBp = rate});
      entry.amounts = entry.amounts + amounts;
    } else if (interState(pos) && intColumn(row, "bill_total") > largeBillPaise) {
      // The size of the original bill decides, not that of the note: a note of 50000 paise against
      // a bill of 12000000 to another state belongs here.
      GstLine& entry = notesUnregistered.entry(
          number + rateKey, GstLine{.number = number, .date = date, .valuePaise = noteTotal, .place = pos, .rateBp = rate});
      entry.amounts = entry.amounts + amounts;
    } else {
      GstLine& entry = b2cSmall.entry(pos + rateKey, GstLine{.place = pos, .rateBp = rate});
      // Other notes reduce the same place and rate entry the sales filled: sales of 50000 less a
      // note of 8000 leave 42000. Without such sales the entry goes below zero.
      entry.amounts = entry.amounts - amounts;
    }
    hsn.add(row, -1);
  }

  // Purchases add and debit notes subtract, so 9000 of tax bought and 1000 returned leave 8000.
  // Documents whose tax was put into the cost are left out.
  const std::vector<ResultRow> input = rows(
      "SELECT sum(CASE WHEN type = 'purchase' THEN 1 ELSE -1 END * subtotal_paise) AS t, "
      "sum(CASE WHEN type = 'purchase' THEN 1 ELSE -1 END * igst_paise) AS i, "
      "sum(CASE WHEN type = 'purchase' THEN 1 ELSE -1 END * cgst_paise) AS c, "
      "sum(CASE WHEN type = 'purchase' THEN 1 ELSE -1 END * sgst_paise) AS s FROM invoices "
      "WHERE type IN ('purchase', 'debit_note') AND status = 'final' AND tax_in_cost = 0 AND invoice_date BETWEEN ? AND ?" +
          withoutAlias,
      periodArguments);
  if (!input.empty()) {
    const ResultRow& row = input.front();
    report.input = {intColumn(row, "t"), intColumn(row, "i"), intColumn(row, "c"), intColumn(row, "s")};
  }

  // Status is not filtered, because cancelled and deleted bills still use up a number: they count
  // in the total and again in their own column. Grouping by series id keeps two series with the
  // same prefix apart.
  for (const ResultRow& row :
       rows("SELECT s.prefix, min(i.number) AS lo, max(i.number) AS hi, count(*) AS n, "
            "sum(CASE WHEN i.status IN ('cancelled', 'deleted') THEN 1 ELSE 0 END) AS c "
            "FROM invoices i JOIN invoice_series s ON s.id = i.series_id "
            "WHERE i.type IN ('sale', 'credit_note') AND i.invoice_date BETWEEN ? AND ?" +
                withAlias + " GROUP BY s.id ORDER BY s.prefix",
            periodArguments)) {
    report.series.push_back(SeriesRange{.series = text(row, "prefix"),
                                        .from = intColumn(row, "lo"),
                                        .to = intColumn(row, "hi"),
                                        .total = intColumn(row, "n"),
                                        .cancelled = intColumn(row, "c")});
  }

  report.b2b = b2b.lines();
  report.b2cLarge = b2cLarge.lines();
  report.creditNotesRegistered = notesRegistered.lines();
  report.creditNotesUnregistered = notesUnregistered.lines();
  report.b2cSmall = b2cSmall.lines();
  // Place and rate digits read as one text: place 27 at 18 % (271800) sorts before 27 at 5 % (27500).
  std::stable_sort(report.b2cSmall.begin(), report.b2cSmall.end(), [](const GstLine& a, const GstLine& b) {
    return a.place + std::to_string(a.rateBp) < b.place + std::to_string(b.rateBp);
  });
  for (auto& [key, line] : hsn.byKey) report.hsn.push_back(line);
  // The map yields the lines by code, unit and rate. The stable sort keeps lines with the same
  // code and rate in that unit order. Rates compare as text here too, so 1800 comes before 500.
  std::stable_sort(report.hsn.begin(), report.hsn.end(), [](const HsnLine& a, const HsnLine& b) {
    return a.hsn + std::to_string(a.rateBp) < b.hsn + std::to_string(b.rateBp);
  });
  report.issues = domain::tax::Gstr1Checks::run(checkLines, business ? business->gstin : std::nullopt, report.homeState);
  return report;
}

}  // namespace tamvio::data::repositories
