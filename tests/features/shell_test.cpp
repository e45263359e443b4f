// The frame around the signed-in pages, driven as a person would, over the
// sample shop: the side menu and its search, the keyboard shortcuts under
// each right they need, the phone shell and its menu page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "../app/support/graph_rig.h"
#include "applied_theme.h"
#include "focus_ring_check.h"
#include "app/providers/look_notifier.h"
#include "app/root/billing_root.h"
#include "app/router/route_table.h"
#include "app/router/settings_pages.h"
#include "app/router/router_view.h"
#include "app/root/shell_slots.h"
#include "app/router/router.h"
#include "data/demo/demo_data.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "data/session/session.h"
#include "features/shell/desktop_frame.h"
#include "features/shell/home_shell.h"
#include "features/common/nav_groups.h"
#include "features/shell/new_menu.h"
#include "features/shell/phone_menu.h"
#include "features/shell/side_menu.h"
#include "l10n/areas/common.h"
#include "l10n/areas/settings.h"
#include "l10n/areas/shell_tests.h"

namespace tamvio::features {
namespace {

using Rights = std::vector<std::string>;
// The alias `Rights` is a plain list of right names, while `data::session::Rights` is the
// session's own type. This is the full list it gives, so a right added there reaches the tests
// that use `everyRight`, and the counts they expect may then need to change.
const Rights everyRight = data::session::Rights::all();

// Keeps the order of the entries, so comparing its result with a list also checks the order in
// which the menu shows them.
std::vector<std::string> labelsOf(const NavGroup& group) {
  std::vector<std::string> labels;
  for (const auto& entry : group.entries) labels.push_back(entry.label);
  return labels;
}

// Delivers just the pending `deleteLater()` calls, with null standing for every receiver. No event
// loop runs in these tests, and a widget waiting for deletion is still a child of its parent, so
// without this step `find` could return a row that is already given up.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The sample shop open as business A, its frame around a stand-in page.
class ShellTest : public ::testing::Test {
protected:
  // Builds the shop afresh for each test. The graph must be bootstrapped first, because the
  // repository and the sample data both use its database. The session itself gets its rights and
  // business later, through `setRights`.
  void SetUp() override {
    rig.graph->bootstrap();
    // A fixed time keeps the sample data the same from run to run. In UTC it falls on the day that
    // the fixture's router gives in its `RouteContext`, so change the two together.
    const core::Clock clock = core::fixedClock(core::fromMillis(1775025000000));
    // This repository holds the full list of rights whatever a test later gives the user, so the
    // filling does not depend on the rights under test.
    data::repositories::BillingRepository filler(app::testing::idA, true, *rig.graph->database(),
                                                 "0190a1b2-0000-7000-8000-0000000005a1", "A", "Owner",
                                                 data::session::Rights::all(), domain::rights::UserGrid{}, clock);
    filler.settings().prepareNewBusiness({{"name", "Asha Stores"}, {"gst_mode", "regular"}, {"state_code", "27"}});
    data::demo::DemoData::addTo(filler, *rig.graph->database(), clock);
    // The slots open nothing here: each adds one word to `calls`, so a test can check both that an
    // action ran and that no other recorded one did. The payment slot turns its flag into two
    // different words, "money in" and "money out".
    shellSlots.openSearch = [this](QWidget*) { calls.push_back("search"); };
    shellSlots.recordPayment = [this](QWidget*, bool incoming) { calls.push_back(incoming ? "money in" : "money out"); };
    shellSlots.showAddExpense = [this](QWidget*) { calls.push_back("expense"); };
  }

  // The frame was given the rig, the router, the texts and the slots, so it goes first. The
  // deletions it leaves behind are then carried out while those members still exist.
  void TearDown() override {
    frame.reset();
    settle();
  }

  // Sets `rights` and `visibleRights` to the same list, so no test here covers a user for whom
  // they differ. The business is made again on each call, and `canWrite` returns to true unless
  // the caller passes false.
  void setRights(Rights rights, bool canWrite = true) {
    rig.session.change([&](app::SessionView& view) {
      view.rights = rights;
      view.visibleRights = rights;
      view.business = app::testing::businessOf(app::testing::idA, "Asha Stores", canWrite);
    });
  }

  // Removes the old frame and its pending deletions before the new one is built, so two frames
  // never follow the same session at once. References and widget pointers taken from the earlier
  // frame are dead after this call. The default width of 1280 is above the 900 from which the menu
  // is shown.
  DesktopFrame& makeFrame(int width = 1280) {
    frame.reset();
    settle();
    frame = std::make_unique<DesktopFrame>(
        FrameSource{*rig.graph, rig.preferences, router, texts, &shellSlots, look.get()}, new QStackedWidget);
    frame->resize(width, 760);
    frame->show();
    // `QApplication::focusWidget()` and the window's shortcuts work for the active window, so
    // without this line the tests of focus and keys would have nothing to look at.
    QApplication::setActiveWindow(frame.get());
    return *frame;
  }

  // Looks through the whole tree under the frame and gives null when no child has both this name
  // and this type. Hidden widgets are found too, so finding one does not mean that a person can
  // see it; `shown` answers that. A frame must have been made first.
  template <typename T = QWidget>
  T* find(const char* name) const {
    return frame->findChild<T*>(name);
  }
  // A missing widget and a hidden one both count as not shown. `isVisibleTo` asks whether the
  // widget would be visible if the frame were, so the answer does not depend on the window being
  // on the screen. After renaming a widget, update the names here as well, since a name that no
  // longer exists also gives false.
  bool shown(const char* name) const {
    auto* widget = find(name);
    return widget != nullptr && widget->isVisibleTo(frame.get());
  }
  QLineEdit* search() const { return find<QLineEdit>("menu-search"); }
  // Adds to what the field already holds. A test that wants a fresh search must first empty it,
  // with `clear()`, Esc or an Enter that opened a result.
  void type(const QString& text) {
    search()->setFocus();
    QTest::keyClicks(search(), text);
  }
  // Sends the key where a keyboard would send it: to the widget with the focus, or to the frame
  // when nothing has it. The choice is made anew at each press, which lets repeated Tab presses
  // walk through the window.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    QTest::keyClick(target, key, modifiers);
  }
  // For rows known to exist, as the pointer is used unchecked. A row that never set the property
  // reads as false.
  bool selected(const char* name) const { return find(name)->property("selected").toBool(); }

