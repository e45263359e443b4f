#pragma once
// The backup page ("/settings/backup"), for those with the right "users":
// the backup password of this business on this computer (kept in the
// credential store), a backup file now, the daily automatic backup into a
// chosen folder, and restoring this business from a backup file. A backup
// another computer made also moves that computer's place (device, write
// flag, bill series) here, after a code sent to the user's phone.
//
// The page keeps no data: it shows the backup settings and acts through the
// backup services. One flag, busy, disables every action while one runs.
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "data/backup/backup_file.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

class BackupScreen : public QWidget {
  Q_OBJECT
public:
  explicit BackupScreen(app::PageContext& context, QWidget* parent = nullptr);
  ~BackupScreen() override;

private:
  void fill();
  void setBusy(bool busy);
  void showProgress(double done);  // the share done, drawn at once
  // A progress for work on the pool that draws on this page.
  data::backup::BackupProgress workerProgress();
  // Busy while the action runs; its failure shown; the settings read again.
  // The action is held by the caller (GCC 12 mishandles temporaries inside a co_await).
  using Action = std::function<QCoro::Task<void>()>;
  QCoro::Task<void> guarded(const Action& action);
  QCoro::Task<void> setPassword();
  QCoro::Task<void> backUpNow();
  QCoro::Task<void> switchAutomatic(bool on);
  QCoro::Task<void> restore();
  QCoro::Task<bool> takeOver(const data::backup::BackupHeader& header);
  void tell(const QString& text);
  QString timeText(core::Moment moment) const;

  app::PageContext& context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  app::Listening settingsListening_;
  app::Listening sessionListening_;
  bool busy_ = false;
  QWidget* noAccess_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* failed_ = nullptr;
  QWidget* form_ = nullptr;
  QLabel* passwordLine_ = nullptr;
  QPushButton* password_ = nullptr;
  QPushButton* backUp_ = nullptr;
  QCheckBox* automatic_ = nullptr;
  QLabel* automaticLine_ = nullptr;
  QLabel* last_ = nullptr;
  QPushButton* restore_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

// The password dialog: the new password as typed, or none.
QCoro::Task<std::optional<std::string>> askNewBackupPassword(QWidget* screen, const l10n::SettingsTexts& texts);

}  // namespace tamvio::features::settings
