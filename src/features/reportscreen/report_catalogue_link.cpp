#include "features/reportscreen/report_catalogue_link.h"

#include <nlohmann/json.hpp>

// The cost books name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "data/repositories/report_queries.h"
#pragma pop_macro("slots")

namespace tamvio::features::reportscreen {

std::vector<std::string> storedList(const std::optional<std::string>& text) {
  std::vector<std::string> list;
  if (!text) return list;
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_array()) return list;
  for (const auto& item : json) {
    if (item.is_string()) list.push_back(item.get<std::string>());
  }
  return list;
}

std::string listText(const std::vector<std::string>& list) { return nlohmann::json(list).dump(); }

data::repositories::SaleFilterChoices saleFilterChoices(data::local::AppDatabase& database, bool purchases) {
  const data::repositories::ReportQueries queries(database, std::nullopt);
  return queries.saleFilterChoices(purchases);
}

// Until the catalogue lands: no report.
std::optional<ReportShape> reportShape(const std::string&, const l10n::AppLocalizations&) { return std::nullopt; }
std::vector<ListedReport> listedReports() { return {}; }
std::vector<ReportShape> reportShapes(const l10n::AppLocalizations&) { return {}; }
QByteArray reportPdf(app::ProviderGraph&, const Doc&) { return {}; }
QByteArray reportWorkbook(const Doc&) { return {}; }
bool hasWorkbookWriter() { return false; }
QCoro::Task<Doc> buildReport(data::local::AppDatabase&, const std::string&, const RunChoices&,
                             const l10n::AppLocalizations&) {
  co_return Doc{};
}

}  // namespace tamvio::features::reportscreen