  // Members are destroyed in reverse order, so the frame at the end goes first and the rig last.
  // Keep what the frame and the router use declared above them.
  app::testing::GraphRig rig;
  std::unique_ptr<l10n::AppLocalizations> english = l10n::lookupAppLocalizations("en");
  // The written return type matters: without it the lambda would return a copy, and the function
  // would hand out a reference to an object already gone. `english` must outlive the callers of
  // this function.
  std::function<const l10n::ShellTestsTexts&()> texts = [this]() -> const l10n::AppLocalizations& { return *english; };
  // Both functions read the session or the graph when they are called, so the router holds no copy
  // of the rights. After a change that should move the user to another page, `refresh()` makes it
  // look again, as the lock test does.
  app::Router router{{[this] { return app::sessionStateOf(rig.session.state()); },
                      [this] { return app::RouteContext{"2026-04-01", rig.graph->rights()}; }}};
  app::ShellSlots shellSlots;
  // Null unless a test creates it, and `makeFrame` passes on the pointer it finds at that moment,
  // so it has to be created before the frame.
  std::unique_ptr<app::LookNotifier> look;
  std::vector<std::string> calls;
  std::unique_ptr<DesktopFrame> frame;
};

// The groups are checked by position, so their order and their number are part of what is tested.
// With no rights there are still six, three of them empty; dropping the empty ones would shift the
// indexes used below.
TEST(NavGroups, FollowTheVisibleRights) {
  const auto texts = l10n::lookupAppLocalizations("en");
  const auto none = navGroups(*texts, {}, true);
  ASSERT_EQ(none.size(), 6u);
  EXPECT_EQ(labelsOf(none[0]), (std::vector<std::string>{"Home"}));
  EXPECT_TRUE(none[1].entries.empty());  // sale, kept in its place
  EXPECT_TRUE(none[2].entries.empty());  // purchase
  EXPECT_EQ(labelsOf(none[3]), (std::vector<std::string>{"Products", "Barcode Generator"}));
  EXPECT_EQ(labelsOf(none[4]), (std::vector<std::string>{"Customers & Suppliers", "Reports"}));
  EXPECT_TRUE(none[5].entries.empty());

  const auto all = navGroups(*texts, everyRight, true);
  EXPECT_EQ(labelsOf(all[0]), (std::vector<std::string>{"Home", "Quick Counter"}));
  EXPECT_EQ(all[1].entries.size(), 10u);
  EXPECT_EQ(labelsOf(all[2]),
            (std::vector<std::string>{"Supplier bills", "Money Out", "Returns to supplier", "Supplier orders"}));
  EXPECT_EQ(labelsOf(all[3]), (std::vector<std::string>{"Products", "Godown Management", "Barcode Generator"}));
  EXPECT_EQ(labelsOf(all[4]),
            (std::vector<std::string>{"Customers & Suppliers", "Expenses", "Money Accounts", "Staff", "Reports"}));
  // The money accounts open with the reports or the settings right, as their route; the expenses
  // page to those who record expenses or read the reports.
  EXPECT_EQ(labelsOf(navGroups(*texts, {"settings"}, true)[4]),
            (std::vector<std::string>{"Customers & Suppliers", "Money Accounts", "Reports"}));
  EXPECT_EQ(labelsOf(navGroups(*texts, {"expenses"}, true)[4]),
            (std::vector<std::string>{"Customers & Suppliers", "Expenses", "Reports"}));
  EXPECT_EQ(labelsOf(navGroups(*texts, {"reports"}, true)[4]),
            (std::vector<std::string>{"Customers & Suppliers", "Expenses", "Money Accounts", "Reports"}));
  EXPECT_EQ(labelsOf(navGroups(*texts, {"billing"}, true)[4]), (std::vector<std::string>{"Customers & Suppliers", "Reports"}));
  // The sixth group holds this one entry, which is why the side menu shows it without a heading.
  EXPECT_EQ(labelsOf(all[5]), (std::vector<std::string>{"Team & Rights"}));
  // Godowns need the stock right and a business that keeps godowns.
  EXPECT_EQ(navGroups(*texts, everyRight, false)[3].entries.size(), 2u);
  // The other half of the rule: the business keeps godowns but the user lacks the stock right, so
  // the godown page is again left out and two entries remain.
  EXPECT_EQ(navGroups(*texts, {"billing"}, true)[3].entries.size(), 2u);
  // Collection alone sees bills, the money taken and whom to remind, and no customer returns.
  EXPECT_EQ(labelsOf(navGroups(*texts, {"collection"}, false)[1]),
            (std::vector<std::string>{"Bills", "Money In", "Payment Reminders"}));
}

// The menu names the people page as the page names itself, in every language.
TEST(NavGroups, TheTeamEntryCarriesThePagesOwnTitle) {
  for (const std::string_view language : l10n::supportedLocales) {
    const auto texts = l10n::lookupAppLocalizations(language);
    const auto groups = navGroups(*texts, {"users"}, false);
    // Looks the group up by its id, so this test goes on working if the groups change places. The
    // check for `end()` must come before the entry is read.
    const auto team = std::find_if(groups.begin(), groups.end(), [](const NavGroup& group) { return group.id == "users"; });
    ASSERT_NE(team, groups.end()) << language;
    ASSERT_EQ(team->entries.size(), 1u) << language;
    EXPECT_EQ(team->entries[0].path, "/settings/users");
    EXPECT_EQ(team->entries[0].label, l10n::SettingsTexts::of(*texts).users()) << language;
    // The other text is close in meaning but is not the page's title. The two must differ in each
    // supported language for this line to pass.
    EXPECT_NE(team->entries[0].label, l10n::CommonTexts::of(*texts).navUserRoleManagement()) << language;
  }
}

// Every entry leads to a page that is offered; the barcode labels have
// their entry in the products group, whatever the rights.
TEST(NavGroups, EveryEntryLeadsToAnOfferedPage) {
  const auto texts = l10n::lookupAppLocalizations("en");
  // The two ends of the range: a user with all rights and one with none. For each, the entries of
  // the menu and of the settings are put into one list.
  for (const Rights& rights : {everyRight, Rights{}}) {
    std::vector<std::string> paths;
    for (const auto& group : navGroups(*texts, rights, true)) {
      for (const auto& entry : group.entries) paths.push_back(entry.path);
    }
    for (const auto& entry : settingsEntries(*texts, rights, true)) paths.push_back(entry.path);
    for (const std::string& path : paths) EXPECT_TRUE(app::isOffered(path)) << path;
    // Counted over both sources together, so the labels page may not appear a second time among
    // the settings.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/items/barcodes"), 1) << rights.size() << " rights";
  }
  // The lambda is called on the spot, so the list can be filled in loops and still be const. It
  // holds the menu's entries alone, without the settings.
  const std::vector<std::string> paths = [&] {
    std::vector<std::string> found;
    for (const auto& group : navGroups(*texts, everyRight, true)) {
      for (const auto& entry : group.entries) found.push_back(entry.path);
    }
    return found;
  }();
  // The money lists are entries of their own.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/money/in"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/money/out"), 1);
}

// Takes the 13 entries a user without rights sees as the base and then adds one right at a time.
// The bill history right gives 13 + 1 = 14 and the owner right 13 + 2 = 15. These gains can't
// simply be added up, since both of those rights bring the bill history.
TEST(NavGroups, SettingsEntriesFollowTheirRights) {
  const auto texts = l10n::lookupAppLocalizations("en");
  const auto paths = [&](const Rights& rights, bool godowns) {
    std::vector<std::string> found;
    for (const auto& entry : settingsEntries(*texts, rights, godowns)) found.push_back(entry.path);
    return found;
  };
  const auto none = paths({}, true);
  EXPECT_EQ(none.size(), 13u);
  EXPECT_EQ(none.front(), "/settings/products");
  // This entry has no page of its own: its path is the settings page with a search already filled
  // in, and the space in the label is written as `%20`.
  EXPECT_EQ(none.back(), "/settings?q=Sync%20now");
  EXPECT_EQ(paths(everyRight, true).size(), 22u);
  EXPECT_EQ(paths(everyRight, false).size(), 21u);  // no godowns without them
  // Each right brings its own entries.
  EXPECT_EQ(paths({"bill_history"}, true).size(), 14u);
  EXPECT_EQ(paths({"owner"}, true).size(), 15u);   // the filed returns and the bill history
  EXPECT_EQ(paths({"users"}, true).size(), 17u);   // backup, closing the year, team and devices
  EXPECT_EQ(paths({"stock"}, true).size(), 14u);
  EXPECT_EQ(paths({"parties"}, true).size(), 14u);  // the recycle bin
  const auto labelled = settingsEntries(*texts, {}, false);
  EXPECT_EQ(labelled.back().label, "Sync now");
  EXPECT_TRUE(labelled.back().inSettings);
}

// The menu reads the settings page's own list: whatever it finds for a
// user, the page shows that user too, and the page a settings result opens
// (or the search it opens the settings page with) is there.
TEST(NavGroups, EverySettingTheMenuFindsIsOnTheSettingsPageOfTheSameRights) {
  const auto texts = l10n::lookupAppLocalizations("en");
  // From no rights through single ones and a pair to the full list, so an entry that the menu and
  // the page tie to different rights shows up as a failure that names the rights.
  const std::vector<Rights> people{{}, {"billing"}, {"owner"}, {"users", "stock"}, everyRight};
  for (const Rights& rights : people) {
    const auto tiles = app::allowedTiles(*texts, app::TileFacts{rights, true, "Asha Stores", true, 0});
    for (const auto& entry : settingsEntries(*texts, rights, true)) {
      const std::string label = entry.label + " for " + ::testing::PrintToString(rights);
      // Two kinds of entry need two checks. One that opens the settings page with a search must
      // find something there by its label, such as "Sync now". One with its own page must match a
      // tile in both route and title, so a tile with the right route but another name fails.
      if (entry.path.starts_with("/settings?q=")) {
        EXPECT_FALSE(app::searchTiles(tiles, entry.label).nothingFound) << label;
      } else {
        EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(),
                                [&](const app::SettingsTile& tile) {
                                  return tile.route == entry.path && tile.title == entry.label;
                                }))
            << label;
      }
    }
  }
}

