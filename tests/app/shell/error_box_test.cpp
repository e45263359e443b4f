/*
 * Checks what a person sees when something fails: the error box, the part and page guards that put
 * it in a failed widget's place, the hooks that catch stray failures, and the report page that
 * lists the log. The tests share the fixture's log and clock; they cause a failure, click the
 * buttons by object name, then compare the clipboard, the saved bytes or the log's entries. The
 * log lists its newest entry first and counts a repeat of that entry instead of adding another.
 * Replaced widgets go by deferred deletion, so several tests deliver those events before searching
 * for children.
 */
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/errors/error_box.h"
#include "app/errors/error_hooks.h"
#include "app/errors/error_report_screen.h"
#include "app/errors/guarded_part.h"
#include "app/router/router.h"
#include "app/router/router_view.h"
#include "l10n/areas/app_shell_tests.h"
#include "display/friendly_error.h"
#include "shell_test_support.h"

namespace tamvio::app {
namespace {

using testing::ShellTest;

class ErrorBoxTest : public ShellTest {
protected:
  // Builds a shown box for a failure that is not in the log yet, hence the nullopt where an entry
  // could stand. The message holds a seven-digit number so that the masking of digits can be seen.
  // Without texts the labels come out in English.
  std::unique_ptr<ErrorBox> box(ErrorBoxActions actions, const l10n::AppLocalizations* texts = nullptr) {
    auto made = std::make_unique<ErrorBox>(*log_, std::nullopt, Failure{"std::runtime_error: bill 1234567 lost", ""},
                                           texts, std::move(actions));
    made->resize(520, 260);
    made->show();
    return made;
  }
};

TEST_F(ErrorBoxTest, CopyRecordsTheFailureOnceAndPutsItsReportOnTheClipboard) {
  auto shown = box({});
  EXPECT_EQ(find<QLabel>(*shown, "error-box-message")->text(), "std::runtime_error: bill 1234567 lost");
  // Plain text matters because a failure's message may contain anything, and a label would
  // otherwise interpret markup found in it.
  EXPECT_EQ(find<QLabel>(*shown, "error-box-message")->textFormat(), Qt::PlainText);
  EXPECT_EQ(shown->findChild<QPushButton*>("error-save"), nullptr);  // no way to save: no Save
  EXPECT_EQ(shown->findChild<QPushButton*>("error-retry"), nullptr);

  QPushButton* copy = find(*shown, "error-copy");
  EXPECT_EQ(copy->text(), "Copy error");
  QTest::mouseClick(copy, Qt::LeftButton);
  const QString report = QApplication::clipboard()->text();
  EXPECT_TRUE(report.startsWith("Tamvio error report\nApp: 1.0.1+19\nSystem: linux test\n")) << report.toStdString();
  // The label shows the message as it is, but the report masks digits one for one: 1234567 becomes
  // seven hash marks. The page is "-" because none is known here.
  EXPECT_TRUE(report.endsWith("2025-03-07T09:05:40 \u00b7 part of a page not shown\nPage: -\n"
                              "std::runtime_error: bill ####### lost"))
      << report.toStdString();
  EXPECT_EQ(copy->text(), "Copied");

  // Clearing the clipboard first makes the next check prove a second copy, and not just what the
  // first one left there.
  QApplication::clipboard()->clear();
  QTest::mouseClick(copy, Qt::LeftButton);  // copies again, without logging the failure twice
  EXPECT_EQ(QApplication::clipboard()->text(), report);
  ASSERT_EQ(log_->entries().size(), 1u);
  EXPECT_EQ(log_->entries()[0].count, 1);
  EXPECT_EQ(log_->entries()[0].kind, "page");
}

TEST_F(ErrorBoxTest, SaveOffersTheReportUnderTheTimeOfTheSave) {
  QByteArray saved;
  QString name;
  int retried = 0;
  auto shown = box({[&](const QByteArray& bytes, const QString& proposed) {
                      saved = bytes;
                      name = proposed;
                    },
                    [&] { ++retried; }});
  // The clock moves on between the box being made and the save. The proposed file name follows the
  // later time, 09:08, as the person saves it and not as the failure happened.
  now_ += std::chrono::minutes{3};
  QTest::mouseClick(find(*shown, "error-save"), Qt::LeftButton);
  EXPECT_EQ(name, "tamvio-error-2025-03-07-0908.txt");
  // The saved bytes are the log's own report, so saving also puts the failure into the log.
  EXPECT_EQ(saved.toStdString(), log_->report(log_->entries()));
  QTest::mouseClick(find(*shown, "error-retry"), Qt::LeftButton);
  EXPECT_EQ(retried, 1);
}

// A missing label gives a readable text such as "(no error-box-icon)", so the comparison fails
// with its name instead of a null pointer ending the run.
QString glyphOf(QWidget& in, const char* name) {
  auto* label = in.findChild<QLabel*>(name);
  return label == nullptr ? "(no " + QString(name) + ")" : label->text();
}

// Their pictures are glyphs of the icon font, whatever style the application has.
TEST_F(ErrorBoxTest, ThePicturesAreTheIconFontsWhateverTheStyle) {
  auto shown = box({[](const QByteArray&, const QString&) {}, [] {}});
  EXPECT_EQ(find(*shown, "error-save")->icon().name(), "save");
  EXPECT_EQ(find(*shown, "error-retry")->icon().name(), "refresh");
  EXPECT_EQ(glyphOf(*shown, "error-box-icon"), "error");
  QTest::mouseClick(find(*shown, "error-copy"), Qt::LeftButton);
  // Once the copy is made the button's picture changes too, along with its text.
  EXPECT_EQ(find(*shown, "error-copy")->icon().name(), "check");

  // Two failures of different kinds: the first is recorded with the default kind, the second as
  // "page". The second is the newer and so takes index 0.
  log_->record("boom");
  log_->record("tamvio::core::FormatError: a bill date is not a date", "", "page");
  const l10n::OwnedTexts<l10n::AppShellTestsTexts> texts = l10n::localizationsFor("en");
  ErrorReportScreen page(*log_, *texts, nullptr, nullptr);
  EXPECT_EQ(find(page, "error-report-save")->icon().name(), "save");
  EXPECT_EQ(find(page, "error-report-clear")->icon().name(), "delete");
  EXPECT_EQ(glyphOf(page, "error-entry-0-icon"), "web_asset_off");  // the newest: a part of a page
  EXPECT_EQ(glyphOf(page, "error-entry-1-icon"), "error");
}

TEST_F(ErrorBoxTest, SpeaksTheLanguageItIsGivenAndCutsLongTextsToThreeLines) {
  // Declared ahead of the box, so the catalogue the box points to is destroyed after it.
  const l10n::OwnedTexts<l10n::AppShellTestsTexts> hindi = l10n::localizationsFor("hi");
  // 3000 letters without a space leave no word boundary to break at, so the cut has to work inside
  // a word as well.
  auto shown = std::make_unique<ErrorBox>(*log_, std::nullopt, Failure{std::string(3000, 'x'), ""}, &hindi.catalogue(),
                                          ErrorBoxActions{});
  shown->resize(400, 260);
  shown->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(find(*shown, "error-copy")->text().toStdString(), hindi->errCopy());
  // The label's own text is shortened, not merely clipped when painted, so both the closing
  // ellipsis and the length can be read from it.
  const QString message = find<QLabel>(*shown, "error-box-message")->text();
  EXPECT_TRUE(message.endsWith(QChar(0x2026)));
  EXPECT_LT(message.size(), 400);
}

TEST(ErrorFileName, IsMadeOfTheLocalDateAndTime) {
  using namespace std::chrono;
  // Seconds are dropped and not rounded: 09:05:59 still gives 0905. Month, day, hour and minute
  // keep two digits, so that names sort by time.
  EXPECT_EQ(errorFileName(core::LocalDateTime{local_days{2025y / March / 7}.time_since_epoch() + 9h + 5min + 59s}),
            "tamvio-error-2025-03-07-0905.txt");
  EXPECT_EQ(errorFileName(core::LocalDateTime{local_days{2024y / December / 31}.time_since_epoch() + 23h + 59min}),
            "tamvio-error-2024-12-31-2359.txt");
}

// The builder throws until fails is cleared. The guard turns the exception into a logged entry and
// a box, and part() stays null for as long as the box stands there.
TEST_F(ShellTest, APartThatFailsToBuildShowsTheBoxAndTryAgainBuildsItAnew) {
  int attempts = 0;
  bool fails = true;
  GuardedPart part(
      *log_,
      [&]() -> QWidget* {
        ++attempts;
        // The count goes up before the throw, so attempts includes the failed builds.
        if (fails) throw std::runtime_error("no rows");
        auto* built = new QLabel("rows");
        built->setObjectName("built-part");
        return built;
      },
      nullptr, nullptr);
  part.show();
  ASSERT_EQ(part.part(), nullptr);
  ASSERT_EQ(log_->entries().size(), 1u);
  EXPECT_EQ(log_->entries()[0].kind, "page");
  // The box shows the logged entry: copying logs nothing more.
  QTest::mouseClick(find(part, "error-copy"), Qt::LeftButton);
  EXPECT_EQ(log_->entries().size(), 1u);

  QTest::mouseClick(find(part, "error-retry"), Qt::LeftButton);  // fails again: a new box, the count goes up
  QCoreApplication::processEvents();
  // One build at the start and one for the retry. The second failure has the same message, so it
  // raises the entry's count to 2 instead of adding an entry.
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(log_->entries()[0].count, 2);

  fails = false;
  QTest::mouseClick(find(part, "error-retry"), Qt::LeftButton);
  QCoreApplication::processEvents();
  // processEvents() does not deliver deferred deletions here, as no event loop is running. Without
  // this line the old box would still be found as a child below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(part.part(), nullptr);
  EXPECT_NE(part.findChild<QLabel*>("built-part"), nullptr);
  EXPECT_EQ(part.findChild<QWidget*>("error-box"), nullptr);
}

// A routed page whose builder throws: the view still shows a page for the
// top of the stack (the box in the page's place), the rest of the stack is
// untouched, going back returns to the page below, and Try again builds it.
TEST_F(ShellTest, ARoutedPageThatThrowsWhileBuiltStandsAsTheBoxInItsPlace) {
  const SessionState open{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                          .businessOpen = true};
  // The rights include users, which "/settings/backup" asks for. Without it the view would show
  // the page for what is not allowed, and the builder would never run.
  Router router{Router::Sources{[&] { return open; },
                                [] { return RouteContext{"2025-03-07", {"billing", "reports", "users"}}; }}};
  const auto texts = l10n::lookupAppLocalizations("en");
  int attempts = 0;
  bool fails = true;
  std::vector<QString> saved;
  PageFactory pages;
  // The builder is registered under the page name that the route resolves to, not under the path.
  pages.add("BackupScreen", [&](const PageRequest&) -> QWidget* {
    ++attempts;
    if (fails) throw std::runtime_error("the backups would not load");
    auto* built = new QLabel("backups");
    built->setObjectName("backups-built");
    return built;
  });
  // The guard is set before the view is made, since the view already builds the home page when it
  // starts. The last callback supplies the save function for a box, which is what makes its Save
  // button appear.
  pages.setGuard(guardedPages(*log_, [&]() -> const l10n::AppLocalizations& { return *texts; },
                              [&](QWidget&) -> SaveReport {
                                return [&](const QByteArray&, const QString& name) { saved.push_back(name); };
                              }));
  RouterView view(router, pages, [&]() -> const l10n::AppLocalizations& { return *texts; });
  view.resize(800, 600);
  view.show();
  QWidget* home = view.currentPage();
  ASSERT_NE(home, nullptr);

  router.push("/settings/backup");
  ASSERT_EQ(router.stack().size(), 2u);
  QWidget* backups = view.currentPage();
  ASSERT_NE(backups, nullptr);
  EXPECT_NE(backups, home);
  // The box sits inside a widget that carries the page's usual name, so the view and the stack
  // treat it like a page that was built.
  EXPECT_EQ(backups->objectName(), "page-BackupScreen");
  EXPECT_EQ(view.currentWidget(), backups);
  ASSERT_NE(backups->findChild<QWidget*>("error-box"), nullptr);
  ASSERT_EQ(log_->entries().size(), 1u);
  EXPECT_EQ(log_->entries()[0].kind, "page");
  QTest::mouseClick(find(*backups, "error-save"), Qt::LeftButton);
  EXPECT_EQ(saved.size(), 1u);

  fails = false;
  QTest::mouseClick(find(*backups, "error-retry"), Qt::LeftButton);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(attempts, 2);
  // The retry swaps what is inside the page's widget and keeps the widget itself, so the view has
  // nothing to replace and the stack is not touched.
  EXPECT_EQ(view.currentPage(), backups);
  EXPECT_NE(backups->findChild<QLabel*>("backups-built"), nullptr);
  EXPECT_EQ(backups->findChild<QWidget*>("error-box"), nullptr);

  EXPECT_TRUE(router.back());
  EXPECT_EQ(view.currentPage(), home);
  EXPECT_EQ(view.currentWidget(), home);
}

// The size hint of 520 by 260 is only a wish. A minimum of zero lets a layout go below it, and the
// box then fills whatever it was given: at 300 by 120 its geometry is exactly that.
TEST_F(ShellTest, TheBoxTakesAnyFixedSlotAndAsksForItsOwnSizeElsewhere) {
  auto* inner = new ErrorBox(*log_, std::nullopt, Failure{"boom", ""}, nullptr, {});
  FitBox fit(inner);
  EXPECT_EQ(fit.sizeHint(), QSize(520, 260));
  EXPECT_EQ(fit.minimumSizeHint(), QSize(0, 0));
  fit.resize(300, 120);
  fit.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(inner->geometry(), QRect(0, 0, 300, 120));
}

TEST_F(ShellTest, FailuresOfActionsAndDetachedTasksAreLoggedAndShown) {
  std::vector<core::ErrorEntry> shown;
  {
    // The hooks live only inside this block, so the checks that follow run after they have gone.
    ErrorHooks hooks(*log_);
    hooks.setPresenter([&](const core::ErrorEntry& entry) { shown.push_back(entry); });
    detached([]() -> QCoro::Task<> {
      throw std::logic_error("task broke");
      // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
      // the call directly instead of travelling inside the task to the handler.
      co_return;
    }(), [&](std::exception_ptr failure) { hooks.failed(failure); });
    // A critical message is logged, with its ten digits masked, but not presented. That is why
    // shown ends with one entry and the log with two.
    qCritical("painter broke on 9876543210");
    qWarning("warnings stay out of the log");
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, "std::logic_error: task broke");
  const auto entries = log_->entries();
  ASSERT_EQ(entries.size(), 2u);
  // The critical message came after the failed task, so it is the entry at index 0.
  EXPECT_EQ(entries[0].message, "painter broke on ##########");
  EXPECT_EQ(entries[0].kind, "error");
}

TEST_F(ShellTest, TheReportPageFollowsTheLogAndCopiesSavesAndClearsIt) {
  const l10n::OwnedTexts<l10n::AppShellTestsTexts> texts = l10n::localizationsFor("en");
  QStringList messages;
  QByteArray saved;
  ErrorReportScreen page(
      *log_, *texts, [&](const QByteArray& bytes, const QString&) { saved = bytes; },
      [&](const QString& message) { messages << message; });
  page.show();
  ASSERT_NE(page.findChild<QLabel*>("error-report-empty"), nullptr);
  // A child counts as visible only when its window is shown, so page.show() has to come before
  // checks like this one.
  EXPECT_TRUE(page.findChild<QLabel*>("error-report-empty")->isVisible());
  // With an empty log there is nothing to copy, save or clear, so all three buttons start
  // disabled.
  for (const char* name : {"error-report-copy", "error-report-save", "error-report-clear"}) {
    EXPECT_FALSE(find(page, name)->isEnabled()) << name;
  }

  // The log asks this callback for the path. It is set before the failures are recorded so that
  // "/items" appears in their subtitle.
  log_->setCurrentPage([] { return std::optional<std::string>("/items"); });
  // Three equal failures in a row make one card, and its subtitle ends in the count of 3.
  for (int i = 0; i < 3; ++i) log_->record("boom");  // while the page is open: listed at once
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page.findChild<QLabel*>("error-report-empty")->isVisible());
  EXPECT_EQ(find<QLabel>(page, "error-entry-0-subtitle")->text(), "2025-03-07 09:05 \u00b7 /items \u00b7 \u00d73");
  QLabel* report = find<QLabel>(page, "error-entry-0-report");
  // A card starts closed: its report exists as a widget but is hidden until the toggle is clicked.
  EXPECT_FALSE(report->isVisible());
  QTest::mouseClick(find<QWidget>(page, "error-entry-0-toggle"), Qt::LeftButton);
  EXPECT_TRUE(report->isVisible());

