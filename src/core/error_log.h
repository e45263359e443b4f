#pragma once
// The application's own small log of failures nobody caught, kept on this
// computer only in "error-log.json" in the application-support folder and
// never sent anywhere by itself. The user copies or saves its report and
// passes it on to support.
//
// Personal data stays out of the file: every message is masked before it is
// stored (long digit runs, phone numbers, amounts and GSTINs), and cut to 600
// characters. At most 20 entries stay; a failure that repeats within a minute
// raises the count of the last entry instead of adding one.
//
// One log per run, made by the entry point and handed to whoever shows it. It
// runs on one thread. Nothing in it throws to its callers: reading and
// writing failures are swallowed, as a log that fails must not take the
// application down with it.
#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"

namespace tamvio::core {

// A date and time of this computer's own zone, to the millisecond.
using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;
// Turns a moment into this computer's local time.
using LocalZone = std::function<LocalDateTime(Moment)>;
// The zone the computer is set to.
LocalZone systemZone();
// A zone a fixed offset away from UTC (tests).
LocalZone fixedOffsetZone(std::chrono::minutes offset);

// "2025-03-07T09:05:12.345": the date, "T", the time with milliseconds, no zone.
std::string localIsoText(LocalDateTime time);

struct ErrorEntry {
  // "page" marks a failure while building part of a page; the rest are "error".
  static constexpr std::string_view errorKind = "error";
  static constexpr std::string_view pageKind = "page";

  LocalDateTime time{};                 // for a repeated entry, the last time
  std::string message;                  // already masked
  std::string stack;                    // already trimmed; "" when there was none
  std::optional<std::string> page;      // the route shown when it happened
  int count = 1;                        // how often it happened in a row, at least 1
  std::string kind{errorKind};

  // Keys "time", "message", "stack", "page" (null when absent), "count", "kind", in that order.
  nlohmann::ordered_json toJson() const;
  // Only an object whose "time" reads as a date and time gives an entry; a
  // missing message or stack is "", a missing count 1, a missing kind "error".
  static std::optional<ErrorEntry> fromJson(const nlohmann::ordered_json& value);
  // The same failure once more, at `now`.
  ErrorEntry again(LocalDateTime now) const;

  friend bool operator==(const ErrorEntry&, const ErrorEntry&) = default;
};

class ErrorLog {
public:
  static constexpr std::size_t maxEntries = 20;
  static constexpr std::size_t maxMessageCharacters = 600;
  static constexpr std::string_view fileName = "error-log.json";

  struct Options {
    // The folder of the file; asked at each read and write, as it may not exist yet.
    std::function<std::filesystem::path()> folder;
    Clock now;
    LocalZone zone;
  };
  explicit ErrorLog(Options options);
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  // Logs a failure, described by `describe`, and writes the file. Returns the
  // entry that now stands last: the new one, or the last one repeated.
  ErrorEntry record(std::string_view description, std::string_view stack = {},
                    std::string_view kind = ErrorEntry::errorKind);
  // Newest first.
  std::vector<ErrorEntry> entries() const;
  // Empties the log and writes the file.
  void clear();
  // Reads the file once per run and puts its entries before those recorded
  // so far; later calls do nothing. Every write does this first, so the file
  // of an earlier run is merged before it is overwritten.
  void load();

  // Now, on this computer's clock and in its zone.
  LocalDateTime localNow() const { return options_.zone(options_.now()); }

  // The report text of the given entries, in their order (see the .cpp for its lines).
  std::string report(std::span<const ErrorEntry> entries) const;

  // Goes up by 1 at every change of the entries (record, load, clear).
  std::size_t changes() const { return changes_; }
  // Called after every change, until forgotten.
  std::size_t listen(std::function<void()> listener);
  void forget(std::size_t listenerId);

  // Set by the application's root: the path of the page on screen (it may
  // throw or give nothing), the look's text scale and the window's size in
  // logical pixels, for the report.
  void setCurrentPage(std::function<std::optional<std::string>()> currentPage) { currentPage_ = std::move(currentPage); }
  void setTextScale(double scale) { textScale_ = scale; }
  void setWindowSize(std::function<std::optional<std::pair<int, int>>()> windowSize) { windowSize_ = std::move(windowSize); }
  // The operating system's name and version for the report; by default the kernel's.
  void setSystemName(std::function<std::string()> systemName) { systemName_ = std::move(systemName); }

  // Every run of six or more digits, every phone number (ten to thirteen
  // digits in groups), every amount written with separators ("1,23,456.78",
  // "250.00") and every GSTIN become "#" sign for sign; then the text is cut
  // to 600 characters followed by "…". Runs of up to five digits elsewhere stay.
  static std::string mask(std::string_view text);
  // The exception's type and its text: "std::runtime_error: disk full".
  static std::string describe(const std::exception& error);
  static std::string describe(std::exception_ptr error);
  // The first six non-blank lines of a stack, then up to twelve more that
  // name the application's own code (frames whose line contains "tamvio").
  static std::string trimStack(std::string_view stack);

private:
  void changed();
  void save();
  std::filesystem::path filePath() const;

  Options options_;
  std::vector<ErrorEntry> entries_;  // oldest first
  bool loaded_ = false;
  std::size_t changes_ = 0;
  std::size_t nextListener_ = 0;
  std::map<std::size_t, std::function<void()>> listeners_;
  std::function<std::optional<std::string>()> currentPage_;
  double textScale_ = 1.0;
  std::function<std::optional<std::pair<int, int>>()> windowSize_;
  std::function<std::string()> systemName_;
};

}  // namespace tamvio::core