// The boundary belongs to the wide side: 900 is wide and 899 is not. The rights in the frame
// depend on writing first: when the device may not write, the result is the empty default even for
// a user who holds every right.
TEST(Frame, WidthRuleAndRights) {
  EXPECT_TRUE(isWideWidth(900));
  EXPECT_FALSE(isWideWidth(899));
  EXPECT_EQ(shortcutLabel("N"), "Ctrl+N");
  EXPECT_EQ(frameRights(false, everyRight), FrameRights{});
  // Collection sets just the second of the three flags, while billing and purchases together set
  // all three.
  EXPECT_EQ(frameRights(true, {"collection"}), (FrameRights{false, true, false}));
  EXPECT_EQ(frameRights(true, {"billing", "purchases"}), (FrameRights{true, true, true}));
}

// Starts at the narrowest wide frame and takes away one pixel, so the same frame has to change its
// layout while it is open. The shortcut must not hang on the menu, which is hidden when the key is
// pressed.
TEST_F(ShellTest, ANarrowWindowShowsThePageAloneAndKeepsTheShortcuts) {
  setRights(everyRight);
  makeFrame(900);
  EXPECT_TRUE(shown("side-menu"));
  EXPECT_TRUE(shown("top-bar-placeholder"));
  frame->resize(899, 760);
  EXPECT_FALSE(shown("side-menu"));
  EXPECT_FALSE(shown("top-bar-placeholder"));
  press(Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(calls, (std::vector<std::string>{"search"}));
}

// Row names follow from the path, with `/` turned into `-`: "/items/barcodes" becomes
// `nav-items-barcodes`, and the home page "/" becomes just `nav-`.
TEST_F(ShellTest, AUserWithoutRightsSeesTheFixedEntries) {
  setRights({});
  makeFrame();
  // The products group keeps its heading over its two entries: the products and the barcode labels.
  for (const char* name : {"nav-", "nav-parties", "nav-group-products", "nav-reports", "nav-settings"}) {
    EXPECT_TRUE(shown(name)) << name;
  }
  for (const char* name : {"nav-group-sale", "nav-group-purchase", "nav-counter", "nav-settings-users",
                           "side-new-bill"})
    EXPECT_FALSE(shown(name)) << name;
  // The products group starts closed, so its two entries are checked after a click has opened it.
  QTest::mouseClick(find<QPushButton>("nav-group-products"), Qt::LeftButton);
  settle();
  EXPECT_TRUE(shown("nav-items"));
  EXPECT_TRUE(shown("nav-items-barcodes"));
  // The search still finds the settings every user has, and not the others.
  type("restore");
  settle();
  // Backup comes with the users right and the recycle bin with the parties right, and this user
  // has neither, so the search must say that it found nothing instead of offering a page that is
  // closed to the user.
  EXPECT_FALSE(shown("find-settings-backup"));
  EXPECT_FALSE(shown("find-settings-recycle-bin"));
  EXPECT_TRUE(shown("menu-search-none"));
  search()->clear();
  type("print");
  settle();
  EXPECT_TRUE(shown("find-settings-print-setup"));
}

// The users right gives that group a single entry, so the entry itself takes the place of the
// heading. The products group with its two entries keeps its heading even for a user without
// rights.
TEST_F(ShellTest, AGroupLeftWithOneEntryStandsAtTopLevel) {
  setRights({"users"});
  makeFrame();
  EXPECT_TRUE(shown("nav-settings-users"));
  EXPECT_FALSE(shown("nav-group-users"));
}

TEST_F(ShellTest, TheMenuSearchFindsEntriesWordsAndSettings) {
  setRights(everyRight);
  makeFrame();
  // The search looks at more than labels. "Reports" contains these letters, but "Quick Counter"
  // does not, and still its row must appear, so it is found by words that the menu does not
  // display.
  type("po");
  settle();
  for (const char* name : {"nav-counter", "nav-documents-purchase_order", "nav-reports", "menu-search-settings",
                           "find-settings-loyalty", "menu-search-clear"})
    EXPECT_TRUE(shown(name)) << name;
  EXPECT_FALSE(shown("nav-documents-sale"));
  EXPECT_FALSE(selected("nav-reports"));  // nothing is selected while searching

  search()->clear();
  // The menu is in English and the result is the language setting, which is reached by a search in
  // the settings page: that is where the `q` in the row's name comes from.
  type("hindi");
  settle();
  EXPECT_TRUE(shown("find-settings-q-Language"));
  EXPECT_FALSE(shown("menu-search-none"));

  search()->clear();
  type("zzz");
  settle();
  EXPECT_TRUE(shown("menu-search-none"));
  // With no result Enter must leave the router where it started, on the home page.
  QTest::keyClick(search(), Qt::Key_Return);  // nothing to open
  EXPECT_EQ(router.location().path, "/");
}

TEST_F(ShellTest, EnterOpensTheFirstResultAndEscOnlyEmptiesTheField) {
  setRights(everyRight);
  makeFrame();
  // Starts away from the home page, so that both an unwanted move by Esc and the move by Enter
  // below can be told from the starting point.
  router.go("/reports");
  type("bill");
  QTest::keyClick(search(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(search()->text(), "");
  EXPECT_EQ(router.location().path, "/reports");
  // The group headings are back, so emptying the field by Esc has also ended the search.
  EXPECT_TRUE(shown("nav-group-sale"));

  type("counter");
  // A successful Enter empties the field as well, so the next `type` starts from nothing without a
  // `clear()`.
  QTest::keyClick(search(), Qt::Key_Return);
  settle();
  EXPECT_EQ(router.location().path, "/counter");
  EXPECT_EQ(search()->text(), "");

  // A settings entry opens above the settings page; a filtered one replaces it.
  type("loyalty");
  QTest::keyClick(search(), Qt::Key_Return);
  // Two pages on the stack mean that going back from the loyalty page leads to the settings and
  // not to whatever was open before.
  ASSERT_EQ(router.stack().size(), 2u);
  EXPECT_EQ(router.stack()[0].path, "/settings");
  EXPECT_EQ(router.stack()[1].path, "/settings/loyalty");
  // The typed text is only the start of the label and in small letters, yet the query carries the
  // full label as it is written. The earlier two pages are gone, leaving the filtered settings
  // page alone on the stack.
  type("bills on credit");
  QTest::keyClick(search(), Qt::Key_Return);
  ASSERT_EQ(router.stack().size(), 1u);
  EXPECT_EQ(router.location().query.at("q"), "Bills on credit are due in");
}

// On the side menu's gradient too, every look in light and dark shows
// where the focus is: on an entry, on the new-bill button and on the search.
TEST_F(ShellTest, TheSideMenuShowsTheFocusInEveryLook) {
  setRights(everyRight);
  for (ui::theme::AppLook look : ui::theme::kAllLooks) {
    for (bool dark : {false, true}) {
      const ui::theme::AppTheme theme = dark ? ui::theme::AppTheme::dark(look) : ui::theme::AppTheme::light(look);
      tamvio::testing::AppliedTheme applied(theme);
      // The lambda refers to the `theme` of this pass, which ends with the pass. It is set before
      // the frame is made, so the new menu takes its colours from the right look.
      shellSlots.sidebarColours = [&theme] { return theme.sidebar(); };
      DesktopFrame& shown = makeFrame();
      QWidget* menu = find("side-menu");
      menu->setFocusPolicy(Qt::StrongFocus);  // holds the focus between the entries, with no ring of its own
      // The first name is the widget that takes the focus, the second the one whose edge is
      // checked. They differ for the search, where the ring belongs to the box around the field.
      const std::pair<const char*, const char*> targets[] = {
          {"nav-counter", "nav-counter"}, {"side-new-bill", "side-new-bill"}, {"menu-search", "side-search"}};
      for (const auto& [focused, ringed] : targets) {
        // The focus is first parked on the menu, so the two pictures differ by the ring of the
        // target and not also by one disappearing from the previous target. The Tab reason gives
        // the focus as the keyboard would.
        menu->setFocus(Qt::TabFocusReason);
        const QImage before = tamvio::testing::picture(shown);
        find(focused)->setFocus(Qt::TabFocusReason);
        const QImage after = tamvio::testing::picture(shown);
        QWidget* box = find(ringed);
        // The pictures are of the whole frame, so the box has to be expressed in the frame's
        // coordinates.
        const QRect area(box->mapTo(&shown, QPoint(0, 0)), box->size());
        EXPECT_EQ(tamvio::testing::missingRing(before, after, area), "")
            << app::lookKey(look) << (dark ? " dark: " : " light: ") << focused;
      }
    }
  }
  // The last lambda points at a theme that ended with the loop, so it must not stay in the slots.
  shellSlots.sidebarColours = nullptr;
}

TEST_F(ShellTest, TheSectionOfAPageOpensItsGroupOnce) {
  setRights(everyRight);
  // The stored value is a list of group ids as JSON text. Because it is present, it replaces the
  // defaults: the sale group, open by default, starts closed here.
  rig.preferences.setValue("menu_open_groups", "[\"purchase\"]");
  makeFrame();
  EXPECT_FALSE(shown("nav-documents-sale"));
  router.go("/bill/5");
  settle();
  EXPECT_TRUE(shown("nav-documents-sale"));
  // A bill has no row in the menu, so the row of the list it belongs to is the one marked.
  EXPECT_TRUE(selected("nav-documents-sale"));
  EXPECT_EQ(frame->sideMenu().openGroups(), (std::vector<std::string>{"purchase", "sale"}));
  EXPECT_EQ(rig.preferences.value("menu_open_groups"), "[\"purchase\"]");  // opening by section is not stored

  QTest::mouseClick(find<QPushButton>("nav-group-sale"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(shown("nav-documents-sale"));
  // With the group closed its marked row is hidden, and the heading carries the mark instead, so
  // the menu still shows where the user is.
  EXPECT_TRUE(selected("nav-group-sale"));
  // Sale was never in the stored list, so closing it leaves just the purchase group there. Closing
  // that one, further down, stores an empty list, `[]`.
  EXPECT_EQ(rig.preferences.value("menu_open_groups"), "[\"purchase\"]");
  router.push("/bill/6");  // the same section: the group stays closed
  settle();
  EXPECT_FALSE(shown("nav-documents-sale"));

  router.go("/settings/taxes");
  settle();
  EXPECT_TRUE(selected("nav-settings"));
  QTest::mouseClick(find<QPushButton>("nav-group-purchase"), Qt::LeftButton);
  EXPECT_EQ(rig.preferences.value("menu_open_groups"), "[]");
}

// The rows are kept while the menu changes under them: the row the keys are
// on stays the same widget, keeps the focus and shows its new state.
TEST_F(ShellTest, TheFocusedRowStaysWhileTheMenuChanges) {
  setRights(everyRight);
  makeFrame();
  // Searching shows the same row, now with its icon, and the search keeps the keys.
  auto* sale = find<QPushButton>("nav-documents-sale");
  ASSERT_NE(sale, nullptr);
  EXPECT_TRUE(sale->findChild<QLabel*>("row-icon")->text().isEmpty());  // in its open group
  type("bills");
  settle();
  EXPECT_EQ(QApplication::focusWidget(), search());
  // Compares addresses, not names: a new row with the same name would fail here. A rebuilt row
  // would lose the focus and leave the user's keys without a target.
  EXPECT_EQ(find<QPushButton>("nav-documents-sale"), sale);
  // While searching, the same row shows its icon, which it left empty when it stood under its
  // group's heading.
  EXPECT_FALSE(sale->findChild<QLabel*>("row-icon")->text().isEmpty());
  QTest::keyClick(search(), Qt::Key_Escape);
  settle();

  auto* heading = find<QPushButton>("nav-group-sale");
  ASSERT_NE(heading, nullptr);
  heading->setFocus(Qt::TabFocusReason);
  // Space presses the focused heading and so closes the sale group. The heading must then survive
  // the change that it set off itself.
  QTest::keyClick(heading, Qt::Key_Space);
  settle();
  EXPECT_EQ(find<QPushButton>("nav-group-sale"), heading);
  EXPECT_EQ(QApplication::focusWidget(), heading);
  EXPECT_FALSE(shown("nav-documents-sale"));
  EXPECT_EQ(heading->findChild<QLabel*>("row-trailing")->text(), "expand_more");

  auto* reports = find<QPushButton>("nav-reports");
  reports->setFocus(Qt::TabFocusReason);
  const std::size_t before = frame->sideMenu().tabStops().size();
  // The reports row stays for any rights, but others go, so the number of Tab stops must fall
  // while the focused row is left alone.
  setRights({"billing", "reports"});
  settle();
  EXPECT_EQ(find<QPushButton>("nav-reports"), reports);
  EXPECT_EQ(QApplication::focusWidget(), reports);
  EXPECT_LT(frame->sideMenu().tabStops().size(), before);
}

// Nothing is stored under `menu_open_groups` here, so the defaults apply: sale is open by itself,
// and products is open because the separate `menu_products_open` value says so.
TEST_F(ShellTest, OpenGroupsStartFromTheirDefaults) {
  setRights(everyRight);
  rig.preferences.setValue("menu_products_open", "true");
  makeFrame();
  EXPECT_EQ(frame->sideMenu().openGroups(), (std::vector<std::string>{"products", "sale"}));
}

// Each shortcut under each set of rights: what happens, or nothing when it is not bound.
TEST_F(ShellTest, EveryShortcutDoesItsActionUnderTheRightsItNeeds) {
  struct Case {
    const char* who;
    Rights rights;
    bool canWrite;
  };
  const Case cases[] = {{"nobody", {}, true},
                        {"billing", {"billing"}, true},
                        {"collection", {"collection"}, true},
                        {"purchases", {"purchases"}, true},
                        {"everything", everyRight, true},
                        {"read-only device", everyRight, false}};
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
  };
  const Key keys[] = {{Qt::Key_N, Qt::ControlModifier, "Ctrl+N"}, {Qt::Key_N, Qt::MetaModifier, "Meta+N"},
                      {Qt::Key_F2, Qt::NoModifier, "F2"},          {Qt::Key_K, Qt::ControlModifier, "Ctrl+K"},
                      {Qt::Key_K, Qt::MetaModifier, "Meta+K"},     {Qt::Key_F3, Qt::NoModifier, "F3"},
                      {Qt::Key_F4, Qt::NoModifier, "F4"},          {Qt::Key_F1, Qt::NoModifier, "F1"},
                      {Qt::Key_Escape, Qt::NoModifier, "Esc"}};
  for (const Case& c : cases) {
    setRights(c.rights, c.canWrite);
    makeFrame();
    // The expected results come from `frameRights` itself, so this test checks that the keys obey
    // that rule. The rule as such is pinned by the frame test above.
    const FrameRights may = frameRights(c.canWrite, c.rights);
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(c.who) + " " + k.name);
      // Each key starts from the same two pages. Esc then has a page to go back from, and a new
      // bill opened on top makes a stack of 3, while replacing the page would not.
      router.go("/reports");
      router.push("/reports/sales");
      calls.clear();
      // The shortcut list of an earlier key is a window of its own, so the frame is made active
      // again before each key.
      QApplication::setActiveWindow(frame.get());
      QTest::keyClick(frame.get(), k.key, k.modifiers);
      const std::string top = router.location().path;
      const std::string name = k.name;
      if (name == "Ctrl+N" || name == "Meta+N") {
        EXPECT_EQ(top, may.mayBill ? "/bill/new" : "/reports/sales");
        EXPECT_EQ(router.stack().size(), may.mayBill ? 3u : 2u);
      } else if (name == "F2") {
        EXPECT_EQ(top, may.mayBill ? "/counter" : "/reports/sales");
      } else if (name == "Ctrl+K" || name == "Meta+K") {
        EXPECT_EQ(calls, (std::vector<std::string>{"search"}));
      } else if (name == "F3") {
        EXPECT_EQ(calls, may.mayCollect ? std::vector<std::string>{"money in"} : std::vector<std::string>{});
      } else if (name == "F4") {
        EXPECT_EQ(calls, may.mayPayOut ? std::vector<std::string>{"money out"} : std::vector<std::string>{});
      } else if (name == "F1") {
        auto* list = find<QDialog>("shortcuts");
        ASSERT_NE(list, nullptr);
        std::vector<QString> rows;
        // The labels are compared in the order in which `findChildren` gives them, so the list is
        // checked for its order as well as for its content.
        for (auto* label : list->findChildren<QLabel*>("shortcut-key")) rows.push_back(label->text());
        std::vector<QString> expected;
        if (may.mayBill) expected.insert(expected.end(), {"Ctrl+N", "F2"});
        expected.push_back("Ctrl+K");
        if (may.mayCollect) expected.push_back("F3");
        if (may.mayPayOut) expected.push_back("F4");
        // The sign after the second `Ctrl+` is a true minus sign, not a hyphen, so the text goes
        // through `fromUtf8`. A hyphen in the list would fail the comparison.
        expected.insert(expected.end(), {"Esc", QString::fromUtf8("Ctrl++ / Ctrl+\u2212"), "Ctrl+0", "F1"});
        EXPECT_EQ(rows, expected);
        QTest::mouseClick(list->findChild<QPushButton*>("shortcuts-close"), Qt::LeftButton);
        settle();
        // Closing must delete the dialog and not just hide it, because `find` would still return a
        // hidden one. The `settle` before this line carries out that deletion.
        EXPECT_EQ(find<QDialog>("shortcuts"), nullptr);
      } else if (name == "Esc") {
        EXPECT_EQ(top, "/reports");
      }
    }
    EXPECT_EQ(shown("side-new-bill"), may.mayBill) << c.who;
  }
}

TEST_F(ShellTest, TextSizeKeysStepAndStopAtTheEnds) {
  setRights({});
  // A stored size that is not one of the five counts as the normal one.
  rig.preferences.setValue("text_scale", "1.2");
  // Built after the value is stored, so that `build()` reads it, and before `makeFrame`, which
  // hands it to the frame.
  look = std::make_unique<app::LookNotifier>(rig.preferences);
  look->build();
  makeFrame();
  const auto scale = [this] { return look->value().textScale; };
  press(Qt::Key_Minus, Qt::ControlModifier);
  // The steps run 0.85, 1.0, 1.15, 1.3, 1.5. The stored 1.2 was taken as 1.0, so one step down
  // gives 0.85; had it been taken as the nearest size, the result would be 1.0. The next press
  // finds no smaller size and changes nothing.
  EXPECT_DOUBLE_EQ(scale(), 0.85);
  press(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(scale(), 0.85);
  press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(scale(), 1.0);
  // On many keyboards plus is Shift with the equals key, so the key arrives as `Key_Equal`. It has
  // to count as plus with Shift, and below also without it.
  press(Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(scale(), 1.15);
  press(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(scale(), 1.0);
  // Goes straight to the largest size, so that the two presses that follow have nowhere to go. One
  // step down from 1.5 then gives 1.3.
  look->save(std::nullopt, std::nullopt, 1.5);
  press(Qt::Key_Equal, Qt::ControlModifier);
  press(Qt::Key_Equal, Qt::MetaModifier);
  EXPECT_DOUBLE_EQ(scale(), 1.5);
  press(Qt::Key_Minus, Qt::MetaModifier);
  EXPECT_DOUBLE_EQ(scale(), 1.3);
}

TEST_F(ShellTest, EntryPagesStandAloneWithoutShortcuts) {
  setRights(everyRight);
  makeFrame();
  rig.session.change([](app::SessionView& view) { view.locked = true; });
  // Locking changes the session alone; the router moves to the lock page when it is told to check
  // its location again.
  router.refresh();
  ASSERT_EQ(router.location().path, "/lock");
  EXPECT_FALSE(shown("side-menu"));
  press(Qt::Key_K, Qt::ControlModifier);
  // The search shortcut needs no right and works even without the menu, so it is a good witness:
  // if it stays silent here, the cause is the kind of page.
  EXPECT_TRUE(calls.empty());
}

// The root puts the frame around its pages, and the frame follows a change of language.
TEST_F(ShellTest, TheRootShowsItsPagesInTheFrame) {
  setRights(everyRight);
  app::PageFactory pages;
  // The frame must use the router and the texts that the root passes in, not those of the fixture,
  // or it would follow another page than the one the root shows. The callback is set before the
  // root is built, since the root asks for its frame through `pages`.
  pages.setFrame([this](app::Router& rootRouter, QWidget* view,
                        std::function<const l10n::ShellTestsTexts&()> rootTexts) {
    return makeDesktopFrame(FrameSource{*rig.graph, rig.preferences, rootRouter, std::move(rootTexts), &shellSlots}, view);
  });
  app::BillingRoot root(*rig.graph, pages, core::fixedClock(core::fromMillis(1775025000000)));
  root.resize(1280, 760);
  // The root has made its own frame and the fixture's `frame` is empty, so `find` and `shown`
  // can't be used in this test.
  auto* framed = root.findChild<DesktopFrame*>("desktop-frame");
  ASSERT_NE(framed, nullptr);
  EXPECT_NE(framed->findChild<QWidget*>("page-HomeScreen"), nullptr);
  EXPECT_TRUE(framed->showsMenu());
  const auto hindi = l10n::lookupAppLocalizations("hi");
  rig.session.change([](app::SessionView& view) { view.locale = "hi"; });
  // The field was built with English texts and is looked up again after the change, so the new
  // placeholder shows that the frame took the other language without a new root.
  EXPECT_EQ(framed->findChild<QLineEdit*>("menu-search")->placeholderText(),
            QString::fromStdString(l10n::ShellTestsTexts::of(*hindi).findMenu()));
}

TEST(PhoneShell, TabsFollowTheBranchAndButtonsTheRights) {
  // Indexed by branch: branch 0 is tab 2 and branch 5 is tab 0. Six branches share five tabs, as
  // branches 3 and 4 both belong to tab 1. An unknown branch, -1, falls back to tab 2 like the
  // first branch.
  const int tabs[] = {2, 4, 3, 1, 1, 0};
  for (int branch = 0; branch < 6; ++branch) EXPECT_EQ(tabOfBranch(branch), tabs[branch]) << branch;
  EXPECT_EQ(tabOfBranch(-1), 2);
  // The quick sale button needs a narrow window, the first branch and the billing right together:
  // the wide window, another branch or the purchases right alone gives the general button. Without
  // the right to write there is no button at all.
  const struct {
    bool wide;
    int branch;
    bool canWrite;
    Rights rights;
    ShellButton expected;
  } cases[] = {
      {false, 0, true, {"billing"}, ShellButton::newSale},     {true, 0, true, {"billing"}, ShellButton::newDocument},
      {false, 0, true, {"purchases"}, ShellButton::newDocument}, {false, 1, true, {"billing"}, ShellButton::newDocument},
      {false, 3, true, everyRight, ShellButton::none},          {true, 5, true, everyRight, ShellButton::none},
      {false, 0, false, everyRight, ShellButton::none},         {true, 2, false, everyRight, ShellButton::none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shellButton(c.wide, c.branch, c.canWrite, c.rights), c.expected) << c.branch << c.wide;
  const auto texts = l10n::lookupAppLocalizations("en");
  std::vector<std::string> keys;
  for (const auto& option : newOptions(*texts, {"orders"}, true)) keys.push_back(option.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"menu-quotation", "menu-proforma"}));
  // Seven options with the expense sheet and six without it. A user whose one right is expenses is
  // left with an empty list when the sheet is missing.
  EXPECT_EQ(newOptions(*texts, everyRight, true).size(), 7u);
  // Without the add-expense sheet there is no expense to offer.
  keys.clear();
  for (const auto& option : newOptions(*texts, everyRight, false)) keys.push_back(option.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"menu-sale", "menu-purchase", "menu-quotation", "menu-challan",
                                            "menu-proforma", "menu-order"}));
  EXPECT_TRUE(newOptions(*texts, {"expenses"}, false).empty());
}

TEST_F(ShellTest, ThePhoneShellShowsTabsAndTheRightFloatingButton) {
  setRights({"expenses"});
  makeFrame(600);
  router.switchTab(1);
  settle();
  EXPECT_TRUE(shown("phone-tab-bar"));
  EXPECT_TRUE(find<QPushButton>("tab-4")->isChecked());
  for (const char* tab : {"tab-0", "tab-1", "tab-2", "tab-3", "tab-4"}) EXPECT_TRUE(shown(tab)) << tab;
  auto* button = find<QPushButton>("new-bill");
  ASSERT_NE(button, nullptr);
  // With a single option to offer, the button carries its name and does it at once: the click
  // below reaches the expense slot with no menu in between.
  EXPECT_TRUE(button->text().endsWith("Expense"));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"expense"}));
  EXPECT_FALSE(shown("phone-reminders"));

  router.switchTab(3);  // reports: the dashboard tab, no button
  settle();
  EXPECT_TRUE(find<QPushButton>("tab-1")->isChecked());
  EXPECT_EQ(find("new-bill"), nullptr);

  QTest::mouseClick(find<QPushButton>("tab-0"), Qt::LeftButton);
  EXPECT_EQ(router.location().path, "/menu");
  // The same page pushed on itself makes a stack of 2, so the tap that follows has something to
  // undo and must bring it back to 1.
  router.push("/menu");  // tapping the tab shown returns its branch to its first page
  QTest::mouseClick(find<QPushButton>("tab-0"), Qt::LeftButton);
  EXPECT_EQ(router.stack().size(), 1u);

  setRights({"billing"});
  router.switchTab(0);
  settle();
  EXPECT_NE(find("new-sale"), nullptr);
  EXPECT_EQ(find("new-bill"), nullptr);
  EXPECT_TRUE(shown("phone-reminders"));  // billing may remind customers of what they owe
  // Widening the open frame swaps the quick sale button for the general one and takes away the tab
  // bar, with the same page and the same rights.
  frame->resize(1280, 760);
  settle();
  EXPECT_EQ(find("new-sale"), nullptr);
  EXPECT_NE(find("new-bill"), nullptr);
  EXPECT_FALSE(shown("phone-tab-bar"));

  // All rights, but the business may not write, so the button has to go.
  setRights(everyRight, false);
  settle();
  EXPECT_EQ(find("new-bill"), nullptr);
}

