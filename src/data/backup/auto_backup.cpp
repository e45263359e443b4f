#include "data/backup/auto_backup.h"

#include <QtCore/QDebug>
#include <exception>

namespace tamvio::data::backup {

AutoBackup::AutoBackup(BackupService& service, AutoBackupSources sources, std::shared_ptr<sync::SyncTimers> timers)
    : service_(service),
      sources_(std::move(sources)),
      timers_(timers ? std::move(timers) : std::make_shared<sync::QtSyncTimers>()) {
  first_ = timers_->timer([this] { fire(); });
  hourly_ = timers_->timer([this] { fire(); });
}

AutoBackup::~AutoBackup() { dispose(); }

void AutoBackup::start() {
  if (life_->disposed) return;
  hourly_->start(interval, true);
  first_->start(firstDelay, false);
}

void AutoBackup::fire() {
  // Failures are logged inside the check; the task needs no awaiter.
  run();
}

void AutoBackup::dispose() {
  if (life_->disposed) return;
  life_->disposed = true;
  first_->stop();
  hourly_->stop();
}

QCoro::Task<void> AutoBackup::run() {
  const std::shared_ptr<Life> life = life_;
  if (busy_ || life->disposed || !sources_.businessName()) co_return;
  busy_ = true;
  co_await check(life);
  if (!life->disposed) busy_ = false;
}

// Steps 2 to 5 of a check; every failure ends in the log. `this` is used only
// while the notifier lives.
QCoro::Task<void> AutoBackup::check(std::shared_ptr<Life> life) {
  const auto log = sources_.log;
  std::string failure;
  std::optional<std::string> into;  // the folder as shown, once a backup is due
  try {
    const BackupSettings settings = co_await service_.load();
    if (life->disposed || !settings.autoFolder || !settings.password) co_return;
    const std::optional<std::string> name = sources_.businessName();
    if (!name || settings.lastAutoDay == service_.today()) co_return;
    // A value of another system's kind is never opened, until a folder is chosen again.
    if (settings.autoFolder->starts_with("bookmark:")) co_return;
    into = settings.autoLabel.value_or(*settings.autoFolder);
    // A folder gone (a pen drive not plugged in) is a backup not made, and
    // shown as one: the owner believes it is made every day.
    const std::optional<std::filesystem::path> folder = FolderAccess::open(*settings.autoFolder);
    if (!folder) throw std::runtime_error("the folder " + *into + " is not there");
    const auto made = co_await service_.runAutomatic(*folder, *name, sources_.makerFor(*settings.password));
    if (made && !life->disposed && sources_.made) sources_.made();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown failure";
  }
  if (failure.empty()) co_return;
  if (into && !life->disposed) {
    service_.noteAutomaticFailure(*into);
    if (sources_.made) sources_.made();
  }
  const std::string line = "Automatic backup not made: " + failure;
  if (log) {
    log(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

}  // namespace tamvio::data::backup
