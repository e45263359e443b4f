#pragma once
// What the reports list offers a user: the six menu groups, the reports and
// the three extra entries they may see, the report shown when none has been
// chosen, and the search over titles and hints. Plain values; the catalogue's
// rows come in as `ListedReport`s.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::l10n {
class ReportscreenTexts;
}

namespace tamvio::features::reportscreen {

// What the list needs to know of one report of the catalogue.
struct ListedReport {
  std::string key;
  std::vector<std::string> rights;            // any one of them
  std::optional<std::string> featureSwitch{};  // an item-settings switch that must be on
  bool needsBillField = false;
  std::vector<std::string> kinds{};            // "tds", "tcs": one must be on
};

// What the business and the user hold that decides what is listed.
struct ListFacts {
  std::vector<std::string> rights;  // own and view-only
  std::set<std::string> switchesOn{};
  bool hasBillField = false;
  bool tdsOn = false;
  bool tcsOn = false;
};

struct ReportGroup {
  std::string key;
  const char* icon;  // a glyph of the icon font
  std::string (*title)(const l10n::ReportscreenTexts&);
  std::vector<std::string> keys;  // reports and extra entries, in menu order
};

// The six groups in menu order; every report is in exactly one.
const std::vector<ReportGroup>& reportGroups();

// The entries that are not reports and open screens of their own.
bool isExtraEntry(std::string_view key);
// The route an extra entry opens.
std::string extraRoute(std::string_view key);

// The reports the user sees, in catalogue order.
std::vector<std::string> visibleReports(const std::vector<ListedReport>& reports, const ListFacts& facts);
// "activity" for "admin" (as its route); "export" and "money-accounts" for "reports".
std::vector<std::string> visibleExtras(const std::vector<std::string>& rights);

// A group with its visible entries, in its own order.
struct ShownGroup {
  const ReportGroup* group;
  std::vector<std::string> keys;
};
std::vector<ShownGroup> shownGroups(const std::vector<std::string>& visible);

// The chosen report when visible; else "sales" when visible; else the first
// visible report; none when no report is visible.
std::optional<std::string> currentReport(const std::optional<std::string>& chosen,
                                         const std::vector<std::string>& visibleReports);
// The first shown group holding the report.
const ReportGroup* groupOf(const std::vector<ShownGroup>& groups, const std::string& key);

// Every word of the search (split at white space) occurs in the lower-cased
// title, a space and the hint; an empty search matches everything.
bool matchesSearch(std::string_view search, std::string_view title, std::string_view hint);

// The texts and icon of a report or an extra entry (the catalogue's for a report).
struct EntryTexts {
  std::string title;
  std::string hint;
  std::string icon;
};

}  // namespace tamvio::features::reportscreen
