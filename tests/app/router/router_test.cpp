/*
 * Checks the router's stacks of locations and the view that keeps a widget for them. The rig holds
 * a session and rights that the router reads through callbacks, so a test edits those fields,
 * calls refresh() and reads the stack back as text. Pages pushed for a value are followed by a
 * coroutine that notes when its answer comes, which needs rounds of the event loop. The view's
 * test compares widget pointers to tell a kept page from a fresh one.
 */
#include "app/router/router.h"
#include "app/router/router_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QtCore/QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <optional>

#include "../../widget_test_application.h"
#include "l10n/areas/app_router_tests.h"

namespace tamvio::app {
namespace {

// The router's callbacks read these fields through this, so a rig has to stay where it was built,
// and changing a field moves nothing until the router next asks. Session and rights are declared
// before the router because members are initialised in that order and the callbacks need them
// ready.
struct RouterRig {
  SessionState session{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                       .businessOpen = true};
  std::vector<std::string> rights{"billing", "reports", "users"};
  int changes = 0;
  Router router{Router::Sources{[this] { return session; }, [this] { return RouteContext{"2024-05-10", rights}; }}};

  RouterRig() { QObject::connect(&router, &Router::changed, [this] { ++changes; }); }

  // Writes the stack from the bottom up, so the last entry is the page being shown.
  std::string stackText() const {
    std::string text;
    for (const Location& location : router.stack()) text += (text.empty() ? "" : " > ") + location.text();
    return text;
  }
};

// go() drops the whole stack, replace() swaps only the top, and back() returns false once a single
// page is left.
TEST(Router, GoReplacesPushStacksAndBackReturns) {
  RouterRig rig;
  EXPECT_EQ(rig.stackText(), "/");
  rig.router.go("/settings?q=gst");
  rig.router.push("/settings/backup");
  EXPECT_EQ(rig.stackText(), "/settings?q=gst > /settings/backup");
  EXPECT_TRUE(rig.router.back());
  EXPECT_EQ(rig.stackText(), "/settings?q=gst");
  EXPECT_FALSE(rig.router.back());
  rig.router.go("/bill/new");
  EXPECT_EQ(rig.stackText(), "/bill/new");
  rig.router.push("/return/b1");
  rig.router.replace("/bill/n1");
  EXPECT_EQ(rig.stackText(), "/bill/new > /bill/n1");
}

// What a page that pushed another for its value heard: nothing yet, none, or the value.
struct Asker {
  bool heard = false;
  std::optional<std::string> value;
};

// The page is pushed before the first wait, so the stack has grown by the time this returns. The
// path is taken by value because the coroutine may outlive the caller's string. The asker is
// written to after the wait and has to live until then; the router is not touched again.
QCoro::Task<void> ask(Router& router, std::string path, Asker& asker) {
  auto pushed = router.pushForValue(path);
  asker.value = co_await pushed;
  asker.heard = true;
}

// An answer reaches its waiter through the event loop and not within the router's call, so a few
// rounds are run before looking.
void settleEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(Router, APagePushedForAValueHandsItBackOrGoesWithoutOne) {
  struct Case {
    const char* label;
    std::function<void(RouterRig&)> then;
    std::optional<std::string> value;
    const char* stack;
  };
  const Case cases[] = {
      {"handed back", [](RouterRig& rig) { rig.router.handBack("p-7"); }, "p-7", "/bill/new"},
      {"back", [](RouterRig& rig) { rig.router.back(); }, std::nullopt, "/bill/new"},
      {"another path", [](RouterRig& rig) { rig.router.go("/settings"); }, std::nullopt, "/settings"},
      {"locked", [](RouterRig& rig) {
         rig.session.locked = true;
         // Setting the flag alone moves nothing. The refresh replaces the whole stack with
         // "/lock", and the waiter hears that no value comes because its page is gone.
         rig.router.refresh();
       }, std::nullopt, "/lock"},
      {"a page above it comes and goes first", [](RouterRig& rig) {
         rig.router.push("/settings/backup");
         rig.router.back();
         rig.router.replace("/party/new?name=Asha");  // a page at its depth takes its place and its waiter
         rig.router.handBack("p-8");
       }, "p-8", "/bill/new"},
  };
  for (const Case& c : cases) {
    RouterRig rig;
    rig.router.go("/bill/new");
    Asker asker;
    auto asking = ask(rig.router, "/party/new?name=Asha", asker);
    EXPECT_EQ(rig.stackText(), "/bill/new > /party/new?name=Asha") << c.label;
    settleEvents();
    // The value is empty both before an answer and after an answer of none; only heard tells the
    // two apart, so it is checked on both sides of the step.
    EXPECT_FALSE(asker.heard) << c.label;
    c.then(rig);
    settleEvents();
    EXPECT_TRUE(asker.heard) << c.label;
    EXPECT_EQ(asker.value, c.value) << c.label;
    EXPECT_EQ(rig.stackText(), c.stack) << c.label;
  }

  // A page pushed plainly hands nothing to anyone: handing back only goes back.
  RouterRig rig;
  rig.router.go("/bill/new");
  rig.router.push("/party/new");
  rig.router.handBack("p-9");
  EXPECT_EQ(rig.stackText(), "/bill/new");

  // A router that goes first tells its waiters that no value comes.
  Asker asker;
  {
    RouterRig gone;
    // The rig ends with this block while the wait is still open. The asker is declared outside it
    // because the coroutine resumes in settleEvents, after the router has gone.
    auto asking = ask(gone.router, "/party/new", asker);
  }
  settleEvents();
  EXPECT_TRUE(asker.heard);
  EXPECT_EQ(asker.value, std::nullopt);
}

TEST(Router, SessionChangesRedirectTheCurrentPageToABarePath) {
  RouterRig rig;
  rig.session = SessionState{};  // loading
  rig.router.refresh();
  EXPECT_EQ(rig.stackText(), "/splash");
  // The load is over but brought no value, which leads to "/login" and no longer to "/splash".
  rig.session = SessionState{.loading = false};
  rig.router.refresh();
  EXPECT_EQ(rig.stackText(), "/login");

  rig.session = SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                             .businessOpen = true};
  rig.router.refresh();
  EXPECT_EQ(rig.stackText(), "/");
  rig.router.go("/reports/sales?from=2024-04-01&to=2024-04-30");
  rig.router.push("/bill/b1");
  // Two pages are stacked at this point, and the lock replaces both, query and all, with one bare
  // path.
  rig.session.locked = true;
  rig.router.refresh();
  EXPECT_EQ(rig.stackText(), "/lock");
  rig.session.locked = false;  // unlocking lands at home, not on the page left
  rig.router.refresh();
  EXPECT_EQ(rig.stackText(), "/");

