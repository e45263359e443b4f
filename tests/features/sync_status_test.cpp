// The sync badge, the needs-attention list, the refresh button and the
// version notice over the sample shop, with a sync engine whose server the
// test scripts.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/providers/device_choices.h"
#include "app/providers/live_views.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/party_commands.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "features/shell/attention/needs_attention.h"
#include "features/shell/search/search_dialog.h"
#include "features/shell/topbar/firm_choice.h"
#include "features/shell/topbar/status_controls.h"
#include "features/shell/topbar/top_bar.h"
#include "data/repositories/sync_reads.h"
#include "l10n/areas/shell_tests.h"
#include "ui/message_bar.h"
#include "business_rig.h"
#include "data/local/sql/connection.h"
#include "features/shell/topbar/phone_firm_choice.h"
#include "ui/bottom_sheet.h"

namespace tamvio::features::topbar {
namespace {

using data::sync::SyncPhase;
using data::sync::SyncStatus;
using testing::ScriptedServer;

// The engine, the scripted server and the session come from the rig. The fixture adds a visible
// page for the controls to sit on and a place where their messages appear.
class StatusTest : public ::testing::Test, public testing::BusinessRig {
protected:
  // The page has to be shown before the tests add controls, because isVisible() is false for a
  // child of a hidden parent.
  void SetUp() override {
    page.resize(1000, 700);
    page.show();
  }

  // Starts a pass now, as the timers would.
  void syncNow() {
    syncStatus->engine()->syncNow();
  }
  // Gives an empty text when no message is up, so a comparison fails cleanly instead of reading
  // through a null bar.
  std::string shownMessage() {
    auto* bar = host.current();
    return bar != nullptr ? bar->text().toStdString() : std::string();
  }
  // The default type lets a caller click the result at once. It is null when no child of that type
  // has the name, so names that may be gone are looked up through shows().
  template <typename T = QAbstractButton>
  T* find(QWidget& in, const std::string& name) {
    // A row that went is hidden at once and deleted later: look only at what is there now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return in.findChild<T*>(QString::fromStdString(name));
  }
  // Whether the list shows that row or button (a row gone, or a button not offered, is hidden or gone).
  bool shows(QWidget& in, const std::string& name) {
    auto* widget = find<QWidget>(in, name);
    // isVisibleTo asks whether the widget would show if the container did, so the answer does not
    // depend on the container itself being on screen.
    return widget != nullptr && widget->isVisibleTo(&in);
  }
  // Returns its own copy, so a test can go on using the ids of rows that have since left the list.
  std::vector<data::local::SyncRejection> refused() { return app::runOnce(graph->queries().sync().rejections()); }

