// The home screens over the sample business, driven as a person would: the
// figures against sums worked out here from its bills and payments, what
// each right shows, the sales tile's stored period, the bill cards and the
// repeat-bills notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "../app/support/graph_rig.h"
#include "../data/sync/still_timers.h"
#include "applied_theme.h"
#include "app/providers/background_work.h"
#include "app/providers/live_views.h"
#include "app/providers/look_notifier.h"
#include "app/router/router.h"
#include "data/backup/auto_backup.h"
#include "data/backup/backup_service.h"
#include "core/json_object.h"
#include "core/money.h"
#include "data/demo/demo_data.h"
#include "data/local/sql/connection.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/money_reads.h"
#include "data/repositories/party_commands.h"
#include "domain/rights/standard_grids.h"
#include "data/repositories/queries.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "data/sync/sync_timers.h"
#include "domain/repeat/repeat_schedule.h"
#include "features/shell/home/home_dashboard.h"
#include "features/shell/home/home_screen.h"
#include "l10n/areas/shell_home_tests.h"
#include "ui/async_view.h"
#include "ui/elided_label.h"
#include "platform/credential_store.h"

namespace tamvio::features::home {
namespace {

using app::testing::GraphRig;

// Opens the real home screen over a sample business and compares its labels with sums read from
// the rows by plain SQL. The fixture fills the database; a test then makes a HomeContext, opens a
// screen whose width decides between the desktop and the phone layout, and clicks or saves through
// the repository. Clicks that open a page are read back from the router. Clock, texts, router and
// preferences belong to the fixture and are shared by all screens of a test, and background runs
// happen when the test calls them.
constexpr const char* today = "2026-04-01";  // the rig's business date, a Wednesday

// Gives the expected sums the same short form as the tiles, so that text is compared with text.
std::string compact(std::int64_t paise) { return core::Money(paise).format(true); }

// A redrawn card leaves its old widgets to be deleted later: look only at what is shown now.
template <typename T>
T* find(QWidget& in, const QString& name) {
  // deleteLater() only posts an event. Until it is sent, a replaced widget is still a child and
  // could be found under the same name as its successor. Sending it here also means that a pointer
  // from an earlier lookup may be gone, so tests look a widget up again after a change that
  // redraws it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return in.findChild<T*>(name);
}

// Whether a widget of that name shows in `in` (cards and buttons are kept and hidden while they have nothing to say).
bool shownIn(QWidget& in, const QString& name) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Several widgets can bear the name, and one that shows is enough. isVisibleTo() asks about the
  // way up to the given widget only, so a card can be checked for its own buttons.
  for (QWidget* widget : in.findChildren<QWidget*>(name)) {
    if (widget->isVisibleTo(&in)) return true;
  }
  return false;
}
// A plain literal converts equally well to a QString and to a std::string, so without this
// overload such a call would be ambiguous.
bool shownIn(QWidget& in, const char* name) { return shownIn(in, QString::fromLatin1(name)); }
bool shownIn(QWidget& in, const std::string& name) { return shownIn(in, QString::fromStdString(name)); }

// Timers that never fire: the tests call the runs themselves.
using data::sync::testing::StillTimers;

// GraphRig brings the graph, the session, the preferences and the event loop. This class adds the
// sample business and what a HomeContext needs besides.
class HomeScreenTest : public ::testing::Test, public GraphRig {
protected:
  void SetUp() override {
    session.change([](app::SessionView& v) {
      // Both sets of rights start full. The tests on tiles later narrow only the visible ones, so
      // the rights themselves stay as set here.
      v.rights = data::session::Rights::all();
      v.visibleRights = v.rights;
    });
    graph->bootstrap();
    const auto repository = graph->repository();
    repository->settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    // The sample is made with the same fixed clock the screens get through context(), so what it
    // dates as today is today on the screen too.
    data::demo::DemoData::addTo(*repository, *graph->database(), clock);
  }

  // The figures as this test works them out from the rows themselves.
  struct Sums {
    // All are paise except todayBills, which is a count.
    std::int64_t today = 0, todayBills = 0, week = 0, month = 0, toGet = 0, toGive = 0;
  };
  // Reads the rows again at each call, so a test that saves a bill has to call it again for the
  // new figures. It goes past the app's own queries on purpose: an error in those must not show up
  // on both sides of a comparison.
  Sums sums() {
    Sums s;
    // Cancelled bills and other kinds of document are left out, as only final sales count as
    // takings.
    data::sql::Statement bills(graph->database()->connection(),
                               "SELECT invoice_date, total_paise FROM invoices WHERE type = 'sale' AND status = 'final'");
    while (bills.step()) {
      const std::string date = bills.text(0);
      const std::int64_t total = bills.integer(1);
      if (date == today) {
        s.today += total;
        ++s.todayBills;
      }
      // Dates are year-month-day text, so comparing them as text orders them by time. The week
      // begins on Monday 30 March and is counted up to today, the Wednesday.
      if (date >= "2026-03-30" && date <= today) s.week += total;
      if (date.starts_with("2026-04")) s.month += total;
    }
    // What each party owes: its sales and the money it was paid, less its
    // purchases, its returns and the money it paid.
    std::map<std::string, std::int64_t> owed;
    // The sample's two opening balances, as it records them with its parties.
    data::sql::Statement opening(graph->database()->connection(),
                                 "SELECT id, name FROM parties WHERE name = 'Shree Ganesh Traders' OR name LIKE '% Wholesale (supplier)'");
    while (opening.step()) owed[opening.text(0)] += opening.text(1) == "Shree Ganesh Traders" ? 150000 : -500000;
    // Bills without a party are left out, as there is nobody whose balance they could change.
    data::sql::Statement documents(graph->database()->connection(),
                                   "SELECT party_id, type, total_paise FROM invoices WHERE party_id IS NOT NULL AND "
                                   "status = 'final' AND type IN ('sale', 'purchase', 'credit_note', 'debit_note')");
    while (documents.step()) {
      const std::string type = documents.text(1);
      const std::int64_t total = documents.integer(2);
      // Plus means the party owes the shop. Our sale and our return to a supplier raise it; a
      // purchase and a customer's return lower it.
      owed[documents.text(0)] += type == "sale" || type == "debit_note" ? total : -total;
    }
    data::sql::Statement payments(graph->database()->connection(),
                                  "SELECT party_id, direction, amount_paise FROM payments WHERE status = 'active'");
    while (payments.step()) {
      const bool in = payments.text(1) == "in";
      const std::int64_t amount = payments.integer(2);
      // Money in settles what a party owes, so it counts against the sales: a sale of 50000 with
      // 20000 received leaves 30000. Payments without a party are skipped, as their column is
      // null.
      if (!payments.isNull(0)) owed[payments.text(0)] += in ? -amount : amount;
    }
    // Each party is netted before the split. One that owes 300 and one that is owed 200 give 300
    // to get and 200 to give, not 100 in all. Subtracting the negative balance makes toGive a
    // positive sum.
    for (const auto& [party, balance] : owed) {
      if (balance > 0) s.toGet += balance;
      if (balance < 0) s.toGive -= balance;
    }
    return s;
  }