  const int before = rig.changes;
  rig.router.refresh();  // nothing to move: no change told
  EXPECT_EQ(rig.changes, before);
  rig.router.go("/reports/sales?from=2024-04-01&to=2024-04-30");
  // A refresh that finds nothing to redirect leaves the location alone, so the report keeps its
  // period.
  rig.router.refresh();
  EXPECT_EQ(rig.stackText(), "/reports/sales?from=2024-04-01&to=2024-04-30");
}

// A typed path is tidied first and judged afterwards. "//login//" becomes "/login", which an open
// session may not stay on, so "/" is shown. Judged as typed, it would match no entry page and slip
// past the redirect.
TEST(Router, PathsTakeOneFormBeforeTheyAreMatchedOrRedirected) {
  const SessionState open{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                          .businessOpen = true};
  SessionState locked = open;
  locked.locked = true;
  struct Case {
    const char* label;
    SessionState session;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"open, the lock page with a trailing slash", open, "/lock/", "/"},
      {"open, the PIN page without a leading slash", open, "pin", "/"},
      {"open, the sign-in page with doubled slashes", open, "//login//", "/"},
      {"open, a page with extra slashes keeps its query", open, "reports//sales/?from=2024-04-01",
       "/reports/sales?from=2024-04-01"},
      {"locked, a page without a leading slash", locked, "settings", "/lock"},
      {"locked, the lock page with a trailing slash", locked, "/lock/", "/lock"},
      {"locked, the sign-in page stays", locked, "login/", "/login"},
  };
  for (const Case& c : cases) {
    RouterRig rig;
    rig.session = c.session;
    rig.router.go(c.typed);
    EXPECT_EQ(rig.stackText(), c.shown) << c.label;
  }
  // The free functions tidy their argument too, so callers that do not go through a router get the
  // same answer.
  EXPECT_TRUE(isEntryPage("lock/"));
  EXPECT_EQ(redirect(open, "/pin/"), "/");
}

// Tab 2 starts at "/items". Switching away and back brings its pushed page along, while tab 0
// still shows just its own "/".
TEST(Router, EachTabKeepsItsStack) {
  RouterRig rig;
  rig.router.switchTab(2);
  rig.router.push("/item/i1");
  rig.router.switchTab(0);
  EXPECT_EQ(rig.stackText(), "/");
  rig.router.switchTab(2);
  EXPECT_EQ(rig.stackText(), "/items > /item/i1");
  EXPECT_EQ(rig.router.currentTab(), 2);
}

TEST(RouterView, KeepsPagesOfTheStackAndTabsAndRebuildsChangedOnes) {
  // A widget may not be created before the application object exists, so this comes ahead of the
  // view.
  tamvio::testing::offscreenApplication();
  RouterRig rig;
  const auto texts = l10n::lookupAppLocalizations("en");
  PageFactory pages;
  RouterView view(rig.router, pages, [&]() -> const l10n::AppLocalizations& { return *texts; });

  rig.router.go("/settings?q=gst");
  QWidget* gst = view.currentPage();
  ASSERT_NE(gst, nullptr);
  EXPECT_EQ(gst->objectName(), "page-SettingsScreen");
  rig.router.push("/settings/backup");
  rig.router.back();
  EXPECT_EQ(view.currentPage(), gst);  // back returns to the same page
  // Same route, other query: the page's key changes from gst to print, so the old widget no longer
  // fits.
  rig.router.go("/settings?q=print");
  EXPECT_NE(view.currentPage(), gst);  // another search: a fresh page

  rig.router.switchTab(2);
  rig.router.push("/item/i1");
  // The pointer is kept to show that the same widget is there after a visit to another tab.
  QWidget* item = view.currentPage();
  rig.router.switchTab(0);
  EXPECT_EQ(view.currentPage()->objectName(), "page-HomeScreen");
  rig.router.switchTab(2);
  EXPECT_EQ(view.currentPage(), item);

  rig.router.go("/settings/gst-filed");  // the user is no owner
  EXPECT_EQ(view.currentPage()->objectName(), "page-not-allowed");
  rig.router.go("/nowhere");
  EXPECT_EQ(view.currentPage()->objectName(), "page-not-found");
  ASSERT_NE(view.currentPage()->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(view.currentPage()->findChild<QLabel*>()->text(), "Not found: /nowhere");
}

}  // namespace
}  // namespace tamvio::app
