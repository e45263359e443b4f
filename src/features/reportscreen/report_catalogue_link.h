#pragma once
// What the report screens read of the report catalogue, in the screens'
// terms: a report's texts, rights, period shape, filters and choices, and
// running its builder with the screen's choices. The one place that knows
// the catalogue's own types.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QtCore/QByteArray>

#include <QCoro/QCoroTask>

#include "data/export/xlsx_writer.h"
#include "data/repositories/date_range.h"
#include "data/repositories/sale_filter.h"
#include "domain/reports/report_doc.h"
#include "features/reportscreen/report_list_rules.h"
#include "features/reportscreen/report_period.h"
#include "features/reportscreen/report_shape.h"

namespace tamvio::l10n {
class ReportscreenTexts;
}
namespace tamvio::data::local {
class AppDatabase;
}
namespace tamvio::app {
class ProviderGraph;
class ReadStop;
}

namespace tamvio::features::reportscreen {

using Doc = domain::reports::ReportDoc;

// The report of that key (compared exactly), none for a key of no report.
std::optional<ReportShape> reportShape(const std::string& key, const l10n::ReportscreenTexts& texts);
// Every report, in catalogue order, as the reports list reads them.
std::vector<ListedReport> listedReports();
std::vector<ReportShape> reportShapes(const l10n::ReportscreenTexts& texts);

// The screen's choices for one run (the catalogue's parameters).
struct RunChoices {
  std::set<std::string> ticks;
  std::string sort;
  DateRange range;
  std::string today;
  std::optional<std::string> firm;
  std::vector<std::string> firmScope;  // without one firm: a limited user's firms
  bool seesAll = false;
  std::optional<std::string> category;
  bool lowOnly = false;
  std::optional<std::string> place;
  std::optional<std::string> brand;
  std::optional<std::string> billFieldKey;
  std::optional<std::string> billFieldsText;  // the business's bill fields as stored
  data::repositories::SaleFilter saleFilter;
  std::string filterLabel;
  std::optional<std::string> partyId;
  bool forExport = false;
  std::optional<std::string> ownUserId;
  std::string periodLabel;
  std::string shopName;  // the chosen firm's name, else the business's, else ""
  std::string madeAt;    // "yyyy-MM-dd HH:mm" of the business clock
};

// The sale filter choices of sales (else purchases) over every firm, read
// on the pool over a connection of their own (they read every bill of every
// year); here for a database in memory, which no other connection sees.
QCoro::Task<data::repositories::SaleFilterChoices> saleFilterChoices(data::local::AppDatabase& database,
                                                                     bool purchases,
                                                                     std::shared_ptr<app::ReadStop> stop = {});

// The PDF with the open business's letterhead.
QByteArray reportPdf(app::ProviderGraph& graph, const Doc& doc);
// Whether this build has the workbook writer.
bool hasWorkbookWriter();

// A list stored in the preferences as a JSON array of texts; empty for none or anything else.
std::vector<std::string> storedList(const std::optional<std::string>& text);
std::string listText(const std::vector<std::string>& list);

// The sheets of the report's workbook export of the chosen option keys,
// over a fresh report-query object narrowed as a run's; always English. On
// the pool, as a report's build.
QCoro::Task<std::vector<data::exporting::XlsxSheet>> buildSheets(data::local::AppDatabase& database,
                                                                 const std::string& key, const RunChoices& choices,
                                                                 const std::set<std::string>& chosen);
// The sheets as a file: "xlsx" a workbook, "csv" one CSV, "pdf" one PDF titled `title`.
QByteArray sheetsFile(app::ProviderGraph& graph, const std::vector<data::exporting::XlsxSheet>& sheets,
                      const std::string& format, const std::string& title);

// Runs the report's builder over a fresh report-query object narrowed to the
// firm, on the pool over a connection of its own to the file (it sees the
// books as committed when it starts), in the language of `texts` (looked up
// there again, so the caller's catalogue may go meanwhile); here for a
// database in memory. `stop` ends a build nobody waits for any more.
QCoro::Task<Doc> buildReport(data::local::AppDatabase& database, const std::string& key, const RunChoices& choices,
                             const l10n::ReportscreenTexts& texts, std::shared_ptr<app::ReadStop> stop = {});

}  // namespace tamvio::features::reportscreen
