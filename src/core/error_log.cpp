/*
 * Records failures in a short list in memory and mirrors that list to a JSON file. A new failure
 * is masked and trimmed, then either merged into the last entry or appended, after which changed()
 * saves the list and calls the listeners. The first save loads the earlier file before replacing
 * it, so older entries are merged in. Reading back goes through a strict parser of the written
 * time format, and the report is plain text built from entries that are masked already.
 */
#include "core/error_log.h"

#include <cxxabi.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeinfo>

#include "core/regex.h"
#include "core/version.h"
#include "core/text.h"

namespace tamvio::core {

using Json = nlohmann::ordered_json;

LocalZone systemZone() {
  return [](Moment moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm parts{};
    long offset = 0;
    // The offset is looked up for the moment itself, so daylight saving follows the date being
    // shown. If the lookup fails, the offset stays 0 and the result is UTC.
    if (localtime_r(&seconds, &parts) != nullptr) offset = parts.tm_gmtoff;
    const auto millis = std::chrono::time_point_cast<std::chrono::milliseconds>(moment).time_since_epoch();
    return LocalDateTime{millis + std::chrono::seconds{offset}};
  };
}

LocalZone fixedOffsetZone(std::chrono::minutes offset) {
  return [offset](Moment moment) {
    return LocalDateTime{std::chrono::time_point_cast<std::chrono::milliseconds>(moment).time_since_epoch() + offset};
  };
}

std::string localIsoText(LocalDateTime time) {
  // Rounding down rather than towards zero keeps the clock part from going negative for times
  // before 1970.
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

namespace {

// A local date and time as the file writes it; also a date alone, a blank in
// place of the "T" and any number of fraction digits. No zone.
std::optional<LocalDateTime> parseLocalIso(std::string_view text) {
  // Reads `count` digits at a fixed place and gives nothing if the text ends too early or holds
  // another sign. Short texts thus fail before their separators are indexed.
  const auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
  if (!year || !month || !day || text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return std::nullopt;
  LocalDateTime time{std::chrono::local_days{date}.time_since_epoch()};
  if (text.size() == 10) return time;
  const auto hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
  // A readable second means at least 19 characters, so the colons at 13 and 16 exist when they are
  // tested.
  if ((text[10] != 'T' && text[10] != ' ') || !hour || !minute || !second || text[13] != ':' || text[16] != ':' ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  time += std::chrono::hours{*hour} + std::chrono::minutes{*minute} + std::chrono::seconds{*second};
  if (text.size() == 19) return time;
  if (text[19] != '.' || text.size() == 20) return std::nullopt;
  int millis = 0;
  for (std::size_t i = 20; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Digits after the third are checked but dropped, without rounding.
    if (i < 23) millis = millis * 10 + (text[i] - '0');
  }
  // Pads short fractions to milliseconds: ".5" reads as 5, then becomes 50 and 500.
  for (std::size_t i = text.size(); i < 23; ++i) millis *= 10;
  return time + std::chrono::milliseconds{millis};
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetterOrDigit(char c) {
  return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Calls f(start, end) for every match of `pattern` in `text` whose preceding
// character passes `mayFollow` (a start-of-word check the pattern cannot make
// on a cut text).
template <typename MayFollow, typename F>
void forEachMatch(const Regex& pattern, std::string_view text, MayFollow mayFollow, F f) {
  std::size_t from = 0;
  while (from < text.size()) {
    const auto found = pattern.match(text.substr(from));
    if (!found || !(*found)[0]) return;
    // The match is a view into `text`, so the distance between the pointers is its place in the
    // whole text, not in the cut one.
    const std::size_t start = static_cast<std::size_t>((*found)[0]->data() - text.data());
    const std::size_t end = start + (*found)[0]->size();
    // An empty match would leave `from` where it is and loop forever.
    if (end == start) return;
    if (start > 0 && !mayFollow(text[start - 1])) {
      // Tries again one character later, not after the match, as a valid match may begin inside
      // the refused one.
      from = start + 1;
      continue;
    }
    f(start, end);
    from = end;
  }
}

std::string demangled(const char* name) {
  int status = 0;
  // The demangler allocates with malloc, so the result must be released with free, not delete.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

std::string systemOfThisComputer() {
  utsname names{};
  if (uname(&names) != 0) return "unknown";
  return lowerCase(names.sysname) + " " + names.release;
}

}  // namespace

Json ErrorEntry::toJson() const {
  Json json = Json::object();
  json["time"] = localIsoText(time);
  json["message"] = message;
  json["stack"] = stack;
  json["page"] = page ? Json(*page) : Json(nullptr);
  json["count"] = count;
  json["kind"] = kind;
  return json;
}

std::optional<ErrorEntry> ErrorEntry::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto timeAt = value.find("time");
  if (timeAt == value.end()) return std::nullopt;
  // A time that is not a string is turned into its JSON text, which does not parse as a date, so
  // the entry is refused.
  const auto time = parseLocalIso(timeAt->is_string() ? timeAt->get<std::string>() : timeAt->dump());
  if (!time) return std::nullopt;
  const auto text = [&](const char* key) -> std::optional<std::string> {
    const auto at = value.find(key);
    if (at == value.end() || !at->is_string()) return std::nullopt;
    return at->get<std::string>();
  };
  ErrorEntry entry;
  entry.time = *time;
  entry.message = text("message").value_or("");
  entry.stack = text("stack").value_or("");
  entry.page = text("page");
  entry.kind = text("kind").value_or(std::string(errorKind));
  const auto countAt = value.find("count");
  if (countAt != value.end() && countAt->is_number()) {
    // Fractions are cut off, and counts below 1 or from 1e9 up become 1, which also keeps the
    // conversion to int in range.
    const double count = std::trunc(countAt->get<double>());
    entry.count = count >= 1 && count < 1e9 ? static_cast<int>(count) : 1;
  }
  return entry;
}

ErrorEntry ErrorEntry::again(LocalDateTime now) const {
  ErrorEntry repeated = *this;
  repeated.time = now;
  repeated.count = count + 1;
  return repeated;
}

// The system name is kept as a function and called only when a report is made.
ErrorLog::ErrorLog(Options options) : options_(std::move(options)), systemName_(systemOfThisComputer) {}

ErrorEntry ErrorLog::record(std::string_view description, std::string_view stack, std::string_view kind) {
  std::optional<std::string> page;
  if (currentPage_) {
    try {
      page = currentPage_();
    } catch (...) {
      page.reset();  // a broken page function must not hide the failure being logged
    }
  }
  const LocalDateTime now = localNow();
  ErrorEntry entry;
  entry.time = now;
  // Masking comes before the comparison below, so two failures that differ only in hidden digits,
  // equal in number, count as the same one.
  entry.message = mask(description);
  entry.stack = trimStack(stack);
  entry.page = std::move(page);
  entry.kind = std::string(kind);
  if (!entries_.empty()) {
    ErrorEntry& last = entries_.back();
    // Whole seconds are compared: 59.9 seconds after the last time still counts as a repeat, 60
    // does not. As each repeat renews that time, a steady failure can stay one entry for hours.
    // The page and kind of the earlier entry are kept.
    const auto gap = std::chrono::floor<std::chrono::seconds>(now - last.time);
    if (last.message == entry.message && last.stack == entry.stack && gap < std::chrono::seconds{60}) {
      last = last.again(now);
      changed();
      return last;
    }
  }
  entries_.push_back(std::move(entry));
  if (entries_.size() > maxEntries) entries_.erase(entries_.begin());
  changed();
  // Read from the list after changed(), because its first save may load the file and replace the
  // whole vector. The load puts file entries in front, so the new one still stands last.
  return entries_.back();
}

std::vector<ErrorEntry> ErrorLog::entries() const { return {entries_.rbegin(), entries_.rend()}; }

void ErrorLog::clear() {
  entries_.clear();
  changed();
}

void ErrorLog::load() {
  if (loaded_) return;
  // Set before reading, so a failed read is not tried again and a listener that saves during the
  // load does not start another.
  loaded_ = true;
  try {
    std::ifstream file(filePath(), std::ios::binary);
    if (!file) return;
    // With exceptions off, broken JSON gives a discarded value, which is not an array. The log
    // then keeps its own entries, and the next save replaces the file.
    const Json content = Json::parse(file, nullptr, false);
    if (!content.is_array()) return;
    std::vector<ErrorEntry> merged;
    for (const Json& item : content) {
      if (auto entry = ErrorEntry::fromJson(item)) merged.push_back(std::move(*entry));
    }
    merged.insert(merged.end(), entries_.begin(), entries_.end());
    // Drops from the front, where the oldest are: 20 entries in the file and 1 recorded make 21,
    // so the first one goes.
    if (merged.size() > maxEntries) merged.erase(merged.begin(), merged.end() - maxEntries);
    entries_ = std::move(merged);
  } catch (...) {
    return;  // no folder or an unreadable file: the log stays as it was
  }
  // Does not go through changed(), which would write back what was just read. When the first save
  // triggers the load, the count therefore rises twice for one record.
  ++changes_;
  for (const auto& [id, listener] : std::map(listeners_)) listener();
}

void ErrorLog::changed() {
  ++changes_;
  save();
  // A listener may forget itself or others while being called.
  for (const auto& [id, listener] : std::map(listeners_)) {
    // The loop runs over a copy, so erasing from listeners_ cannot invalidate it. This test skips
    // a listener that an earlier one has just forgotten; one added meanwhile waits for the next
    // change.
    if (listeners_.contains(id)) listener();
  }
}

std::size_t ErrorLog::listen(std::function<void()> listener) {
  // Ids start at 1 and are not reused, so a late forget cannot remove somebody else's listener.
  listeners_.emplace(++nextListener_, std::move(listener));
  return nextListener_;
}

void ErrorLog::forget(std::size_t listenerId) { listeners_.erase(listenerId); }

std::filesystem::path ErrorLog::filePath() const { return options_.folder() / fileName; }

// The whole list, written to a new file that then takes the old one's place,
// so a crash while writing leaves the earlier file whole.
void ErrorLog::save() {
  // Must come first: writing before the earlier file is merged would lose its entries.
  load();
  try {
    Json list = Json::array();
    for (const ErrorEntry& entry : entries_) list.push_back(entry.toJson());
    // Messages may hold bytes that are not valid UTF-8, on which dump would throw by default; here
    // they are replaced and the save goes on.
    const std::string text = list.dump(1, ' ', false, Json::error_handler_t::replace);
    const std::filesystem::path path = filePath();
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path fresh = path.string() + ".new";
    std::FILE* file = std::fopen(fresh.c_str(), "wb");
    if (file == nullptr) return;
    // The data is forced to disk before the rename, so the real name does not come to stand for a
    // half-written file. After a short write the old file stays, and the next save overwrites the
    // ".new" one.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         fsync(fileno(file)) == 0;
    std::fclose(file);
    if (written) std::filesystem::rename(fresh, path);
  } catch (...) {
    // a log that cannot be written must not fail the failure it is logging
  }
}

std::string ErrorLog::report(std::span<const ErrorEntry> entries) const {
  std::ostringstream text;
  text << "Tamvio error report\n";
  text << "App: " << appVersion << "\n";
  // This value stands if the function is unset or throws, so a report can still be made.
  std::string system = "unknown";
  try {
    if (systemName_) system = systemName_();
  } catch (...) {
  }
  text << "System: " << system << "\n";
  std::optional<std::pair<int, int>> window;
  try {
    if (windowSize_) window = windowSize_();
  } catch (...) {
  }
  text << "Window: ";
  if (window) {
    text << window->first << " \u00d7 " << window->second;
  } else {
    text << "unknown";
  }
  text << ", text size " << std::lround(textScale_ * 100) << "%\n";
  for (const ErrorEntry& entry : entries) {
    // The first 19 characters end at the seconds: "2025-03-07T09:05:12".
    text << "\n" << localIsoText(entry.time).substr(0, 19);
    if (entry.count >= 2) text << " (\u00d7" << entry.count << ")";
    if (entry.kind == ErrorEntry::pageKind) text << " \u00b7 part of a page not shown";
    text << "\nPage: " << entry.page.value_or("-") << "\n" << entry.message << "\n";
    if (!entry.stack.empty()) text << entry.stack << "\n";
  }
  std::string result = text.str();
  while (!result.empty() && (result.back() == '\n' || result.back() == ' ' || result.back() == '\t' ||
                             result.back() == '\r')) {
    result.pop_back();
  }
  return result;
}

// Marks bytes first and replaces them at the end, so each pattern searches the original text and
// not the "#" signs left by another. The patterns may overlap, since a mark is only ever added or
// raised. Cutting comes last, so a number lying across the length limit is recognised whole.
std::string ErrorLog::mask(std::string_view text) {
  // Per byte: 0 keep, 1 a digit to hide, 2 hide whatever it is (a GSTIN).
  std::vector<char> hide(text.size(), 0);
  const auto hideDigits = [&](std::size_t start, std::size_t end) {
    for (std::size_t i = start; i < end; ++i) {
      // Bytes already marked 2 by the GSTIN pass keep that mark.
      if (isAsciiDigit(text[i]) && hide[i] == 0) hide[i] = 1;
    }
  };
  const auto notInWord = [](char c) { return !isAsciiLetterOrDigit(c); };
  const auto notInNumber = [](char c) { return !isAsciiDigit(c) && c != '.' && c != ','; };
  // The plus sign is refused too, so a number whose country code did not fit the pattern is not
  // picked up from its middle.
  const auto notInWordOrNumber = [](char c) { return !isAsciiLetterOrDigit(c) && c != '.' && c != ',' && c != '+'; };

  static const Regex gstin("[0-9]{2}[A-Za-z]{5}[0-9]{4}[A-Za-z][0-9A-Za-z]{3}(?![0-9A-Za-z])");
  forEachMatch(gstin, text, notInWord, [&](std::size_t start, std::size_t end) {
    for (std::size_t i = start; i < end; ++i) hide[i] = 2;
  });
  // Country code, area code in brackets, then groups of at least three digits.
  static const Regex phone("(?:\\+[0-9]{1,3}[ -]?)?(?:\\([0-9]{2,5}\\)[ -]?)?[0-9]{3,}(?:[ -][0-9]{3,})*(?![0-9])");
  forEachMatch(phone, text, notInWordOrNumber, [&](std::size_t start, std::size_t end) {
    std::size_t digitCount = 0;
    for (std::size_t i = start; i < end; ++i) digitCount += isAsciiDigit(text[i]) ? 1 : 0;
    // "12345 67890" has ten digits and becomes "##### #####", though neither group is long enough
    // for the six-digit rule. The separators stay.
    if (digitCount >= 10 && digitCount <= 13) hideDigits(start, end);
  });
  // Grouped thousands in either the Indian or the Western way, and any number with two decimals.
  static const Regex grouped("[0-9]{1,3}(?:,[0-9]{2,3})+(?:\\.[0-9]+)?(?![0-9])");
  // Only digits are hidden, so "1,23,456.78" becomes "#,##,###.##".
  forEachMatch(grouped, text, notInNumber, hideDigits);
  // The lookahead and the check of the preceding character leave dotted numbers such as "10.20.30"
  // readable.
  static const Regex decimals("[0-9]+\\.[0-9]{2}(?![0-9]|\\.[0-9])");
  forEachMatch(decimals, text, notInNumber, hideDigits);
  static const Regex longRun("[0-9]{6,}");
  // Any preceding character is accepted, so digits attached to letters are hidden as well:
  // "INV123456" becomes "INV######".
  forEachMatch(longRun, text, [](char) { return true; }, hideDigits);

  std::string masked(text);
  for (std::size_t i = 0; i < masked.size(); ++i) {
    // Marked bytes are all ASCII, so replacing them one for one keeps the length and leaves
    // multi-byte characters whole.
    if (hide[i] != 0) masked[i] = '#';
  }
  std::size_t characters = 0;
  std::optional<std::size_t> cutAt;
  forEachCodePoint(masked, [&](char32_t, std::size_t start, std::size_t) {
    // Notes where the 601st character starts, so the cut never splits a character and a text of
    // exactly 600 stays whole.
    if (characters++ == maxMessageCharacters && !cutAt) cutAt = start;
  });
  if (cutAt) masked = masked.substr(0, *cutAt) + "\u2026";
  return masked;
}

std::string ErrorLog::describe(const std::exception& error) {
  // typeid on the reference gives the thrown object's real class, not std::exception.
  return demangled(typeid(error).name()) + ": " + error.what();
}

std::string ErrorLog::describe(std::exception_ptr error) {
  if (!error) return "unknown failure";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return describe(known);
  } catch (...) {
    // Only valid inside this handler, where the exception is still current. A thrown int is
    // described as "int".
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type != nullptr ? demangled(type->name()) : std::string("unknown failure");
  }
}

std::string ErrorLog::trimStack(std::string_view stack) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  // With no newline left, `end` is the size, and the step to end + 1 then ends the loop.
  while (from <= stack.size()) {
    const std::size_t end = std::min(stack.find('\n', from), stack.size());
    std::string_view line = stack.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Trimming serves only the test for blank lines; kept lines retain their indentation.
    if (!trim(line).empty()) lines.push_back(line);
    from = end + 1;
  }
  std::string trimmed;
  const auto add = [&](std::string_view line) {
    if (!trimmed.empty()) trimmed += '\n';
    trimmed += line;
  };
  std::size_t own = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first six lines do not use up the allowance of twelve, so at most 18 lines remain, in
    // their original order.
    if (i < 6) {
      add(lines[i]);
    } else if (own < 12 && lines[i].find("tamvio") != std::string_view::npos) {
      add(lines[i]);
      ++own;
    }
  }
  return trimmed;
}

}  // namespace tamvio::core
