// The period export as a person uses it: opened by its route over a
// database file, the save dialog first, then the ZIP made into the chosen
// place; a cancel during the PDFs or a cancelled save dialog leaves no
// file and no message; the keyboard alone reaches every control; every
// language fits at 640 and 900.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <filesystem>

#include "../root_rig.h"
#include "core/business_date.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "features/files/export_screen.h"
#include "page_checks.h"

namespace tamvio::features::testing {
namespace {

// Runs the export page with real clicks and key presses over four sales dated today, and looks at
// what ends up on disk. The save dialog is answered by services.saveFileAnswer, so a test sets or
// resets that before it presses the make button. The export goes on after the click returns, so
// tests wait on page()->running() or on a button before they check files. target is the chosen
// place, and partLeft() looks for the unfinished file beside it.
class ExportPage : public RootRig {
protected:
  ExportPage() : RootRig(Books::onFile) {}

  void SetUp() override {
    // Must come first: the clock and the graph used below belong to the rig.
    RootRig::SetUp();
    // Bills of today, so that the page's own period holds them.
    for (int i = 0; i < 4; ++i) {
      data::repositories::BillLine line;
      line.name = "Rice";
      line.unit = "kg";
      // One kilogram in thousandths, at 5000 to 5003 paise with 5% tax (500 basis points), so the
      // four bills differ by a paisa each.
      line.qtyMilli = 1000;
      line.unitPricePaise = 5000 + i;
      line.taxRateBp = 500;
      data::repositories::BillRequest request;
      request.type = "sale";
      request.date = core::BusinessDate::today(clock);
      graph->repository()->documents().createBill({line}, request);
    }
    target = std::filesystem::path(folder.path().toStdString()) / "books.zip";
  }

  // Looked up at each call, not kept, because navigation can replace the page; null while it is
  // not shown.
  files::ExportScreen* page() const { return root->findChild<files::ExportScreen*>("export-screen"); }
  bool partLeft() const { return std::filesystem::exists(target.string() + ".part"); }

  // Deletes the folder and what was written into it when the test ends.
  QTemporaryDir folder;
  std::filesystem::path target;
};

TEST_F(ExportPage, AsksWhereThenWritesTheZipThere) {
  show(900, "/reports/export");
  ASSERT_EQ(shownPage(), "export-screen");
  services.saveFileAnswer = QString::fromStdString(target.string());
  QTest::mouseClick(find<QPushButton>("export-make"), Qt::LeftButton);
  // Waits for the start before the end. The page is also not running before the export begins, so
  // the second wait alone could return at once.
  BusinessRig::runUntil([this] { return page()->running(); });
  BusinessRig::runUntil([this] { return !page()->running(); }, std::chrono::seconds(60));
  ASSERT_EQ(services.saveAsked.size(), 1u);
  const std::string day = core::BusinessDate::today(clock);
  // The suggested name runs from the first of the month to today: for 2026-04-15, substr(0, 8)
  // gives "2026-04-", and adding "01" gives 2026-04-01. The message further down names the file
  // really chosen, books.zip.
  EXPECT_EQ(services.saveAsked[0].suggestedName.toStdString(),
            graph->activeBusiness()->name + " " + day.substr(0, 8) + "01 to " + day + ".zip");
  EXPECT_TRUE(std::filesystem::exists(target));
  // An existing file could still be an archive with nothing in it, which takes far less than this.
  EXPECT_GT(std::filesystem::file_size(target), 1000u);
  EXPECT_FALSE(partLeft());
  ASSERT_NE(find<QLabel>("message-bar-text"), nullptr);
  EXPECT_EQ(find<QLabel>("message-bar-text")->text(), "Saved books.zip");
  EXPECT_NE(find<QPushButton>("export-make"), nullptr);  // idle again
}

TEST_F(ExportPage, ACancelDuringThePdfsSavesNothing) {
  show(900, "/reports/export");
  services.saveFileAnswer = QString::fromStdString(target.string());
  QTest::mouseClick(find<QPushButton>("export-make"), Qt::LeftButton);
  // The cancel button exists only while an export runs, so its appearance is the sign that there
  // is something to cancel.
  BusinessRig::runUntil([this] { return find<QPushButton>("export-cancel") != nullptr; });
  // The choices are locked during the run and must come back after it, which the last check of
  // this test looks at.
  EXPECT_FALSE(find<QPushButton>("export-period")->isEnabled());
  EXPECT_FALSE(find<QCheckBox>("export-everything")->isEnabled());
  QTest::mouseClick(find<QPushButton>("export-cancel"), Qt::LeftButton);
  // The cancel is not finished when the click returns; looking for files before the run has ended
  // would prove nothing.
  BusinessRig::runUntil([this] { return !page()->running(); }, std::chrono::seconds(60));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(partLeft());
  EXPECT_EQ(find<QLabel>("message-bar-text"), nullptr);
  EXPECT_NE(find<QPushButton>("export-make"), nullptr);
  EXPECT_TRUE(find<QPushButton>("export-period")->isEnabled());
}

TEST_F(ExportPage, ACancelledSaveDialogStartsNothing) {
  show(900, "/reports/export");
  // An empty answer stands for a dialog closed without choosing a place.
  services.saveFileAnswer.reset();
  QTest::mouseClick(find<QPushButton>("export-make"), Qt::LeftButton);
  letItSettle();
  EXPECT_FALSE(page()->running());
  EXPECT_EQ(find<QLabel>("message-bar-text"), nullptr);
}

TEST_F(ExportPage, WithoutTheReportsRightOnlyTheLockedView) {
  session.change([](app::SessionView& view) {
    view.rights = {"billing"};
    view.visibleRights = view.rights;
  });
  letItSettle();
  // Built directly on the root context, not opened by its route, so the answer comes from the
  // screen's own check of rights.
  files::ExportScreen screen(*rootContext);
  screen.show();
  letItSettle();
  EXPECT_NE(screen.findChild<QWidget*>("export-locked"), nullptr);
  EXPECT_EQ(screen.findChild<QPushButton*>("export-make"), nullptr);
}

TEST_F(ExportPage, TheKeyboardAloneReachesEveryControl) {
  show(900, "/reports/export");
  for (const char* name : {"export-period", "export-everything", "export-make"}) {
    EXPECT_TRUE(tabTo(page(), name)) << name;
  }
  // The loop above left the focus on the make button, so the walk to the checkbox goes backwards.
  ASSERT_TRUE(tabTo(page(), "export-everything", true));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(find<QCheckBox>("export-everything")->isChecked());
}

TEST_F(ExportPage, EveryLanguageFitsAtBothWidths) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {640, 900}) {
      // Leaves the page first, so that showing the same address again is a real navigation at the
      // new width.
      root->router().go("/");
      show(width, "/reports/export");
      const auto cut = cutPageTexts(page());
      EXPECT_TRUE(cut.empty()) << language << " at " << width << ": " << ::testing::PrintToString(cut);
    }
  }
}

}  // namespace
}  // namespace tamvio::features::testing
