// The backup page on the sample shop with its background work: who may use
// it, the password's checks, a backup saved and opened again, the daily
// switch, and restoring: each refusal, a backup of this computer restored
// at once, and a backup of another computer whose snapshot is refused before
// any take-over is asked for.
#include "features/settings/backup_screen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <filesystem>
#include <fstream>

#include "app/providers/background_work.h"
#include "data/backup/backup_errors.h"
#include "data/backup/backup_file.h"
#include "data/backup/backup_service.h"
#include "data/backup/sqlite_image.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/waiting_for_restore_sync.h"
#include "features/settings/backup_rules.h"
#include "../computer_zone.h"
#include "settings_rig.h"

namespace tamvio::features::settings::testing {
namespace {

namespace backup = data::backup;
using features::testing::shopId;

// The two flags are set independently, so "abc" against "abd" is both too short and different.
// Length goes by characters and not bytes: the Devanagari word is still too short at 7 characters,
// and one more digit brings it to 8 and lets it pass.
TEST(BackupRules, ANewPasswordHasEightCharactersAndIsTypedTwice) {
  struct Case {
    const char* first;
    const char* second;
    bool tooShort;
    bool differ;
  };
  const Case cases[] = {
      {"", "", true, false},
      {"1234567", "1234567", true, false},
      {"12345678", "12345678", false, false},
      {"12345678", "12345678 ", false, true},  // as typed: a blank counts
      {"abc", "abd", true, true},
      {"पासवर्ड", "पासवर्ड", true, false},      // 7 characters, 21 bytes
      {"पासवर्ड1", "पासवर्ड1", false, false},
  };
  for (const Case& c : cases) {
    const PasswordCheck check = checkNewPassword(c.first, c.second);
    EXPECT_EQ(check.tooShort, c.tooShort) << c.first;
    EXPECT_EQ(check.differ, c.differ) << c.first << " / " << c.second;
  }
}

// Gives the page a real BackgroundWork over the rig's books. Some helpers write files directly
// through BackupFile, so a test can forge what the page would not produce; restoreFrom then drives
// the page's dialogs with them.
class BackupScreenTest : public SettingsRig {
protected:
  BackupScreenTest() {
    work = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
        *graph, preferences, credentials, clock, [] { return std::optional<std::string>("install-1"); }, timers,
        [this](const std::string& line) { logged.push_back(line); }});
    context->background = work.get();
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the path, one after another, because the destructor removes it.
    folderPath = std::filesystem::temp_directory_path() /
                 ("backup-page-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(folderPath);
  }
  ~BackupScreenTest() override {
    // The context only borrows its pointer, so it is cleared before the object goes. work is reset
    // here by hand because members are destroyed in reverse order of declaration: logged would go
    // before work, and the log callback could then append to a dead vector.
    context->background = nullptr;
    work.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folderPath, ignored);
  }