  QWidget page;
  // Declared after the page it points to, so it is destroyed first.
  ui::MessageBarHost host{&page};
};

TEST(SyncBadgeLook, TheFirstRuleThatHoldsGivesTheText) {
  const auto texts = l10n::localizationsFor("en");
  // Builds a status from the two parts that matter to the badge, its phase and its message; the
  // middle field stays empty.
  const auto status = [](SyncPhase phase, std::optional<std::string> message = std::nullopt) {
    return std::optional<SyncStatus>(SyncStatus{phase, std::nullopt, std::move(message)});
  };
  struct Case {
    std::optional<SyncStatus> status;
    std::int64_t refused, waiting;
    BadgeState state;
    std::string text;
  };
  // The order of the rules shows where several hold. Refused changes win over being offline, even
  // with 5 waiting; then the phase decides; then waiting changes; and only with none of these is
  // everything saved. An error without a message falls back to the general text, and a count of 1
  // takes the singular.
  const Case cases[] = {
      {std::nullopt, 0, 0, BadgeState::synced, "Everything is saved online"},
      {status(SyncPhase::offline), 2, 5, BadgeState::attention, "2 changes need attention"},
      {status(SyncPhase::idle), 1, 0, BadgeState::attention, "1 change needs attention"},
      {status(SyncPhase::syncing), 0, 3, BadgeState::syncing, "Syncing\u2026"},
      {status(SyncPhase::offline), 0, 0, BadgeState::offline, "Offline. Your work is saved and will sync later."},
      {status(SyncPhase::error, "Server busy"), 0, 1, BadgeState::error, "Server busy"},
      {status(SyncPhase::error), 0, 0, BadgeState::error, "Something went wrong. Please try again."},
      {status(SyncPhase::idle), 0, 1, BadgeState::waiting, "1 change waiting to sync"},
      {std::nullopt, 0, 5, BadgeState::waiting, "5 changes waiting to sync"},
  };
  for (const Case& c : cases) {
    const auto look = syncBadgeLook(*texts, c.status, c.refused, c.waiting);
    EXPECT_EQ(look.state, c.state) << c.text;
    EXPECT_EQ(look.text, c.text);
  }
}

TEST_F(StatusTest, TheBadgeFollowsTheEngineThroughItsSixStates) {
  // The page is the parent and deletes the badge. The same holds for the other controls the tests
  // make with new.
  auto* badge = new SyncBadge(*context, &page);
  // Showing the badge starts syncing: the sample books go up.
  runUntil([&] { return badge->state() == BadgeState::synced; });
  EXPECT_GE(server->pushes, 1);
  EXPECT_EQ(badge->toolTip().toStdString(), "Everything is saved online");

  // A local write alone does not start a pass here, so the badge stays at "waiting" until it is
  // pressed.
  graph->repository()->parties().addParty("Gupta Traders", std::nullopt);
  runUntil([&] { return badge->state() == BadgeState::waiting; });
  EXPECT_EQ(badge->toolTip().toStdString(), "1 change waiting to sync");
  // Pressed without refused changes, it says so and syncs now.
  badge->click();
  EXPECT_EQ(shownMessage(), "1 change waiting to sync");
  runUntil([&] { return badge->state() == BadgeState::synced; });

  // Holds the server's answer back so that the short-lived syncing state can be observed. The
  // promise must be started before it can be finished.
  server->gate = std::make_shared<QPromise<void>>();
  server->gate->start();
  graph->repository()->parties().addParty("Mehta Stores", std::nullopt);
  syncNow();
  runUntil([&] { return badge->state() == BadgeState::syncing; });
  // Switched before the gate opens, so the pass being held ends offline. With the gate opened
  // first, it could still be accepted.
  server->mode = ScriptedServer::Mode::offline;
  server->gate->finish();
  // Removes the gate so that later pushes are not held.
  server->gate.reset();
  runUntil([&] { return badge->state() == BadgeState::offline; });  // offline wins over the change waiting

  server->mode = ScriptedServer::Mode::failing;
  syncNow();
  runUntil([&] { return badge->state() == BadgeState::error; });
  EXPECT_EQ(badge->toolTip().toStdString(), server->failure);

  server->mode = ScriptedServer::Mode::accepting;
  // The function returns the reason for refusing a change, and an empty text accepts it. Gupta
  // Traders has already gone up, so Mehta Stores is the one party left to refuse, which gives a
  // count of 1.
  server->refuse = [](const testing::Json& op) { return op["entity"] == "party" ? "forbidden" : ""; };
  syncNow();
  runUntil([&] { return badge->state() == BadgeState::attention; });
  EXPECT_EQ(badge->toolTip().toStdString(), "1 change needs attention");

  // Pressed with refused changes, it lists them instead of syncing.
  const int pushes = server->pushes;
  badge->click();
  auto* list = page.findChild<attention::NeedsAttentionDialog*>("needs-attention");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(server->pushes, pushes);
  list->close();
}

TEST_F(StatusTest, ATakeOverIsWatchedThroughItsNewEngine) {
  const auto first = syncStatus->engine();
  ASSERT_NE(first, nullptr);
  // Waits until the first engine is idle. The offline phase expected later can then not be a
  // leftover of its first pass.
  runUntil([&] { return syncStatus->status() && syncStatus->status()->phase == SyncPhase::idle; });
  int told = 0;
  const auto listening = syncStatus->changed.listen([&] { ++told; });
  // Set before the session changes, so that the first pass of the new engine already meets an
  // offline server.
  server->mode = ScriptedServer::Mode::offline;
  // The shop's id stays as it was; the other changed details of the business must be enough to
  // replace the engine.
  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(testing::shopId, "Asha Stores", true, "C"); });
  EXPECT_GE(told, 1);
  const auto second = syncStatus->engine();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The watcher must already pass on the new engine's status here, without waiting for a further
  // event.
  EXPECT_EQ(syncStatus->status(), second->status());
  runUntil([&] { return syncStatus->status()->phase == SyncPhase::offline; });

