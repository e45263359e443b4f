/*
 * Turns log entries into plain card rows and keeps no state between calls: errorCards builds every
 * row anew and calls errorSubtitle for its subtitle.
 */
#include "app/errors/error_report_rows.h"

#include <map>
#include <span>


namespace tamvio::app {

std::string errorSubtitle(const core::ErrorEntry& entry) {
  // The first 16 characters are date and time to the minute, 2025-03-07T09:05; index 10 is the T
  // that becomes a blank.
  std::string time = core::localIsoText(entry.time).substr(0, 16);
  time[10] = ' ';
  std::string line = time;
  if (entry.page) line += " \u00b7 " + *entry.page;
  if (entry.count > 1) line += " \u00b7 \u00d7" + std::to_string(entry.count);
  return line;
}

std::vector<ErrorCardRow> errorCards(const core::ErrorLog& log, const std::vector<core::ErrorEntry>& entries) {
  std::vector<ErrorCardRow> cards(entries.size());
  // Counted from the oldest, so that a newer entry leaves the older keys as they were.
  std::map<std::string, int> seen;
  for (std::size_t i = entries.size(); i-- > 0;) {
    const core::ErrorEntry& entry = entries[i];
    std::string failure = entry.kind + '\n' + entry.message + '\n' + entry.stack + '\n' + entry.page.value_or("");
    // Of three equal failures the oldest gets 0 and the newest 2, so a fourth gets 3 and no
    // existing key changes.
    const int older = seen[failure]++;
    cards[i] = ErrorCardRow{
        .key = std::move(failure) + '\n' + std::to_string(older),
        .name = "error-entry-" + std::to_string(i),
        .glyph = entry.kind == core::ErrorEntry::pageKind ? "web_asset_off" : "error",
        .message = entry.message,
        .subtitle = errorSubtitle(entry),
        .report = log.report(std::span(&entry, 1)),
    };
  }
  return cards;
}

}  // namespace tamvio::app
