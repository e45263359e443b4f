#pragma once
// What the activity page keeps of the log and writes out, Qt-free: the
// people and counters seen so far (they only grow while the page is open)
// and the document its files are made from, always in English.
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

// One section "Who did what": time "yyyy-MM-dd HH:mm", name, counter and the
// sentence; `timeText` writes an entry's time; `range` is the date filter.
domain::reports::ReportDoc activityDoc(const l10n::FilesTexts& english, const std::vector<ActivityEntry>& entries,
                                       const ActivityLookups& lookups,
                                       const std::optional<std::pair<std::string, std::string>>& range,
                                       const std::function<std::string(const ActivityEntry&)>& timeText);

}  // namespace tamvio::features::reports
