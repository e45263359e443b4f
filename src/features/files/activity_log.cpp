#include "features/files/activity_log.h"

#include <algorithm>

#include "l10n/areas/files.h"

namespace tamvio::features::reports {
namespace {

constexpr const char* unnamed = "\u2026";

template <typename List>
auto findKey(List& list, const std::string& key) {
  return std::find_if(list.begin(), list.end(), [&key](const auto& pair) { return pair.first == key; });
}

}  // namespace

ActivityPeople ActivityPeople::starting(const std::optional<std::string>& userId, const std::optional<std::string>& name) {
  ActivityPeople start;
  if (userId && !userId->empty()) start.people.emplace_back(*userId, name && !name->empty() ? *name : unnamed);
  return start;
}

void ActivityPeople::add(const std::vector<ActivityEntry>& entries) {
  for (const ActivityEntry& entry : entries) {
    if (entry.userId) {
      const auto found = findKey(people, *entry.userId);
      if (found == people.end()) {
        people.emplace_back(*entry.userId, entry.userName.value_or(unnamed));
      } else if (found->second == unnamed && entry.userName) {
        found->second = *entry.userName;
      }
    }
    if (entry.seriesCode && findKey(devices, entry.deviceId) == devices.end()) {
      devices.emplace_back(entry.deviceId, *entry.seriesCode);
    }
  }
}

domain::reports::ReportDoc activityDoc(const l10n::FilesTexts& english, const std::vector<ActivityEntry>& entries,
                                       const ActivityLookups& lookups,
                                       const std::optional<std::pair<std::string, std::string>>& range,
                                       const std::function<std::string(const ActivityEntry&)>& timeText) {
  domain::reports::ReportDoc doc{.title = english.whoDidWhat(),
                                 .subtitle = range ? range->first + " - " + range->second : std::string()};
  domain::reports::ReportSection section{.title = english.whoDidWhat(),
                                         .headers = {english.date(), english.colName(), english.colCounter(), "What"},
                                         .rows = {}};
  for (const ActivityEntry& entry : entries) {
    section.rows.push_back({domain::reports::TextCell{timeText(entry)},
                            domain::reports::TextCell{entry.userName.value_or("")},
                            domain::reports::TextCell{entry.seriesCode.value_or("")},
                            domain::reports::TextCell{activityText(english, entry, lookups)}});
  }
  doc.sections.push_back(std::move(section));
  return doc;
}

}  // namespace tamvio::features::reports