  // Rights decide which of the two views appears, so the wait accepts either; waiting for the
  // intro alone would never be met for a user without access.
  BackupScreen* openPage() {
    auto* screen = open<BackupScreen>(640);
    runUntil([&] { return isShown(screen, "backup-intro") || isShown(screen, "backup-no-access"); });
    return screen;
  }
  // Goes through the service and not the dialog. The settings are invalidated only after the save
  // has finished, so whoever loads them again finds the new password.
  void setPassword(const std::string& password) {
    finish(work->backupService().setPassword(password));
    work->invalidateBackupSettings();
    settle();
  }
  // A backup file of these books as they are now, as `deviceId` would make it.
  std::string writeBackup(const std::string& name, const std::string& password, const std::string& deviceId,
                          const std::string& businessId = shopId, const std::string& snapshotSql = "") {
    auto header = backup::BackupFile::headerOf(*graph->database(), deviceId, "install-9", "B", clock());
    // Only the header changes here: the books inside keep their own id unless snapshotSql alters
    // them, so header and content can be made to disagree. The name is left alone too, which is
    // why the refusal of "other-business" still speaks of Asha Stores.
    header.businessId = businessId;
    backup::Bytes snapshot = backup::BackupFile::snapshot(*graph->database());
    // The statement runs on a copy in memory, so the books under test stay as they are. It runs
    // before sealing, so the file opens normally with its password and only its content is off.
    if (!snapshotSql.empty()) {
      data::sql::Connection copy(":memory:");
      backup::deserializeDatabase(copy, snapshot);
      copy.exec(snapshotSql);
      snapshot = backup::serializeDatabase(copy);
    }
    return writeBytes(name, backup::BackupFile::seal(header, snapshot, password, 1000));
  }
  // The file with one byte in its middle turned over.
  std::string damaged(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    backup::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // XOR with 0x20 turns exactly one bit, so the byte is sure to differ while the file keeps its
    // length. The file must hold at least one byte for the index to be valid.
    bytes[bytes.size() / 2] ^= 0x20;
    // The same file name in folderPath means a file written by writeBackup is overwritten: no
    // intact copy is left beside the damaged one.
    return writeBytes(std::filesystem::path(path).filename().string(), bytes);
  }
  std::string writeBytes(const std::string& name, const backup::Bytes& bytes) {
    const auto path = folderPath / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  // Restore as far as it goes with the file and the typed password; the bar's text after it.
  QString restoreFrom(BackupScreen* screen, const std::string& path, const QString& password, bool confirm) {
    services.openFileAnswer = QString::fromStdString(path);
    click(screen, "backup-restore");
    QDialog* ask = dialogNamed("backup-password-ask");
    if (ask == nullptr) return "(no password question)";
    retype(ask, "backup-password-typed", password);
    QTest::keyClick(visible<QLineEdit>(ask, "backup-password-typed"), Qt::Key_Return);
    runUntil([] { return shown<QDialog>("backup-password-ask") == nullptr; });
    settle();
    if (confirm) {
      // A refused file never gets as far as the confirmation, so the wait also ends on a bar
      // message; whichever came first decides whether there is a question to answer.
      runUntil([&] { return shown<QDialog>("restore-confirm") != nullptr || !barText(screen).isEmpty(); });
      if (shown<QDialog>("restore-confirm") != nullptr) answer("restore-confirm", "restore-confirm-yes");
    }
    // An open confirmation ends this wait as well, so with confirm false a file that is accepted
    // by mistake comes back with whatever the bar says, and callers check for the dialog
    // separately.
    runUntil([&] { return !barText(screen).isEmpty() || shown<QDialog>("restore-confirm") != nullptr; });
    return barText(screen);
  }
  // Asks the service and not the page, so a test sees what was really saved. out refers to the
  // local password, which is read only after finish has run the task to its end.
  std::string storedPassword() {
    std::optional<std::string> password;
    finish([](backup::BackupService& service, std::optional<std::string>& out) -> QCoro::Task<void> {
      out = (co_await service.load()).password;
    }(work->backupService(), password));
    return password.value_or("(none)");
  }
  // The argument is pasted after FROM, so it may carry a condition, as in "invoices WHERE status =
  // 'final'".
  std::string count(const char* table) { return text(std::string("SELECT count(*) FROM ") + table); }

  std::unique_ptr<app::BackgroundWork> work;
  std::vector<std::string> logged;
  std::filesystem::path folderPath;
};

TEST_F(BackupScreenTest, WithoutTheUsersRightOnlyTheNoAccessViewIsShown) {
  signInAs({"billing", "settings", "reports"}, std::make_shared<domain::rights::UserGrid>());
  auto* screen = openPage();
  EXPECT_TRUE(isShown(screen, "backup-no-access"));
  for (const char* name : {"backup-intro", "backup-now", "backup-restore", "backup-set-password"})
    EXPECT_FALSE(isShown(screen, name)) << name;
}

TEST_F(BackupScreenTest, ThePasswordIsCheckedWhenSavedAndKeptInTheCredentialStore) {
  auto* screen = openPage();
  EXPECT_EQ(labelText(screen, "backup-password-state"), "Not set yet");
  // Making a backup needs the stored password, so both the button and the daily switch stay off
  // without one. Restoring asks for the file's own password and is open from the start.
  EXPECT_FALSE(visible<QAbstractButton>(screen, "backup-now")->isEnabled());
  EXPECT_FALSE(visible<QAbstractButton>(screen, "backup-auto")->isEnabled());
  EXPECT_TRUE(visible<QAbstractButton>(screen, "backup-restore")->isEnabled());

  click(screen, "backup-set-password");
  QDialog* dialog = dialogNamed("backup-password-dialog");
  // No password is set yet: the dialog does not open by saying one is.
  EXPECT_EQ(labelText(dialog, "backup-password-needed"),
            "Needed to open any backup: keep it safe, it cannot be recovered.");
  // Too short and not matching at once: one press of save has to show both notes and leave the
  // dialog open for the retyping below.
  retype(dialog, "backup-new-password", "1234567");
  retype(dialog, "backup-repeat-password", "7654321");
  click(dialog, "backup-password-save");
  EXPECT_EQ(labelText(dialog, "backup-new-password-note"), "At least 8 characters");
  EXPECT_EQ(labelText(dialog, "backup-repeat-password-note"), "The two do not match");
  retype(dialog, "backup-new-password", "ghar ki dukaan");
  retype(dialog, "backup-repeat-password", "ghar ki dukaan");
  answer("backup-password-dialog", "backup-password-save");
  runUntil([&] { return labelText(screen, "backup-password-state").startsWith("Set."); });
  EXPECT_EQ(storedPassword(), "ghar ki dukaan");
  EXPECT_EQ(visible<QAbstractButton>(screen, "backup-set-password")->text(), "Change password");
  EXPECT_TRUE(visible<QAbstractButton>(screen, "backup-now")->isEnabled());

  // Dismissed: the password stays.
  click(screen, "backup-set-password");
  answer("backup-password-dialog", "backup-password-cancel");
  EXPECT_EQ(storedPassword(), "ghar ki dukaan");
}

TEST_F(BackupScreenTest, ABackupSavedFromThePageOpensWithItsPasswordAndIsNoted) {
  // With the computer at UTC, a time printed in its own zone would read 6:30 AM, so the noon check
  // below can tell the shop's clock from the computer's.
  const features::testing::ComputerZone utc("UTC0");
  setPassword("pen-drive-2026");
  auto* screen = openPage();
  EXPECT_EQ(labelText(screen, "backup-last"), "No backup yet");

  services.saveFileAnswer = std::nullopt;  // cancelled: nothing noted
  click(screen, "backup-now");
  // The label must not change after a cancel, so there is nothing in it to wait for; the button
  // being enabled is waited for instead.
  runUntil([&] { return visible<QAbstractButton>(screen, "backup-now")->isEnabled(); });
  settle();
  EXPECT_EQ(labelText(screen, "backup-last"), "No backup yet");

  const std::string target = (folderPath / "Asha Stores 2026-04-15.billingbackup").string();
  services.saveFileAnswer = QString::fromStdString(target);
  click(screen, "backup-now");
  runUntil([&] { return labelText(screen, "backup-last").startsWith("Last backup: "); });
  EXPECT_TRUE(labelText(screen, "backup-last").endsWith(", Asha Stores 2026-04-15.billingbackup"))
      << labelText(screen, "backup-last").toStdString();
  // The shop's clock, whatever the computer's zone: 06:30 UTC is noon in India.
  EXPECT_TRUE(labelText(screen, "backup-last").contains(" 12:00 PM, ")) << labelText(screen, "backup-last").toStdString();
  ASSERT_FALSE(services.savedNames.empty());
  EXPECT_EQ(services.savedNames.back(), "Asha Stores 2026-04-15.billingbackup");
  // The save dialog and the restore's open dialog name the file type alike.
  const auto typeOf = [](const std::vector<platform::FileFilter>& filters) {
    return filters.size() == 1 ? filters.front().name + " " + filters.front().patterns.join(' ') : QString("(none)");
  };
  EXPECT_EQ(typeOf(services.saveAsked.back().filters), "Tamvio backup *.billingbackup");
  services.openFileAnswer = std::nullopt;
  click(screen, "backup-restore");
  ASSERT_FALSE(services.openFileFilters.empty());
  EXPECT_EQ(typeOf(services.openFileFilters.back()), "Tamvio backup *.billingbackup");

  // Read back from disk and opened without the page, so the check covers the written file itself.
  std::ifstream in(target, std::ios::binary);
  const backup::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto opened = backup::BackupFile::open(bytes, "pen-drive-2026");
  EXPECT_EQ(opened.header.businessId, shopId);
  EXPECT_EQ(opened.header.deviceId, "device-1");
  EXPECT_THROW(backup::BackupFile::open(bytes, "pen-drive-2025"), backup::WrongBackupPassword);
}

TEST_F(BackupScreenTest, TheDailySwitchStoresTheChosenFolderAndClearsIt) {
  setPassword("pen-drive-2026");
  auto* screen = openPage();
  // This pointer is used through all three clicks, so the page has to keep the same button while
  // it redraws its state.
  auto* automatic = visible<QAbstractButton>(screen, "backup-auto");
  services.pickFolderAnswer = std::nullopt;
  QTest::mouseClick(automatic, Qt::LeftButton);
  runUntil([&] { return automatic->isEnabled(); });
  settle();
  EXPECT_FALSE(automatic->isChecked());
  EXPECT_TRUE(labelText(screen, "backup-auto-state").startsWith("Off."));

  services.pickFolderAnswer = QString::fromStdString(folderPath.string());
  QTest::mouseClick(automatic, Qt::LeftButton);
  runUntil([&] { return automatic->isEnabled() && automatic->isChecked(); });
  EXPECT_EQ(labelText(screen, "backup-auto-state").toStdString(),
            "Once a day into " + folderPath.string() + "; the last 7 are kept");

  QTest::mouseClick(automatic, Qt::LeftButton);
  runUntil([&] { return automatic->isEnabled() && !automatic->isChecked(); });
  EXPECT_TRUE(labelText(screen, "backup-auto-state").startsWith("Off."));
}

TEST_F(BackupScreenTest, ABackupThatCannotBeRestoredIsToldAndChangesNothing) {
  auto* screen = openPage();
  const std::string bills = count("invoices");
  struct Case {
    const char* label;
    std::string path;
    QString password;
    QString told;
  };
  // All files are written while this list is built, before the first restore, so each needs a name
  // of its own. The damaged file is tried with the right password on purpose: with a wrong one the
  // page cannot tell a bad password from a changed file.
  const std::vector<Case> cases = {
      {"56 bytes", writeBytes("short.billingbackup", backup::Bytes(56, 'B')), "whatever1",
       "This is not a backup file of this app."},
      {"no magic", writeBytes("other.billingbackup", backup::Bytes(4000, 'x')), "whatever1",
       "This is not a backup file of this app."},
      {"a wrong password", writeBackup("right.billingbackup", "right-pass", "device-1"), "wrong-pass",
       "This password does not open the backup (or the file was changed)."},
      {"an empty password typed", writeBackup("right2.billingbackup", "right-pass", "device-1"), "",
       "This password does not open the backup (or the file was changed)."},
      {"a damaged file, the right password", damaged(writeBackup("damaged.billingbackup", "right-pass", "device-1")),
       "right-pass", "This backup file is damaged: it was changed or cut short. Try another copy."},
      {"another business", writeBackup("theirs.billingbackup", "right-pass", "device-1", "other-business"),
       "right-pass", "This backup is of Asha Stores. Open that business first, then restore."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(restoreFrom(screen, c.path, c.password, false), c.told) << c.label;
    EXPECT_EQ(shown<QDialog>("restore-confirm"), nullptr) << c.label;
    EXPECT_EQ(count("invoices"), bills) << c.label;
    EXPECT_FALSE(data::repositories::waitingForRestoreSync(*graph->database())) << c.label;
  }
}

TEST_F(BackupScreenTest, ABackupOfThisComputerIsRestoredWithoutATakeOver) {
  server->mode = features::testing::ScriptedServer::Mode::offline;  // the restore sync cannot finish yet
  auto* screen = openPage();
  const std::string path = writeBackup("mine.billingbackup", "right-pass", "device-1");
  const std::string bills = count("invoices WHERE status = 'final'");
  const std::string some = text("SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' LIMIT 1");
  books().documents().deleteBill(some);
  // Makes sure the deletion changed the count; otherwise the equality after the restore would hold
  // even if nothing had been restored.
  EXPECT_NE(count("invoices WHERE status = 'final'"), bills);

  EXPECT_EQ(restoreFrom(screen, path, "right-pass", true),
            "Restored. Syncing now: bills can be made again once it finishes.");
  EXPECT_EQ(shown<QDialog>("take-over-dialog"), nullptr);
  EXPECT_EQ(count("invoices WHERE status = 'final'"), bills);
  EXPECT_TRUE(data::repositories::waitingForRestoreSync(*graph->database()));
}

// The snapshot is checked before the old computer's place is taken: a file
// whose header names this business but whose books are another's is refused
// without asking the server for a code.
TEST_F(BackupScreenTest, ASnapshotOfAnotherComputerIsCheckedBeforeItsPlaceIsTakenOver) {
  auto* screen = openPage();
  // The header carries this shop's id and another device, so it passes as an old computer of the
  // same business; the statement changes only the books inside.
  const std::string path = writeBackup("old-pc.billingbackup", "right-pass", "device-old", shopId,
                                       "UPDATE business SET id = 'other', name = 'Other Traders'");
  const std::string before = count("invoices");
  // Other Traders stands only in the altered snapshot, so this text shows that the books
  // themselves were read and not just the header.
  EXPECT_EQ(restoreFrom(screen, path, "right-pass", true),
            "This backup is of Other Traders. Open that business first, then restore.");
  EXPECT_EQ(shown<QDialog>("take-over-dialog"), nullptr);
  EXPECT_EQ(graph->activeBusiness()->deviceId, "device-1");
  EXPECT_EQ(count("invoices"), before);
  EXPECT_FALSE(data::repositories::waitingForRestoreSync(*graph->database()));
}

}  // namespace
}  // namespace tamvio::features::settings::testing
