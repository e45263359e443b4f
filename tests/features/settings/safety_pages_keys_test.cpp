// The settings area with the keyboard alone and at every width: the settings
// page (its tiles, a search and a search that finds nothing), the theme page
// and the backup, recycle bin, close-the-year and GST filed months pages, with
// the dialogs they open. Tab reaches each control, Space or Enter presses it,
// Esc closes a dialog having changed nothing, and every text of each page and
// dialog is whole in every language, narrow to wide, at the usual and the
// largest text size.
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollArea>

#include <filesystem>
#include <functional>

#include "../dialog_fit.h"
#include "../files/page_checks.h"
#include "app/providers/background_work.h"
#include "ui/theme/app_theme.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/settings_commands.h"
#include "features/settings/backup_screen.h"
#include "features/settings/close_year_screen.h"
#include "features/settings/gst_filed_screen.h"
#include "features/settings/recycle_bin_screen.h"
#include "features/settings/settings_screen.h"
#include "features/settings/theme_screen.h"
#include "settings_rig.h"
#include "ui/key_presses.h"

namespace tamvio::features::settings::testing {
namespace {

class SettingsPagesByKeys : public SettingsRig {
protected:
  SettingsPagesByKeys() {
    ui::installKeyPresses(*QCoreApplication::instance());  // as the program does: Enter presses a focused button
    work = std::make_unique<app::BackgroundWork>(app::BackgroundWork::Sources{
        *graph, preferences, credentials, clock, [] { return std::optional<std::string>("install-1"); }, timers,
        [](const std::string&) {}});
    context->background = work.get();
  }
  ~SettingsPagesByKeys() override {
    context->background = nullptr;
    work.reset();
  }

  // A dialog a page opens: the button that opens it and the dialog's name.
  struct Opens {
    const char* button;
    const char* dialog;
  };
  // The pages, each made afresh over the page at a width and ready to use.
  struct Page {
    const char* name;
    std::function<QWidget*(int width)> open;
    std::vector<Opens> dialogs;
  };
  std::vector<Page> pages() {
    const auto settings = [this](const char* query) {
      return [this, query](int width) {
        page.resize(width, 900);
        auto* screen = new SettingsScreen(*context, query, {}, &page);
        page.layout()->addWidget(screen);
        settle();
        return static_cast<QWidget*>(screen);
      };
    };
    return {
        {"settings",
         settings(""),
         {{"settings-tile-business", "profile-dialog"},
          {"settings-tile-scale-labels", "scale-dialog"},
          {"settings-tile-payment-terms", "payment-terms-dialog"}}},
        {"settings searched", settings("gst"), {}},
        {"settings search finding nothing", settings("zzqx"), {}},
        {"theme", [this](int width) { return static_cast<QWidget*>(open<ThemeScreen>(width)); }, {}},
        {"backup",
         [this](int width) {
           auto* screen = open<BackupScreen>(width);
           runUntil([&] { return isShown(screen, "backup-intro"); });
           return static_cast<QWidget*>(screen);
         },
         {{"backup-set-password", "backup-password-dialog"}}},
        {"recycle bin", [this](int width) { return static_cast<QWidget*>(open<RecycleBinScreen>(width)); }, {}},
        {"close the year", [this](int width) { return static_cast<QWidget*>(open<CloseYearScreen>(width)); },
         {{"close-year-close", "close-year-confirm"}}},
        {"GST filed months", [this](int width) { return static_cast<QWidget*>(open<GstFiledScreen>(width)); },
         {{"gst-mark-filed", "gst-mark-dialog"}}},
    };
  }
  Page pageNamed(const std::string& name) {
    for (Page& each : pages()) {
      if (each.name == name) return each;
    }
    ADD_FAILURE() << "no page " << name;
    return {};
  }
  void withTextSize(double scale) {
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(scale).applyTo(page);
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

TEST_F(SettingsPagesByKeys, EveryPageAndDialogIsWholeAndReachedByTabAtEveryWidthLanguageAndTextSize) {
  // Something in the bin and a filed month, so that their rows are drawn too.
  const std::string bill = text("SELECT id FROM invoices WHERE type = 'sale' AND status = 'final' LIMIT 1");
  books().documents().deleteBill(bill);
  books().settings().markGstFiled("AA270326000001Z", "2026-04-11", "2026-03", "gstr1");
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const double scale : {1.0, 1.5}) {
      withTextSize(scale);
      for (const Page& each : pages()) {
        for (const int width : {480, 640, 1100}) {
          const std::string at =
              std::string(each.name) + " in " + language + " at " + std::to_string(width) + " px, text size " +
              std::to_string(scale);
          QWidget* screen = each.open(width);
          settle();
          EXPECT_EQ(features::testing::cutPageTexts(screen), std::vector<std::string>{}) << at;
          EXPECT_EQ(features::testing::untabbed(screen), std::vector<std::string>{}) << at;
          // A dialog keeps its own width whatever the window's: it is looked at once, over the narrowest.
          if (width == 480) {
            for (const Opens& opens : each.dialogs) {
              click(screen, opens.button);
              QDialog* dialog = dialogNamed(opens.dialog);
              ASSERT_NE(dialog, nullptr) << opens.dialog << ", " << at;
              settle();
              EXPECT_EQ(features::testing::cutPageTexts(dialog), std::vector<std::string>{})
                  << opens.dialog << ", " << at;
              EXPECT_EQ(features::testing::untabbed(dialog), std::vector<std::string>{}) << opens.dialog << ", " << at;
              if (dialog->findChild<QScrollArea*>() != nullptr) {
                EXPECT_EQ(features::testing::fieldsOutOfSight(dialog), std::vector<std::string>{})
                    << opens.dialog << ", " << at;
              }
              escape(opens.dialog);
            }
          }
          clear();
        }
      }
    }
  }
  withTextSize(1.0);
}

TEST_F(SettingsPagesByKeys, EachPageWorksFromTheKeyboardAndEscClosesItsDialogsWithNothingChanged) {
  // Backup: the password dialog opens from the keyboard and Esc leaves no password.
  QWidget* backup = pageNamed("backup").open(480);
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
  QWidget* year = pageNamed("close the year").open(480);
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
  QWidget* filed = pageNamed("GST filed months").open(480);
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
  books().documents().deleteBill(bill);
  QWidget* bin = pageNamed("recycle bin").open(480);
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
