#pragma once
// The server's log of who did what, one change per entry, and the short line
// a person reads for it: the verb, the kind of record, which record and the
// figures that matter, named from the open business's books where the log
// only holds ids. Qt-free; the sentence is a pure function of the catalogue,
// the entry and the names, so the page shows it in the interface's language
// and writes it in English into its files.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tamvio::l10n {
class FilesTexts;
}

namespace tamvio::features::reports {

struct ActivityEntry {
  std::int64_t seq = 0;
  std::string hlc;
  std::optional<std::chrono::system_clock::time_point> receivedAt;
  std::optional<std::string> userId;
  std::optional<std::string> userName;
  std::string deviceId;
  std::optional<std::string> seriesCode;
  std::string entity;
  std::string entityId;
  std::string opType;
  nlohmann::ordered_json details = nlohmann::ordered_json::object();  // always an object
  nlohmann::ordered_json before = nlohmann::ordered_json::object();   // always an object

  // One object of the reply's `entries`; std::invalid_argument without an integer `seq`.
  static ActivityEntry fromJson(const nlohmann::ordered_json& value);
  // When the change was made: the milliseconds of the clock stamp before its
  // first "-", else the time the server received it.
  std::optional<std::chrono::system_clock::time_point> when() const;
};

// Names by id, deleted records included; bills as "INV-0042".
struct ActivityLookups {
  std::map<std::string, std::string, std::less<>> parties;
  std::map<std::string, std::string, std::less<>> items;
  std::map<std::string, std::string, std::less<>> staff;
  std::map<std::string, std::string, std::less<>> series;  // id -> prefix
  std::map<std::string, std::string, std::less<>> bills;
};

// "Made · Sale bill · INV-0042 · Walk-in customer · ₹1,180.00".
std::string activityText(const l10n::FilesTexts& texts, const ActivityEntry& entry, const ActivityLookups& lookups);

// The server's activity kinds, in the order of the page's chips.
inline constexpr const char* activityKinds[] = {"bills", "payments", "products", "parties",
                                                "stock", "staff",    "expenses", "settings"};

}  // namespace tamvio::features::reports