  static QString valueOf(QWidget& screen, const char* tile) {
    auto* found = find<QWidget>(screen, tile);
    // A tile that is not there gives a text no figure can equal, so the comparison fails with a
    // readable message instead of following a null pointer.
    if (found == nullptr) return "(none)";
    return found->findChild<QLabel*>("tile-value")->text();
  }

  // The home screen in a window of the width, shown.
  static std::unique_ptr<HomeScreen> open(HomeContext& home, int width) {
    auto screen = std::make_unique<HomeScreen>(home);
    // The size is set before showing, so the screen first appears in the layout of that width. The
    // tests assert that 1200 gives the desktop and 600 the phone.
    screen->resize(width, 900);
    screen->show();
    return screen;
  }

  // The context refers to the fixture, through references and through functions that capture it,
  // so it must not outlive the test. The background work stays the caller's; without it the
  // context holds a null pointer.
  HomeContext context(app::BackgroundWork* background = nullptr) {
    return HomeContext{.graph = *graph,
                       .preferences = preferences,
                       .texts = [this]() -> const l10n::AppLocalizations& { return *texts; },
                       .router = [this]() -> app::Router& { return router; },
                       .clock = clock,
                       .background = background,
                       .motion = {nullptr, true}};
  }

  void limitTo(domain::rights::UserGrid grid) {
    session.change([&](app::SessionView& v) { v.grid = std::make_shared<const domain::rights::UserGrid>(grid); });
  }