  // Without a business there is nothing to sync, so both the engine and its status must be gone at
  // once.
  session.change([](app::SessionView& view) { view.business.reset(); });
  EXPECT_EQ(syncStatus->engine(), nullptr);
  EXPECT_EQ(syncStatus->status(), std::nullopt);
}

// Another business whose first set-up fails: no engine runs until "Try
// again" completes it, then exactly one, and the badge tells that engine's
// state, never "everything saved" while the set-up's changes wait.
TEST_F(StatusTest, TheEngineOfABusinessWaitsForItsSetUpAndStartsOnceAfterTryAgain) {
  auto* badge = new SyncBadge(*context, &page);
  runUntil([&] { return badge->state() == BadgeState::synced; });
  // Engines and pushes are counted from here on, since the first business has already used some of
  // both.
  const int engines = graph->builds().syncEngines;
  const int pushes = server->pushes;

  // Set before the change of business, because that change is what runs the set-up.
  session.failFinish = true;
  session.change([](app::SessionView& view) {
    view.business = app::testing::businessOf(app::testing::idB, "Bina Mart");
    view.pendingSetup = testing::Json{{"business_id", app::testing::idB}, {"name", "Bina Mart"}, {"state_code", "27"}};
  });
  ASSERT_TRUE(graph->bootstrap().error());
  EXPECT_EQ(syncStatus->engine(), nullptr);
  EXPECT_EQ(graph->builds().syncEngines, engines);  // nothing syncs a business that is not ready
  EXPECT_NE(badge->state(), BadgeState::synced);     // its set-up waits in the outbox
  // The expected text is built from the number of changes really in the outbox, so the test does
  // not depend on how many the set-up makes.
  EXPECT_EQ(badge->toolTip().toStdString(),
            l10n::ShellTestsTexts::of(*texts).pendingChanges(app::runOnce(graph->queries().sync().pendingChanges())));

  // The failure is lifted first, so this one retry completes the set-up.
  session.failFinish = false;
  graph->retryBootstrap();
  ASSERT_TRUE(graph->bootstrap().hasValue());
  runUntil([&] { return badge->state() == BadgeState::synced; });
  // Exactly one more: neither the failed set-up nor the wait for it may have made an engine of its
  // own.
  EXPECT_EQ(graph->builds().syncEngines, engines + 1);
  EXPECT_GT(server->pushes, pushes);  // the set-up went up through that engine
  EXPECT_EQ(syncStatus->engine(), graph->syncEngine());
  graph->retryBootstrap();  // a later run changes nothing of it
  // Read before counting again, so that an engine made on demand by this read would show in the
  // count.
  syncStatus->status();
  EXPECT_EQ(graph->builds().syncEngines, engines + 1);
  EXPECT_EQ(syncStatus->engine(), graph->syncEngine());
}