TEST_F(ShellTest, ThePhoneMenuListsTheGroupsAndGoesToTabs) {
  setRights({});
  int locks = 0;
  // The menu page stands here without a frame. It gets two ways to move: `go` for pages that are
  // tabs themselves and `push` for pages opened above the current one. The checks below tell them
  // apart by the size of the stack.
  PhoneMenu menu(PhoneMenuSource{*rig.graph, texts, [this](std::string_view path) { router.go(path); },
                                 [this](std::string_view path) { router.push(path); }, nullptr, nullptr,
                                 [&] { ++locks; }});
  std::vector<QString> titles;
  for (auto* title : menu.findChildren<QLabel*>("menu-section-title")) titles.push_back(title->text());
  // Groups without entries give no title, unlike `navGroups`, which keeps their empty places.
  EXPECT_EQ(titles, (std::vector<QString>{"My business", "Products"}));
  EXPECT_NE(menu.findChild<QPushButton*>("menu-nav-reports"), nullptr);
  EXPECT_NE(menu.findChild<QPushButton*>("menu-nav-items"), nullptr);
  EXPECT_NE(menu.findChild<QPushButton*>("menu-nav-parties"), nullptr);
  EXPECT_NE(menu.findChild<QPushButton*>("menu-nav-items-barcodes"), nullptr);
  // This would be the row of the home page, which the menu page leaves out.
  EXPECT_EQ(menu.findChild<QPushButton*>("menu-nav-"), nullptr);
  EXPECT_FALSE(menu.findChild<QPushButton*>("menu-backup")->isVisibleTo(&menu));
  EXPECT_EQ(menu.findChild<QLabel*>("menu-business-name")->text(), "Asha Stores");

  // Starts on another branch, so that the click on the reports row must really change the tab:
  // branch 3, with a single page on its stack.
  router.switchTab(5);
  QTest::mouseClick(menu.findChild<QPushButton*>("menu-nav-reports"), Qt::LeftButton);
  EXPECT_EQ(router.stack().size(), 1u);
  EXPECT_EQ(router.currentTab(), 3);
  setRights({"billing"});
  settle();
  QTest::mouseClick(menu.findChild<QPushButton*>("menu-nav-documents-sale"), Qt::LeftButton);
  // The list of bills is opened above the reports page, so the stack grows from 1 to 2.
  EXPECT_EQ(router.stack().size(), 2u);
  QTest::mouseClick(menu.findChild<QPushButton*>("lock"), Qt::LeftButton);
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(menu.findChild<QPushButton*>("lock")->accessibleName(), "Lock (signed in: Asha)");

  setRights({"users"});
  settle();
  EXPECT_TRUE(menu.findChild<QPushButton*>("menu-backup")->isVisibleTo(&menu));
}