  // 06:30 UTC on 1 April 2026, which is 12:00 in India. The clock never moves, and the attendance
  // test relies on that noon.
  core::Clock clock = core::fixedClock(core::fromMillis(1775025000000));
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations("en");
  // The router sees a signed-in user, an open business and full rights whatever a test does to the
  // session, so a click is not turned away when the session's rights are narrowed.
  app::Router router{app::Router::Sources{
      [] { return app::SessionState{.loading = false, .hasValue = true, .hasUsers = true, .activeUser = true,
                                    .businessOpen = true}; },
      [] { return app::RouteContext{today, data::session::Rights::all()}; }}};
};

TEST_F(HomeScreenTest, TheTilesOfTheSampleBusinessAreTheSumsOfItsBillsAndPayments) {
  HomeContext home = context();
  const auto screen = open(home, 1200);
  ASSERT_TRUE(screen->showsDesktop());
  const Sums expected = sums();
  // With no sales this week the tile would read zero and the comparison would prove little.
  ASSERT_GT(expected.week, 0);  // the sample shop sold this week

  EXPECT_EQ(valueOf(*screen, "tile-sales"), QString::fromStdString(compact(expected.today)));
  const auto* bills = find<QWidget>(*screen, "tile-sales")->findChild<QLabel*>("tile-detail");
  EXPECT_EQ(bills->text(), QString::fromStdString(l10n::ShellHomeTestsTexts::of(*texts).billsCount(expected.todayBills)));
  EXPECT_EQ(valueOf(*screen, "tile-get"), QString::fromStdString(compact(expected.toGet)));
  EXPECT_EQ(valueOf(*screen, "tile-give"), QString::fromStdString(compact(expected.toGive)));

  // Cash and bank: every movement of money through the plain accounts.
  std::int64_t cash = 0, bank = 0;
  for (const auto& account : app::runOnce(graph->queries().money().moneyAccounts())) {
    if (account.accountId) continue;  // the plain cash and the plain bank only
    if (account.kind == "cash") cash += account.balancePaise;
    if (account.kind == "bank") bank += account.balancePaise;
  }
  EXPECT_EQ(valueOf(*screen, "tile-cash-bank"), QString::fromStdString(compact(cash + bank)));
  EXPECT_NE(find<QWidget>(*screen, "home-dashboard"), nullptr);
  EXPECT_EQ(find<QLabel>(*screen, "home-greeting")->text(), "Hello, Asha (+919800000001)");

  // The period menu: the week's sales, kept on this computer.
  auto* period = find<QToolButton>(*screen, "tile-sales-period");
  // Triggering the action does what a click on the entry does, without opening the menu.
  period->menu()->findChild<QAction*>("sales-period-week")->trigger();
  EXPECT_EQ(valueOf(*screen, "tile-sales"), QString::fromStdString(compact(expected.week)));
  EXPECT_EQ(preferences.value(salesPeriodKey), "week");
  // Nothing is chosen on this second screen, so the week it shows can only come from the stored
  // preference.
  const auto again = open(home, 1200);
  EXPECT_EQ(valueOf(*again, "tile-sales"), QString::fromStdString(compact(expected.week)));
  // A stored word that is no period of this tile must not break it: reading it falls back to
  // today.
  preferences.setValue(salesPeriodKey, "year");
  EXPECT_EQ(storedSalesPeriod(preferences), "today");
}

// Rights and grid both have to allow a tile. The cases change them together in the session, open a
// new screen and compare the whole set of tiles, so one too many fails as well as one too few.
TEST_F(HomeScreenTest, WhatEachTileNeedsAndTheGridThatHidesThem) {
  HomeContext home = context();
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    std::optional<domain::rights::UserGrid> grid;
    std::set<std::string> tiles;
  };
  domain::rights::UserGrid noBalances;
  // No entry for party balances, so the tiles for what is to get and to give must go although the
  // reports right would show them.
  noBalances.permissions =
      domain::rights::Permissions{{"sale_invoice", {"full"}}, {"parties", {"view"}}, {"reports", {"view"}}};
  // The other way round: party balances are ticked but reports are not, which takes away all tiles
  // that are report figures and leaves the overdue one.
  domain::rights::UserGrid noReports;
  noReports.permissions = domain::rights::Permissions{{"sale_invoice", {"full"}}, {"party_balance", {"view"}}};
  domain::rights::UserGrid ownOnly;
  // The tiles add up the whole shop. A user limited to their own documents sees none of them, even
  // with all rights.
  ownOnly.scope = "own";
  const std::vector<Case> cases{
      {"owner", data::session::Rights::all(), std::nullopt,
       {"tile-sales", "tile-get", "tile-give", "tile-overdue", "tile-running-low", "tile-cash-bank", "tile-stock"}},
      // The shop's takings and what all parties owe are its reports' figures.
      {"billing only", {"billing"}, std::nullopt, {"tile-overdue"}},
      {"stock only", {"stock"}, std::nullopt, {"tile-running-low"}},
      {"the cashier's standard ticks", {"billing", "collection"},
       domain::rights::gridOfEntry(nlohmann::ordered_json{{"role", "cashier"}}), {"tile-overdue"}},
      {"the reports right, a grid without reports", {"billing", "reports"}, noReports, {"tile-overdue"}},
      // What customers owe and what the shop owes are party balances too.
      {"no party balances", {"billing", "reports"}, noBalances,
       {"tile-sales", "tile-overdue", "tile-cash-bank", "tile-stock"}},
      {"own documents only", data::session::Rights::all(), ownOnly, {}},
  };
  const std::vector<std::string> all{"tile-sales", "tile-get", "tile-give", "tile-overdue", "tile-running-low",
                                     "tile-cash-bank", "tile-stock"};
  {
    // Nothing of the sample is overdue: no tile for it even for the owner.
    const auto screen = open(home, 1200);
    EXPECT_NE(find<QWidget>(*screen, "tile-sales"), nullptr);
    EXPECT_EQ(find<QWidget>(*screen, "tile-overdue"), nullptr);
  }
  // One credit sale due a month ago.
  const auto sales = app::runOnce(graph->queries().documents().bills(data::repositories::BillFilter{.type = "sale"}));
  // Needs a sale with something still due, since a paid bill would not become overdue by an older
  // date.
  const auto owing = std::find_if(sales.begin(), sales.end(), [](const auto& bill) { return bill.duePaise() > 0; });
  ASSERT_NE(owing, sales.end());
  data::sql::Statement late(graph->database()->connection(), "UPDATE invoices SET due_date = '2026-03-01' WHERE id = ?");
  late.bindAll({owing->invoice.id});
  late.run();
  // The due date was changed by SQL, past the repository, so the figures are made again by hand
  // before the screens read them.
  graph->views().dashboard()->rebuild();
  for (const Case& c : cases) {
    session.change([&](app::SessionView& v) {
      v.visibleRights = c.rights;
      // A case without a grid clears the one of the case before, which would otherwise stay in the
      // session and go on hiding tiles.
      v.grid = c.grid ? std::make_shared<const domain::rights::UserGrid>(*c.grid) : nullptr;
    });
    const auto screen = open(home, 1200);
    std::set<std::string> shown;
    for (const std::string& tile : all) {
      auto* found = find<QWidget>(*screen, QString::fromStdString(tile));
      // Finding the widget is not enough, as tiles can be kept while hidden. It has to be
      // unhidden, in this screen's window, and inside a group of tiles that shows.
      if (found != nullptr && !found->isHidden() && found->window() == screen.get() &&
          find<QWidget>(*screen, "home-tiles")->isVisibleTo(screen.get()))
        shown.insert(tile);
    }
    EXPECT_EQ(shown, c.tiles) << c.label;
    // The charts go with the sales tile: both are there or neither is, so nobody sees the takings
    // in a chart that the tile withholds.
    EXPECT_EQ(find<QWidget>(*screen, "home-dashboard") != nullptr, c.tiles.contains("tile-sales")) << c.label;
    EXPECT_FALSE(find<QLabel>(*screen, "home-greeting")->isHidden()) << c.label;
  }
}