TEST_F(StatusTest, AnEngineThatCannotBeMadeShowsAsAnErrorAndThePressTriesAgain) {
  // Set before the badge is made, because showing the badge is what asks for the engine.
  engineFails = true;
  auto* badge = new SyncBadge(*context, &page);
  EXPECT_EQ(badge->state(), BadgeState::error);
  EXPECT_EQ(badge->toolTip().toStdString(), l10n::ShellTestsTexts::of(*texts).somethingWrong());

  engineFails = false;
  badge->click();
  runUntil([&] { return badge->state() == BadgeState::synced; });
  EXPECT_GE(server->pushes, 1);
  // The count is 1 although two attempts were made: the one that failed is not counted.
  EXPECT_EQ(graph->builds().syncEngines, 1);
}

TEST_F(StatusTest, TryAgainSaysWhetherTheChangeWasReallySent) {
  // Refuses payments only. The sample shop has at least three to send, and the steps below need
  // three separate rows.
  server->refuse = [](const testing::Json& op) { return op["entity"] == "payment" ? "forbidden" : ""; };
  syncNow();
  runUntil([&] { return refused().size() >= 3; });
  const auto rows = refused();
  attention::NeedsAttentionDialog list(*context, {}, &page);
  list.show();
  ASSERT_TRUE(shows(list, "rejection-" + rows[0].opId));
  EXPECT_FALSE(shows(list, "renumber-" + rows[0].opId));  // refused for a right, not a number
  // Presses the row's button and waits for the answer. The message is dismissed before returning;
  // otherwise the next call would find the old one still up and return its text at once.
  const auto retry = [&](const std::string& opId) {
    find(list, "retry-" + opId)->click();
    runUntil([&] { return list.messages().current() != nullptr; });
    const std::string text = list.messages().current()->text().toStdString();
    list.messages().current()->dismiss();
    return text;
  };

  EXPECT_EQ(retry(rows[0].opId), "Still not accepted");
  EXPECT_TRUE(shows(list, "rejection-" + rows[0].opId));

  // The row shown again for the change refused again takes its place in the Tab order: Tab goes down the rows to Close.
  QApplication::setActiveWindow(&list);
  QWidget* close = find<QWidget>(list, "needs-attention-close");
  find<QWidget>(list, "retry-" + rows[0].opId)->setFocus(Qt::TabFocusReason);
  // Starts below zero so that a first stop at the very top edge also counts as further down.
  int lastY = -1;
  // The limit of 12 steps ends the loop when Tab never reaches Close, and the check after it then
  // fails instead of the test hanging.
  for (int step = 0; step < 12 && QApplication::focusWidget() != close; ++step) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    // Positions are measured in the list's own coordinates, since widgets inside different rows
    // cannot be compared by their own y.
    const int y = at->mapTo(&list, QPoint(0, 0)).y();
    EXPECT_GT(y, lastY) << at->objectName().toStdString();
    lastY = y;
    QTest::keyClick(at, Qt::Key_Tab);
  }
  EXPECT_EQ(QApplication::focusWidget(), close);

  // The rows that stay while another goes are the same widgets.
  QWidget* third = find<QWidget>(list, "rejection-" + rows[2].opId);
  // The refusal is lifted and the connection cut, so the result must tell of the missing
  // connection and not of a refusal.
  server->refuse = [](const testing::Json&) { return std::string(); };
  server->mode = ScriptedServer::Mode::offline;
  EXPECT_EQ(retry(rows[1].opId), "Offline. Your work is saved and will sync later.");
  EXPECT_TRUE(graph->queries().sync().waitingToSend(rows[1].opId));
  EXPECT_FALSE(shows(list, "rejection-" + rows[1].opId));  // back in the outbox, off the list
  EXPECT_EQ(find<QWidget>(list, "rejection-" + rows[2].opId), third);
  EXPECT_TRUE(find(list, "retry-" + rows[2].opId)->isEnabled());

  server->mode = ScriptedServer::Mode::failing;
  // A failing server is reported in its own words. The change still counts as taken back into the
  // outbox, so a later pass can send it.
  EXPECT_EQ(retry(rows[2].opId), server->failure);
  EXPECT_TRUE(graph->queries().sync().waitingToSend(rows[2].opId));

  server->mode = ScriptedServer::Mode::accepting;
  EXPECT_EQ(retry(rows[0].opId), "Sent again");
  // Not waiting and not listed: together these show that the change was accepted, where either
  // alone could also mean it moved to the other place.
  EXPECT_FALSE(graph->queries().sync().waitingToSend(rows[0].opId));
  EXPECT_FALSE(shows(list, "rejection-" + rows[0].opId));
}

