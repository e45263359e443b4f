#pragma once
// The backup settings of one business on this computer (never synced): the
// password in the credential store, the automatic folder and the record of
// the last backup in the preferences under "backup.<business id>.<name>".
// Names backup files, makes the daily automatic backup into the chosen
// folder and keeps the newest seven there.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QCoro/QCoroTask>

#include "core/clock.h"
#include "core/moment.h"
#include "data/backup/backup_file.h"
#include "platform/credential_store.h"
#include "platform/preferences.h"

namespace tamvio::data::backup {

struct BackupSettings {
  std::optional<std::string> password{};
  std::optional<std::string> autoFolder{};  // the stored form (FolderAccess)
  std::optional<std::string> autoLabel{};   // the folder as shown
  std::optional<core::Moment> lastAt{};
  std::optional<std::string> lastWhere{};
  std::optional<std::string> lastAutoDay{};
  std::optional<core::Moment> firstSeen{};
  // The folder of the last automatic backup that could not be made (the
  // folder or pen drive gone, the disk full), until one is made again.
  std::optional<std::string> autoFailedInto{};

  // Due when neither the last backup nor the first load is known, or when 7
  // whole days or more have passed since the later known one.
  bool dueReminder(core::Moment now) const;
};

// Writes a new backup into the file at the path (made or replaced, on the
// disk when the task ends).
using BackupMaker = std::function<QCoro::Task<void>(std::filesystem::path into)>;

class BackupService {
public:
  static constexpr int keptAutomatic = 7;

  BackupService(std::string businessId, platform::Preferences& preferences, platform::CredentialStore& credentials,
                core::Clock clock);

  // Stores now as `first_seen` first when it is missing.
  QCoro::Task<BackupSettings> load();
  QCoro::Task<void> setPassword(std::string password);
  // No folder: the automatic backup is off, and the label goes too.
  void setAutoFolder(const std::optional<std::string>& folder, const std::optional<std::string>& label);
  // Records the last backup; an automatic one also records its day and
  // clears a recorded failure.
  void noteBackup(const std::string& where, std::optional<core::Moment> at = std::nullopt, bool automatic = false);
  // Records that the automatic backup into the folder was not made.
  void noteAutomaticFailure(const std::string& folder);
  // The automatic backup into the folder: nothing when one was made today
  // already; else the file written (through a ".part" file renamed over any
  // file of the name), noted, and older automatic backups pruned. A failure
  // removes the ".part" file, leaves the day unrecorded and is passed on.
  QCoro::Task<std::optional<std::filesystem::path>> runAutomatic(std::filesystem::path folder, std::string businessName,
                                                                 BackupMaker maker);

  // The day of now: an automatic backup of this day is made or due.
  std::string today() const { return day(now()); }
  // Has the maker write into the target's ".part" file, then puts it in
  // place of any file of the target's name: a file of that name stays whole
  // until the new one is. A failure removes the ".part" file and is passed on.
  static QCoro::Task<void> writeThroughPart(std::filesystem::path target, BackupMaker maker);
  // The local date of the moment: "2024-05-01".
  static std::string day(core::Moment moment);
  // The business name cleaned of characters no file name may hold and cut
  // to at most nameBytes bytes at a character's start, a space, the day and
  // ".billingbackup"; never a path of more than one part.
  static std::string fileName(std::string_view businessName, core::Moment moment);
  // The automatic backup's name: the cleaned name, a space, the business id,
  // a space, the day and ".billingbackup". The id keeps two businesses of
  // like names ("Ram/Shyam Stores", "Ram Shyam Stores") apart.
  static std::string automaticFileName(std::string_view businessId, std::string_view businessName,
                                       core::Moment moment);
  // Deletes all but the newest seven automatic backups of the business id
  // directly in the folder; no other file is touched.
  static void keepNewest(const std::filesystem::path& folder, std::string_view businessId);
  static constexpr std::size_t nameBytes = 120;
  // headerOf, snapshot and seal: the bytes of a new backup of the database.
  // In memory: for small books and tests; the program streams (makeFile).
  static Bytes make(local::AppDatabase& database, const std::string& deviceId, const std::string& installId,
                    const std::string& password, const std::string& seriesCode, core::Moment now);
  // The same into the file `into`, through a fixed buffer: the snapshot
  // taken through `connection` (a reading connection of its own on any
  // thread) into a ScratchFolder, the header read from that copy, then sealed.
  static void makeFile(sql::Connection& connection, const std::string& deviceId, const std::string& installId,
                       const std::string& password, const std::string& seriesCode, core::Moment now,
                       const std::filesystem::path& into, const BackupProgress& progress = {});

  const std::string& businessId() const { return businessId_; }

private:
  std::string key(std::string_view name) const;
  core::Moment now() const;

  std::string businessId_;
  platform::Preferences& preferences_;
  platform::CredentialStore& credentials_;
  core::Clock clock_;
};

// A chosen folder as the stored value and back.
struct FolderAccess {
  static std::string remember(const std::string& path) { return path; }
  // The folder's path when it still exists; never a "bookmark:" value.
  static std::optional<std::filesystem::path> open(const std::string& stored);
};

}  // namespace tamvio::data::backup