TEST_F(HomeScreenTest, BillCardsOpenTheBillAndShareOnlyWhatIsNotCancelled) {
  HomeContext home = context();
  const auto screen = open(home, 600);
  ASSERT_FALSE(screen->showsDesktop());
  const auto sales = app::runOnce(graph->queries().documents().bills(data::repositories::BillFilter{.type = "sale"}));
  // The phone lists at most 50 bills. This marks the end of what has a card: 50 in when there are
  // 63 sales, the end of the list when there are 12. The searches below stop here so that they do
  // not pick a bill without a card.
  const auto listed = sales.begin() + std::ptrdiff_t(std::min<std::size_t>(sales.size(), 50));
  // Counts direct children only, so a widget inside a card cannot be counted as another card.
  EXPECT_EQ(std::ptrdiff_t(find<QWidget>(*screen, "recent-bill-cards")
                               ->findChildren<QWidget*>(QRegularExpression("^bill-card-"), Qt::FindDirectChildrenOnly)
                               .size()),
            listed - sales.begin());
  const auto cancelled =
      std::find_if(sales.begin(), listed, [](const auto& bill) { return bill.invoice.status == "cancelled"; });
  ASSERT_NE(cancelled, listed);
  // Takes a bill with something due, so that the amount on its card differs from the zero a
  // cancelled card shows.
  const auto final = std::find_if(sales.begin(), listed, [](const auto& bill) {
    return bill.invoice.status == "final" && bill.duePaise() > 0;
  });
  ASSERT_NE(final, listed);

  const QString cancelledId = QString::fromStdString(cancelled->invoice.id);
  auto* cancelledCard = find<QWidget>(*screen, "bill-card-" + cancelledId);
  ASSERT_NE(cancelledCard, nullptr);
  // The button may exist and be hidden, so the test asks whether it shows and not whether it is
  // there.
  EXPECT_FALSE(shownIn(*cancelledCard, "bill-share-" + cancelledId));
  EXPECT_EQ(cancelledCard->findChild<QLabel*>("bill-badge")->text(), "Cancelled");
  EXPECT_EQ(cancelledCard->findChild<QLabel*>("bill-due")->text(), QString::fromStdString(core::Money(0).format()));

  const std::string id = final->invoice.id;
  auto* card = find<QWidget>(*screen, QString::fromStdString("bill-card-" + id));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->findChild<QLabel*>("bill-due")->text(), QString::fromStdString(core::Money(final->duePaise()).format()));
  QTest::mouseClick(card->findChild<QToolButton*>(QString::fromStdString("bill-share-" + id)), Qt::LeftButton);
  // Sharing happens on the bill's page. The card only asks for it in the address, and resolving
  // that address must hand the page share as true.
  EXPECT_EQ(router.location().text(), "/bill/" + id + "?share=1");
  const auto opened = router.resolve(router.location());
  EXPECT_EQ(opened.page.page, "BillScreen");
  EXPECT_EQ(opened.page.args.at("share"), "true");
  // Leaves the bill's page, so that the address read after the next click comes from that click.
  router.back();
  // Clicks near the card's corner, away from the share button: the card itself opens the bill
  // without the request to share.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(router.location().text(), "/bill/" + id);
}

// A sale saved while the phone home shows: the cards listed already are the
// same widgets, the one the keys are on keeps them, and the new bill gets a
// card of its own that Tab reaches in the order the cards stand.
TEST_F(HomeScreenTest, ASavedSaleKeepsTheCardsShownAndTheFocus) {
  HomeContext home = context();
  const auto screen = open(home, 600);
  // The application has a focus widget only in its active window, and the Tab presses below go to
  // that widget.
  QApplication::setActiveWindow(screen.get());
  const auto before = app::runOnce(graph->queries().documents().bills(data::repositories::BillFilter{.type = "sale"}));
  ASSERT_GE(before.size(), 2u);
  auto* card = find<QWidget>(*screen, QString::fromStdString("bill-card-" + before[1].invoice.id));
  ASSERT_NE(card, nullptr);
  card->setFocus(Qt::TabFocusReason);
  data::repositories::BillLine line;
  line.name = "Sugar";
  line.unit = "kg";
  // Quantities are in thousandths, so this is 1 kg, and with the price of 40000 paise the line
  // comes to ₹400.
  line.qtyMilli = 1000;
  line.unitPricePaise = 40000;
  graph->repository()->documents().createBill({line}, data::repositories::BillRequest{});
  const auto after = app::runOnce(graph->queries().documents().bills(data::repositories::BillFilter{.type = "sale"}));
  ASSERT_EQ(after.size(), before.size() + 1);
  // The same pointer means the same widget. A card made anew would have the same name but would
  // have lost the focus.
  EXPECT_EQ(find<QWidget>(*screen, QString::fromStdString("bill-card-" + before[1].invoice.id)), card);
  EXPECT_EQ(QApplication::focusWidget(), card);
  for (const auto& bill : after) {
    const bool fresh =
        std::none_of(before.begin(), before.end(), [&](const auto& old) { return old.invoice.id == bill.invoice.id; });
    if (fresh) {
      EXPECT_TRUE(shownIn(*screen, "bill-card-" + bill.invoice.id));
    }
  }
  // Tab walks the cards down the list.
  auto* cards = find<QWidget>(*screen, "recent-bill-cards");
  int lastY = card->y();
  for (int step = 0; step < 4; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    // Tab can stop on a card or on a button in it. The button's parent is the card, so one step up
    // covers both cases.
    QWidget* atCard = at->parentWidget() == cards ? at : at->parentWidget();
    ASSERT_EQ(atCard->parentWidget(), cards) << at->objectName().toStdString();
    // Equal is allowed because a stop on a card's button stays at the same height as the stop on
    // the card before it.
    EXPECT_GE(atCard->y(), lastY) << at->objectName().toStdString();
    lastY = atCard->y();
  }
}