  QTest::mouseClick(find(page, "error-report-copy"), Qt::LeftButton);
  // The copy is compared with the log's own report, so the page and the error box hand out the
  // same format.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), log_->report(log_->entries()));
  EXPECT_EQ(messages, QStringList{"Copied"});
  QTest::mouseClick(find(page, "error-report-save"), Qt::LeftButton);
  EXPECT_EQ(saved.toStdString(), log_->report(log_->entries()));
  QTest::mouseClick(find(page, "error-report-clear"), Qt::LeftButton);
  // The cleared card is deleted later than the click. Delivering the deletion here lets the search
  // for "error-entry-0" come back empty.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(log_->entries().empty());
  EXPECT_TRUE(page.findChild<QLabel*>("error-report-empty")->isVisible());
  EXPECT_EQ(page.findChild<QWidget*>("error-entry-0"), nullptr);
  EXPECT_FALSE(find(page, "error-report-copy")->isEnabled());
}

// A failure logged while a card is open and has the keys: the card stays the
// same widget, open, with the keys, one place down; a failure that comes back
// after another is a card of its own, and a repeat counts up in place.
TEST_F(ShellTest, TheReportPageKeepsItsCardsWhileTheLogChanges) {
  const l10n::OwnedTexts<l10n::AppShellTestsTexts> texts = l10n::localizationsFor("en");
  ErrorReportScreen page(*log_, *texts, nullptr, nullptr);
  page.show();
  // The application reports a focus widget only while a window is active, so the focus checks
  // below depend on this.
  QApplication::setActiveWindow(&page);
  log_->record("boom");
  // Cards are named by position, which changes as failures arrive. The pointers are kept to
  // recognise the same card under its next name.
  QWidget* boom = find<QWidget>(page, "error-entry-0");
  QWidget* toggle = find<QWidget>(page, "error-entry-0-toggle");
  toggle->setFocus(Qt::TabFocusReason);
  QTest::keyClick(toggle, Qt::Key_Space);
  ASSERT_TRUE(find<QLabel>(page, "error-entry-0-report")->isVisible());

  // The new failure takes position 0, so the first card moves from "error-entry-0" to
  // "error-entry-1", and its toggle is renamed with it. It stays open, while the new card starts
  // closed.
  log_->record("disk full");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page.findChild<QWidget*>("error-entry-1"), boom);
  EXPECT_EQ(QApplication::focusWidget(), toggle);
  EXPECT_EQ(toggle->objectName(), "error-entry-1-toggle");
  EXPECT_TRUE(find<QLabel>(page, "error-entry-1-report")->isVisible());
  QWidget* disk = find<QWidget>(page, "error-entry-0");
  EXPECT_FALSE(find<QLabel>(page, "error-entry-0-report")->isVisible());

