/*
 * Keeps one business's backup settings, produces sealed backup files and limits how many automatic
 * ones stay in a folder. An automatic run loads the settings, stops if today's day is already
 * recorded, lets the supplied maker write a ".part" file, renames it, records the result and then
 * prunes. The file name links two of these steps: pruning recognises its own files by the id and
 * day that naming put at the end. Settings persist under keys holding the business id, while the
 * streaming maker works from a scratch copy of the database.
 */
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
#include "data/backup/scratch_folder.h"
#include "data/local/sql/connection.h"

namespace tamvio::data::backup {

namespace {

constexpr std::string_view extension = ".billingbackup";

// localtime_r fills a buffer of the caller's own, so threads making backups at once do not share a
// result.
std::tm localTime(core::Moment moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// ISO 8601 local date and time without a zone, as the settings hold it.
std::string isoLocal(core::Moment moment) {
  const std::tm local = localTime(moment);
  // The remainder is negative for moments before 1970, which would break the three-digit field, so
  // it is written as 0 below; 1714556096789 gives 789.
  const auto millis = core::toMillis(moment) % 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis < 0 ? 0 : millis));
  return text;
}

// Missing and unparseable text both become "not known", so a damaged stored value makes
// dueReminder fall back instead of making load fail.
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
    // Bytes of multi-byte UTF-8 characters are 0x80 or above and cannot match these ASCII
    // characters, so going byte by byte is enough.
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = ' ';
  }
  return core::collapseWhiteSpace(spaced);
}

// The cleaned name cut to `bytes` at the start of a UTF-8 character, trimmed again.
std::string cappedName(std::string_view text, std::size_t bytes) {
  std::string name = cleanedName(text);
  if (name.size() <= bytes) return name;
  // name[cut] is the first byte dropped. While it is a continuation byte the cut would split a
  // character, so it moves back: with a limit of 120 and a three-byte character at 119 to 121, the
  // name is cut to 119 bytes.
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.resize(cut);
  return core::collapseWhiteSpace(name);
}

// Checks the shape only, so "2024-99-99" passes; keepNewest needs no more than text that sorts by
// day.
bool isDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

}  // namespace

// The last backup decides when it is known, and firstSeen only stands in for it. The limit is
// elapsed time, so exactly 168 hours is already due.
bool BackupSettings::dueReminder(core::Moment now) const {
  const std::optional<core::Moment> reference = lastAt ? lastAt : firstSeen;
  if (!reference) return true;
  return now - *reference >= std::chrono::days(7);
}

// The preferences and the credential store are held by reference and must outlive this object, as
// must the object itself any task it has started.
BackupService::BackupService(std::string businessId, platform::Preferences& preferences,
                             platform::CredentialStore& credentials, core::Clock clock)
    : businessId_(std::move(businessId)), preferences_(preferences), credentials_(credentials), clock_(std::move(clock)) {}

std::string BackupService::key(std::string_view name) const { return "backup." + businessId_ + "." + std::string(name); }

core::Moment BackupService::now() const { return clock_(); }

QCoro::Task<BackupSettings> BackupService::load() {
  // Written once and then left alone, so a business never backed up gets its first reminder seven
  // days after the first load.
  if (!preferences_.value(key("first_seen"))) preferences_.setValue(key("first_seen"), isoLocal(now()));
  BackupSettings settings;
  settings.password = co_await credentials_.read(key("password"));
  settings.autoFolder = preferences_.value(key("auto_folder"));
  settings.autoLabel = preferences_.value(key("auto_label"));
  settings.lastAt = momentOf(preferences_.value(key("last_at")));
  settings.lastWhere = preferences_.value(key("last_where"));
  settings.lastAutoDay = preferences_.value(key("last_auto_day"));
  settings.firstSeen = momentOf(preferences_.value(key("first_seen")));
  settings.autoFailedInto = preferences_.value(key("auto_failed_into"));
  co_return settings;
}

QCoro::Task<void> BackupService::setPassword(std::string password) {
  co_await credentials_.write(key("password"), std::move(password));
}

void BackupService::setAutoFolder(const std::optional<std::string>& folder, const std::optional<std::string>& label) {
  preferences_.remove(key("auto_failed_into"));  // a new choice starts clean
  if (!folder) {
    preferences_.remove(key("auto_folder"));
    preferences_.remove(key("auto_label"));
    return;
  }
  preferences_.setValue(key("auto_folder"), *folder);
  if (label) {
    preferences_.setValue(key("auto_label"), *label);
  } else {
    // Without this a folder set with no label would still be shown under the previous folder's
    // label.
    preferences_.remove(key("auto_label"));
  }
}

void BackupService::noteBackup(const std::string& where, std::optional<core::Moment> at, bool automatic) {
  const core::Moment moment = at ? *at : now();
  preferences_.setValue(key("last_at"), isoLocal(moment));
  preferences_.setValue(key("last_where"), where);
  // A manual backup leaves the automatic day alone, so it does not stand in for today's automatic
  // run.
  if (automatic) {
    preferences_.setValue(key("last_auto_day"), day(moment));
    preferences_.remove(key("auto_failed_into"));
  }
}

// runAutomatic does not call this; recording the folder is left to whoever receives its exception.
void BackupService::noteAutomaticFailure(const std::string& folder) {
  preferences_.setValue(key("auto_failed_into"), folder);
}