TEST_F(StatusTest, ARefusedBillTakesANewSharedNumberAndOpens) {
  allRightsBooks()->settings().saveSharedNumbering(true);  // the owner's choice: numbers from the server
  // The new numbers can be asked for only once the repository has picked up the saved setting.
  runUntil([&] { return graph->repository()->sharesNumbers(); });
  // Refuses the finalizing of sales and lets other bills pass. A payload without a type is read as
  // a sale.
  server->refuse = [](const testing::Json& op) {
    return op["entity"] == "invoice" && op["op_type"] == "finalize" && op["payload"].value("type", "sale") == "sale"
               ? "number_out_of_sequence"
               : "";
  };
  syncNow();
  // Three refused bills are needed, one for each ending: the numbering server out of reach,
  // refused again under the new number, and accepted.
  runUntil([&] { return refused().size() >= 3; });
  const auto rows = refused();
  std::vector<std::string> opened;
  attention::NeedsAttentionDialog list(*context, [&](const std::string& route) { opened.push_back(route); }, &page);
  list.show();

  numbersOffline = true;  // the numbering server cannot be reached: nothing changes
  find(list, "renumber-" + rows[0].opId)->click();
  // The message is read straight after the click, so the failure to get a number must be reported
  // without waiting for a sync.
  EXPECT_EQ(list.messages().current()->text().toStdString(),
            "This shop's bills are numbered online. Connect to the internet and save again; the bill stays as typed.");
  EXPECT_NE(find<QWidget>(list, "rejection-" + rows[0].opId), nullptr);
  numbersOffline = false;

  // Still refused after the new number: the result says so.
  find(list, "renumber-" + rows[1].opId)->click();
  // The new number was given although the server still refuses the bill, so the result is shown
  // and says both.
  runUntil([&] { return list.renumberResult() != nullptr; });
  EXPECT_NE(find<QLabel>(*list.renumberResult(), "renumber-body")->text().toStdString().find("\n\nStill not accepted"),
            std::string::npos);
  // Closed so that the wait further down cannot take this result for that of the next bill.
  list.renumberResult()->reject();

  server->refuse = [](const testing::Json&) { return std::string(); };
  // Read before the new number is taken, because the result is expected to begin with the old one.
  const auto bill = app::runOnce(graph->queries().documents().bill(rows[2].entityId));
  ASSERT_TRUE(bill);
  find(list, "renumber-" + rows[2].opId)->click();
  // Visibility is asked for as well, since the closed result of the previous bill may still be
  // there.
  runUntil([&] { return list.renumberResult() != nullptr && list.renumberResult()->isVisible(); });
  const std::string body = find<QLabel>(*list.renumberResult(), "renumber-body")->text().toStdString();
  EXPECT_TRUE(body.starts_with(bill->summary.billNumber + " is now ")) << body;
  EXPECT_EQ(body.find("Still not accepted"), std::string::npos);
  EXPECT_FALSE(graph->queries().sync().waitingToSend(rows[2].opId));

  find(*list.renumberResult(), "renumber-open")->click();
  EXPECT_FALSE(list.isVisible());
  // Comparing the whole list also shows that the route was opened once and that none of the
  // earlier steps opened anything.
  EXPECT_EQ(opened, std::vector<std::string>{"/bill/" + rows[2].entityId});
}