// The rights change under the menu page: the rows that stay are the same
// widgets and keep the focus; a row that comes takes its place in the Tab order.
TEST_F(ShellTest, ThePhoneMenuKeepsItsRowsAndTheirOrder) {
  setRights({"reports"});
  PhoneMenu menu(PhoneMenuSource{*rig.graph, texts, [this](std::string_view path) { router.go(path); },
                                 [this](std::string_view path) { router.push(path); }, nullptr, nullptr, nullptr});
  menu.resize(400, 900);
  menu.show();
  QApplication::setActiveWindow(&menu);
  auto* reports = menu.findChild<QPushButton*>("menu-nav-reports");
  ASSERT_NE(reports, nullptr);
  reports->setFocus(Qt::TabFocusReason);
  // Adding a right brings new rows between those already there. The focused row must stay the same
  // widget, or the focus would be lost.
  setRights({"reports", "billing"});
  settle();
  EXPECT_EQ(menu.findChild<QPushButton*>("menu-nav-reports"), reports);
  EXPECT_EQ(QApplication::focusWidget(), reports);
  // Tab from the business card walks the rows top to bottom.
  menu.findChild<QPushButton*>("menu-switch-business")->setFocus(Qt::TabFocusReason);
  // Starts below zero, so a first row at the very top, with y = 0, still counts as lower than the
  // start.
  int lastY = -1;
  QWidget* lock = menu.findChild<QPushButton*>("lock");
  // The limit of 60 ends the walk if the focus goes round without reaching the lock button. The
  // check after the loop tells that case from a finished walk.
  for (int step = 0; step < 60 && QApplication::focusWidget() != lock; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* at = QApplication::focusWidget();
    ASSERT_TRUE(at != nullptr && menu.isAncestorOf(at));
    // Where the row stands in the scrolled column, whatever the scroll did to show it.
    const int y = at->mapTo(menu.findChild<QScrollArea*>()->widget(), QPoint(0, 0)).y();
    EXPECT_GT(y, lastY) << at->objectName().toStdString();
    lastY = y;
  }
  EXPECT_EQ(QApplication::focusWidget(), lock);
}

