// "Who did what" against the stand-in server on loopback: the log pages by
// next_before, narrows by kind, person and counter, tells when the server
// cannot be reached, writes its files in English from a Hindi screen, and
// shows nothing to a person without "admin".
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "../root_rig.h"
#include "l10n/areas/files_tests.h"
#include "page_checks.h"
#include "core/uuid.h"
#include "data/remote/api_client.h"
#include "devserver/dev_server.h"
#include "features/files/activity_screen.h"
#include "ui/look_list.h"

namespace tamvio::features::testing {
namespace {

using Json = nlohmann::ordered_json;

class ActivityPage : public RootRig {
protected:
  ActivityPage() : RootRig(Books::onFile) {}

  void SetUp() override {
    // The rig comes first: the HTTP access, session and page registry used below belong to it.
    RootRig::SetUp();
    server = std::make_unique<devserver::DevServer>(core::fixedClock(core::fromMillis(1776234600000)));
    server->start();
    owner = server->signIn("+919800000001", "install-1");
    const auto first = server->createBusiness(owner, shopId, "Asha Stores");
    // The same person on a second computer: a second counter.
    const auto elsewhere = server->signIn("+919800000001", "install-2");
    const auto second = server->joinBusiness(elsewhere, shopId);
    device = first.id;
    client = std::make_unique<data::remote::ApiClient>(server->baseUrl(), *http);
    client->setToken(owner.token);
    std::vector<Json> parties;
    for (int i = 0; i < 101; ++i) {
      parties.push_back(op("party", "p1", i == 0 ? "create" : "update", {{"name", "Ravi " + std::to_string(i)}}, i));
    }
    push(first.id, parties);
    // Each counter's changes are pushed under the token of its own sign-in; the owner's token is
    // put back afterwards for the page's reads.
    client->setToken(elsewhere.token);
    push(second.id, {op("item", "i1", "create", {{"name", "Soap"}, {"sale_price_paise", 4000}}, 200)});
    client->setToken(owner.token);
    // The session now stands at the first counter, with the device id and series code the server
    // gave it.
    session.change([&](app::SessionView& view) {
      view.business = std::make_shared<const data::session::ActiveBusiness>(
          data::session::ActiveBusiness{shopId, "Asha Stores", first.id, true, first.seriesCode});
    });
    letItSettle();
    // The page reads the stand-in server through this test's client.
    pages.add("ActivityScreen", [this](const app::PageRequest& request) {
      // An argument absent from the route becomes nullopt, so a plain "/reports/activity" opens
      // without a chosen person.
      const auto given = [&request](const char* key) -> std::optional<std::string> {
        const auto found = request.args.find(key);
        if (found == request.args.end()) return std::nullopt;
        return found->second;
      };
      return new reports::ActivityScreen(*rootContext, reports::serverActivity(*client), given("user"), given("name"), nullptr);
    });
  }
  void TearDown() override {
    // The rig is taken down while the server still runs; the server is stopped after it.
    RootRig::TearDown();
    server->stop();
  }

  static Json op(const char* entity, const char* id, const char* type, Json payload, int n) {
    // Adding 1000 keeps the counter at four digits, so the stamps sort as text in number order:
    // the last party change ends in 1100 and the product in 1200.
    return Json{{"op_id", core::uuidV7()},     {"entity", entity}, {"entity_id", id}, {"op_type", type},
                {"payload", std::move(payload)}, {"hlc", "0001776234600000-" + std::to_string(1000 + n) + "-a"}};
  }
  void push(const std::string& from, std::vector<Json> ops) {
    bool done = false;
    std::exception_ptr failure;
    // The lambda captures nothing and takes the device and list by value, so they live in the
    // coroutine itself; captures would die with the temporary lambda while the push is still
    // waiting. The client is passed by reference, which holds because the wait below ends only
    // when the push is done.
    BusinessRig::keep(
        [](data::remote::ApiClient& c, std::string device, std::vector<Json> list) -> QCoro::Task<void> {
          co_await c.push(shopId, device, std::move(list));
        }(*client, from, std::move(ops)),
        done, failure);
    BusinessRig::runUntil([&] { return done; });
    // A failed push is thrown again here, so a test does not go on with half a log.
    if (failure) std::rethrow_exception(failure);
  }

