/*
 * Checks the short messages at the foot of a page: where they sit, how they leave and which page
 * shows them. showMessage and showError start from a widget deep inside the page and climb to the
 * nearest MessageBarHost, which shows one bar at a time. Time-outs run through a hand-driven
 * timer, so a test decides when five seconds are over. A dismissed bar is hidden at once but freed
 * by a deferred delete, so tests flush those before checking that it is gone.
 */
#include "ui/message_bar.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/api_exception.h"
#include "l10n/areas/ui_tests.h"
#include "ui/floating_action_button.h"

namespace tamvio::ui {
namespace {

// A timer that fires when the test says so.
struct ManualTimers {
  // Holds no state of its own: each timer writes to its owner's single slot, so a test can reach
  // the callback without knowing which bar asked for it.
  struct Timer : DismissTimer {
    explicit Timer(ManualTimers& owner) : owner(owner) {}
    void start(std::chrono::milliseconds after, std::function<void()> onTimeout) override {
      owner.interval = after;
      owner.pending = std::move(onTimeout);
      ++owner.starts;
    }
    // Clears the shared slot whichever timer filled it. When one bar replaces another, the old one
    // must therefore stop before the new one starts, or the new time-out would be lost.
    void stop() override { owner.pending = nullptr; }
    ManualTimers& owner;
  };
  TimerFactory factory() {
    return [this] { return std::make_unique<Timer>(*this); };
  }
  void fire() {
    // The slot is emptied before the call, because the callback dismisses a bar and may stop the
    // timer, which would otherwise destroy the function while it runs. With nothing pending,
    // firing does nothing.
    auto callback = std::exchange(pending, nullptr);
    if (callback) callback();
  }
  std::function<void()> pending;
  std::chrono::milliseconds interval{0};
  int starts = 0;
};

void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class MessageBarTest : public ::testing::Test {
protected:
  MessageBarTest() : host(new MessageBarHost(&page, timers.factory())) {
    page.resize(800, 600);
    auto* column = new QVBoxLayout(&page);
    inner = new QWidget(&page);
    // Two levels below the page and without a host of its own, so a message sent from here has to
    // climb to the page's host.
    deep = new QLabel("field", inner);
    column->addWidget(inner);
    page.show();
  }

  l10n::OwnedTexts<l10n::UiTestsTexts> en = l10n::lookupAppLocalizations("en");
  // Declared before the page so that it is destroyed after it: the host belongs to the page, and
  // its timer factory keeps a pointer to this object.
  ManualTimers timers;
  QWidget page;
  MessageBarHost* host;
  QWidget* inner;
  QLabel* deep;
};

TEST_F(MessageBarTest, ShowsThePlainTextAtTheBottomOfThePageForFiveSeconds) {
  MessageBar* bar = showMessage(deep, *en, "<b>Saved</b>");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(host->current(), bar);
  auto* text = bar->findChild<QLabel*>("message-bar-text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "<b>Saved</b>");
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->geometry().bottom(), page.height() - 16 - 1);
  EXPECT_LE(bar->width(), 640);
  EXPECT_EQ(timers.interval, std::chrono::milliseconds(5000));
  EXPECT_EQ(bar->findChild<QPushButton*>("message-bar-action"), nullptr);

  // Resizing the page keeps the bar on its lower edge.
  page.resize(500, 400);
  EXPECT_EQ(bar->geometry().bottom(), 400 - 16 - 1);
  // On a page narrower than the bar's limit of 640, the bar fills the width less 16 px on each
  // side.
  EXPECT_EQ(bar->width(), 500 - 32);
}

TEST_F(MessageBarTest, StaysAboveAFloatingActionButtonItWouldCover) {
  auto* fab = new FloatingActionButton("+", "New bill", &page);
  fab->show();
  page.resize(700, 500);  // the bar, 640 wide, would reach under the button
  MessageBar* bar = showMessage(deep, *en, "Saved");
  EXPECT_LT(bar->geometry().bottom(), fab->y());
}

TEST_F(MessageBarTest, TimeOutRemovesTheBar) {
  // QPointer turns null when the widget is freed, which lets the test tell a hidden bar from a
  // deleted one.
  QPointer<MessageBar> bar = showMessage(deep, *en, "Saved");
  timers.fire();
  EXPECT_FALSE(bar->isVisible());
  deleteLaterNow();
  EXPECT_TRUE(bar.isNull());
  EXPECT_EQ(host->current(), nullptr);
}

TEST_F(MessageBarTest, CloseButtonDismissesAndStopsTheTimer) {
  QPointer<MessageBar> bar = showMessage(deep, *en, "Saved");
  auto* close = bar->findChild<QPushButton*>("message-bar-close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->accessibleName(), "Close");
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(bar->isVisible());
  // A time-out left pending would later fire for a bar that no longer exists.
  EXPECT_EQ(timers.pending, nullptr);
  deleteLaterNow();
  EXPECT_TRUE(bar.isNull());
}

TEST_F(MessageBarTest, ActionRunsOnceAndDismisses) {
  int undone = 0;
  QPointer<MessageBar> bar = host->show("Deleted", "Close", MessageBarAction{"Undo", [&undone] { ++undone; }});
  auto* action = bar->findChild<QPushButton*>("message-bar-action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "Undo");
  QTest::mouseClick(action, Qt::LeftButton);
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(bar->isVisible());
  // The timer running out afterwards does nothing more.
  timers.fire();
  EXPECT_EQ(undone, 1);
}

TEST_F(MessageBarTest, ANewBarTakesThePlaceOfTheShownOne) {
  QPointer<MessageBar> first = showMessage(deep, *en, "One");
  MessageBar* second = showMessage(deep, *en, "Two");
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(host->current(), second);
  EXPECT_EQ(timers.starts, 2);
  // The first bar's dismissal did not stop the second's timer.
  ASSERT_NE(timers.pending, nullptr);
  timers.fire();
  EXPECT_FALSE(second->isVisible());
}

TEST_F(MessageBarTest, ErrorsShowTheirFriendlySentence) {
  // The raw word "timeout" must not reach the user; status 0 with it is shown as the localized
  // no-internet sentence.
  MessageBar* bar = showError(deep, *en, std::make_exception_ptr(core::ApiException(0, "timeout")));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text().toStdString(), en->noInternet());
}

TEST(MessageBarHostLookup, FindsTheNearestHostOrNone) {
  QWidget outer;
  auto* outerHost = new MessageBarHost(&outer);
  auto* page = new QWidget(&outer);
  auto* pageHost = new MessageBarHost(page);
  auto* field = new QWidget(page);
  auto* beside = new QWidget(&outer);
  // The nearer host wins over the outer one. Without any host above the widget, showMessage
  // returns null and shows nothing.
  EXPECT_EQ(MessageBarHost::of(field), pageHost);
  EXPECT_EQ(MessageBarHost::of(beside), outerHost);
  QWidget alone;
  EXPECT_EQ(MessageBarHost::of(&alone), nullptr);
  l10n::OwnedTexts<l10n::UiTestsTexts> en = l10n::lookupAppLocalizations("en");
  EXPECT_EQ(showMessage(&alone, *en, "x"), nullptr);
}

}  // namespace
}  // namespace tamvio::ui
