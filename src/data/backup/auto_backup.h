#pragma once
// Makes the automatic backup while a business is open: a check 5 seconds
// after start() and then hourly; each check makes at most one backup a local
// day (BackupService::runAutomatic). Checks never overlap. A failure (the
// folder gone included) is logged ("Automatic backup not made: ...") and
// recorded in the settings for home to show; the next check tries again.
// After dispose() (or destruction) nothing starts, and a running check stops
// at its next step without touching the service or the sources again.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "data/backup/backup_service.h"
#include "data/sync/sync_timers.h"

namespace tamvio::data::backup {

struct AutoBackupSources {
  // The open business's name; nothing when no business is open.
  std::function<std::optional<std::string>()> businessName;
  // A maker of a backup of the open business with the given password.
  std::function<BackupMaker(std::string password)> makerFor;
  // Called after a backup was made or failed: the settings shown should be read again.
  std::function<void()> made;
  // Where failures are written; empty: Qt's debug output.
  std::function<void(const std::string&)> log;
};

class AutoBackup {
public:
  static constexpr std::chrono::milliseconds firstDelay{5000};
  static constexpr std::chrono::milliseconds interval{3600 * 1000};

  AutoBackup(BackupService& service, AutoBackupSources sources, std::shared_ptr<sync::SyncTimers> timers);
  ~AutoBackup();
  AutoBackup(const AutoBackup&) = delete;
  AutoBackup& operator=(const AutoBackup&) = delete;

  // The hourly timer and the first check 5 seconds later.
  void start();
  // One check; returns at once while another runs.
  QCoro::Task<void> run();
  void dispose();
  bool busy() const { return busy_; }

private:
  struct Life {
    bool disposed = false;
  };
  QCoro::Task<void> check(std::shared_ptr<Life> life);
  void fire();

  BackupService& service_;
  AutoBackupSources sources_;
  std::shared_ptr<sync::SyncTimers> timers_;
  std::unique_ptr<sync::SyncTimer> first_;
  std::unique_ptr<sync::SyncTimer> hourly_;
  bool busy_ = false;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

}  // namespace tamvio::data::backup
