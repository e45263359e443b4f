// The repeat bills screen as a person uses it: opened by its route in the
// whole application over a database file, driven by clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "../../root_rig.h"
#include "app/providers/background_work.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_commands.h"
#include "features/bill/repeat/schedule_dialog.h"
#include "platform/credential_store.h"

namespace tamvio::features::testing {
namespace {

using data::repositories::BillLine;
using domain::repeat::RepeatFrequency;
using domain::repeat::RepeatSchedule;

// Tests seed templates through the repository, open the screen at its route and read widgets whose
// names carry the template's id, or its position in the list for a whole tile. Changes go through
// the menu or straight into the books, and letItSettle() runs before the next check so that the
// screen has caught up.
class RepeatBillsPage : public RootRig {
protected:
  RepeatBillsPage() : RootRig(Books::onFile) {}

  // The same books that the application under test uses, so what a test writes here is what the
  // screen lists.
  data::repositories::BillingRepository& books() { return *graph->repository(); }

  // Rent for a customer every Monday from 2026-03-30: two bills due by 2026-04-15.
  std::string rent(std::string partyName = "Asha Stores") {
    const std::string party = books().parties().addParty(partyName, std::nullopt, {});
    BillLine line;
    line.name = "Shop rent";
    line.unit = "month";
    line.qtyMilli = 1000;
    line.unitPricePaise = 1500000;
    // No id is passed, so this makes a new template, and the returned id is part of the widget
    // names. Weekday 1 is Monday, and 2026-03-30 is one, so the first bill falls on the start date
    // itself.
    return books().documents().saveRepeatBill(std::nullopt, {line}, std::nullopt, party,
                                  RepeatSchedule{.frequency = RepeatFrequency::weekly, .weekday = 1,
                                                 .monthDay = std::nullopt, .startOn = "2026-03-30",
                                                 .endOn = std::nullopt});
  }

  // The window is made active because the focus test needs a focus widget, which exists only in an
  // active window.
  void open() {
    show(1200, "/repeat-bills");
    QApplication::setActiveWindow(root.get());
    letItSettle();
  }

  // A missing label gives "(none)", so a comparison fails with a readable message instead of a
  // null pointer.
  std::string textOf(const std::string& name) const {
    auto* label = find<QLabel>(name.c_str());
    return label ? label->text().toStdString() : "(none)";
  }

  // Runs the entry of a template's menu as the menu does.
  void choose(const std::string& id, const std::string& value) {
    // Entries are matched by their data, not by the words shown, and triggered without opening the
    // popup. A failed assertion here leaves only this helper; the test itself goes on.
    auto* button = find<QToolButton>(("repeat-menu-" + id).c_str());
    ASSERT_NE(button, nullptr);
    QAction* entry = nullptr;
    for (QAction* action : button->menu()->actions()) {
      if (action->data().toString().toStdString() == value) entry = action;
    }
    ASSERT_NE(entry, nullptr) << value;
    entry->trigger();
    letItSettle();
  }

  // A tile without a menu gives an empty list, the same as a menu without entries.
  std::vector<std::string> entries(const std::string& id) {
    std::vector<std::string> values;
    auto* button = find<QToolButton>(("repeat-menu-" + id).c_str());
    if (button == nullptr) return values;
    for (QAction* action : button->menu()->actions()) values.push_back(action->data().toString().toStdString());
    return values;
  }

