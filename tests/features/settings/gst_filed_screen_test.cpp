// GST filed months: the months offered as a table, then the page on the
// sample shop (today 15 April 2026): marking through the dialog, the same
// month marked twice, a blank ARN, undoing, who may change marks, and the
// filed-on day kept as the calendar day picked on a computer east of India.
#include "features/settings/gst_filed_screen.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>

#include <algorithm>

#include <cstdlib>
#include <ctime>

#include "data/repositories/settings_commands.h"
#include "data/session/active_business.h"
#include "features/settings/gst_filed_rules.h"
#include "settings_rig.h"

namespace tamvio::features::settings::testing {
namespace {

TEST(GstFiledRules, EighteenMonthsBeforeTheCurrentOneNewestFirst) {
  struct Case {
    const char* today;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"2024-03-15", "2024-02", "2022-09"},
      {"2025-01-01", "2024-12", "2023-07"},
      {"2024-12-31", "2024-11", "2023-06"},
  };
  for (const Case& c : cases) {
    const auto months = filedMonthChoices(c.today);
    ASSERT_EQ(months.size(), 18u) << c.today;
    EXPECT_EQ(months.front(), c.first) << c.today;
    EXPECT_EQ(months.back(), c.last) << c.today;
    EXPECT_TRUE(std::is_sorted(months.rbegin(), months.rend())) << c.today;
  }
  EXPECT_EQ(returnTypeLabel("gstr1"), "GSTR-1");
  EXPECT_EQ(returnTypeLabel("gstr3b"), "GSTR-3B");
}

class GstFiledScreenTest : public SettingsRig {
protected:
  std::string marks() {
    std::string all;
    data::sql::Statement select(graph->database()->connection(),
                                "SELECT period, return_type, filed_on, coalesce(arn, '-') FROM gst_filings "
                                "WHERE deleted_at IS NULL ORDER BY period, return_type");
    while (select.step())
      all += select.text(0) + ":" + select.text(1) + " " + select.text(2) + " " + select.text(3) + "\n";
    return all;
  }
  // Marks through the dialog: the month at `index`, the return, the ARN typed.
  void markFiled(QWidget* screen, int index, const QString& type, const QString& arn) {
    click(screen, "gst-mark-filed");
    QDialog* dialog = dialogNamed("gst-mark-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QComboBox*>("gst-mark-month")->setCurrentIndex(index);
    click(dialog, "segment-" + type);
    retype(dialog, "gst-mark-arn", arn);
    answer("gst-mark-dialog", "gst-mark-save");
  }
  // Top to bottom: the cards are kept while their marks stay, so the order made is not the order shown.
  std::vector<std::string> rowTitles(QWidget* screen) {
    std::vector<std::string> titles;
    auto cards = screen->findChildren<QWidget*>();
    std::stable_sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (QWidget* card : cards) {
      if (!card->objectName().startsWith("gst-filed-2") || !card->isVisibleTo(screen)) continue;
      const auto labels = card->findChildren<QLabel*>();
      titles.push_back(labels.size() > 2 ? labels[1]->text().toStdString() + " | " + labels[2]->text().toStdString()
                                         : "?");
    }
    return titles;
  }
};

TEST_F(GstFiledScreenTest, MarksAreAddedOncePerMonthAndReturnAndListedNewestFirst) {
  auto* screen = open<GstFiledScreen>(640);
  EXPECT_TRUE(isShown(screen, "gst-filed-hint"));
  EXPECT_TRUE(isShown(screen, "gst-filed-none"));

  click(screen, "gst-mark-filed");
  QDialog* dialog = dialogNamed("gst-mark-dialog");
  auto* month = dialog->findChild<QComboBox*>("gst-mark-month");
  ASSERT_EQ(month->count(), 18);
  EXPECT_EQ(month->itemData(0).toString(), "2026-03");
  EXPECT_EQ(month->itemText(0), "Mar 2026");
  EXPECT_EQ(month->itemData(17).toString(), "2024-10");
  answer("gst-mark-dialog", "gst-mark-cancel");
  EXPECT_EQ(marks(), "");

  markFiled(screen, 1, "gstr3b", "AA2702261234567");
  markFiled(screen, 0, "gstr3b", "   ");  // blanks only: no ARN
  markFiled(screen, 0, "gstr1", "");
  markFiled(screen, 0, "gstr1", "AB1");  // the same month and return again: the same record
  EXPECT_EQ(marks(),
            "2026-02:gstr3b 2026-04-15 AA2702261234567\n"
            "2026-03:gstr1 2026-04-15 AB1\n"
            "2026-03:gstr3b 2026-04-15 -\n");
  EXPECT_FALSE(isShown(screen, "gst-filed-none"));
  EXPECT_EQ(rowTitles(screen), (std::vector<std::string>{
                                   "Mar 2026 · GSTR-1 | Filed on 15/04/2026 · ARN AB1",
                                   "Mar 2026 · GSTR-3B | Filed on 15/04/2026",
                                   "Feb 2026 · GSTR-3B | Filed on 15/04/2026 · ARN AA2702261234567",
                               }));

  // Undo asks first; dismissing keeps the mark.
  click(screen, "gst-unmark");
  answer("gst-unmark-confirm", "gst-unmark-confirm-no");
  EXPECT_EQ(rowTitles(screen).size(), 3u);
  click(screen, "gst-unmark");
  EXPECT_EQ(labelText(dialogNamed("gst-unmark-confirm"), "gst-unmark-confirm-text"),
            "Remove the filing mark for Mar 2026?");
  answer("gst-unmark-confirm", "gst-unmark-confirm-yes");
  EXPECT_EQ(rowTitles(screen).size(), 2u);
  EXPECT_EQ(rowTitles(screen).front(), "Mar 2026 · GSTR-3B | Filed on 15/04/2026");
}

TEST_F(GstFiledScreenTest, OnlyTheOwnerOnADeviceThatMayWriteChangesMarks) {
  books().settings().markGstFiled("", "2026-04-10", "2026-03", "gstr1");
  signInAs({"billing", "reports", "users"}, std::make_shared<domain::rights::UserGrid>());
  auto* screen = open<GstFiledScreen>(640);
  EXPECT_EQ(rowTitles(screen).size(), 1u);
  EXPECT_FALSE(isShown(screen, "gst-mark-filed"));
  EXPECT_FALSE(isShown(screen, "gst-unmark"));

  session.change([](app::SessionView& view) {
    view.rights = data::session::Rights::all();
    view.visibleRights = view.rights;
    auto business = std::make_shared<data::session::ActiveBusiness>(*view.business);
    business->canWrite = false;
    view.business = business;
  });
  settle();
  EXPECT_EQ(rowTitles(screen).size(), 1u);
  EXPECT_FALSE(isShown(screen, "gst-mark-filed"));
  EXPECT_FALSE(isShown(screen, "gst-unmark"));
}

// A mark made elsewhere comes in above the card the keys are on; that card
// is the same widget, still focused, and Tab goes through the cards top to bottom.
TEST_F(GstFiledScreenTest, AMarkFromElsewhereLeavesTheFocusedCardInPlace) {
  books().settings().markGstFiled("", "2026-03-10", "2026-02", "gstr1");
  auto* screen = open<GstFiledScreen>(640);
  page.activateWindow();
  runUntil([this] { return QApplication::activeWindow() == &page; });
  auto* february = visible<QWidget>(screen, "gst-filed-2026-02-gstr1");
  ASSERT_NE(february, nullptr);
  auto* undo = february->findChild<QToolButton*>("gst-unmark");
  undo->setFocus();
  ASSERT_TRUE(undo->hasFocus());

  books().settings().markGstFiled("AB9", "2026-04-11", "2026-03", "gstr1");
  settle();
  EXPECT_EQ(visible<QWidget>(screen, "gst-filed-2026-02-gstr1"), february);
  EXPECT_TRUE(undo->hasFocus());
  EXPECT_EQ(rowTitles(screen), (std::vector<std::string>{
                                   "Mar 2026 · GSTR-1 | Filed on 11/04/2026 · ARN AB9",
                                   "Feb 2026 · GSTR-1 | Filed on 10/03/2026",
                               }));
  // The first undo found by name is the top card's, and Tab from it reaches February's.
  auto* march = visible<QWidget>(screen, "gst-filed-2026-03-gstr1");
  EXPECT_EQ(visible<QToolButton>(screen, "gst-unmark"), march->findChild<QToolButton*>("gst-unmark"));
  march->findChild<QToolButton*>("gst-unmark")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), undo);
}

// The day picked is the day stored, whatever the computer's time zone.
TEST_F(GstFiledScreenTest, TheFiledOnDayIsTheCalendarDayPickedEastOfIndia) {
  const char* before = std::getenv("TZ");
  const std::string saved = before != nullptr ? before : "";
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  auto* screen = open<GstFiledScreen>(640);
  click(screen, "gst-mark-filed");
  QDialog* dialog = dialogNamed("gst-mark-dialog");
  click(dialog, "gst-mark-filed-on");
  auto* calendar = dialog->findChild<QCalendarWidget*>("gst-mark-picker");
  ASSERT_NE(calendar, nullptr);
  calendar->setFocus();
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Left);  // 14 April
  QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
  settle();
  EXPECT_EQ(visible<QAbstractButton>(dialog, "gst-mark-filed-on")->text(), "Filed on 14/04/2026");
  answer("gst-mark-dialog", "gst-mark-save");
  if (before != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(marks(), "2026-03:gstr1 2026-04-14 -\n");
}

}  // namespace
}  // namespace tamvio::features::settings::testing
