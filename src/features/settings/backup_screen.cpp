/*
 * Runs the backups of the open business: setting the password, writing a file, switching the
 * automatic backup and restoring. Each button starts a detached coroutine; the work that changes
 * something goes through guarded(), which keeps the page busy, shows a failure and has the
 * settings read again. fill() redraws the page from the rights, the settings and the busy flag.
 * Coroutines can outlast the page, so they keep the shared alive flag and test it after a wait.
 * Restoring has a fixed order: open, confirm, check, take over if needed, restore.
 */
#include "features/settings/backup_screen.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroFuture>

#include <atomic>
#include <filesystem>

#include "app/errors/error_hooks.h"
#include "app/providers/pool_work.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/business_date.h"
#include "data/account/session_notifier.h"
#include "data/backup/auto_backup.h"
#include "data/backup/backup_errors.h"
#include "data/backup/backup_service.h"
#include "data/backup/restore.h"
#include "data/backup/scratch_folder.h"
#include "data/session/active_business.h"
#include "data/sync/sync_engine.h"
#include "features/settings/backup_rules.h"
#include "features/settings/settings_parts.h"
#include "features/common/sharing/save_or_share.h"
#include "l10n/areas/settings.h"
#include "l10n/date_texts.h"
#include "platform/platform_services.h"
#include "ui/business_time.h"
#include "ui/busy_indicator.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/empty_state.h"
#include "ui/error_view.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::settings {

namespace backup = data::backup;
using ui::qtext;

namespace {

constexpr char restoreConfirmName[] = "restore-confirm";

// The placeholder vanishes once something is typed, so the label is given as the accessible name
// too.
QLineEdit* hiddenField(const char* name, const QString& label) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setEchoMode(QLineEdit::Password);
  field->setAccessibleName(label);
  field->setPlaceholderText(label);
  return field;
}

// Stays hidden, taking no room in the column, until the save handler of askNewBackupPassword has
// something to say.
QLabel* fieldNote(const char* name) {
  auto* note = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true});
  note->setObjectName(name);
  note->hide();
  return note;
}

// The typed password of a backup (as typed, possibly empty), or none.
QCoro::Task<std::optional<std::string>> askBackupPassword(QWidget* screen, const l10n::SettingsTexts& texts) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "backup-password-ask", qtext(texts.backupPasswordAsk()), &column);
  column->addWidget(ui::plainLabel(texts.backupPasswordAsk(), {.style = "titleLarge", .wraps = true}));
  auto* field = hiddenField("backup-password-typed", qtext(texts.backupPasswordAsk()));
  column->addWidget(field);
  const auto buttons = ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), "backup-password-cancel",
                                                 qtext(texts.restoreBackup()), "backup-password-open");
  const auto yes = ui::answerOf(dialog, buttons);
  QObject::connect(field, &QLineEdit::returnPressed, buttons.yes, &QPushButton::click);
  auto typed = std::make_shared<std::string>();
  // Copied on acceptance, so the result does not depend on the field still existing after the
  // dialog has closed.
  QObject::connect(dialog, &QDialog::accepted, dialog, [field, typed] { *typed = field->text().toStdString(); });
  field->setFocus();
  co_await ui::openUntilClosed(dialog);
  // A cancel must stay apart from a yes with an empty field: the first gives none and ends the
  // restore, the second gives an empty string that is tried as the password.
  if (!*yes) co_return std::nullopt;
  co_return *typed;
}

