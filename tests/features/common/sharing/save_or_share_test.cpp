/*
 * Drives the share-or-save flow from its choice dialog to its result, against fake desktop
 * services that record what they were asked and real files in a temporary directory. A test starts
 * the flow through `offer`, clicks an entry through `choose`, and then reads the recorded
 * requests, the stored folder, the written file or the message bar. The two share `done`: `offer`
 * clears it before starting the task and `choose` waits for it, so `offer` has to run first.
 * `saveAs` is also called directly where its returned value or the failure itself matters.
 */
#include "features/common/sharing/save_or_share.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "l10n/areas/common_sharing_tests.h"
#include "sharing_rig.h"

namespace tamvio::features::sharing {
namespace {

using testing::SharingRig;

class SaveOrShare : public ::testing::Test {
protected:
  // Starts saveOrShare and waits for its choice dialog.
  QDialog* offer(const QByteArray& bytes, const QString& mime, const QString& name) {
    done = false;
    // The returned task object is dropped; a QCoro task starts at once and runs on without it. It
    // sets `done` by reference when it ends, which works because `done` is a fixture member and
    // outlives this call.
    testing::keepVoid(saveOrShare(rig.page.get(), *rig.context, bytes, mime, name), done);
    // A timeout fails the test inside `runUntil` but does not leave this function, so the result
    // is then null.
    SharingRig::runUntil([] { return SharingRig::shown("share-or-save") != nullptr; });
    return SharingRig::shown("share-or-save");
  }
  void choose(QDialog* dialog, const char* entry) {
    auto* button = dialog->findChild<QPushButton*>(entry);
    ASSERT_NE(button, nullptr) << entry;
    QTest::mouseClick(button, Qt::LeftButton);
    // The flow is finished once `done` is set, file and message bar included, so callers check
    // results right after this.
    SharingRig::runUntil([this] { return done; });
  }
  QByteArray fileAt(const QString& path) {
    QFile file(path);
    // The marker tells a file that could not be opened from one that was written empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  SharingRig rig;
  QTemporaryDir temp;
  bool done = false;
};

TEST_F(SaveOrShare, OffersShareAndSaveInADialogTitledWithTheFileName) {
  QDialog* dialog = offer("%PDF", "application/pdf", "A-0007.pdf");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "A-0007.pdf");
  EXPECT_EQ(dialog->findChild<QLabel*>("share-or-save-title")->text(), "A-0007.pdf");
  const auto texts = [dialog](const char* entry) {
    QStringList found;
    for (auto* label : dialog->findChild<QPushButton*>(entry)->findChildren<QLabel*>()) {
      if (label->objectName().startsWith("card-")) found << label->text();
    }
    return found;
  };
  EXPECT_EQ(texts("share-or-save-share"), (QStringList{"Share", "WhatsApp, email and other apps"}));
  EXPECT_EQ(texts("share-or-save-save"), (QStringList{"Save as…", "Keep the file in a folder on this computer"}));
  // Share comes first.
  const auto buttons = dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
  // Direct children come in the order they were added to the dialog, so index 0 is the first
  // button made.
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->objectName(), "share-or-save-share");