TEST_F(HomeScreenTest, GreetingNames) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    std::optional<std::string> greeting;
  };
  // The name is trimmed first. If nothing is left, an owner is greeted as Owner with the phone
  // number, and others by the number alone.
  const Case cases[] = {
      {"  Asha  ", {"billing"}, "Asha (+919800000001)"},
      {" ", {"billing", "owner"}, "Owner (+919800000001)"},
      {"", {"billing"}, "+919800000001"},
  };
  for (const Case& c : cases) {
    app::SessionView view;
    view.activeUser = std::make_shared<const app::SessionUser>(app::SessionUser{"u", c.name, "+919800000001"});
    EXPECT_EQ(greetingName(*texts, &view, c.rights), c.greeting) << c.name;
  }
  EXPECT_EQ(greetingName(*texts, nullptr, {}), std::nullopt);
  app::SessionView nobody;
  // The owner right alone makes no greeting: without a signed-in user there is nobody to greet.
  EXPECT_EQ(greetingName(*texts, &nobody, {"owner"}), std::nullopt);
}

TEST_F(HomeScreenTest, TheRepeatNoticeListsTheNewestFiveAndClosesToNothing) {
  const auto sales = app::runOnce(graph->queries().documents().bills(data::repositories::BillFilter{.type = "sale"}));
  ASSERT_GE(sales.size(), 7u);
  std::vector<std::string> made;
  for (std::size_t i = 0; i < 7; ++i) made.push_back(sales[i].invoice.id);
  // What the maker answers in its three runs: seven bills, none, then one. Each run takes the
  // first entry away, and a fourth run would find the list empty. The list is declared before the
  // work that refers to it, so it is destroyed after it.
  std::vector<std::vector<std::string>> answers{made, {}, {made.front()}};
  platform::InMemoryCredentialStore credentials;
  app::BackgroundWork work(app::BackgroundWork::Sources{
      *graph, preferences, credentials, clock, [] { return std::optional<std::string>("install-1"); },
      std::make_shared<StillTimers>(), [](const std::string&) {},
      [&answers](data::repositories::BillingRepository&, const app::WorkLog&) -> QCoro::Task<std::vector<std::string>> {
        auto answer = answers.front();
        answers.erase(answers.begin());
        co_return answer;
      }});
  HomeContext home = context(&work);
  const auto screen = open(home, 1200);
  EXPECT_TRUE(work.started());  // shown, the notice keeps the maker alive
  auto* notice = find<QWidget>(*screen, "repeat-bills-made");
  // The notice may not exist yet or may be hidden; both count as not shown.
  EXPECT_TRUE(notice == nullptr || !notice->isVisibleTo(screen.get()));

  work.repeatMaker()->run();
  notice = find<QWidget>(*screen, "repeat-bills-made");
  ASSERT_NE(notice, nullptr);
  QWidget* const card = notice;
  EXPECT_EQ(notice->findChild<QLabel*>("repeat-bills-title")->text(), "7 repeat bills made");
  std::vector<std::string> rows;
  // Rows are named repeat-bill- and the bill's id. Refusing an s after the dash keeps out the
  // share buttons, whose names begin with repeat-bill-share-.
  for (QWidget* row : notice->findChildren<QWidget*>(QRegularExpression("^repeat-bill-[^s]"))) {
    rows.push_back(row->objectName().toStdString().substr(std::string("repeat-bill-").size()));
  }
  // The bill made last stands first. made[1] and made[0] have no row and are seen only in the 7 of
  // the title.
  EXPECT_EQ(rows, (std::vector<std::string>{made[6], made[5], made[4], made[3], made[2]}));

  QTest::mouseClick(notice->findChild<QToolButton*>(QString::fromStdString("repeat-bill-share-" + made[6])),
                    Qt::LeftButton);
  EXPECT_EQ(router.location().text(), "/bill/" + made[6] + "?share=1");

  QTest::mouseClick(notice->findChild<QToolButton*>("repeat-bills-close"), Qt::LeftButton);
  // Closing empties the maker's own list, not just the card. Otherwise the next run would bring
  // the old bills back.
  EXPECT_TRUE(work.repeatMaker()->ids().empty());
  work.repeatMaker()->run();  // makes nothing: stays closed
  notice = find<QWidget>(*screen, "repeat-bills-made");
  EXPECT_TRUE(notice == nullptr || !notice->isVisibleTo(screen.get()));
  work.repeatMaker()->run();
  notice = find<QWidget>(*screen, "repeat-bills-made");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice, card);  // closed and shown again, the notice is the same card
  EXPECT_EQ(notice->findChild<QLabel*>("repeat-bills-title")->text(), "1 repeat bill made");
}