// The code typed to take over the old computer's place, trimmed, or none.
QCoro::Task<std::optional<std::string>> askTakeOverCode(QWidget* screen, const l10n::SettingsTexts& texts,
                                                        const std::string& series, const std::string& phone,
                                                        const std::optional<std::string>& filled) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "take-over-dialog", qtext(texts.takeOverTitle()), &column);
  dialog->setFixedWidth(460);
  column->addWidget(ui::plainLabel(texts.takeOverTitle(), {.style = "titleLarge", .wraps = true}));
  // The warning names the start of the bill numbers: series "B" is shown as "INV-B".
  auto* warning = ui::plainLabel(texts.takeOverWarning("INV-" + series), {.style = "bodyMedium", .wraps = true});
  warning->setObjectName("take-over-warning");
  column->addWidget(warning);
  column->addWidget(ui::plainLabel(texts.takeOverCode(phone), {.style = "bodyMedium", .wraps = true}));
  auto* code = new QLineEdit;
  code->setObjectName("take-over-code");
  code->setAccessibleName(qtext(texts.code()));
  code->setPlaceholderText(qtext(texts.code()));
  // The limit holds for text set by code as well, so a filled-in code is cut to six characters
  // too.
  code->setMaxLength(6);
  code->setInputMethodHints(Qt::ImhDigitsOnly);
  // A code that came back with the request is only filled in; the user still has to confirm the
  // take-over.
  if (filled) code->setText(qtext(*filled));
  column->addWidget(code);
  const auto buttons = ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), "take-over-cancel",
                                                 qtext(texts.takeOverButton()), "take-over-confirm");
  const auto yes = ui::answerOf(dialog, buttons);
  auto typed = std::make_shared<std::string>();
  QObject::connect(dialog, &QDialog::accepted, dialog,
                   [code, typed] { *typed = code->text().trimmed().toStdString(); });
  code->setFocus();
  co_await ui::openUntilClosed(dialog);
  if (!*yes) co_return std::nullopt;
  co_return *typed;
}

