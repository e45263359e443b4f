/*
 * Checks what the root widget shows while a business is being set up and while the session
 * changes. The first two tests feed plain AsyncValue objects to the functions that turn them into
 * pages, progress or failure, and into a session state. The RootTest cases build a BillingRoot
 * over the rig's graph, change the session through the rig, then read the root's bootstrap state,
 * router and current page. The gate and failFinish steer how a set-up ends, so they are put in
 * place before the session change or click that starts it.
 */
#include "app/root/billing_root.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/router/router.h"
#include "app/router/router_view.h"
#include "../support/graph_rig.h"
#include "l10n/areas/app_root_tests.h"

namespace tamvio::app {
namespace {

using testing::idA;
using testing::idB;

TEST(BootstrapShows, PagesOnlyOnceTheOpenBusinessIsReady) {
  AsyncValue<bool> running;
  AsyncValue<bool> failed;
  failed.setError(std::make_exception_ptr(std::runtime_error("x")));
  AsyncValue<bool> done;
  done.setValue(true);
  // The copy is taken before setLoading, so this value is loading and still holds true. That is
  // what sets it apart from running, which is loading with nothing behind it and gives progress.
  AsyncValue<bool> again = done;
  again.setLoading();
  EXPECT_EQ(bootstrapShows(false, running), BootstrapShows::pages);
  EXPECT_EQ(bootstrapShows(true, running), BootstrapShows::progress);
  EXPECT_EQ(bootstrapShows(true, failed), BootstrapShows::failure);
  EXPECT_EQ(bootstrapShows(true, done), BootstrapShows::pages);
  EXPECT_EQ(bootstrapShows(true, again), BootstrapShows::pages);  // a re-run keeps the pages
}

TEST(SessionStateOf, EarlierValueCountsWhileReloadingAndLanguageDefaultsToEnglish) {
  AsyncValue<SessionPtr> session;
  EXPECT_TRUE(sessionStateOf(session).loading);
  EXPECT_EQ(localeOf(session), "en");
  auto view = testing::ownerOfA();
  view->locale = "";
  // Value first, loading second: this order makes a reload over an earlier view. The empty locale
  // of that view ends at "en" just as a missing view does.
  session.setValue(view);
  session.setLoading();
  const SessionState state = sessionStateOf(session);
  EXPECT_TRUE(state.hasValue && state.businessOpen && state.activeUser);
  EXPECT_EQ(localeOf(session), "en");
}

class RootTest : public ::testing::Test, public testing::GraphRig {
public:
  PageFactory pages;
  // Reads the current page's object name, "page-" followed by the page's name. The root must
  // already hold a RouterView with a page in it, since neither pointer is checked here.
  std::string pageName(BillingRoot& root) {
    auto* view = root.findChild<RouterView*>();
    return view->currentPage()->objectName().toStdString();
  }
};

TEST_F(RootTest, ThePagesOfANewBusinessWaitForItsSetUpAndAFailureOffersRetry) {
  BillingRoot root(*graph, pages, core::fixedClock(core::fromMillis(1775025000000)));
  EXPECT_EQ(root.bootstrap().showing(), BootstrapShows::pages);
  EXPECT_EQ(root.router().location().path, "/");

  // The gate keeps the set-up pending, so that progress can be seen at all. Without a gate the
  // outcome is there as soon as the change or click returns, as the later steps show.
  session.gate = std::make_shared<QPromise<void>>();
  session.gate->start();
  session.failFinish = true;
  session.change([](SessionView& v) {
    v.business = testing::businessOf(idB, "Bina Mart");
    v.pendingSetup = nlohmann::ordered_json{{"business_id", idB}, {"name", "Bina Mart"}};
  });
  EXPECT_EQ(root.bootstrap().showing(), BootstrapShows::progress);
  session.gate->finish();
  // The set-up goes on through the event loop once the gate is finished. The bound of five rounds
  // lets a stuck set-up fail at the next check instead of hanging the test.
  for (int i = 0; i < 5 && root.bootstrap().showing() == BootstrapShows::progress; ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(root.bootstrap().showing(), BootstrapShows::failure);
  auto* retry = root.findChild<QPushButton*>("bootstrap-retry");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), "Try again");

  // Both are reset before the click because the retry runs the set-up again at once, and the pages
  // are expected without another round of events.
  session.gate.reset();
  session.failFinish = false;
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_EQ(root.bootstrap().showing(), BootstrapShows::pages);

  session.failFinish = true;
  session.change([](SessionView& v) {
    v.business = testing::businessOf(idA, "Asha Stores");
    v.pendingSetup = nlohmann::ordered_json{{"business_id", idA}};
  });
  ASSERT_EQ(root.bootstrap().showing(), BootstrapShows::failure);
  // The other way out of a failure closes the business. With none open, the redirect rules send
  // the router to "/start".
  QTest::mouseClick(root.findChild<QPushButton*>("bootstrap-your-businesses"), Qt::LeftButton);
  EXPECT_EQ(graph->activeBusiness(), nullptr);
  EXPECT_EQ(root.router().location().path, "/start");
}

TEST_F(RootTest, SessionChangesMoveThePersonAndTheLanguageRebuildsThePages) {
  BillingRoot root(*graph, pages, core::fixedClock(core::fromMillis(1775025000000)));
  root.router().go("/settings/taxes");
  EXPECT_EQ(pageName(root), "page-TaxesScreen");
  session.change([](SessionView& v) { v.locked = true; });
  EXPECT_EQ(pageName(root), "page-LockScreen");
  session.change([](SessionView& v) { v.locked = false; });
  // Unlocking lands at home and not on the taxes page, so the test has to go there again before it
  // compares languages.
  EXPECT_EQ(root.router().location().path, "/");

  root.router().go("/settings/taxes");
  // The text is copied out, and the page is looked up afresh after the change, because a new
  // language replaces the page's widgets.
  const std::string english = root.findChild<RouterView*>()->currentPage()->findChild<QLabel*>()->text().toStdString();
  session.change([](SessionView& v) { v.locale = "hi"; });
  EXPECT_EQ(root.texts().localeName(), "hi");
  const std::string hindi = root.findChild<RouterView*>()->currentPage()->findChild<QLabel*>()->text().toStdString();
  EXPECT_NE(hindi, english);
  EXPECT_EQ(hindi, l10n::OwnedTexts<l10n::AppRootTestsTexts>(l10n::lookupAppLocalizations("hi"))->tgComingLater());
}

}  // namespace
}  // namespace tamvio::app
