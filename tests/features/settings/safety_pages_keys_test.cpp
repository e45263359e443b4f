// The backup, recycle bin, close-the-year and GST filed months pages with
// the keyboard alone (Tab reaches each control, Space or Enter presses it,
// Esc closes its dialog having changed nothing), and every text of each page
// whole in every language at the narrowest window and the largest text size.
#include <QtWidgets/QComboBox>

#include <filesystem>
#include <functional>

#include "../files/page_checks.h"
#include "app/providers/background_work.h"
#include "app/theme/app_theme.h"
#include "features/settings/backup_screen.h"
#include "features/settings/close_year_screen.h"
#include "features/settings/gst_filed_screen.h"
#include "features/settings/recycle_bin_screen.h"
#include "settings_rig.h"
#include "ui/key_presses.h"

namespace tamvio::features::settings::testing {
namespace {

class SafetyPagesByKeys : public SettingsRig {
protected:
  SafetyPagesByKeys() {
    ui::installKeyPresses(*QCoreApplication::instance());  // as the program does: Enter presses a focused button
    work = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
        *graph, preferences, credentials, clock, [] { return std::optional<std::string>("install-1"); }, timers,
        [](const std::string&) {}});
    context->background = work.get();
  }
  ~SafetyPagesByKeys() override {
    context->background = nullptr;
    work.reset();
  }

  // The four pages, each made afresh over the page and ready to use.
  struct Page {
    const char* name;
    std::function<QWidget*()> open;
    const char* button = nullptr;  // opens the page's dialog
    const char* dialog = nullptr;
  };
  std::vector<Page> pages() {
    return {
        {"backup",
         [this] {
           auto* screen = open<BackupScreen>(480);
           runUntil([&] { return isShown(screen, "backup-intro"); });
           return static_cast<QWidget*>(screen);
         },
         "backup-set-password", "backup-password-dialog"},
        {"recycle bin", [this] { return static_cast<QWidget*>(open<RecycleBinScreen>(480)); }},
        {"close the year", [this] { return static_cast<QWidget*>(open<CloseYearScreen>(480)); }, "close-year-close",
         "close-year-confirm"},
        {"GST filed months", [this] { return static_cast<QWidget*>(open<GstFiledScreen>(480)); }, "gst-mark-filed",
         "gst-mark-dialog"},
    };
  }
  void withTextSize(double scale) {
    app::AppTheme::light(app::AppLook::royal).withTextScale(scale).applyTo(page);
    settle();
  }
  // The focus moved to the control by Tab alone, then the key pressed on it.
  void pressByKeys(QWidget* screen, const char* name, Qt::Key key) {
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(features::testing::tabTo(screen, name)) << name;
    QTest::keyClick(QApplication::focusWidget(), key);
    settle();
  }
  void escape(const char* dialogName) {
    QDialog* dialog = dialogNamed(dialogName);
    ASSERT_NE(dialog, nullptr) << dialogName;
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
    runUntil([dialogName] { return shown<QDialog>(dialogName) == nullptr; });
    settle();
  }
  void clear() {
    for (QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    settle();
  }

  std::unique_ptr<app::BackgroundWork> work;
};

TEST_F(SafetyPagesByKeys, NoTextIsCutAtTheNarrowestWindowAndTheLargestTextInAnyLanguage) {
  // Something in the bin and a filed month, so that their rows are drawn too.
  const std::string bill = text("SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' LIMIT 1");
  books().deleteBill(bill);
  books().markGstFiled("AA270326000001Z", "2026-04-11", "2026-03", "gstr1");
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const double scale : {1.0, 1.5}) {
      withTextSize(scale);
      for (const Page& each : pages()) {
        QWidget* screen = each.open();
        settle();
        EXPECT_EQ(cutTexts(screen), std::vector<std::string>{})
            << each.name << " in " << language << " at text size " << scale;
        if (each.button != nullptr) {
          click(screen, each.button);
          QDialog* dialog = dialogNamed(each.dialog);
          ASSERT_NE(dialog, nullptr) << each.dialog;
          settle();
          EXPECT_EQ(cutTexts(dialog), std::vector<std::string>{})
              << each.dialog << " in " << language << " at text size " << scale;
          escape(each.dialog);
        }
        clear();
      }
    }
  }
  withTextSize(1.0);
}