  // Shown and loaded: the spinner gone.
  void settle() {
    // The spinner is looked up anew on every turn, and one that is absent or hidden both count as
    // loaded.
    BusinessRig::runUntil([this] {
      auto* spinner = root->findChild<QWidget*>("activity-loading");
      return spinner == nullptr || !spinner->isVisible();
    });
    letItSettle();
  }
  ui::LookList* list() const { return find<ui::LookList>("activity-list"); }
  int shownEntries() const {
    // Counts the numbered entries from 0 up to the first number missing; without a list the count
    // is 0.
    int count = 0;
    while (list() != nullptr && list()->textOf(QString("activity-entry-%1").arg(count))) ++count;
    return count;
  }
  std::string sentence(int index) const {
    const auto text = list() ? list()->textOf(QString("activity-sentence-%1").arg(index)) : std::nullopt;
    return text ? text->toStdString() : "(none)";
  }
  void click(const char* name) {
    auto* button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits for the reload a click may start, so callers can check the page at once.
    settle();
  }

  std::unique_ptr<devserver::DevServer> server;
  devserver::Caller owner;
  std::string device;
  std::unique_ptr<data::remote::ApiClient> client;
};

// The first page holds the product and the changes Ravi 100 down to Ravi 2, 100 entries; the next
// adds Ravi 1 and the creation, 102 in all.
TEST_F(ActivityPage, PagesBackNarrowsByKindAndCounterAndTellsWhenOffline) {
  show(900, "/reports/activity");
  settle();
  ASSERT_EQ(shownPage(), "activity-screen");
  EXPECT_EQ(shownEntries(), 100);
  EXPECT_EQ(sentence(0), "Added · Product · Soap · ₹40.00");
  EXPECT_EQ(sentence(1), "Changed · Customer / supplier · Ravi 100 · Name: Ravi 99 → Ravi 100");
  // Two counters wrote: the counter menu is offered.
  ASSERT_NE(find<QComboBox>("activity-counter"), nullptr);
  // One entry for each of the two counters and one for no narrowing.
  EXPECT_EQ(find<QComboBox>("activity-counter")->count(), 3);

  click("activity-more");
  EXPECT_EQ(shownEntries(), 102);
  EXPECT_EQ(sentence(101), "Added · Customer / supplier · Ravi 0");
  EXPECT_EQ(find<QPushButton>("activity-more"), nullptr);  // nothing older

  click("activity-kind-products");
  EXPECT_EQ(shownEntries(), 1);
  click("activity-kind-bills");
  EXPECT_EQ(shownEntries(), 0);
  ASSERT_NE(find<QWidget>("activity-empty"), nullptr);
  // Back to all kinds first, or the bills filter would still apply and leave the chosen counter
  // empty.
  click("activity-kind-all");

  auto* counter = find<QComboBox>("activity-counter");
  const int firstCounter = counter->findData(QString::fromStdString(device));
  // findData gives -1 when the device is not in the menu, and 0 would be the entry that does not
  // narrow.
  ASSERT_GT(firstCounter, 0);
  counter->setCurrentIndex(firstCounter);
  settle();
  // This counter wrote 101 entries, so a full page of 100 is still shown; the product from the
  // other counter no longer leads it.
  EXPECT_EQ(shownEntries(), 100);
  EXPECT_EQ(sentence(0), "Changed · Customer / supplier · Ravi 100 · Name: Ravi 99 → Ravi 100");

  server->stop();
  // Picking another kind forces a new read, which now finds no server.
  click("activity-kind-stock");
  ASSERT_NE(find<QLabel>("activity-failure"), nullptr);
  EXPECT_EQ(find<QLabel>("activity-failure")->text(), "This is read from the server: connect to the internet.");
}

TEST_F(ActivityPage, OpensOnAPersonFromTheUsersPage) {
  show(900, ("/reports/activity?user=" + owner.userId + "&name=Asha").c_str());
  settle();
  auto* person = find<QComboBox>("activity-person");
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->currentText(), "Asha");
  EXPECT_EQ(person->itemText(0), "Everyone");
  // Both counters belong to this one person, so narrowing to them still fills the first page.
  EXPECT_EQ(shownEntries(), 100);
}

TEST_F(ActivityPage, AHindiScreenStillWritesEnglishFiles) {
  speak("hi");
  show(900, "/reports/activity");
  settle();
  const auto hindi = l10n::localizationsFor("hi");
  // rfind from position 0 is a test for the beginning: the sentence must start with the Hindi word
  // for an addition.
  EXPECT_EQ(sentence(0).rfind(l10n::FilesTestsTexts::of(*hindi).actAdded(), 0), 0u) << sentence(0);
  click("activity-csv");
  BusinessRig::runUntil([] { return shownDialog("share-or-save") != nullptr; });
  QTest::mouseClick(shownDialog("share-or-save")->findChild<QPushButton*>("share-or-save-share"), Qt::LeftButton);
  BusinessRig::runUntil([this] { return !services.shared.empty(); });
  EXPECT_EQ(services.shared[0].fileName, "who-did-what.csv");
  const std::string csv = services.shared[0].content.toStdString();
  // The file opens with the UTF-8 byte order mark, then the title, two blank lines, the title
  // again and the column names, all in English.
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFWho did what\n\n\nWho did what\nDate,Name,Counter,What\n", 0), 0u) << csv.substr(0, 200);
  EXPECT_NE(csv.find(",Added · Product · Soap · ₹40.00\n"), std::string::npos);
}

// Other rights, even the one for users, do not open the log: the lock stands in place of both the
// list and the export button.
TEST_F(ActivityPage, APersonWithoutAdminSeesOnlyTheLock) {
  signInAs({"billing", "users"}, nullptr);
  show(900, "/reports/activity");
  letItSettle();
  EXPECT_NE(find<QWidget>("activity-locked"), nullptr);
  EXPECT_EQ(find<QWidget>("activity-list"), nullptr);
  EXPECT_EQ(find<QPushButton>("activity-csv"), nullptr);
}

TEST_F(ActivityPage, KeyboardAloneFiltersAndPagesBack) {
  show(900, "/reports/activity");
  settle();
  // Qt reports a focused widget only for the active window, and the keys below are sent to that
  // widget.
  QApplication::setActiveWindow(root.get());
  // Tab reaches the chosen kind; the arrows move among the kinds, as among radio buttons.
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("activity-screen"), "activity-kind-all"));
  // The focused widget is asked for on each turn because every arrow press moves it; four steps
  // lead from all kinds to parties.
  for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  ASSERT_EQ(QApplication::focusWidget()->objectName(), "activity-kind-parties");
  // The arrows only moved the focus so far; Space makes the choice.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  EXPECT_EQ(shownEntries(), 100);
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("activity-screen"), "activity-more"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle();
  // The 101 party entries without the product: 100 at first, the last one after "Show more".
  EXPECT_EQ(shownEntries(), 101);
}

