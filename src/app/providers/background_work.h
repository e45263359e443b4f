#pragma once
// The background work of the open business that no screen has to start:
// making the repeat bills that fell due, and the automatic backup with the
// backup service and its settings. It starts when the frame that shows the
// sync state is first shown (start()), and from then on follows the graph:
// - the repeat maker is made again for every new repository (another
//   business, user, rights, firm or clock), which also clears its notice;
// - the backup service, its settings and the automatic backup are made again
//   for every new business id.
// Neither starts for a business whose set-up has not completed once, so no
// worker writes to a business before its row and pending set-up are there.
// Work in flight holds the graph's WorkHold and stops at its next step once
// the business it belongs to is closed or replaced. One thread.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "core/clock.h"
#include "data/backup/backup_file.h"
#include "data/repositories/repeat_owed_date.h"

namespace tamvio::platform {
class CredentialStore;
class Preferences;
}
namespace tamvio::data::repositories {
class BillingRepository;
}
namespace tamvio::data::sync {
class SyncTimer;
class SyncTimers;
}
namespace tamvio::data::backup {
class AutoBackup;
class BackupService;
struct BackupSettings;
}

namespace tamvio::app {

class ProviderGraph;

// Where failures of background work are written (never shown).
using WorkLog = std::function<void(const std::string&)>;

// Makes the due repeat bills of one repository; the ids made, in order.
// Refusals of single dates go to the log and the run goes on.
using MakeDueRepeatBills =
    std::function<QCoro::Task<std::vector<std::string>>(data::repositories::BillingRepository&, const WorkLog&)>;

// Makes the due repeat bills shortly after it is made and then hourly, and
// keeps the ids of the bills made since its notice was last cleared, oldest
// first. At most one run at a time: a call during a run does nothing.
class RepeatMaker : public std::enable_shared_from_this<RepeatMaker> {
public:
  static constexpr std::chrono::milliseconds firstDelay{2000};
  static constexpr std::chrono::milliseconds interval{3600 * 1000};

  RepeatMaker(ProviderGraph& graph, data::sync::SyncTimers& timers, MakeDueRepeatBills make, WorkLog log);
  ~RepeatMaker();
  RepeatMaker(const RepeatMaker&) = delete;
  RepeatMaker& operator=(const RepeatMaker&) = delete;

  const std::vector<std::string>& ids() const { return ids_; }
  // The dates this device was refused and still owes, as read after the last run.
  const std::vector<data::repositories::RepeatOwedDate>& owed() const { return owed_; }
  bool running() const { return running_; }
  // Still the maker of the open business.
  bool current() const { return current_; }

  // The hourly timer and the first run 2 seconds later.
  void start();
  // One run; errors end in the log, never with the caller.
  QCoro::Task<void> run();
  // Clears the notice.
  std::vector<std::string> dismiss();
  // Gives up one owed date (the repository checks the right); throws its refusal.
  void dismissDate(const std::string& templateId, const std::string& date);
  // No more runs; a run in flight leaves the state alone.
  void dispose();

  Notice changed;  // the ids or the owed dates changed

private:
  ProviderGraph& graph_;
  MakeDueRepeatBills make_;
  WorkLog log_;
  std::unique_ptr<data::sync::SyncTimer> first_;
  std::unique_ptr<data::sync::SyncTimer> hourly_;
  void readOwed(data::repositories::BillingRepository& repository);

  std::vector<std::string> ids_;
  std::vector<data::repositories::RepeatOwedDate> owed_;
  bool running_ = false;
  bool current_ = true;
};

class BackgroundWork {
public:
  struct Sources {
    ProviderGraph& graph;
    platform::Preferences& preferences;
    platform::CredentialStore& credentials;
    core::Clock clock;
    // This installation's id, for backup headers; none before the session loaded.
    std::function<std::optional<std::string>()> installId;
    // Empty: Qt's timers.
    std::shared_ptr<data::sync::SyncTimers> timers{};
    // Empty: Qt's debug output.
    WorkLog log{};
    // Empty: the repository's own making, on the spot.
    MakeDueRepeatBills makeDueRepeatBills{};
  };

  explicit BackgroundWork(Sources sources);
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Starts the workers (once; later calls do nothing).
  void start();
  bool started() const { return started_; }

  // The maker of the open business, or null (not started, no business, set-up not done).
  std::shared_ptr<RepeatMaker> repeatMaker() const { return maker_; }
  Notice repeatMakerChanged;  // another maker, or none

  // The backup service of the open business id (the empty id when none is open).
  data::backup::BackupService& backupService();
  // The loaded backup settings; loading again after invalidateBackupSettings().
  const AsyncValue<data::backup::BackupSettings>& backupSettings();
  void invalidateBackupSettings();
  Notice backupSettingsChanged;
  // A backup of the open business with the password written into the file,
  // off the window's thread; fails when no business is open. The progress
  // is told on the thread doing the work.
  QCoro::Task<void> makeBackup(std::string password, std::filesystem::path into,
                               data::backup::BackupProgress progress = {});
  // The automatic backup of the open business, or null.
  data::backup::AutoBackup* autoBackup() const { return autoBackup_.get(); }

private:
  void follow();
  void rebuildMaker();
  void rebuildBackup();
  QCoro::Task<void> loadSettings(int generation);
  std::function<QCoro::Task<void>(std::filesystem::path)> makerFor(  // a BackupMaker
      std::string password, data::backup::BackupProgress progress = {});
  bool businessReady();

  Sources sources_;
  std::vector<Listening> listenings_;
  bool started_ = false;
  std::shared_ptr<RepeatMaker> maker_;
  std::shared_ptr<data::backup::BackupService> service_;
  std::string serviceId_;
  std::vector<std::shared_ptr<data::backup::BackupService>> retiredServices_;
  std::unique_ptr<AsyncValue<data::backup::BackupSettings>> settings_;
  bool settingsRequested_ = false;
  int settingsGeneration_ = 0;
  std::unique_ptr<data::backup::AutoBackup> autoBackup_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamvio::app
