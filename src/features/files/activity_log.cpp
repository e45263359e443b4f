/*
 * Turns the log entries read so far into what the page shows and into the report document its
 * files are made from. ActivityPeople collects the people and devices that entries mention;
 * activityView turns these into menu choices, the chosen filters into selections and each entry
 * into a line. activityDoc lays the entries out as one table. Both take an entry's sentence from
 * activityText, return a fresh value and change nothing they are given.
 */
#include "features/files/activity_log.h"

#include <algorithm>

#include "display/friendly_error.h"
#include "l10n/areas/files.h"

namespace tamvio::features::reports {
namespace {

// Doubles as the mark of a name not yet known: add() compares against it to decide whether a later
// name may replace it.
constexpr const char* unnamed = "\u2026";

// A template so that a non-const list yields an iterator add() can write through. The search is
// linear because the pairs stay in first-seen order.
template <typename List>
auto findKey(List& list, const std::string& key) {
  return std::find_if(list.begin(), list.end(), [&key](const auto& pair) { return pair.first == key; });
}

}  // namespace

ActivityView activityView(const l10n::FilesTexts& texts, const ActivitySoFar& page) {
  ActivityView view;
  view.files = !page.entries.empty();
  view.people.push_back({"", texts.actEveryone()});
  for (const auto& [id, name] : page.seen.people) view.people.push_back({id, name});
  view.counters.push_back({"", texts.allCounters()});
  for (const auto& [id, code] : page.seen.devices) view.counters.push_back({id, texts.counterNamed(code)});
  // A chosen id the menu does not hold shows as all.
  const auto chosen = [](const std::vector<ActivityChoice>& choices, const std::optional<std::string>& id) {
    if (!id) return std::string();
    const auto found = std::find_if(choices.begin(), choices.end(), [&id](const auto& c) { return c.id == *id; });
    return found == choices.end() ? std::string() : found->id;
  };
  view.person = chosen(view.people, page.person);
  view.counter = chosen(view.counters, page.device);
  // It takes two known devices for the counter menu to show; with one there is nothing to choose
  // between.
  view.counterShows = page.seen.devices.size() > 1;
  view.dates = page.rangeText.value_or(texts.filterAll());
  if (page.failure) view.failure = page.offline ? texts.whoDidWhatOffline() : display::friendlyError(texts, page.failure);
  // True only after a reading that succeeded: an empty list during loading or after a failure is
  // not yet an answer.
  view.empty = !page.failure && !page.loading && page.entries.empty();
  view.loading = page.loading;
  view.more = !page.loading && page.more;
  view.lines.reserve(page.entries.size());
  for (const ActivityEntry& entry : page.entries) {
    std::string meta;
    // Parts left empty bring no separator: a name and a time without a series code give "name ·
    // time".
    const auto addMeta = [&meta](const std::string& part) {
      if (part.empty()) return;
      if (!meta.empty()) meta += " \u00B7 ";
      meta += part;
    };
    addMeta(entry.userName.value_or(""));
    if (entry.seriesCode) addMeta(texts.counterNamed(*entry.seriesCode));
    addMeta(page.timeText ? page.timeText(entry) : std::string());
    view.lines.push_back({.key = std::to_string(view.lines.size()),
                          .sentence = activityText(texts, entry, page.lookups),
                          .meta = std::move(meta)});
  }
  return view;
}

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
        // Only the placeholder is replaced; once a real name is there, later entries with another
        // name do not change it.
        found->second = *entry.userName;
      }
    }
    // The first series code seen for a device stays; entries without a code add no device.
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
    // Cells follow the order of the headers above; a missing name or code leaves an empty cell so
    // the columns stay aligned.
    section.rows.push_back({domain::reports::TextCell{timeText(entry)},
                            domain::reports::TextCell{entry.userName.value_or("")},
                            domain::reports::TextCell{entry.seriesCode.value_or("")},
                            domain::reports::TextCell{activityText(english, entry, lookups)}});
  }
  doc.sections.push_back(std::move(section));
  return doc;
}

}  // namespace tamvio::features::reports