  // A repeat of the newest entry changes no positions; the card stays the same widget and its
  // subtitle now ends in a count of 2.
  log_->record("disk full");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page.findChild<QWidget*>("error-entry-0"), disk);
  EXPECT_TRUE(find<QLabel>(page, "error-entry-0-subtitle")->text().endsWith("\u00d72"));

  // The newest entry is "disk full", so this "boom" does not join the older one. It gets a card at
  // 0, which moves disk to 1 and the first boom card to 2, still holding the focus.
  log_->record("boom");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page.findChild<QWidget*>("error-entry-2"), boom);
  EXPECT_EQ(page.findChild<QWidget*>("error-entry-1"), disk);
  ASSERT_NE(page.findChild<QWidget*>("error-entry-0"), nullptr);
  EXPECT_NE(page.findChild<QWidget*>("error-entry-0"), boom);
  EXPECT_EQ(QApplication::focusWidget(), toggle);
}

// The detail line of the error view that stands for a failed set-up.
TEST(TechnicalText, FoldsWhiteSpaceAndCutsAfter220Characters) {
  using display::technicalText;
  // A newline and a tab together become one space, and so do three spaces in a row.
  EXPECT_EQ(technicalText("disk\n\tfull   now"), "disk full now");
  // Exactly 220 characters is still within the limit and comes back unchanged, without an
  // ellipsis.
  std::string cut(220, 'y');
  EXPECT_EQ(technicalText(cut), cut);
  // The ellipsis is added on top of the limit: 300 letters give 220 of them plus the mark, 221
  // characters in all.
  cut += "\u2026";
  EXPECT_EQ(technicalText(std::string(300, 'y')), cut);
}

}  // namespace
}  // namespace tamvio::app