TEST_F(HomeScreenTest, TheRepeatNoticeKeepsARefusedDateUntilGivenUp) {
  const auto repository = graph->repository();
  const std::string party = repository->parties().addParty("Meena Dairy", std::nullopt, {});
  data::repositories::BillLine refused;
  refused.name = "Milk";
  refused.unit = "l";
  refused.qtyMilli = -1000;  // every try is refused
  refused.unitPricePaise = 6000;
  // Monday 30 March is both the start and a due day, and the next one is 6 April. On 1 April
  // exactly one date is owed, so one refused row is expected.
  const std::string id = repository->documents().saveRepeatBill(
      std::nullopt, {refused}, std::nullopt, party,
      domain::repeat::RepeatSchedule{.frequency = domain::repeat::RepeatFrequency::weekly, .weekday = 1,
                                     .monthDay = std::nullopt, .startOn = "2026-03-30", .endOn = std::nullopt});
  platform::InMemoryCredentialStore credentials;
  // The last source is left empty here, with no prepared answers as in the test before, so the run
  // tries the repeat bill saved above and meets the refusal.
  app::BackgroundWork work(app::BackgroundWork::Sources{*graph, preferences, credentials, clock,
                                                        [] { return std::optional<std::string>("install-1"); },
                                                        std::make_shared<StillTimers>(), [](const std::string&) {}, {}});
  HomeContext home = context(&work);
  const auto screen = open(home, 1200);
  work.repeatMaker()->run();
  work.repeatMaker()->run();  // refused again: listed once
  auto* notice = find<QWidget>(*screen, "repeat-bills-made");
  ASSERT_NE(notice, nullptr);
  // The row's name holds both the bill and the date, as each refused date is listed and given up
  // by itself.
  const QString row = QString::fromStdString("repeat-not-made-" + id + "-2026-03-30");
  ASSERT_EQ(notice->findChildren<QLabel*>(row).size(), 1);
  EXPECT_EQ(notice->findChild<QLabel*>(row)->text(), "Not made: Meena Dairy, 30/03/2026");

  QTest::mouseClick(notice->findChild<QToolButton*>(QString::fromStdString("repeat-not-made-dismiss-" + id + "-2026-03-30")), Qt::LeftButton);
  work.repeatMaker()->run();
  notice = find<QWidget>(*screen, "repeat-bills-made");
  EXPECT_TRUE(notice == nullptr || !notice->isVisibleTo(screen.get()));
  // Giving up is recorded with the repeat bill and not only on the card: the date is no longer
  // owed, so later runs do not try it again.
  EXPECT_TRUE(repository->documents().owedRepeatDates().empty());
}

// The owner believes a backup is made every day: the daily backup into a pen
// drive that is not plugged in shows on home, opens the backup page, and goes
// once a backup is made again.
TEST_F(HomeScreenTest, ADailyBackupNotMadeShowsOnHomeUntilOneIsMade) {
  platform::InMemoryCredentialStore credentials;
  app::BackgroundWork work(app::BackgroundWork::Sources{*graph, preferences, credentials, clock,
                                                        [] { return std::optional<std::string>("install-1"); },
                                                        std::make_shared<StillTimers>(), [](const std::string&) {}, {}});
  // The process number in the name keeps two test runs at the same time out of each other's
  // folder.
  const std::filesystem::path drive = std::filesystem::temp_directory_path() /
                                      ("home-pen-drive-" + std::to_string(QCoreApplication::applicationPid()));
  // The missing folder plays the drive that is not plugged in. One left over from an earlier run
  // would let the first backup succeed.
  std::filesystem::remove_all(drive);
  HomeContext home = context(&work);
  const auto screen = open(home, 1200);
  ASSERT_NE(work.autoBackup(), nullptr);
  bool set = false;
  // The work and the flag are parameters and not captures. The lambda is a temporary that is gone
  // after this statement, so captures would be lost if the coroutine waits and goes on later,
  // while these references point to variables of the test.
  [](app::BackgroundWork& background, bool& over) -> QCoro::Task<void> {
    co_await background.backupService().setPassword("pen-drive-2026");
    over = true;
  }(work, set);
  // Lets events run until the password is stored, or fails the test if that takes too long.
  ASSERT_TRUE(QTest::qWaitFor([&] { return set; }));
  work.backupService().setAutoFolder(drive.string(), drive.string());
  // The folder was set on the service directly, so the work is told to drop the backup settings it
  // has read before.
  work.invalidateBackupSettings();
  EXPECT_FALSE(shownIn(*screen, "backup-failed"));

  work.autoBackup()->run();
  // Waits for the card and also for the end of the run, so that the second run below does not
  // start while the first is busy.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownIn(*screen, "backup-failed") && !work.autoBackup()->busy(); }));
  auto* card = find<QWidget>(*screen, "backup-failed");
  EXPECT_EQ(card->findChild<QLabel*>("card-title")->text().toStdString(),
            "The automatic backup into " + drive.string() +
                " was not made. Plug in the pen drive or choose another folder.");
  QTest::mouseClick(card->findChild<QPushButton*>("backup-failed-open"), Qt::LeftButton);
  EXPECT_EQ(router.location().text(), "/settings/backup");

  // Making the folder plays plugging the drive in. The same run() as before can now succeed, and
  // the card must go by itself.
  std::filesystem::create_directories(drive);
  work.autoBackup()->run();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shownIn(*screen, "backup-failed") && !work.autoBackup()->busy(); }));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(drive)) files += entry.path().extension() == ".billingbackup";
  // One file, from the second run; the failed one must not have left anything there.
  EXPECT_EQ(files, 1u);
  std::filesystem::remove_all(drive);
}

