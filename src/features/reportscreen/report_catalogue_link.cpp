/*
 * Connects the report screen to the report catalogue. In one direction it copies catalogue
 * definitions into plain shapes with their texts already filled in. In the other it turns the
 * choices of a run into report parameters and queries, and runs the matching builder as a read on
 * the pool. The finished document or sheets are then made into file bytes by separate calls that
 * the caller makes afterwards.
 */
#include "features/reportscreen/report_catalogue_link.h"

#include <nlohmann/json.hpp>

// The cost books and the bill fields name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "data/repositories/report_queries.h"
#include "features/reports/report_defs.h"
#include "features/reports/report_writers.h"
#pragma pop_macro("slots")

#include "app/providers/live_views.h"
#include "app/providers/pool_work.h"
#include "features/common/sheet_exports.h"
#include "app/providers/provider_graph.h"
#include "l10n/areas/reportscreen.h"

namespace tamvio::features::reportscreen {

namespace {

namespace cat = features::reports;

// The range kind leaves the switch and shares the final return, which also covers a value outside
// the enum. Without a default case, a compiler that checks switches can point out a newly added
// kind.
PeriodShape shapeOf(cat::PeriodKind kind) {
  switch (kind) {
    case cat::PeriodKind::asOn:
      return PeriodShape::asOn;
    case cat::PeriodKind::month:
      return PeriodShape::month;
    case cat::PeriodKind::range:
      break;
  }
  return PeriodShape::range;
}

// Titles, hints and labels are resolved here with the given texts, so a shape belongs to one
// language and has to be made again when the language changes.
ReportShape shapeOf(const cat::ReportDef& def, const l10n::ReportscreenTexts& texts) {
  ReportShape shape;
  shape.key = def.key;
  shape.title = def.title(texts);
  shape.hint = def.hint(texts);
  shape.icon = def.icon;
  shape.rights = def.rights;
  shape.period = shapeOf(def.periodKind);
  shape.stockFilters = def.stockFilters;
  shape.needsParty = def.needsParty;
  shape.needsBillField = def.needsBillField;
  shape.saleFilters = def.saleFilters;
  shape.accountFilter = def.accountFilter;
  shape.categoryBrandChoices = def.categoryBrandChoices;
  shape.workbook = def.excelExport != nullptr;
  // A report without a workbook has a null export, so its options may only be read inside this
  // test.
  if (def.excelExport != nullptr) {
    for (const cat::ExcelOption& option : def.excelExport->options) {
      shape.workbookOptions.push_back({option.key, option.label(texts), option.always});
    }
  }
  for (const cat::ReportTick& tick : def.ticks) shape.ticks.push_back({tick.key, tick.label(texts), tick.needsReportsRight});
  for (const cat::ExcelOption& sort : def.sortChoices) shape.sortChoices.push_back({sort.key, sort.label(texts)});
  return shape;
}

}  // namespace

std::vector<std::string> storedList(const std::optional<std::string>& text) {
  std::vector<std::string> list;
  if (!text) return list;
  // With exceptions turned off, malformed text gives a discarded value, which is not an array.
  // Broken text, valid JSON of another type and no text at all therefore end in an empty list.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_array()) return list;
  for (const auto& item : json) {
    // Items of other types are skipped and the rest kept: ["a",3,"b"] gives a and b.
    if (item.is_string()) list.push_back(item.get<std::string>());
  }
  return list;
}

// Writes the form that storedList reads back. The JSON library throws here on text that is not
// valid UTF-8.
std::string listText(const std::vector<std::string>& list) { return nlohmann::json(list).dump(); }

std::optional<ReportShape> reportShape(const std::string& key, const l10n::ReportscreenTexts& texts) {
  const cat::ReportDef* def = cat::reportDef(key);
  if (def == nullptr) return std::nullopt;
  return shapeOf(*def, texts);
}

std::vector<ListedReport> listedReports() {
  std::vector<ListedReport> listed;
  for (const cat::ReportDef& def : cat::reportDefs()) {
    listed.push_back({def.key, def.rights, def.featureSwitch, def.needsBillField, def.kinds});
  }
  return listed;
}

std::vector<ReportShape> reportShapes(const l10n::ReportscreenTexts& texts) {
  std::vector<ReportShape> shapes;
  for (const cat::ReportDef& def : cat::reportDefs()) shapes.push_back(shapeOf(def, texts));
  return shapes;
}

QByteArray reportPdf(app::ProviderGraph& graph, const Doc& doc) {
  const auto business = graph.views().business()->value();
  // Two separate conditions: the view may hold no value, or its value may be an empty record. Both
  // must be ruled out before the double dereference below.
  if (!business.hasValue() || !*business.value()) throw std::runtime_error("The business record is not there.");
  const std::string pdf = cat::toPdf(doc, graph.printFonts(), **business.value());
  // QByteArray copies the bytes, which it must, because the string ends with this function.
  return {pdf.data(), static_cast<qsizetype>(pdf.size())};
}

bool hasWorkbookWriter() { return true; }

namespace {

cat::ReportParams paramsOf(const RunChoices& choices) {
  cat::ReportParams params;
  params.ticks = choices.ticks;
  // An empty choice leaves the sort that the parameters start with.
  if (!choices.sort.empty()) params.sort = choices.sort;
  params.range = choices.range;
  params.today = choices.today;
  params.firm = choices.firm;
  params.seesAll = choices.seesAll;
  params.category = choices.category;
  params.lowOnly = choices.lowOnly;
  params.place = choices.place;
  params.brand = choices.brand;
  // The fields have to be read before the key is settled, because the default key and the field
  // itself both come from them.
  params.billFields = cat::readBillFields(choices.billFieldsText);
  params.billFieldKey = choices.billFieldKey;
  // Without a chosen key the first field is taken. With no fields at all the key stays unset, and
  // so does the field.
  if (!params.billFieldKey && !params.billFields.empty()) params.billFieldKey = params.billFields.begin()->first;
  if (params.billFieldKey) {
    const auto field = params.billFields.find(*params.billFieldKey);
    // A key that matches no field is still passed on, but the field itself is left unset.
    if (field != params.billFields.end()) params.billField = field->second;
  }
  params.saleFilter = choices.saleFilter;
  params.filterLabel = choices.filterLabel;
  params.partyId = choices.partyId;
  params.forExport = choices.forExport;
  params.ownUserId = choices.ownUserId;
  params.periodLabel = choices.periodLabel;
  params.madeAt = choices.madeAt;
  return params;
}

// A limited user's firms without one chosen, else the one firm (or all).
data::repositories::ReportQueries queriesOf(data::local::AppDatabase& database, const RunChoices& choices) {
  // A chosen firm takes precedence over the scope; the list applies only when no firm is chosen
  // and the list is not empty.
  if (!choices.firm && !choices.firmScope.empty()) return {database, choices.firmScope};
  return {database, choices.firm};
}

}  // namespace

QCoro::Task<data::repositories::SaleFilterChoices> saleFilterChoices(data::local::AppDatabase& database,
                                                                     bool purchases,
                                                                     std::shared_ptr<app::ReadStop> stop) {
  // The queries are made inside the job, over the database object handed to it, not the one passed
  // to this function.
  auto read = [purchases](data::local::AppDatabase& reading) {
    const data::repositories::ReportQueries queries(reading, std::nullopt);
    return queries.saleFilterChoices(purchases);
  };
  // Named, not a temporary of the await (GCC 12 destroys those twice).
  QCoro::Task<data::repositories::SaleFilterChoices> reading = app::readOnPool(database, std::move(read), std::move(stop));
  co_return co_await reading;
}

// The parameters of the run, then its builder over a report object of its own.
QCoro::Task<Doc> buildReport(data::local::AppDatabase& database, const std::string& key, const RunChoices& choices,
                             const l10n::ReportscreenTexts& texts, std::shared_ptr<app::ReadStop> stop) {
  const cat::ReportDef* def = cat::reportDef(key);
  // In a coroutine this reaches the caller when it awaits the task, not at the call itself.
  if (def == nullptr) throw std::invalid_argument("No report has the key " + key + ".");
  if (def->needsParty && !choices.partyId) {
    // No query until a party is chosen.
    co_return Doc{def->title(texts), choices.periodLabel, {}, {}, {texts.chooseParty()}};
  }
  // The job may run after the caller's references are gone, so it holds its own copy of the
  // choices and only the name of the locale. The definition is held by pointer, so the catalogue
  // entry must outlive the job.
  auto build = [def, choices, locale = texts.localeName()](data::local::AppDatabase& reading) {
    // The job looks the texts up again by locale and does not share the caller's object. The local
    // handle must stay alive until the builder returns, as own refers into it.
    const auto catalogue = l10n::lookupAppLocalizations(locale);
    const l10n::ReportscreenTexts& own = *catalogue;
    data::repositories::ReportQueries queries = queriesOf(reading, choices);
    return def->build(queries, paramsOf(choices), own);
  };
  // Kept in a named variable for the reason given in saleFilterChoices; the same holds in
  // buildSheets.
  QCoro::Task<Doc> building = app::readOnPool(database, std::move(build), std::move(stop));
  co_return co_await building;
}

QCoro::Task<std::vector<data::exporting::XlsxSheet>> buildSheets(data::local::AppDatabase& database,
                                                                 const std::string& key, const RunChoices& choices,
                                                                 const std::set<std::string>& chosen) {
  const cat::ReportDef* def = cat::reportDef(key);
  // Both conditions are checked before the job starts, because the job uses the export without
  // testing it again.
  if (def == nullptr || def->excelExport == nullptr) {
    throw std::invalid_argument("The report " + key + " has no workbook export.");
  }
  // The ticked options are copied into the job along with the choices, so the caller's set may
  // change or end while the sheets are built. Unlike buildReport, this run is given no stop.
  auto build = [def, choices, chosen](data::local::AppDatabase& reading) {
    data::repositories::ReportQueries queries = queriesOf(reading, choices);
    return def->excelExport->build(queries, paramsOf(choices), chosen, choices.shopName);
  };
  QCoro::Task<std::vector<data::exporting::XlsxSheet>> building = app::readOnPool(database, std::move(build));
  co_return co_await building;
}

QByteArray sheetsFile(app::ProviderGraph& graph, const std::vector<data::exporting::XlsxSheet>& sheets,
                      const std::string& format, const std::string& title) {
  std::string bytes;
  // A format other than "csv" or "pdf" gives an xlsx workbook. The title is used by the PDF alone.
  if (format == "csv") bytes = cat::SheetExports::csv(sheets);
  else if (format == "pdf") bytes = cat::SheetExports::pdf(graph.printFonts(), sheets, title);
  else bytes = data::exporting::XlsxWriter::build(sheets);
  return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

}  // namespace tamvio::features::reportscreen