// A renumbered payment is offered to open on its own page.
TEST_F(StatusTest, ARefusedPaymentTakesANewNumberAndOpensItsPage) {
  allRightsBooks()->settings().saveSharedNumbering(true);  // the owner's choice: numbers from the server
  runUntil([&] { return graph->repository()->sharesNumbers(); });
  server->refuse = [](const testing::Json& op) {
    return op["entity"] == "payment" && op["op_type"] == "create" ? "number_out_of_sequence" : "";
  };
  syncNow();
  // Waits for a payment in particular, as the refused list may hold other kinds of changes.
  runUntil([&] {
    const auto rows = refused();
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.entity == "payment"; });
  });
  const auto rows = refused();
  // Points into rows, a copy that does not change, so it stays valid while the list itself is
  // updated. The wait above ensures that a payment is found.
  const auto payment = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.entity == "payment"; });
  // From here on the server accepts, so the payment goes through under its new number.
  server->refuse = [](const testing::Json&) { return std::string(); };
  std::vector<std::string> opened;
  attention::NeedsAttentionDialog list(*context, [&](const std::string& route) { opened.push_back(route); }, &page);
  list.show();
  find(list, "renumber-" + payment->opId)->click();
  runUntil([&] { return list.renumberResult() != nullptr && list.renumberResult()->isVisible(); });
  find(*list.renumberResult(), "renumber-open")->click();
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(opened, std::vector<std::string>{"/payment/" + payment->entityId});
}

TEST_F(StatusTest, RefreshTellsTheSyncOutcome) {
  auto* refresh = new RefreshButton(*context, &page);
  // Lets the first pass finish, so that the outcome shown later belongs to the refresh that is
  // pressed.
  runUntil([&] { return syncStatus->status() && syncStatus->status()->phase == SyncPhase::idle; });
  server->mode = ScriptedServer::Mode::failing;
  server->gate = std::make_shared<QPromise<void>>();
  server->gate->start();
  graph->repository()->parties().addParty("Gupta Traders", std::nullopt);  // something to push, held at the gate
  find(*refresh, "refresh")->click();
  // While the gate holds the pass, the button must be busy and disabled, so a second press cannot
  // start another.
  EXPECT_TRUE(refresh->busy());
  EXPECT_FALSE(find(*refresh, "refresh")->isEnabled());
  server->gate->finish();
  server->gate.reset();
  runUntil([&] { return !refresh->busy(); });
  EXPECT_EQ(shownMessage(), server->failure);

  server->mode = ScriptedServer::Mode::accepting;
  // The party added above is still unsent after the failure, so this press has a real change to
  // send before it can say that everything is saved.
  find(*refresh, "refresh")->click();
  runUntil([&] { return !refresh->busy(); });
  EXPECT_EQ(shownMessage(), "Everything is saved online");
}

