#pragma once
// The catalogue of reports: one row per report, saying what it is called,
// who sees it, how it takes its period, which filters and choices the report
// screen offers and which function builds its document. The reports list and
// the report screen run whichever row they are given; nothing else knows a
// report by name. The table is built once and never changes.
//
// A builder reads the database only through the report queries it is given
// (made for its run, so their FIFO cache lives for one run), takes every
// text from the catalogue it is given (the screen's language, or English for
// a file) and writes nothing.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/export/xlsx_writer.h"
#include "data/repositories/date_range.h"
#include "data/repositories/report_queries.h"
#include "data/repositories/sale_filter.h"
#include "domain/billing/bill_fields.h"
#include "domain/reports/report_doc.h"
#include "l10n/text_areas.h"

namespace tamvio::features::reports {

using data::repositories::DateRange;
using domain::reports::ReportDoc;
using data::repositories::ReportQueries;
using data::repositories::SaleFilter;
using l10n::ReportsTexts;

// A text of the catalogue, in the language of the catalogue given.
using TextOf = std::string (*)(const ReportsTexts&);

enum class PeriodKind {
  range,  // from one day to another, both included
  asOn,   // the state on one day: the range's `to`
  month,  // one calendar month, from its first day to its last (or today)
};

// Everything the user chose for one run; made by the report screen each run.
struct ReportParams {
  std::set<std::string> ticks = {};      // keys of the report's ticks that are on
  std::optional<std::string> sort = {};  // key of the chosen sort; none = the first
  DateRange range = {};
  std::string today = {};                // "yyyy-MM-dd"
  std::optional<std::string> firm = {};  // a firm place key; none = the user's whole scope
  bool seesAll = false;                  // the user holds the "reports" right
  std::optional<std::string> category = {};
  bool lowOnly = false;
  std::optional<std::string> place = {};  // a stock place key
  std::optional<std::string> brand = {};
  std::optional<std::string> billFieldKey = {};  // the chosen slot, else the first the business has
  std::optional<domain::billing::BillField> billField = {};
  domain::billing::BillFieldMap billFields = {};
  SaleFilter saleFilter = {};
  std::string filterLabel = {};  // the sale filter in words, parts joined by " · "
  std::optional<std::string> partyId = {};
  bool forExport = false;                    // built for a file rather than the screen
  std::optional<std::string> ownUserId = {};  // set only for a user without "reports"
  std::string periodLabel = {};              // the document's subtitle
  std::string madeAt = {};                   // "yyyy-MM-dd HH:mm", local: when a file is made

  // "yyyy-MM": the month of a month report.
  std::string month() const { return range.from.substr(0, 7); }
};

using ReportBuilder = ReportDoc (*)(ReportQueries&, const ReportParams&, const ReportsTexts&);
using domain::reports::ReportFirstPart;
// The top of the builder's document with each table cut after `rows` rows,
// from queries that read far less than the builder's: exactly what the
// whole document holds in those places.
using FirstPartBuilder = ReportFirstPart (*)(ReportQueries&, const ReportParams&, const ReportsTexts&,
                                             std::size_t rows);

struct ReportTick {
  std::string key;  // what the builder finds in ReportParams::ticks
  TextOf label;
  bool needsReportsRight = false;
};

// A column or sheet a workbook export offers; as a sort choice only the key
// and the label count.
struct ExcelOption {
  std::string key;
  TextOf label;
  bool always = false;  // always in the file, cannot be unticked
};

// A report's own workbook export: the options offered and the sheets made
// from the chosen option keys; `shop` is the name printed above the sheets.
struct ExcelExport {
  std::vector<ExcelOption> options;
  std::function<std::vector<data::exporting::XlsxSheet>(ReportQueries&, const ReportParams&,
                                                        const std::set<std::string>& chosen, const std::string& shop)>
      build;
};

struct ReportDef {
  std::string key;   // route "/reports/" + key, preference keys, file names; never changes
  std::string icon;  // a Material icon name, shown before the title
  TextOf title;
  TextOf hint;
  std::vector<std::string> rights = {};  // offered to a user holding any one of them
  ReportBuilder build;
  // For a report too slow to wait for on a big business: what its first
  // screenful shows, read apart and shown while the whole is built. None:
  // the screen waits for the whole document.
  FirstPartBuilder firstPart = nullptr;
  PeriodKind periodKind = PeriodKind::range;
  bool stockFilters = false;    // firm, place, category, brand and "Running Low only"
  bool needsParty = false;      // about one customer or supplier, chosen on the screen
  bool needsBillField = false;  // about one custom bill field; listed only when the business has one
  std::optional<std::string> featureSwitch = {};  // an item-settings switch that must be on
  bool saleFilters = false;
  bool accountFilter = false;      // the sales filters in their money-account-only form
  std::vector<std::string> kinds = {};  // "tds", "tcs": listed when one of them is switched on
  // The report's own workbook export (of the workbook exports), or none:
  // then the screen offers CSV and PDF only.
  const ExcelExport* excelExport = nullptr;
  bool categoryBrandChoices = false;
  std::vector<ReportTick> ticks = {};
  std::vector<ExcelOption> sortChoices = {};  // the first is the default
};

// The 28 reports in their fixed order.
const std::vector<ReportDef>& reportDefs();
// The row whose key is exactly `key` (case matters), or none.
const ReportDef* reportDef(std::string_view key);

// The bounds of every report and list date picker.
struct ReportDates {
  // 1 January 2000.
  static std::chrono::year_month_day first();
  // The day 365 days after `day`: the latest day a picker accepts.
  static std::chrono::year_month_day last(std::chrono::year_month_day day);
};

// The report queries of one run, made fresh so that their FIFO cache lives
// for that run. `firm` is the firm chosen on the screen (a firm place key);
// `userFirms` the firm keys of the firms the user's rights name, empty when
// they name none (the user sees every firm). A user limited to some firms
// never gets the whole business: without a choice the queries cover their
// firms, and a chosen firm outside them is refused (std::invalid_argument).
ReportQueries reportQueriesFor(data::local::AppDatabase& database, const std::optional<std::string>& firm,
                               const std::vector<std::string>& userFirms);

// The business's bill fields from its stored text; a text that is not JSON
// reads as no fields (as a missing one does), so a damaged column never
// stops the reports.
domain::billing::BillFieldMap readBillFields(std::optional<std::string_view> text);

}  // namespace tamvio::features::reports
