#include "data/backup/backup_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "core/domain_error.h"
#include "core/text.h"

namespace tamvio::data::backup {

namespace {

constexpr std::string_view extension = ".billingbackup";

std::tm localTime(core::Moment moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// ISO 8601 local date and time without a zone, as the settings hold it.
std::string isoLocal(core::Moment moment) {
  const std::tm local = localTime(moment);
  const auto millis = core::toMillis(moment) % 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis < 0 ? 0 : millis));
  return text;
}

std::optional<core::Moment> momentOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  try {
    return core::parseMoment(*text);
  } catch (const core::FormatError&) {
    return std::nullopt;
  }
}

// Step 1 of the file name: the characters no file name may hold become
// spaces, runs of white space one space, trimmed.
std::string cleanedName(std::string_view businessName) {
  std::string spaced(businessName);
  for (char& c : spaced) {
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = ' ';
  }
  return core::collapseWhiteSpace(spaced);
}

bool isDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

[[noreturn]] void failWith(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// The bytes in a new file at the path, on the disk before this returns.
void writeDurably(const std::filesystem::path& path, const Bytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) failWith("cannot create " + path.string());
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      failWith("cannot write " + path.string());
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    failWith("cannot flush " + path.string());
  }
  if (::close(fd) != 0) failWith("cannot close " + path.string());
}

}  // namespace

bool BackupSettings::dueReminder(core::Moment now) const {
  const std::optional<core::Moment> reference = lastAt ? lastAt : firstSeen;
  if (!reference) return true;
  return now - *reference >= std::chrono::days(7);
}

BackupService::BackupService(std::string businessId, platform::Preferences& preferences,
                             platform::CredentialStore& credentials, core::Clock clock)
    : businessId_(std::move(businessId)), preferences_(preferences), credentials_(credentials), clock_(std::move(clock)) {}

std::string BackupService::key(std::string_view name) const { return "backup." + businessId_ + "." + std::string(name); }

core::Moment BackupService::now() const { return clock_(); }

QCoro::Task<BackupSettings> BackupService::load() {
  if (!preferences_.value(key("first_seen"))) preferences_.setValue(key("first_seen"), isoLocal(now()));
  BackupSettings settings;
  settings.password = co_await credentials_.read(key("password"));
  settings.autoFolder = preferences_.value(key("auto_folder"));
  settings.autoLabel = preferences_.value(key("auto_label"));
  settings.lastAt = momentOf(preferences_.value(key("last_at")));
  settings.lastWhere = preferences_.value(key("last_where"));
  settings.lastAutoDay = preferences_.value(key("last_auto_day"));
  settings.firstSeen = momentOf(preferences_.value(key("first_seen")));
  co_return settings;
}

QCoro::Task<void> BackupService::setPassword(std::string password) {
  co_await credentials_.write(key("password"), std::move(password));
}

void BackupService::setAutoFolder(const std::optional<std::string>& folder, const std::optional<std::string>& label) {
  if (!folder) {
    preferences_.remove(key("auto_folder"));
    preferences_.remove(key("auto_label"));
    return;
  }
  preferences_.setValue(key("auto_folder"), *folder);
  if (label) {
    preferences_.setValue(key("auto_label"), *label);
  } else {
    preferences_.remove(key("auto_label"));
  }
}

void BackupService::noteBackup(const std::string& where, std::optional<core::Moment> at, bool automatic) {
  const core::Moment moment = at ? *at : now();
  preferences_.setValue(key("last_at"), isoLocal(moment));
  preferences_.setValue(key("last_where"), where);
  if (automatic) preferences_.setValue(key("last_auto_day"), day(moment));
}

QCoro::Task<std::optional<std::filesystem::path>> BackupService::runAutomatic(std::filesystem::path folder,
                                                                              std::string businessName,
                                                                              BackupMaker maker) {
  const core::Moment started = now();
  const BackupSettings settings = co_await load();
  if (settings.lastAutoDay == day(started)) co_return std::nullopt;

  const std::filesystem::path target = folder / fileName(businessName, started);
  std::filesystem::path part = target;
  part += ".part";
  const Bytes bytes = co_await maker();
  try {
    writeDurably(part, bytes);
    std::filesystem::rename(part, target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    throw;
  }
  noteBackup(folder.string(), started, true);
  keepNewest(folder, businessName);
  co_return target;
}

std::string BackupService::day(core::Moment moment) {
  const std::tm local = localTime(moment);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::string BackupService::fileName(std::string_view businessName, core::Moment moment) {
  return cleanedName(businessName) + " " + day(moment) + std::string(extension);
}

void BackupService::keepNewest(const std::filesystem::path& folder, std::string_view businessName) {
  const std::string prefix = cleanedName(businessName) + " ";
  std::vector<std::filesystem::path> backups;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 10 + extension.size() || !name.starts_with(prefix) ||
        !name.ends_with(extension) || !isDay(std::string_view(name).substr(prefix.size(), 10))) {
      continue;
    }
    backups.push_back(entry.path());
  }
  // The day in the name makes the descending order newest first.
  std::sort(backups.begin(), backups.end(), std::greater<>());
  for (std::size_t i = keptAutomatic; i < backups.size(); ++i) std::filesystem::remove(backups[i]);
}

Bytes BackupService::make(local::AppDatabase& database, const std::string& deviceId, const std::string& installId,
                          const std::string& password, const std::string& seriesCode, core::Moment now) {
  const BackupHeader header = BackupFile::headerOf(database, deviceId, installId, seriesCode, now);
  return BackupFile::seal(header, BackupFile::snapshot(database), password);
}

std::optional<std::filesystem::path> FolderAccess::open(const std::string& stored) {
  if (stored.starts_with("bookmark:")) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_directory(stored, error)) return std::nullopt;
  return std::filesystem::path(stored);
}

}  // namespace tamvio::data::backup