QCoro::Task<std::optional<std::filesystem::path>> BackupService::runAutomatic(std::filesystem::path folder,
                                                                              std::string businessName,
                                                                              BackupMaker maker) {
  // Taken once, before any suspension, so the check, the file name and the recorded day agree. A
  // run from 23:58 on 2024-05-01 to 00:03 counts for 2024-05-01, and the next day still gets its
  // own.
  const core::Moment started = now();
  const BackupSettings settings = co_await load();
  if (settings.lastAutoDay == day(started)) co_return std::nullopt;

  const std::filesystem::path target = folder / automaticFileName(businessId_, businessName, started);
  // Named, not a temporary inside the co_await (GCC 12 destroys those twice).
  QCoro::Task<void> writing = writeThroughPart(target, std::move(maker));
  co_await std::move(writing);
  // Reached only after the rename succeeded; a failed write leaves the day open for another try.
  noteBackup(folder.string(), started, true);
  keepNewest(folder, businessId_);
  co_return target;
}

QCoro::Task<void> BackupService::writeThroughPart(std::filesystem::path target, BackupMaker maker) {
  std::filesystem::path part = target;
  part += ".part";
  std::exception_ptr failure;
  try {
    QCoro::Task<void> making = maker(part);  // named: GCC 12 destroys temporaries of a co_await twice
    co_await std::move(making);
    // The part file lies beside the target, so this is a rename within one folder and not a copy.
    // It is inside the try so that a failed rename is cleaned up too.
    std::filesystem::rename(part, target);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    std::error_code ignored;
    // The error code overload keeps a failed removal from replacing the original exception.
    std::filesystem::remove(part, ignored);
    std::rethrow_exception(failure);
  }
}

// Zero padding gives ten characters whose text order is date order, which keepNewest relies on.
std::string BackupService::day(core::Moment moment) {
  const std::tm local = localTime(moment);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

std::string BackupService::fileName(std::string_view businessName, core::Moment moment) {
  return cappedName(businessName, nameBytes) + " " + day(moment) + std::string(extension);
}

// The id is ours (a UUID), cleaned all the same before it names a file.
std::string BackupService::automaticFileName(std::string_view businessId, std::string_view businessName,
                                             core::Moment moment) {
  // At most 120 + 1 + 64 + 1 + 10 + 14 = 210 bytes, which leaves room for ".part" within the usual
  // 255-byte limit on a name.
  return cappedName(businessName, nameBytes) + " " + cappedName(businessId, 64) + " " + day(moment) +
         std::string(extension);
}

// Steps: a file counts when its name ends in " <id> <day>.billingbackup"
// (whatever the business was called that day); newest day first; all past
// the seventh deleted.
void BackupService::keepNewest(const std::filesystem::path& folder, std::string_view businessId) {
  // Cleaned and capped as in automaticFileName, or the two would not match. The leading space
  // stops an id from matching the tail of a longer one.
  const std::string idPart = " " + cappedName(businessId, 64) + " ";
  std::vector<std::pair<std::string, std::filesystem::path>> backups;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // The length check also protects the subtraction of 10 below, which would wrap around on a
    // shorter stem.
    if (name.size() < idPart.size() + 10 + extension.size() || !name.ends_with(extension)) continue;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
    const std::string_view dayText = stem.substr(stem.size() - 10);
    if (!isDay(dayText) || !stem.substr(0, stem.size() - 10).ends_with(idPart)) continue;
    // The day goes in front so that sorting follows it and not the business name, which may have
    // changed between backups.
    backups.emplace_back(std::string(dayText) + name, entry.path());
  }
  std::sort(backups.begin(), backups.end(), std::greater<>());
  // Deleting starts at index 7, the eighth newest: nine files lose two, seven or fewer lose none.
  for (std::size_t i = keptAutomatic; i < backups.size(); ++i) std::filesystem::remove(backups[i].second);
}

Bytes BackupService::make(local::AppDatabase& database, const std::string& deviceId, const std::string& installId,
                          const std::string& password, const std::string& seriesCode, core::Moment now) {
  // The counts come from the live database and the snapshot follows separately, so a write between
  // the two would make them differ.
  const BackupHeader header = BackupFile::headerOf(database, deviceId, installId, seriesCode, now);
  return BackupFile::seal(header, BackupFile::snapshot(database), password);
}

void BackupService::makeFile(sql::Connection& connection, const std::string& deviceId, const std::string& installId,
                             const std::string& password, const std::string& seriesCode, core::Moment now,
                             const std::filesystem::path& into, const BackupProgress& progress) {
  const ScratchFolder scratch("billing-backup");
  const std::filesystem::path snapshot = scratch.file("snapshot.sqlite");
  BackupFile::snapshotInto(connection, snapshot);
  BackupHeader header;
  {
    // The counts of the copy itself, so that they match what it holds.
    sql::Connection copy(snapshot.string());
    // Set before headerOf runs its queries, since it affects how they read the copy.
    copy.exec("PRAGMA mmap_size = 0");  // through the small cache: memory stays bounded
    header = BackupFile::headerOf(copy, deviceId, installId, seriesCode, now);
  }
  BackupFile::sealFile(header, snapshot, password, into, progress);
}

// A folder that is gone, is not a directory or cannot be examined gives nothing instead of an
// exception.
std::optional<std::filesystem::path> FolderAccess::open(const std::string& stored) {
  if (stored.starts_with("bookmark:")) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::is_directory(stored, error)) return std::nullopt;
  return std::filesystem::path(stored);
}

}  // namespace tamvio::data::backup