// What each refusal of opening or checking a backup tells the user; none for any other failure.
std::optional<QString> refusalText(const l10n::SettingsTexts& texts, const std::exception_ptr& failure) {
  // The pointer shows its type only when rethrown, so each refusal is told apart by its own
  // handler. A type derived from another one listed here would have to be caught before it.
  try {
    std::rethrow_exception(failure);
  } catch (const backup::WrongBackupPassword&) {
    return qtext(texts.wrongBackupPassword());
  } catch (const backup::DamagedBackup&) {
    return qtext(texts.damagedBackup());
  } catch (const backup::NotABackup&) {
    return qtext(texts.notABackup());
  } catch (const backup::BackupFromNewerApp&) {
    return qtext(texts.backupFromNewerApp());
  } catch (const backup::BackupOfOtherBusiness& other) {
    return qtext(texts.backupOtherBusiness(other.businessName()));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// A refused save leaves the dialog open with a note under the field concerned, and the user can
// try again. Only a pair that passes both checks is stored and closes the dialog with acceptance;
// a cancel stores nothing, so the caller gets none.
QCoro::Task<std::optional<std::string>> askNewBackupPassword(QWidget* screen, const l10n::SettingsTexts& texts) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "backup-password-dialog", qtext(texts.backupPassword()), &column);
  dialog->setMinimumWidth(400);
  column->addWidget(ui::plainLabel(texts.backupPassword(), {.style = "titleLarge", .wraps = true}));
  // Not the page's "Set." line: the dialog also sets the first password.
  auto* needed = ui::plainLabel(texts.backupPasswordNeeded(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  needed->setObjectName("backup-password-needed");
  column->addWidget(needed);
  auto* first = hiddenField("backup-new-password", qtext(texts.backupNewPassword()));
  auto* firstNote = fieldNote("backup-new-password-note");
  auto* second = hiddenField("backup-repeat-password", qtext(texts.repeatPassword()));
  auto* secondNote = fieldNote("backup-repeat-password-note");
  column->addWidget(
      ui::plainLabel(texts.backupNewPassword(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  column->addWidget(first);
  column->addWidget(firstNote);
  column->addWidget(ui::plainLabel(texts.repeatPassword(), {.style = "labelMedium", .tone = "muted", .wraps = true}));
  column->addWidget(second);
  column->addWidget(secondNote);
  const auto buttons = ui::addAnswerButtons(dialog, column, qtext(texts.filesCancel()), "backup-password-cancel",
                                                 qtext(texts.save()), "backup-password-save");
  // Both buttons are wired by hand here, because save may close the dialog only after the checks
  // have passed.
  QObject::connect(buttons.no, &QPushButton::clicked, dialog, &QDialog::reject);
  auto chosen = std::make_shared<std::optional<std::string>>();
  // Checked only when saving: a half-typed password is not an error yet.
  QObject::connect(buttons.yes, &QPushButton::clicked, dialog, [=, &texts] {
    const std::string typed = first->text().toStdString();
    // Typing "secret7" twice is 7 characters and shows the first note only; "longenough" against
    // "longenougH" shows the second only. Each save sets both notes afresh, so a corrected entry
    // loses its note.
    const PasswordCheck check = checkNewPassword(typed, second->text().toStdString());
    firstNote->setText(qtext(texts.backupPasswordTooShort()));
    firstNote->setVisible(check.tooShort);
    secondNote->setText(qtext(texts.passwordsDiffer()));
    secondNote->setVisible(check.differ);
    if (!check.ok()) return;
    *chosen = typed;
    dialog->accept();
  });
  // Return clicks the save button instead of accepting the dialog, so it goes through the same
  // checks.
  QObject::connect(second, &QLineEdit::returnPressed, buttons.yes, &QPushButton::click);
  first->setFocus();
  co_await ui::openUntilClosed(dialog);
  co_return *chosen;
}

// Builds the lasting widgets once and leaves showing, enabling and the changing texts to fill(),
// which runs at the end and again when the backup settings or the session change.
BackupScreen::BackupScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("backup-screen");
  const l10n::SettingsTexts& texts = context_.texts();
  new ui::MessageBarHost(this);
  QScrollArea* scroll = nullptr;
  QVBoxLayout* outer = nullptr;
  QVBoxLayout* rows = settingsPage(this, qtext(texts.backupTitle()), &scroll, &outer);
  noAccess_ = new ui::EmptyState(qtext(texts.notAllowed()), "lock");
  noAccess_->setObjectName("backup-no-access");
  outer->insertWidget(1, noAccess_, 1);
  loading_ = new ui::BusyIndicator;
  loading_->setObjectName("backup-loading");
  // Goes in at the same index as the no-access state, and so ends up above it; fill() shows at
  // most one of the two.
  outer->insertWidget(1, loading_, 0, Qt::AlignCenter);
  form_ = scroll;

  auto* intro = ui::plainLabel(texts.backupIntro(), {.style = "bodyMedium", .tone = "muted", .wraps = true});
  intro->setObjectName("backup-intro");
  rows->addWidget(intro);
  auto* passwordRow = iconRow("key", qtext(texts.backupPassword()), &passwordLine_);
  passwordLine_->setObjectName("backup-password-state");
  password_ = ui::makeButton(qtext(texts.setPassword()), "outlined", "backup-set-password");
  passwordRow->addWidget(password_, 0, Qt::AlignVCenter);
  rows->addLayout(passwordRow);
  backUp_ = ui::makeButton(qtext(texts.backUpNow()), "filled", "backup-now");
  ui::setGlyphIcon(backUp_, "backup");
  rows->addWidget(backUp_, 0, Qt::AlignLeft);
  auto* automaticRow = iconRow("schedule", qtext(texts.autoBackup()), &automaticLine_);
  automaticLine_->setObjectName("backup-auto-state");
  automatic_ = new QCheckBox;
  automatic_->setObjectName("backup-auto");
  automatic_->setAccessibleName(qtext(texts.autoBackup()));
  automaticRow->addWidget(automatic_, 0, Qt::AlignVCenter);
  rows->addLayout(automaticRow);
  last_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true});
  last_->setObjectName("backup-last");
  rows->addWidget(last_);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setProperty("tone", "outline");
  rows->addWidget(divider);
  QLabel* restoreLine = nullptr;
  rows->addLayout(iconRow("settings_backup_restore", qtext(texts.restoreBackup()), &restoreLine));
  restoreLine->setText(qtext(texts.restoreHint()));
  restore_ = ui::makeButton(qtext(texts.restoreBackup()), "outlined", "backup-restore");
  ui::setGlyphIcon(restore_, "folder_open");
  rows->addWidget(restore_, 0, Qt::AlignLeft);
  rows->addStretch(1);
  progress_ = new QProgressBar;
  progress_->setObjectName("backup-progress");
  // With minimum and maximum both 0, Qt draws a moving bar without a percentage.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(4);
  progress_->hide();
  outer->addWidget(progress_);

  // Turns a member coroutine into a click handler. The click does not wait for the task, so an
  // exception that leaves it, such as one that restore() rethrows, goes to reportUnhandled.
  const auto start = [this](QCoro::Task<void> (BackupScreen::*action)()) {
    return [this, action] { app::detached((this->*action)(), ui::reportUnhandled); };
  };
  connect(password_, &QPushButton::clicked, this, start(&BackupScreen::setPassword));
  connect(backUp_, &QPushButton::clicked, this, start(&BackupScreen::backUpNow));
  connect(restore_, &QPushButton::clicked, this, start(&BackupScreen::restore));
  // Connected to clicked and not to toggled: fill() sets the box from the settings, and only a
  // click by the user may start the switch.
  connect(automatic_, &QCheckBox::clicked, this,
          [this](bool on) { app::detached(switchAutomatic(on), ui::reportUnhandled); });

  if (context_.background != nullptr) {
    settingsListening_ = context_.background->backupSettingsChanged.listen([this] { fill(); });
  }
  // What the user may do can change with the session, so a session change redraws the page as
  // well.
  sessionListening_ = context_.graph.session().changed.listen([this] { fill(); });
  fill();
}

// Waiting coroutines and queued progress calls hold their own copy of this pointer, so they can
// still read the flag when the page is gone and stop before touching a member.
BackupScreen::~BackupScreen() { *alive_ = false; }

// The date is rebuilt as a chrono date because DateTexts formats that type. The time follows in
// 12-hour form: 14:05 becomes "2:05 PM".
QString BackupScreen::timeText(core::Moment moment) const {
  const QDateTime at = ui::businessDateTime(moment);
  const QDate day = at.date();
  const std::chrono::year_month_day date{std::chrono::year{day.year()},
                                         std::chrono::month{static_cast<unsigned>(day.month())},
                                         std::chrono::day{static_cast<unsigned>(day.day())}};
  // The digits stay 0-9 in every language, as in the rest of the system.
  return qtext(l10n::DateTexts(context_.texts().localeName()).format(l10n::DatePattern::yearMonthDay, date)) + " " +
         at.time().toString("h:mm AP");
}

// Works everything out from the current state, so it may be called after any change and in any
// order. Exactly one of four things shows: no access, loading, the failure or the form.
void BackupScreen::fill() {
  const l10n::SettingsTexts& texts = context_.texts();
  const bool allowed = holds(context_.graph.rights(), "users");
  noAccess_->setVisible(!allowed);
  // Null without the right or without background work. The form then stays hidden, and the actions
  // behind its buttons rely on that: they use context_.background without testing it.
  const auto* settings = allowed && context_.background != nullptr ? &context_.background->backupSettings() : nullptr;
  const bool loaded = settings != nullptr && settings->hasValue();
  // A failure counts only while no value is held and no new attempt is running. An error that
  // comes after good settings leaves the form in place, and a retry shows the loading indicator
  // again.
  const bool failed = settings != nullptr && !loaded && settings->error() != nullptr && !settings->loading();
  loading_->setVisible(allowed && !loaded && !failed);
  form_->setVisible(loaded);
  // The view is built for one particular error, so the old one goes on each pass. deleteLater
  // waits until control is back in the event loop, so a call that began in the view does not
  // destroy it midway.
  if (failed_ != nullptr) {
    failed_->deleteLater();
    failed_ = nullptr;
  }
  if (failed) {
    failed_ = new ui::ErrorView(texts, settings->error(), {}, this);
    failed_->setObjectName("backup-failed");
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, failed_, 1);
  }
  // Set before the early return below, so the bar follows the busy flag even while the settings
  // are not loaded.
  progress_->setVisible(busy_);
  if (!loaded) return;
  const backup::BackupSettings& value = *settings->value();
  const bool hasPassword = value.password.has_value();
  passwordLine_->setText(qtext(hasPassword ? texts.backupPasswordSet() : texts.backupPasswordNotSet()));
  password_->setText(qtext(hasPassword ? texts.changePassword() : texts.setPassword()));
  password_->setEnabled(!busy_);
  // Making a backup needs the stored password, so this button and the automatic switch stay
  // disabled until one is set. Restoring does not, as the password of the chosen file is asked
  // for.
  backUp_->setEnabled(!busy_ && hasPassword);
  {
    // The box only mirrors the settings here, so no signal may go out that could pass for the
    // user's choice.
    const QSignalBlocker quiet(automatic_);
    automatic_->setChecked(value.autoFolder.has_value());
  }
  automatic_->setEnabled(!busy_ && hasPassword);
  automaticLine_->setText(qtext(value.autoFolder ? texts.autoBackupOn(value.autoLabel.value_or(""))
                                                 : texts.autoBackupOff()));
  last_->setText(value.lastAt ? qtext(texts.lastBackup(timeText(*value.lastAt).toStdString(),
                                                       value.lastWhere.value_or("")))
                              : qtext(texts.noBackupYet()));
  restore_->setEnabled(!busy_);
}

// Calls fill(), which disables the controls along with showing the bar. Each call with true needs
// a later one with false, or the page stays locked.
void BackupScreen::setBusy(bool busy) {
  busy_ = busy;
  progress_->setRange(0, 0);  // running, for as long as it takes, until a step says how far it is
  fill();
  // Opening, checking and restoring a year of bills hold the window for
  // seconds: the bar is drawn before they start, not after.
  if (busy_) progress_->repaint();
}

// Takes a fraction from 0 to 1 and cuts off the decimals: 0.425 shows as 42. Setting the range
// first ends the moving state that setBusy() put the bar in.
void BackupScreen::showProgress(double done) {
  progress_->setRange(0, 100);
  progress_->setValue(static_cast<int>(done * 100));
  progress_->repaint();
}

// A new bar takes the place of the one shown.
void BackupScreen::tell(const QString& text) { ui::showMessage(this, context_.texts(), text); }

// Runs one action with the page busy and stops its exceptions here. The action's captures live in
// the lambda object and not in its coroutine's frame, so the callers keep it in a named local
// until this wait is over.
QCoro::Task<void> BackupScreen::guarded(const Action& action) {
  const auto alive = alive_;
  setBusy(true);
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  // The local copy of the flag is read, because the page and its members may have gone during the
  // wait.
  if (!*alive) co_return;
  if (failure) ui::showError(this, context_.texts(), failure);
  setBusy(false);
  // Done after a failure too, since an action may have changed the settings before it failed.
  if (context_.background != nullptr) context_.background->invalidateBackupSettings();
}

QCoro::Task<void> BackupScreen::setPassword() {
  const auto alive = alive_;
  // Asked before guarded() starts, so the page is not marked busy while the dialog is open and a
  // cancel changes nothing.
  const std::optional<std::string> password = co_await askNewBackupPassword(this, context_.texts());
  if (!*alive || !password) co_return;
  const Action action = [this, password]() -> QCoro::Task<void> {
    const std::string chosen = *password;
    co_await context_.background->backupService().setPassword(chosen);
  };
  co_await guarded(action);
}

QCoro::Task<void> BackupScreen::backUpNow() {
  // The action waits too, so it carries the alive flag itself and does not rely on the test in
  // guarded(), which comes only after it ends.
  const Action action = [this, alive = alive_]() -> QCoro::Task<void> {
    app::BackgroundWork& work = *context_.background;
    const auto& settings = work.backupSettings();
    // Tested again although the button needs a password, since the settings may have changed after
    // it was enabled. The quiet end leaves guarded() to redraw the page.
    if (!settings.hasValue() || !settings.value()->password) co_return;
    const auto business = context_.graph.activeBusiness();
    // Thrown and not returned, so that guarded() shows it to the user.
    if (!business) throw app::NoBusinessOpen();
    const std::string password = *settings.value()->password;
    const std::string fileName = backup::BackupService::fileName(business->name, context_.clock());
    // The file is chosen first: the backup then goes straight into it, a
    // buffer at a time, and is never held whole in memory.
    const std::optional<QString> chosen = sharing::askSavePath(this, context_, qtext(fileName));
    if (!*alive || !chosen) co_return;
    // The path arrives only when writeThroughPart calls the maker, so the maker has to write to
    // `into` and not to the file chosen above.
    backup::BackupMaker maker = [&work, password, progress = workerProgress()](std::filesystem::path into) {
      return work.makeBackup(password, std::move(into), progress);
    };
    // Named, not a temporary inside the co_await (GCC 12 destroys those twice).
    QCoro::Task<void> writing =
        backup::BackupService::writeThroughPart(std::filesystem::path(chosen->toStdString()), std::move(maker));
    co_await std::move(writing);
    if (!*alive) co_return;
    sharing::noteSaved(this, context_, *chosen);
    // Reached only when the writing ended without an exception, so a failed backup is not noted as
    // made.
    work.backupService().noteBackup(fileName);
  };
  co_await guarded(action);
}

// Told on the worker's thread; drawn on the window's, while the page lives,
// once per whole percent.
backup::BackupProgress BackupScreen::workerProgress() {
  // Starts at -1 so that 0 percent counts as new. Fractions of 0.101, 0.105 and 0.112 give 10, 10
  // and 11, and the second 10 is dropped. The value is atomic because the callback runs on the
  // worker's thread.
  auto shown = std::make_shared<std::atomic<int>>(-1);
  return [this, alive = alive_, shown](double done) {
    const int percent = static_cast<int>(done * 100);
    if (shown->exchange(percent) == percent) return;
    // Posted to the application object, because the page could be destroyed while the worker is
    // calling. The flag is then read on the window's thread, the same one on which the page is
    // destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive, percent] {
          // The alive flag has to be tested first, as busy_ is a member. A call still queued when
          // its step has ended finds busy_ false and leaves the bar alone.
          if (*alive && busy_) showProgress(percent / 100.0);
        },
        Qt::QueuedConnection);
  };
}

