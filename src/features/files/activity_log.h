#pragma once
// What the activity page keeps of the log and writes out, Qt-free: the
// people and counters seen so far (they only grow while the page is open)
// and the document its files are made from, always in English.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/reports/report_doc.h"
#include "features/files/activity_text.h"

namespace tamvio::features::reports {

struct ActivityPeople {
  // id -> name in the order first seen; "…" for a person without a name.
  std::vector<std::pair<std::string, std::string>> people;
  // device id -> series code, for the devices that carry one.
  std::vector<std::pair<std::string, std::string>> devices;

  // The route's person comes first, with "…" until a name is known.
  static ActivityPeople starting(const std::optional<std::string>& userId, const std::optional<std::string>& name);
  void add(const std::vector<ActivityEntry>& entries);
};

// An entry as the page lists it. `key` ends its parts' names: its place in
// the list from 0, so that "Show more" adds lines and keeps those shown.
struct ActivityLine {
  int kind = 0;  // one look draws them all
  std::string key{};
  std::string sentence{};
  std::string meta{};  // "Asha · Counter A · 15/4/26, 9:30 am"

  friend bool operator==(const ActivityLine&, const ActivityLine&) = default;
};

// An entry of the person or counter menu: the id chosen (empty: all) and its words.
struct ActivityChoice {
  std::string id{};
  std::string label{};

  friend bool operator==(const ActivityChoice&, const ActivityChoice&) = default;
};

// What the page is at: the log read so far and how its reading went.
struct ActivitySoFar {
  const std::vector<ActivityEntry>& entries;
  const ActivityLookups& lookups;
  const ActivityPeople& seen;
  std::optional<std::string> person{};  // the filters chosen
  std::optional<std::string> device{};
  std::optional<std::string> rangeText{};  // the date filter's words, none without one
  std::exception_ptr failure{};
  bool offline = false;  // the failure: the server could not be reached
  bool loading = false;
  bool more = false;  // the server has older entries
  // An entry's time in the page's language ("" without one).
  std::function<std::string(const ActivityEntry&)> timeText{};
};

// Everything the page shows of that, each control's text, choices and whether it shows.
struct ActivityView {
  bool files = false;  // the share buttons
  std::vector<ActivityChoice> people;
  std::string person;  // the id chosen, "" for everyone
  std::vector<ActivityChoice> counters;
  std::string counter;
  bool counterShows = false;
  std::string dates;
  std::optional<std::string> failure;
  bool empty = false;
  bool loading = false;
  bool more = false;
  std::vector<ActivityLine> lines;
};

ActivityView activityView(const l10n::FilesTexts& texts, const ActivitySoFar& page);

// One section "Who did what": time "yyyy-MM-dd HH:mm", name, counter and the
// sentence; `timeText` writes an entry's time; `range` is the date filter.
domain::reports::ReportDoc activityDoc(const l10n::FilesTexts& english, const std::vector<ActivityEntry>& entries,
                                       const ActivityLookups& lookups,
                                       const std::optional<std::pair<std::string, std::string>>& range,
                                       const std::function<std::string(const ActivityEntry&)>& timeText);

}  // namespace tamvio::features::reports