TEST_F(StatusTest, TheVersionNoticeOpensOnlyHttpsAddresses) {
  struct Case {
    const char* reply;  // the server's reply; empty: no answer
    bool alert, alertEnabled;
    const char* banner;  // the banner's key, empty when none
    bool downloadEnabled;
  };
  // A minimum above the running version gives the alert and "version-too-old"; a newer latest
  // alone gives only "version-new". The build number counts: "1.0.1" shows nothing while
  // "1.0.1+20" is too old. An http or file address, or none at all, leaves the download disabled,
  // but the notice still shows.
  const Case cases[] = {
      {"", false, false, "", false},
      {R"({"windows": {"minimum": "1.0.1", "latest": "1.0.1"}})", false, false, "", false},
      {R"({"windows": {"minimum": "1.0.1+20", "download_url": "https://get.example.com/tamvio.exe"}})", true, true,
       "version-too-old", true},
      {R"({"windows": {"minimum": "1.0.2", "download_url": "http://get.example.com/tamvio.exe"}})", true, false,
       "version-too-old", false},
      {R"({"windows": {"minimum": "1.0", "latest": "1.0.3", "download_url": "file:///etc/passwd"}})", false, false,
       "version-new", false},
      {R"({"windows": {"latest": "1.0.3"}})", false, false, "version-new", false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    app::VersionNoticeFeed feed([&]() -> QCoro::Task<testing::Json> {
      ++asked;
      // Thrown inside the coroutine, so it reaches the feed when the task is awaited, as a failed
      // request would.
      if (std::string(c.reply).empty()) throw core::ApiException(0, "no connection");
      co_return testing::Json::parse(c.reply);
    });
    // The context now points to a feed that lives for this round only, so it must be set back
    // before the round ends.
    context->versionNotice = &feed;
    // Made after the feed and therefore destroyed before it, taking along the icon and the banner
    // that read from the feed.
    QWidget holder(&page);
    auto* alert = new VersionAlertIcon(*context, &holder);
    auto* banner = new VersionBanner(*context, &holder);
    holder.show();
    // This holds for the round without an answer too: the feed ends with a value that asks for no
    // notice, not with an error.
    runUntil([&] { return feed.value().hasValue(); });
    EXPECT_EQ(alert->isVisible(), c.alert) << c.reply;
    if (c.alert) {
      EXPECT_EQ(alert->isEnabled(), c.alertEnabled) << c.reply;
    }
    EXPECT_EQ(banner->isVisible(), std::string(c.banner) != "") << c.reply;
    if (banner->isVisible()) {
      EXPECT_EQ(banner->objectName().toStdString(), c.banner);
      EXPECT_EQ(find(*banner, "version-download")->isEnabled(), c.downloadEnabled) << c.reply;
    }
    if (c.alert && c.alertEnabled) {
      alert->click();
      // One case alone has an enabled alert, so the list of opened addresses holds exactly one
      // entry here and again after the loop.
      ASSERT_EQ(services.openedUrls.size(), 1U);
      EXPECT_EQ(services.openedUrls.back().toString().toStdString(), "https://get.example.com/tamvio.exe");
    }
    EXPECT_EQ(asked, 1) << c.reply;  // once, however often it is read
    context->versionNotice = versionNotice.get();
  }
  EXPECT_EQ(services.openedUrls.size(), 1U);
}

TEST_F(StatusTest, ChoosingAllFirmsKeepsTheCounterFirm) {
  EXPECT_FALSE(firmChoiceShown(*graph));  // the sample shop keeps one firm
  graph->counterFirm().set(std::string("firm-2"));
  // An empty id stands for all firms, and firmView gives the same empty text back. Only the view
  // widens: new work at the counter still needs one firm, so that choice is kept.
  chooseFirmView(*graph, "");
  EXPECT_TRUE(graph->firmViewAll().value());
  EXPECT_EQ(graph->counterFirm().value(), "firm-2");
  EXPECT_EQ(firmView(*graph), "");
  // Choosing a single firm does both at once: it ends the view of all firms and makes that firm
  // the counter's.
  chooseFirmView(*graph, "firm-3");
  EXPECT_FALSE(graph->firmViewAll().value());
  EXPECT_EQ(graph->counterFirm().value(), "firm-3");
}

TEST_F(StatusTest, TheTopBarNamesTheShopAndOpensTheSearch) {
  // The limit is inclusive: 18 characters are still short and 19 are not. The Devanagari name has
  // 15 UTF-16 units, its vowel signs included, and so falls under it.
  EXPECT_TRUE(shortBusinessName(QString(18, 'a')));
  EXPECT_FALSE(shortBusinessName(QString(19, 'a')));
  EXPECT_TRUE(shortBusinessName(QString::fromUtf8("\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936 \u0938\u094d\u091f\u094b\u0930")));

  std::vector<QWidget*> switched;
  auto* bar = new TopBar(*context, &page);
  // The bar does not switch by itself; it hands the callback a widget and leaves the rest to the
  // caller.
  bar->setSwitchBusiness([&](QWidget* from) { switched.push_back(from); });
  EXPECT_EQ(find<QLabel>(*bar, "top-business-name")->text().toStdString(), "Asha Stores");
  EXPECT_EQ(find(*bar, "lock")->toolTip().toStdString(), "Lock (signed in: Asha)");
  EXPECT_FALSE(find<QWidget>(*bar, "top-firm")->isVisible());
  find(*bar, "top-switch-business")->click();
  EXPECT_EQ(switched.size(), 1U);

  find(*bar, "open-search")->click();
  // Looked for under the page, since the dialog belongs to it and not to the bar.
  auto* search = page.findChild<search::SearchDialog*>("search-dialog");
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->isVisible());
  search->close();

  // The bar must follow the session without being made again. This name has 25 characters, over
  // the limit of 18, so the medium title style is expected, with the full name in the tooltip.
  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(testing::shopId, "Sri Ganesh General Stores"); });
  EXPECT_EQ(find<QLabel>(*bar, "top-business-name")->toolTip().toStdString(), "Sri Ganesh General Stores");
  EXPECT_EQ(find<QLabel>(*bar, "top-business-name")->property("textStyle").toString().toStdString(), "titleMedium");
}

}  // namespace
}  // namespace tamvio::features::topbar