QCoro::Task<void> BackupScreen::switchAutomatic(bool on) {
  const Action action = [this, on]() -> QCoro::Task<void> {
    app::BackgroundWork& work = *context_.background;
    if (!on) {
      // Folder and label are cleared together; fill() takes a missing folder to mean that the
      // automatic backup is off.
      work.backupService().setAutoFolder(std::nullopt, std::nullopt);
      co_return;
    }
    const std::optional<QString> folder = context_.services.pickFolder(this);
    // Giving up here leaves the settings as they were, and the redraw in guarded() puts the
    // clicked box back.
    if (!folder) co_return;
    const std::string path = folder->toStdString();
    // The plain path is passed along as the label, the text that fill() shows beside the switch.
    work.backupService().setAutoFolder(backup::FolderAccess::remember(path), path);
    // Writes today's backup at once when none was made today; it reads the settings again itself.
    if (auto* automatic = work.autoBackup()) app::detached(automatic->run(), ui::reportUnhandled);
  };
  co_await guarded(action);
}

// Goes through one question or check at a time. No step before the take-over is given the open
// database, so an earlier exit leaves the books as they were. The busy state covers the long steps
// and not the dialogs between them.
QCoro::Task<void> BackupScreen::restore() {
  const auto alive = alive_;
  const l10n::SettingsTexts& texts = context_.texts();
  const auto business = context_.graph.activeBusiness();
  if (!business || busy_) co_return;
  const std::optional<QString> path =
      context_.services.openFile(this, {sharing::fileTypeOf(context_.texts(), sharing::backupExtension)});
  if (!path) co_return;
  // What an earlier attempt said goes: the answer to this one comes later.
  if (auto* host = ui::MessageBarHost::of(this); host != nullptr && host->current() != nullptr) {
    host->current()->dismiss();
  }
  // A file that cannot be read gets the same answer as one that is no backup, before a password is
  // asked for.
  if (!QFileInfo(*path).isReadable()) {
    tell(qtext(texts.notABackup()));
    co_return;
  }
  const std::optional<std::string> password = co_await askBackupPassword(this, texts);
  if (!*alive || !password) co_return;

  // Opened into a snapshot file on the pool, a buffer at a time: a year of
  // bills takes seconds, and the window answers meanwhile. The folder and
  // what it holds go when the restore is done, or given up.
  const auto scratch = std::make_shared<backup::ScratchFolder>("billing-restore");
  const std::filesystem::path snapshot = scratch->file("backup.sqlite");
  std::optional<backup::BackupHeader> opened;
  std::exception_ptr failure;
  setBusy(true);
  try {
    QFuture<backup::BackupHeader> opening =
        app::onPool([file = std::filesystem::path(path->toStdString()), typed = *password, snapshot,
                     progress = workerProgress()] { return backup::BackupFile::openFile(file, typed, snapshot, progress); });
    co_await opening;
    opened = opening.result();
  } catch (...) {
    // Only kept for now: the page must be found alive and its busy state ended before the user is
    // told.
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  setBusy(false);
  if (failure) {
    const auto text = refusalText(texts, failure);
    // The page is idle again by now, so a failure without a text of its own can leave the
    // coroutine and reach the handler given to the button.
    if (!text) std::rethrow_exception(failure);
    tell(*text);
    co_return;
  }
  const backup::BackupHeader& header = *opened;
  // Compared by id, as two businesses may share a name; the name serves the message only. Refusing
  // here spares the user from confirming a restore that cannot go ahead.
  if (header.businessId != business->id) {
    tell(qtext(texts.backupOtherBusiness(header.businessName)));
    co_return;
  }
  const QString summary =
      qtext(texts.restoreSummary(header.businessName, timeText(header.createdAt).toStdString(), header.bills,
                                 header.unsent)) +
      "\n\n" + qtext(texts.restoreWarning());
  const QString confirmTitle = qtext(texts.restoreConfirmTitle());
  const QString confirmYes = qtext(texts.restoreBackup());
  auto asking = ui::ask(this, {.key = restoreConfirmName,
                                          .title = confirmTitle,
                                          .text = summary,
                                          .no = qtext(texts.filesCancel()),
                                          .yes = confirmYes});
  const bool yes = co_await std::move(asking);
  if (!*alive || !yes) co_return;

  // Every check of the restore runs before the take-over: once this computer
  // has the old computer's bill series, a snapshot refused only then would
  // leave it numbering bills on books that lack that computer's last bills.
  // The checks read the whole snapshot: on the pool too.
  std::shared_ptr<const backup::CheckedSnapshot> checked;
  setBusy(true);
  try {
    QFuture<std::shared_ptr<const backup::CheckedSnapshot>> checking =
        app::onPool([snapshot, scratch, id = business->id] {
          return std::make_shared<const backup::CheckedSnapshot>(backup::checkSnapshotFile(snapshot, id));
        });
    co_await checking;
    checked = checking.result();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  setBusy(false);
  if (failure) {
    const auto text = refusalText(texts, failure);
    if (!text) {
      ui::showError(this, texts, failure);
      co_return;
    }
    tell(*text);
    co_return;
  }

  // With the same device id, the backup comes from this computer's own place and no code is
  // needed. With another one, a take-over that is refused or given up ends the restore here.
  const bool otherComputer = header.deviceId != business->deviceId;
  if (otherComputer) {
    const bool tookOver = co_await takeOver(header);
    if (!*alive || !tookOver) co_return;
  }
  bool restored = false;
  // The references point into this coroutine's frame, which stays in place because it waits for
  // guarded() below.
  const Action action = [this, &checked, &restored, otherComputer]() -> QCoro::Task<void> {
    const auto database = context_.graph.database();
    try {
      const auto engine = context_.graph.syncEngine();
      // Named, not temporaries inside the co_await (GCC 12 destroys those twice).
      backup::RestoreProgress progress = workerProgress();
      backup::RunApart apart = app::runOnPool;
      QCoro::Task<void> restoring =
          backup::restoreHoldingSync(*engine, *database, checked, std::move(apart), std::move(progress));
      co_await std::move(restoring);
    } catch (...) {
      // This computer now carries the old computer's series: until a pull
      // has brought that computer's bills, no numbered bill may be made.
      if (otherComputer) {
        try {
          backup::waitForRestoreSync(*database);
        } catch (...) {
          // The restore's own failure is the one to show.
        }
      }
      // Passed on so that guarded() shows it; `restored` stays false and no sync is started.
      throw;
    }
    restored = true;
  };
  // The graph outlives the page: the sync is started even when the page went
  // while the restore ran, and nothing of the page is touched then.
  app::ProviderGraph& graph = context_.graph;
  co_await guarded(action);
  // guarded() returns normally after a failure too, so the flag is what tells success here.
  if (!restored) co_return;
  try {
    // Started without waiting, so the user hears of the finished restore while the sync still
    // runs.
    app::detached(graph.syncEngine()->syncNow(), ui::reportUnhandled);
  } catch (...) {
    // No engine now (the business is gone): the sync starts with the next one.
  }
  if (*alive) tell(qtext(texts.restored()));
}

// Requests a code for the active user's phone, has it typed, and uses it to take the place of the
// computer that made the backup. True means the server call came through; a cancel, an empty code
// or a failure gives false, and restore() stops.
QCoro::Task<bool> BackupScreen::takeOver(const backup::BackupHeader& header) {
  const auto alive = alive_;
  const l10n::SettingsTexts& texts = context_.texts();
  std::string phone;
  // Tested in this order because each level can be missing: the loaded state, the session in it,
  // and the active user of that session.
  if (const auto& state = context_.graph.session().state(); state.hasValue() && *state.value() &&
                                                            (*state.value())->activeUser) {
    phone = (*state.value())->activeUser->phone;
  }
  std::optional<std::string> filled;
  try {
    // A code in the answer is only given by a server on this computer.
    filled = co_await context_.account.requestOtp(phone);
  } catch (...) {
    if (*alive) ui::showError(this, texts, std::current_exception());
    co_return false;
  }
  if (!*alive) co_return false;
  const std::optional<std::string> code = co_await askTakeOverCode(this, texts, header.seriesCode, phone, filled);
  // An empty code counts as giving up, and nothing is sent to the server.
  if (!*alive || !code || code->empty()) co_return false;
  try {
    co_await context_.account.takeOverDevice(header.deviceId, *code);
  } catch (...) {
    if (*alive) ui::showError(this, texts, std::current_exception());
    co_return false;
  }
  co_return true;
}

}  // namespace tamvio::features::settings