TEST_F(SafetyPagesByKeys, EachPageWorksFromTheKeyboardAndEscClosesItsDialogsWithNothingChanged) {
  // Backup: the password dialog opens from the keyboard and Esc leaves no password.
  QWidget* backup = pages()[0].open();
  pressByKeys(backup, "backup-set-password", Qt::Key_Space);
  escape("backup-password-dialog");
  EXPECT_EQ(labelText(backup, "backup-password-state"), "Not set yet");
  pressByKeys(backup, "backup-set-password", Qt::Key_Return);
  QDialog* password = dialogNamed("backup-password-dialog");
  ASSERT_NE(password, nullptr);
  QTest::keyClicks(QApplication::focusWidget(), "ghar ki dukaan");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), "ghar ki dukaan");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  runUntil([&] { return labelText(backup, "backup-password-state").startsWith("Set."); });
  // Restore asks for the file first: cancelled, nothing is asked next.
  services.openFileAnswer = std::nullopt;
  pressByKeys(backup, "backup-restore", Qt::Key_Space);
  EXPECT_EQ(shown<QDialog>("backup-password-ask"), nullptr);
  for (const char* control : {"backup-now", "backup-auto"}) EXPECT_TRUE(features::testing::tabTo(backup, control));
  clear();

  // Close the year: the confirmation opens from the keyboard; Esc keeps the books open, Enter closes them.
  QWidget* year = pages()[2].open();
  pressByKeys(year, "close-year-close", Qt::Key_Space);
  escape("close-year-confirm");
  EXPECT_EQ(text("SELECT coalesce(books_closed_until, '(open)') FROM business"), "(open)");
  pressByKeys(year, "close-year-close", Qt::Key_Return);
  ASSERT_NE(dialogNamed("close-year-confirm"), nullptr);
  ASSERT_TRUE(features::testing::tabTo(dialogNamed("close-year-confirm"), "close-year-confirm-yes"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  runUntil([] { return shown<QDialog>("close-year-confirm") == nullptr; });
  settle();
  EXPECT_EQ(text("SELECT coalesce(books_closed_until, '(open)') FROM business"), "2026-03-31");
  EXPECT_TRUE(features::testing::tabTo(year, "close-year-reopen"));
  clear();

  // GST filed months: a month marked with the keyboard alone; Esc first leaves none.
  QWidget* filed = pages()[3].open();
  pressByKeys(filed, "gst-mark-filed", Qt::Key_Space);
  escape("gst-mark-dialog");
  EXPECT_EQ(text("SELECT count(*) FROM gst_filings"), "0");
  pressByKeys(filed, "gst-mark-filed", Qt::Key_Return);
  QDialog* mark = dialogNamed("gst-mark-dialog");
  ASSERT_NE(mark, nullptr);
  ASSERT_TRUE(features::testing::tabTo(mark, "gst-mark-arn"));
  QTest::keyClicks(QApplication::focusWidget(), "AA270326123456X");
  ASSERT_TRUE(features::testing::tabTo(mark, "gst-mark-save"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  runUntil([] { return shown<QDialog>("gst-mark-dialog") == nullptr; });
  settle();
  EXPECT_EQ(text("SELECT count(*) FROM gst_filings WHERE arn = 'AA270326123456X'"), "1");
  // Its undo asks first; Esc keeps the mark.
  pressByKeys(filed, "gst-unmark", Qt::Key_Space);
  escape("gst-unmark-confirm");
  EXPECT_EQ(text("SELECT count(*) FROM gst_filings WHERE deleted_at IS NULL"), "1");
  clear();

  // The bin: Tab reaches the list, the arrows choose a bill, Ctrl+R brings it back.
  const std::string bill = text("SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' LIMIT 1");
  books().deleteBill(bill);
  QWidget* bin = pages()[1].open();
  QApplication::setActiveWindow(&page);
  ASSERT_TRUE(features::testing::tabTo(bin, "bin-list"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
  settle();
  EXPECT_EQ(text("SELECT status FROM invoices WHERE id = ?", {bill}), "final");
  clear();
}

}  // namespace
}  // namespace tamvio::features::settings::testing