// A person chosen by the keys: the log is read again under the menu, which
// stays the same widget with the keys and the choice; "Show more" adds to
// the same list and keeps the lines shown.
TEST_F(ActivityPage, TheMenusAndTheListStayWhileTheLogIsReadAgain) {
  show(900, "/reports/activity");
  settle();
  QApplication::setActiveWindow(root.get());
  // Kept as a pointer so the later checks can prove it is the same widget, not a new one that
  // looks alike.
  ui::LookList* shown = list();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(tabTo(root->findChild<QWidget*>("activity-screen"), "activity-person"));
  auto* person = find<QComboBox>("activity-person");
  ASSERT_EQ(QApplication::focusWidget(), person);
  // One step down from "Everyone" is the only person in the log, the owner.
  QTest::keyClick(person, Qt::Key_Down);
  settle();
  EXPECT_EQ(find<QComboBox>("activity-person"), person);
  EXPECT_EQ(QApplication::focusWidget(), person);
  EXPECT_EQ(person->currentData().toString().toStdString(), owner.userId);
  EXPECT_EQ(person->itemText(0), "Everyone");
  EXPECT_EQ(list(), shown);
  EXPECT_EQ(shownEntries(), 100);

  // Older entries must be added at the end, so the first sentence has to read the same afterwards.
  const std::string first = sentence(0);
  click("activity-more");
  EXPECT_EQ(list(), shown);
  EXPECT_EQ(shownEntries(), 102);
  EXPECT_EQ(sentence(0), first);
  EXPECT_EQ(person->currentData().toString().toStdString(), owner.userId);
}

TEST_F(ActivityPage, EveryLanguageFitsAtBothWidths) {
  for (const char* language : {"en", "hi", "bn", "gu", "mr"}) {
    speak(language);
    for (const int width : {640, 900}) {
      // Goes home between rounds, so each language and width enters the page from elsewhere.
      root->router().go("/");
      show(width, "/reports/activity");
      settle();
      const auto cut = cutPageTexts(root->findChild<QWidget*>("activity-screen"));
      // An expectation, not an assertion: a cut text in one round is reported with its language
      // and width and the remaining rounds still run.
      EXPECT_TRUE(cut.empty()) << language << " at " << width << ": " << ::testing::PrintToString(cut);
    }
  }
}

}  // namespace
}  // namespace tamvio::features::testing