// Saving a bill while home shows answers first: the figures run once after
// the save, on the event loop. Under another page, home's figures do not run
// at all; shown again, they run once and show the bills saved meanwhile.
TEST_F(HomeScreenTest, FiguresRunAfterTheSaveAndNotWhileAnotherPageIsOnTop) {
  // From here on, work for the event loop waits in a queue until the test runs it. The other tests
  // do without this and see new figures as soon as a bill is saved.
  eventLoop.emplace();
  HomeContext home = context();
  QStackedWidget window;
  // The stack owns both pages as their parent. It is declared after the context, so the screen is
  // gone before what it refers to.
  auto* screen = new HomeScreen(home, &window);
  auto* billPage = new QWidget(&window);
  window.addWidget(screen);
  window.addWidget(billPage);
  window.resize(1200, 900);
  window.show();
  ASSERT_TRUE(screen->showsDesktop());
  const auto dashboard = graph->views().dashboard();
  const auto tile = [&] { return valueOf(*screen, "tile-sales"); };
  const auto monthShown = [&] { return find<HomeDashboard>(*screen, "home-dashboard")->view().trade.salesTotal; };
  // Sells 1 kg at the given price, so sell(500) adds 50000 paise to the day and the month.
  const auto sell = [&](std::int64_t rupees) {
    data::repositories::BillLine line;
    line.name = "Sugar";
    line.unit = "kg";
    line.qtyMilli = 1000;
    line.unitPricePaise = rupees * 100;
    graph->repository()->documents().createBill({line}, data::repositories::BillRequest{});
  };
  const QString before = tile();
  const std::int64_t monthBefore = monthShown();

  sell(500);
  EXPECT_EQ(tile(), before) << "the figures ran inside the save";
  EXPECT_EQ(monthShown(), monthBefore);
  // Some work must be waiting, or running the loop next could not be what changes the tile.
  ASSERT_FALSE(eventLoop->empty());
  runEventLoop();
  const QString afterOne = tile();
  EXPECT_NE(afterOne, before);
  EXPECT_EQ(monthShown(), monthBefore + 50000);

  // Switching the stack hides the home page without destroying it.
  window.setCurrentWidget(billPage);
  sell(700);
  sell(300);
  EXPECT_TRUE(eventLoop->empty()) << "a figure of the hidden home page was queued to run";
  // The hidden page's figures are only marked as out of date. That is all the two saves cost here.
  EXPECT_TRUE(dashboard->stale());
  window.setCurrentWidget(screen);
  // The event loop has not run since the switch, so showing the page must have made the figures by
  // itself.
  EXPECT_FALSE(dashboard->stale());
  EXPECT_EQ(tile(), QString::fromStdString(compact(sums().today)));
  // The three sales together: 50000 + 70000 + 30000.
  EXPECT_EQ(monthShown(), monthBefore + 150000);
  // Runs whatever may still be queued, to show that no late run changes the figures again.
  runEventLoop();
  EXPECT_EQ(monthShown(), monthBefore + 150000);
}

// The tiles are made once for what they show: a change that moves no figure
// (an item renamed) keeps them as they are; a sale paid in cash sets its
// figures into the same tiles, which then say what freshly made tiles say;
// another sales period makes them again.
TEST_F(HomeScreenTest, TilesAreMadeOnceAndASaleSetsItsFiguresIntoThem) {
  HomeContext home = context();
  const auto screen = open(home, 1200);
  ASSERT_TRUE(screen->showsDesktop());
  // The mark is set on the widget itself. A tile made anew does not have it and reads as false,
  // which tells a kept tile from a new one with the same name.
  const auto marked = [&] { return find<QWidget>(*screen, "tile-sales")->property("probe").toBool(); };
  find<QWidget>(*screen, "tile-sales")->setProperty("probe", true);
  // Every word of the tiles shown, with the whole text of a cut one.
  const auto words = [](QWidget& shown) {
    QStringList all;
    for (const QLabel* label : find<ui::AsyncView>(shown, "home-tiles")->shown()->findChildren<QLabel*>()) {
      const auto* cut = qobject_cast<const ui::ElidedLabel*>(label);
      // A shortened label's text depends on the room it has, so its full text is taken. The object
      // name in front shows which label differs.
      all << label->objectName() + "=" + (cut ? cut->fullText() : label->text());
    }
    return all.join("; ");
  };
  const auto items = app::runOnce(graph->queries().items().sellableItems());
  ASSERT_FALSE(items->empty());
  graph->repository()->items().updateItem(items->begin()->item.id, core::JsonObject{{"name", "Renamed item"}});
  EXPECT_TRUE(marked()) << "the tiles were made again for a change that moved none of their figures";
  const QString before = words(*screen);
  data::repositories::BillLine line;
  line.name = "Sugar";
  line.unit = "kg";
  line.qtyMilli = 1000;
  line.unitPricePaise = 40000;
  data::repositories::BillRequest paid;
  // Paid in full, so the sale raises the takings and the cash but leaves what customers owe as it
  // was.
  paid.receivedNowPaise = 40000;
  graph->repository()->documents().createBill({line}, paid);
  EXPECT_TRUE(marked()) << "the tiles were made again for figures that fit the tiles shown";
  EXPECT_NE(words(*screen), before);
  EXPECT_EQ(valueOf(*screen, "tile-sales"), QString::fromStdString(compact(sums().today)));
  // The second screen is opened just for this line and makes its tiles from nothing. Any label the
  // update in place forgot would differ from it.
  EXPECT_EQ(words(*screen), words(*open(home, 1200)));

  find<QToolButton>(*screen, "tile-sales-period")->menu()->findChild<QAction*>("sales-period-week")->trigger();
  EXPECT_FALSE(marked()) << "another period kept the tiles of the last one";
  EXPECT_EQ(valueOf(*screen, "tile-sales"), QString::fromStdString(compact(sums().week)));
}

TEST_F(HomeScreenTest, AViewOnlyDeviceSaysSoAndOffersNoNewEntry) {
  // The last argument, false, makes this a business the device can view but not write to.
  session.change([](app::SessionView& v) { v.business = app::testing::businessOf(app::testing::idA, "Asha Stores", false); });
  HomeContext home = context();
  const auto narrow = open(home, 600);
  EXPECT_TRUE(shownIn(*narrow, "read-only"));
  EXPECT_FALSE(shownIn(*narrow, "quick-new"));
  // The way to the full list only reads, so it stays while the button for a new entry goes.
  EXPECT_TRUE(shownIn(*narrow, "quick-show-all"));
}


}  // namespace
}  // namespace tamvio::features::home

