/*
 * Works out the reports menu from the user's rights and the business's settings. visibleReports
 * and visibleExtras yield keys, and shownGroups arranges such keys under the fixed table of
 * reportGroups, which holds both sorts. currentReport settles which report to show, and groupOf
 * finds its group among the shown ones. The table is the only lasting state.
 */
#include "features/reportscreen/report_list_rules.h"

#include <algorithm>

#include "core/text.h"
#include "domain/rights/held_rights.h"
#include "l10n/areas/reportscreen.h"

namespace tamvio::features::reportscreen {
namespace {

using domain::rights::holdsRight;

// An empty `wanted` gives false, so a report listed without rights is shown to nobody.
bool holdsAnyOf(const std::vector<std::string>& held, const std::vector<std::string>& wanted) {
  return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& right) { return holdsRight(held, right); });
}

bool listed(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

const std::vector<ReportGroup>& reportGroups() {
  using T = l10n::ReportscreenTexts;
  // Built on the first call and kept, because ShownGroup and groupOf hand out pointers to its
  // elements. Titles are functions, so the table is not tied to the texts of one language.
  static const std::vector<ReportGroup> groups = {
      {"transactions", "receipt_long", [](const T& t) { return t.repGroupTransactions(); },
       {"sales", "purchases", "item-sales", "daybook", "pending-orders", "by-field", "expenses", "bill-history"}},
      {"parties", "people_outline", [](const T& t) { return t.repGroupParties(); },
       {"ageing", "party-history", "salesmen", "commission", "loyalty"}},
      {"inventory", "inventory_2", [](const T& t) { return t.repGroupInventory(); },
       {"stock", "expiring", "serials", "brands", "containers", "schedule-register"}},
      {"gst", "percent", [](const T& t) { return t.repGroupGst(); }, {"gst", "gst-purchases", "tds-tcs"}},
      {"cash", "account_balance", [](const T& t) { return t.repGroupCash(); }, {"counter", "money-accounts"}},
      {"business", "trending_up", [](const T& t) { return t.repGroupBusiness(); },
       {"profit", "bill-profit", "position", "staff", "year-end", "activity", "export"}},
  };
  return groups;
}

bool isExtraEntry(std::string_view key) { return key == "activity" || key == "export" || key == "money-accounts"; }

std::string extraRoute(std::string_view key) {
  if (key == "money-accounts") return "/money-accounts";
  // The key is not checked here; isExtraEntry tells whether it is an extra entry.
  return "/reports/" + std::string(key);
}

std::vector<std::string> visibleReports(const std::vector<ListedReport>& reports, const ListFacts& facts) {
  std::vector<std::string> keys;
  for (const ListedReport& report : reports) {
    if (!holdsAnyOf(facts.rights, report.rights)) continue;
    if (report.featureSwitch && !facts.switchesOn.contains(*report.featureSwitch)) continue;
    if (report.needsBillField && !facts.hasBillField) continue;
    // A kind must be both listed and on: {"tds", "tcs"} passes with only tcsOn, {"tds"} does not.
    // No kinds at all means no such condition.
    if (!report.kinds.empty() && !((listed(report.kinds, "tds") && facts.tdsOn) ||
                                   (listed(report.kinds, "tcs") && facts.tcsOn))) {
      continue;
    }
    keys.push_back(report.key);
  }
  return keys;
}

std::vector<std::string> visibleExtras(const std::vector<std::string>& rights) {
  std::vector<std::string> keys;
  // As its route and the server: only owners and administrators read the log.
  if (holdsRight(rights, "admin")) keys.emplace_back("activity");
  if (holdsRight(rights, "reports")) {
    keys.emplace_back("export");
    keys.emplace_back("money-accounts");
  }
  return keys;
}

std::vector<ShownGroup> shownGroups(const std::vector<std::string>& visible) {
  std::vector<ShownGroup> shown;
  for (const ReportGroup& group : reportGroups()) {
    ShownGroup entry{&group, {}};
    // Walks the group's keys rather than `visible`, so menu order holds whatever order `visible`
    // has. A visible key that no group names is dropped.
    for (const std::string& key : group.keys) {
      if (listed(visible, key)) entry.keys.push_back(key);
    }
    if (!entry.keys.empty()) shown.push_back(std::move(entry));
  }
  return shown;
}

std::optional<std::string> currentReport(const std::optional<std::string>& chosen,
                                         const std::vector<std::string>& visibleReports) {
  if (chosen && listed(visibleReports, *chosen)) return chosen;
  if (listed(visibleReports, "sales")) return std::string("sales");
  if (!visibleReports.empty()) return visibleReports.front();
  return std::nullopt;
}

// Null when no shown group holds the key. Otherwise the pointer leads into the reportGroups table
// and stays valid after `groups` is gone.
const ReportGroup* groupOf(const std::vector<ShownGroup>& groups, const std::string& key) {
  for (const ShownGroup& group : groups) {
    if (listed(group.keys, key)) return group.group;
  }
  return nullptr;
}

bool matchesSearch(std::string_view search, std::string_view title, std::string_view hint) {
  const std::string haystack = core::lowerCase(std::string(title) + " " + std::string(hint));
  const std::string words = core::collapseWhiteSpace(core::lowerCase(search));
  std::size_t at = 0;
  while (at < words.size()) {
    // At the last word find returns npos; min turns that into the text's end, since npos + 1 would
    // wrap to 0 and loop forever. For "gst sale" the words end at 3 and 8.
    const std::size_t end = std::min(words.find(' ', at), words.size());
    // Words are looked up one by one, so their order is free and a part of a word is enough.
    if (haystack.find(words.substr(at, end - at)) == std::string::npos) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace tamvio::features::reportscreen