  // Closing without a choice still has to end the task, or `done` stays false and the wait times
  // out.
  dialog->reject();
  SharingRig::runUntil([this] { return done; });
  EXPECT_TRUE(rig.services.shared.empty());
  EXPECT_TRUE(rig.services.saveAsked.empty());
  EXPECT_EQ(rig.barText(), "");
}

TEST_F(SaveOrShare, SharingHandsOverTheBytesNameAndType) {
  choose(offer("%PDF-bill", "application/pdf", "A-0007.pdf"), "share-or-save-share");
  choose(offer("a,b\n", "text/csv", "report.csv"), "share-or-save-share");
  ASSERT_EQ(rig.services.shared.size(), 2u);
  EXPECT_EQ(rig.services.shared[0].content, "%PDF-bill");
  EXPECT_EQ(rig.services.shared[0].fileName, "A-0007.pdf");
  EXPECT_EQ(rig.services.shared[0].mimeType, "application/pdf");
  EXPECT_EQ(rig.services.shared[1].mimeType, "text/csv");
  EXPECT_EQ(rig.services.shared[1].fileName, "report.csv");
}

TEST_F(SaveOrShare, SavingStartsWhereTheLastSaveWentAndOffersToOpenItsFolder) {
  // The name has two dots: the filter checked below comes from the last part, csv, not from
  // 2024.csv.
  const QString first = QDir(temp.path()).filePath("report.2024.csv");
  rig.services.saveFileAnswer = first;
  choose(offer("a,b\n1,2\n", "text/csv", "report.2024.csv"), "share-or-save-save");
  ASSERT_EQ(rig.services.saveAsked.size(), 1u);
  EXPECT_EQ(rig.services.saveAsked[0].suggestedName, "report.2024.csv");
  EXPECT_EQ(rig.services.saveAsked[0].startFolder, "");  // the first save on this computer
  ASSERT_EQ(rig.services.saveAsked[0].filters.size(), 1u);
  EXPECT_EQ(rig.services.saveAsked[0].filters[0].name, "CSV");
  EXPECT_EQ(rig.services.saveAsked[0].filters[0].patterns, QStringList{"*.csv"});
  EXPECT_EQ(fileAt(first), "a,b\n1,2\n");
  EXPECT_EQ(rig.preferences.value("save_folder"), QDir(temp.path()).absolutePath().toStdString());

  EXPECT_EQ(rig.barText(), "Saved report.2024.csv");
  auto* open = rig.bars->current()->findChild<QPushButton*>("message-bar-action");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), "Open folder");
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(rig.services.openedFolders, std::vector<QString>{QDir(temp.path()).absolutePath()});

  // The next one starts there; a name without a dot offers no file types.
  QDir(temp.path()).mkdir("again");
  // The answer leaves the folder the dialog starts in, so the start folder checked below is the
  // previous one, while the stored one moves on to `again`.
  rig.services.saveFileAnswer = QDir(temp.path()).filePath("again/notes");
  choose(offer("x", "text/plain", "notes"), "share-or-save-save");
  ASSERT_EQ(rig.services.saveAsked.size(), 2u);
  EXPECT_EQ(rig.services.saveAsked[1].startFolder, QDir(temp.path()).absolutePath());
  EXPECT_TRUE(rig.services.saveAsked[1].filters.empty());
  EXPECT_EQ(rig.preferences.value("save_folder"), QDir(temp.path()).filePath("again").toStdString());
}

TEST_F(SaveOrShare, ACancelledSaveSaysNothingAndAFailedWriteIsShown) {
  rig.services.saveFileAnswer = std::nullopt;
  choose(offer("x", "text/csv", "report.csv"), "share-or-save-save");
  EXPECT_EQ(rig.services.saveAsked.size(), 1u);
  EXPECT_EQ(rig.barText(), "");
  EXPECT_FALSE(rig.preferences.value("save_folder").has_value());

  // The parent folder does not exist, so the write fails after a path was chosen. The folder is
  // stored only for a save that worked, so the preference stays unset.
  rig.services.saveFileAnswer = QDir(temp.path()).filePath("no such folder/report.csv");
  choose(offer("x", "text/csv", "report.csv"), "share-or-save-save");
  EXPECT_EQ(rig.barText().toStdString(), l10n::CommonSharingTestsTexts::of(*rig.texts).somethingWrong());
  EXPECT_FALSE(rig.preferences.value("save_folder").has_value());

  // Called directly, the failure goes to the caller.
  testing::Outcome<bool> direct;
  testing::keep(saveAs(rig.page.get(), *rig.context, "x", "report.csv"), direct);
  SharingRig::runUntil([&] { return direct.done; });
  EXPECT_THROW(std::rethrow_exception(direct.failure), platform::FileNotWritten);
}

TEST_F(SaveOrShare, AStoreThatFailsNeverStopsASave) {
  // Both the read before the dialog and the write after the save throw for this key: the start
  // folder falls back to empty and the save still counts.
  rig.preferences.failingKey = "save_folder";
  const QString path = QDir(temp.path()).filePath("bill.pdf");
  rig.services.saveFileAnswer = path;
  testing::Outcome<bool> saved;
  testing::keep(saveAs(rig.page.get(), *rig.context, "%PDF", "bill.pdf"), saved);
  SharingRig::runUntil([&] { return saved.done; });
  ASSERT_FALSE(saved.failure);
  EXPECT_TRUE(*saved.value);
  EXPECT_EQ(rig.services.saveAsked[0].startFolder, "");
  EXPECT_EQ(fileAt(path), "%PDF");
  EXPECT_EQ(rig.barText(), "Saved bill.pdf");

  // Without a message bar on the screen it only saves.
  QWidget bare;
  rig.services.saveFileAnswer = QDir(temp.path()).filePath("again.pdf");
  testing::Outcome<bool> quiet;
  testing::keep(saveAs(&bare, *rig.context, "%PDF", "again.pdf"), quiet);
  SharingRig::runUntil([&] { return quiet.done; });
  EXPECT_TRUE(*quiet.value);
  // `bare` is not inside the rig's page, so the earlier message is still there; the second save
  // added none.
  EXPECT_EQ(rig.barText(), "Saved bill.pdf");
}

}  // namespace
}  // namespace tamvio::features::sharing