  // Only a visible dialog counts, so one that was cancelled and may still wait for deletion is not
  // mistaken for the one that opened after it.
  QDialog* dialog(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
    }
    return nullptr;
  }
};

TEST_F(RepeatBillsPage, ATemplateMadeByTheMakerShowsItsCountTotalAndNextDate) {
  const std::string id = rent();
  // Makes every date due so far: 30/03, 06/04 and 13/04. That is the count of 3, and the next
  // Monday is 20/04.
  books().documents().makeDueRepeatBills();
  open();
  EXPECT_EQ(shownPage(), "repeat-bills-screen");
  EXPECT_EQ(textOf("repeat-party-" + id), "Asha Stores");
  EXPECT_EQ(textOf("repeat-subtitle-" + id),
            "Every Monday · next bill 20/04/2026 · 3 bills made · Made on this counter");
  EXPECT_EQ(textOf("repeat-total-" + id), "₹15,000.00");
  EXPECT_NE(find("new-repeat-bill"), nullptr);
  // "move" is absent because the template already belongs to this counter.
  EXPECT_EQ(entries(id), (std::vector<std::string>{"edit", "toggle", "delete"}));

  QTest::mouseClick(find("repeat-0"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(root->router().location().path, "/repeat-bills/" + id + "/edit");
}

// A date the maker was refused shows on its template's tile, as on home's
// notice, until it is made or given up there.
TEST_F(RepeatBillsPage, ARefusedDateShowsOnItsTemplatesTileUntilGivenUp) {
  // A good template beside the refused one shows that the notice stays on the tile it belongs to.
  const std::string other = rent("Asha Stores");
  const std::string party = books().parties().addParty("Meena Dairy", std::nullopt, {});
  BillLine refused;
  refused.name = "Milk";
  refused.unit = "l";
  refused.qtyMilli = -1000;  // every try is refused
  refused.unitPricePaise = 6000;
  const std::string id = books().documents().saveRepeatBill(
      std::nullopt, {refused}, std::nullopt, party,
      RepeatSchedule{.frequency = RepeatFrequency::weekly, .weekday = 1, .monthDay = std::nullopt,
                     .startOn = "2026-04-06", .endOn = std::nullopt});
  platform::InMemoryCredentialStore credentials;
  app::BackgroundWork work(app::BackgroundWork::Sources{*graph, preferences, credentials, clock,
                                                        [] { return std::optional<std::string>("install-1"); },
                                                        std::make_shared<StillTimers>(), [](const std::string&) {}, {}});
  // The timers stand still, so nothing is made until the test calls run() itself. That is why the
  // tile has no notice when the screen first opens.
  work.start();  // as the frame starts it; its timers wait for the test
  rootContext->background = &work;
  open();
  EXPECT_EQ(find<QLabel>(("repeat-owed-" + id).c_str()), nullptr);  // nothing refused yet

  // From 06/04 on, two Mondays are due and both are refused, so the tile lists both dates.
  work.repeatMaker()->run();
  letItSettle();
  EXPECT_EQ(textOf("repeat-owed-" + id), "Not made: 06/04/2026, 13/04/2026");
  EXPECT_EQ(find<QLabel>(("repeat-owed-" + other).c_str()), nullptr);

  // Giving up one date removes only that one; the label goes away with the last.
  work.repeatMaker()->dismissDate(id, "2026-04-06");
  letItSettle();
  EXPECT_EQ(textOf("repeat-owed-" + id), "Not made: 13/04/2026");
  work.repeatMaker()->dismissDate(id, "2026-04-13");
  letItSettle();
  EXPECT_EQ(find<QLabel>(("repeat-owed-" + id).c_str()), nullptr);
  // The root belongs to the fixture and would otherwise be destroyed after this test's local
  // objects, with the screen still following work that is gone.
  root.reset();  // the screen goes before the work it follows
}

TEST_F(RepeatBillsPage, PausingMovingAndDeletingFromTheMenu) {
  const std::string id = rent();
  // Hands the template to another counter before the screen opens. No bills are made in this test,
  // so the next date stays the first one, 30/03.
  books().documents().moveRepeatBill(id, "another-device");
  open();
  EXPECT_EQ(textOf("repeat-subtitle-" + id),
            "Every Monday · next bill 30/03/2026 · no bills yet · Made on another counter");
  // "move" is offered only for a template of another counter; it brings the template over to this
  // one.
  EXPECT_EQ(entries(id), (std::vector<std::string>{"edit", "toggle", "move", "delete"}));

  choose(id, "toggle");
  EXPECT_EQ(textOf("repeat-subtitle-" + id), "Every Monday · Paused · no bills yet · Made on another counter");
  // The second toggle starts the template again, so the text after the move has its next date back
  // instead of "Paused".
  choose(id, "toggle");
  choose(id, "move");
  EXPECT_EQ(textOf("repeat-subtitle-" + id),
            "Every Monday · next bill 30/03/2026 · no bills yet · Made on this counter");

  // Cancel keeps it; Delete removes it.
  choose(id, "delete");
  QDialog* asking = dialog("delete-repeat-dialog");
  ASSERT_NE(asking, nullptr);
  QTest::mouseClick(asking->findChild<QAbstractButton*>("delete-repeat-cancel"), Qt::LeftButton);
  letItSettle();
  EXPECT_NE(find("repeat-0"), nullptr);
  choose(id, "delete");
  // Looked up afresh, because the delete entry opens a new dialog each time and the old pointer is
  // of no use after the cancel.
  asking = dialog("delete-repeat-dialog");
  ASSERT_NE(asking, nullptr);
  QTest::mouseClick(asking->findChild<QAbstractButton*>("delete-repeat-confirm"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(find("repeat-0"), nullptr);
  EXPECT_NE(find("repeat-bills-hint"), nullptr);
}

// Changes made underneath set the tiles in place: the focused menu button of a
// template stays the same widget and keeps the focus while another template
// comes and this one is paused.
TEST_F(RepeatBillsPage, ChangesUnderneathKeepTheFocusedTile) {
  const std::string id = rent();
  open();
  // The button and the label are remembered to compare addresses later: equal texts would not
  // reveal that a tile had been rebuilt.
  auto* menu = find<QToolButton>(("repeat-menu-" + id).c_str());
  QWidget* party = find(("repeat-party-" + id).c_str());
  ASSERT_NE(menu, nullptr);
  // Reaches the button by Tab as a person would. Before anything has the focus the keys go to the
  // root, and the limit of 80 ends the loop if the button cannot be reached.
  for (int i = 0; i < 80 && QApplication::focusWidget() != menu; ++i) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root.get();
    QTest::keyClick(target, Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), menu);

  // Written while the screen is open and without opening it again, so the new tile has to come
  // from the screen following the books.
  const std::string other = rent("Bala Traders");
  letItSettle();
  EXPECT_EQ(textOf("repeat-party-" + other), "Bala Traders");
  EXPECT_NE(find("repeat-1"), nullptr);
  books().documents().setRepeatBillActive(id, false);
  letItSettle();
  EXPECT_EQ(textOf("repeat-subtitle-" + id), "Every Monday · Paused · no bills yet · Made on this counter");
  // The same pointers and the same focus widget prove that the tile was updated in place. A
  // rebuilt tile would throw keyboard users back to the start.
  EXPECT_EQ(find<QToolButton>(("repeat-menu-" + id).c_str()), menu);
  EXPECT_EQ(find(("repeat-party-" + id).c_str()), party);
  EXPECT_EQ(QApplication::focusWidget(), menu);
  EXPECT_EQ(entries(id), (std::vector<std::string>{"edit", "toggle", "delete"}));
}

TEST_F(RepeatBillsPage, WithoutTheBillingRightTheListOnlyShows) {
  const std::string id = rent();
  // Billing may be seen but not used: it is in the visible rights and not in the rights. So the
  // page opens and lists, but has no new button, no menu, and a click on a tile leads nowhere.
  session.change([](app::SessionView& view) {
    view.rights = {"orders"};
    view.visibleRights = {"orders", "billing"};
  });
  letItSettle();
  open();
  ASSERT_EQ(shownPage(), "repeat-bills-screen");
  EXPECT_NE(find("repeat-0"), nullptr);
  EXPECT_EQ(find("new-repeat-bill"), nullptr);
  EXPECT_EQ(find(("repeat-menu-" + id).c_str()), nullptr);
  QTest::mouseClick(find("repeat-0"), Qt::LeftButton);
  letItSettle();
  EXPECT_EQ(root->router().location().path, "/repeat-bills");
}

TEST_F(RepeatBillsPage, TheScheduleDialogSavesWhatWasChosen) {
  open();
  std::optional<RepeatSchedule> chosen;
  bool done = false;
  std::exception_ptr failure;
  // The lambda is a named local because its coroutine reads the captures after it is suspended; a
  // temporary would be gone by then.
  auto asking = [&]() -> QCoro::Task<void> {
    chosen = co_await repeat::chooseSchedule(root.get(), *texts, std::nullopt, "2025-01-30");
  };
  auto running = keep(asking(), done, failure);
  letItSettle();
  QDialog* shown = dialog("repeat-schedule-dialog");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->findChild<QAbstractButton*>("repeat-start")->text().toStdString(), "Starts on 30/01/2025");
  EXPECT_EQ(shown->findChild<QAbstractButton*>("repeat-end")->text().toStdString(), "No end date");
  auto* day = shown->findChild<QComboBox*>("repeat-month-day");
  ASSERT_TRUE(day->isVisible());
  // The monthly choice starts from the day of the start date, but 30 becomes 28, a day that
  // February has too.
  EXPECT_EQ(day->currentData().toInt(), 28);
  QTest::mouseClick(shown->findChild<QAbstractButton*>("segment-weekly"), Qt::LeftButton);
  letItSettle();
  EXPECT_FALSE(day->isVisible());
  auto* weekday = shown->findChild<QComboBox*>("repeat-weekday");
  ASSERT_TRUE(weekday->isVisible());
  // 30/01/2025 is a Thursday, so the weekly choice also starts from the start date.
  EXPECT_EQ(weekday->currentText().toStdString(), "Thursday");
  QTest::mouseClick(shown->findChild<QAbstractButton*>("save-repeat"), Qt::LeftButton);
  runUntil([&] { return done; });
  ASSERT_TRUE(chosen.has_value());
  // Only the field of the chosen frequency is filled: weekday 4 for Thursday, and no day of the
  // month although that box held 28.
  EXPECT_EQ(*chosen, (RepeatSchedule{.frequency = RepeatFrequency::weekly, .weekday = 4, .monthDay = std::nullopt,
                                     .startOn = "2025-01-30", .endOn = std::nullopt}));
}

}  // namespace
}  // namespace tamvio::features::testing