namespace tamvio::features::home {
namespace {

TEST_F(HomeScreenTest, MyDayMarksTheUsersOwnAttendance) {
  // Ties a staff record of the sample to the signed-in user, as the card is for the user's own
  // record.
  data::sql::Statement link(graph->database()->connection(),
                            "UPDATE staff SET user_id = 'user-1' WHERE name = 'Anil Pawar'");
  link.run();
  // Removes any attendance already recorded for that person today, so that the card begins by
  // asking for it. Both statements run before the screen is opened.
  data::sql::Statement unmark(graph->database()->connection(),
                              "DELETE FROM attendance WHERE date = ? AND staff_id IN "
                              "(SELECT id FROM staff WHERE name = 'Anil Pawar')");
  unmark.bindAll({std::string(today)});
  unmark.run();
  HomeContext home = context();
  const auto screen = open(home, 1200);
  auto* card = find<QWidget>(*screen, "my-day");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisibleTo(screen.get()));
  EXPECT_EQ(card->findChild<QLabel*>("card-title")->text(), "Mark your attendance for today");
  QTest::mouseClick(card->findChild<QPushButton*>("im-in"), Qt::LeftButton);
  // Looked up again after each click, because marking the day may put a new card in place of the
  // old one.
  card = find<QWidget>(*screen, "my-day");
  EXPECT_EQ(card->findChild<QLabel*>("card-title")->text(), "Present");
  EXPECT_EQ(card->findChild<QLabel*>("card-subtitle")->text(), "In 12:00");
  ASSERT_NE(card->findChild<QPushButton*>("im-out"), nullptr);
  QTest::mouseClick(card->findChild<QPushButton*>("im-out"), Qt::LeftButton);
  card = find<QWidget>(*screen, "my-day");
  // Both times read 12:00 because the fixed clock does not move between the clicks.
  EXPECT_EQ(card->findChild<QLabel*>("card-subtitle")->text(), "In 12:00 · Out 12:00");
  EXPECT_FALSE(shownIn(*card, "im-in"));
  EXPECT_FALSE(shownIn(*card, "im-out"));

  // Not this user's staff record: no card.
  data::sql::Statement unlink(graph->database()->connection(), "UPDATE staff SET user_id = NULL");
  unlink.run();
  // The link was removed by SQL, past the repository, so the view has to be made again before the
  // next screen reads it.
  graph->views().myStaff()->rebuild();
  const auto other = open(home, 1200);
  EXPECT_FALSE(shownIn(*other, "my-day"));
}


// Every text style, at every step of the text size, gets the size it asks
// for, and every text the room its lines need, without running into the one
// next to it: wide and narrow, the figures and the phone's recent bills.
TEST_F(HomeScreenTest, EveryTextSizeStepGivesEveryLabelItsSizeAndRoom) {
  // Labels carry their style as a name in a property. This turns the name into the role under
  // which the theme keeps the size.
  const std::map<QString, ui::theme::TextRole> roles{
      {"headlineSmall", ui::theme::TextRole::headlineSmall}, {"titleLarge", ui::theme::TextRole::titleLarge},
      {"titleMedium", ui::theme::TextRole::titleMedium},     {"titleSmall", ui::theme::TextRole::titleSmall},
      {"bodyLarge", ui::theme::TextRole::bodyLarge},         {"bodyMedium", ui::theme::TextRole::bodyMedium},
      {"bodySmall", ui::theme::TextRole::bodySmall},         {"labelLarge", ui::theme::TextRole::labelLarge},
      {"labelMedium", ui::theme::TextRole::labelMedium},     {"labelSmall", ui::theme::TextRole::labelSmall}};
  HomeContext home = context();
  for (double scale : app::kTextSteps) {
    const ui::theme::AppTheme theme = ui::theme::AppTheme::light(ui::theme::AppLook::royal).withTextScale(scale);
    // Applied before the screens of this step are opened, and it outlives them, as they are made
    // in the inner loop.
    tamvio::testing::AppliedTheme applied(theme);
    for (int width : {1248, 420}) {
      const auto screen = open(home, width);
      // Old widgets must be gone and pending layout work done before anything is measured, or
      // sizes from before the last change would be read.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      const std::string where = std::to_string(scale) + " at " + std::to_string(width) + ": ";
      std::map<QWidget*, std::vector<QLabel*>> byParent;
      int styled = 0;
      for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(screen.get()) || label->text().isEmpty()) continue;
        const std::string name = where + label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"";
        EXPECT_GT(QFontInfo(label->font()).pixelSize(), 0) << name;
        const QString role = label->property("textStyle").toString();
        if (roles.count(role) != 0) {
          ++styled;
          // A font's pixel size is a whole number while the scaled size need not be, so the
          // expected size is rounded: 16 at a scale of 1.1 is 17.6 and becomes 18.
          EXPECT_EQ(label->font().pixelSize(), std::lround(theme.text(roles.at(role)).pixelSize)) << name;
        }
        // The height of a wrapped text depends on the width it got, so it is asked for that width.
        // A text on one line needs the height of its size hint.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_LE(needed, label->height()) << name << " is cut off";
        // geometry() is in the parent's coordinates, so rectangles can only be compared among
        // labels of one parent.
        byParent[label->parentWidget()].push_back(label);
      }
      // If the property were renamed, no label would match and the size check would pass without
      // checking anything. This keeps that from going unseen.
      EXPECT_GT(styled, 10) << where;
      for (const auto& [parent, labels] : byParent) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
          // Starts after i, so a pair is compared once and no label is compared with itself.
          for (std::size_t j = i + 1; j < labels.size(); ++j) {
            EXPECT_FALSE(labels[i]->geometry().intersects(labels[j]->geometry()))
                << where << labels[i]->text().toStdString() << " runs into " << labels[j]->text().toStdString();
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamvio::features::home