// Tab walks the menu's rows in order and then leaves it, reaching the page
// before it comes back; Shift+Tab from the page comes back by the menu's last row.
TEST_F(ShellTest, TabLeavesTheMenuForThePageAndShiftTabComesBack) {
  setRights(everyRight);
  auto* pages = new QStackedWidget;
  // Built by hand and not by `makeFrame`, because the test needs the stack of pages to add one
  // later.
  frame = std::make_unique<DesktopFrame>(
      FrameSource{*rig.graph, rig.preferences, router, texts, &shellSlots, look.get()}, pages);
  frame->resize(1280, 760);
  frame->show();
  QApplication::setActiveWindow(frame.get());
  // A page comes after the frame, as the router pushes one, and the menu's
  // rows are made again after it.
  auto* page = new QWidget;
  auto* field = new QLineEdit(page);
  field->setObjectName("page-field");
  auto* count = new QSpinBox(page);  // its field hands the focus to it: one stop, not two
  auto* column = new QVBoxLayout(page);
  column->addWidget(field);
  column->addWidget(count);
  pages->setCurrentIndex(pages->addWidget(page));
  // Fewer rights make the menu rebuild its rows after the page exists. Qt puts new widgets at the
  // end of the Tab order, so unless the menu sets the order again, its new rows would come after
  // the page's fields.
  setRights({"billing", "items", "reports"});
  settle();
  QWidget* menu = find("side-menu");
  const auto inMenu = [menu] { return menu->isAncestorOf(QApplication::focusWidget()); };
  // Presses the key until the focus is where `stop` says, and says whether it got there.
  const auto pressUntil = [&](Qt::Key key, const std::function<bool()>& stop) {
    // Each round presses first and asks afterwards, so a starting point that already satisfies
    // `stop` does not count. The limit of 80 turns an endless round into a plain failure.
    for (int step = 0; step < 80; ++step) {
      press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      if (stop()) return true;
    }
    return false;
  };
  find("side-new-bill")->setFocus(Qt::TabFocusReason);
  QWidget* lastInMenu = nullptr;
  ASSERT_TRUE(pressUntil(Qt::Key_Tab, [&] {
    // Noted at each step, so when the focus first leaves the menu this holds the last row it
    // visited. The way back is compared with it at the end.
    if (inMenu()) lastInMenu = QApplication::focusWidget();
    return !inMenu();
  }));
  EXPECT_EQ(lastInMenu->objectName(), "nav-settings");
  const auto onPageOrMenu = [&] { return inMenu() || QApplication::focusWidget() == field; };
  // Other stops may lie between the menu and the page, so the walk goes on until it meets the
  // page's field or the menu again. Stopping at either lets the next line catch a focus that
  // returned to the menu without visiting the page.
  ASSERT_TRUE(onPageOrMenu() || pressUntil(Qt::Key_Tab, onPageOrMenu));
  EXPECT_EQ(QApplication::focusWidget(), field);
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), count);
  press(Qt::Key_Tab);
  // The second press must leave the spin box. If its inner field were a stop of its own, the focus
  // would still be on the spin box here.
  EXPECT_NE(QApplication::focusWidget(), count);

  ASSERT_TRUE(pressUntil(Qt::Key_Backtab, inMenu));
  EXPECT_EQ(QApplication::focusWidget(), lastInMenu);
}

}  // namespace
}  // namespace tamvio::features