namespace tamvio::features::topbar {
namespace {

TEST_F(StatusTest, ThePhoneFirmChoiceListsTheUsersFirmsAndChoosesOne) {
  // Added hidden, as the sample shop has one firm; it must appear by itself once the data below
  // changes.
  auto* choice = new PhoneFirmChoice(*context, &page);
  page.show();
  EXPECT_FALSE(choice->isVisible());  // no second firm: nothing to choose

  auto& connection = graph->database()->connection();
  // Two steps are needed: the firms have to exist and the shop has to be set to keep several. Each
  // statement is paired with the table it writes, so the right one can be reported.
  for (const auto& [sql, table] : {std::pair{"INSERT INTO firms (id, name) VALUES ('f1', 'Main Road'), ('f2', 'Branch')", "firms"},
                                   std::pair{"UPDATE business SET multi_firm = 1", "business"}}) {
    data::sql::Statement statement(connection, sql);
    statement.run();
    // The rows are written with plain SQL, past the repository, so the change is announced by hand
    // for the table concerned.
    connection.markChanged(table);
  }
  runUntil([&] { return choice->isVisible(); });
  ASSERT_TRUE(choice->isVisible());
  EXPECT_TRUE(choice->text().startsWith("Branch"));  // the current firm: the first by name

  ui::BottomSheet* sheet = choice->openSheet();
  auto* all = sheet->findChild<QPushButton*>("phone-firm-all");
  auto* branch = sheet->findChild<QPushButton*>("phone-firm-f2");
  ASSERT_NE(all, nullptr);
  ASSERT_NE(branch, nullptr);
  ASSERT_NE(sheet->findChild<QPushButton*>("phone-firm-f1"), nullptr);
  // The sheet opens with the current firm checked, not "All firms", because no view of all firms
  // has been chosen yet.
  EXPECT_FALSE(all->isChecked());
  EXPECT_TRUE(branch->isChecked());
  all->click();
  EXPECT_EQ(firmView(*graph), "");
  EXPECT_TRUE(choice->text().startsWith("All firms"));

  // Opened anew after the choice. The buttons found in the first sheet are not used again; the new
  // sheet must show the new state.
  sheet = choice->openSheet();
  EXPECT_TRUE(sheet->findChild<QPushButton*>("phone-firm-all")->isChecked());
  sheet->findChild<QPushButton*>("phone-firm-f1")->click();
  // Going from all firms back to one must change the view and the label together.
  EXPECT_EQ(firmView(*graph), "f1");
  EXPECT_TRUE(choice->text().startsWith("Main Road"));
}

}  // namespace
}  // namespace tamvio::features::topbar
