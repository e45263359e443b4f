// The global search over the sample shop: what each section lists for whom,
// and what Enter and a tap open.
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <algorithm>
#include <map>

#include "app/providers/live_views.h"
#include "core/deterministic_id.h"
#include "core/json_object.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/item_commands.h"
#include "data/repositories/document_reads.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "features/shell/search/search_dialog.h"
#include "features/common/search_rules.h"
#include "l10n/date_texts.h"
#include "business_rig.h"
#include "screen_driver.h"
#include "held_timers.h"

namespace tamvio::features::search {
namespace {

using data::repositories::SerialMove;

// Drives a SearchDialog over the books of BusinessRig and checks the routes it offers, the rows it
// shows and the page the router ends on. Dialog tests mostly go through type(), which enters text
// and ends the held typing pause by hand, and then read dialog->routes(). The callback given to
// the dialog pushes the chosen route onto the router, so path() tells what was opened. The serial
// number tests at the end need no dialog: they pass hand-made SerialMove values straight to
// groupSerials, serialRoute and serialMoveText.
class SearchTest : public ::testing::Test, public testing::BusinessRig {
protected:
  void SetUp() override {
    // Set before the dialog is made from the same context, so that its waits are the held ones
    // that pauses.fire() ends.
    context->typingPauses = pauses.factory();
    dialog = std::make_unique<SearchDialog>(*context, [this](const std::string& route) { router->push(route); }, nullptr);
    // A child of a hidden window never counts as visible, so without this nothingShown() would be
    // false whatever the search found.
    dialog->show();
  }
  // Destroys the dialog while the context, the router and the pauses it works with still exist.
  void TearDown() override { dialog.reset(); }

  QLineEdit* field() { return dialog->findChild<QLineEdit*>("search-field"); }
  // Types the text, then lets the pause in typing end.
  void type(const QString& text) {
    // keyClicks adds to what the field holds, so without clearing, a second call in one test would
    // search both texts joined.
    field()->clear();
    QTest::keyClicks(field(), text);
    pauses.fire();
  }
  // Keeps the order of dialog->routes(), so front() of the result is the first listed route of
  // that kind.
  std::vector<std::string> routesStartingWith(const std::string& prefix) const {
    std::vector<std::string> kept;
    for (const auto& route : dialog->routes()) {
      if (route.starts_with(prefix)) kept.push_back(route);
    }
    return kept;
  }
  // The label is looked up whether or not it is shown, and the pointer is used unchecked, so it
  // has to exist from the start; its visibility is the answer.
  bool nothingShown() { return dialog->findChild<QLabel*>("search-nothing")->isVisible(); }

  // Reads the bills through the queries and not through the dialog, which gives the tests an
  // independent list to compare with.
  std::vector<data::repositories::BillSummary> sales() {
    return app::runOnce(graph->queries().documents().bills(data::repositories::BillFilter{}));
  }

  testing::HeldTimers pauses;
  std::unique_ptr<SearchDialog> dialog;
};

TEST_F(SearchTest, EnterClosesTheDialogAndOpensTheNewestBillOfTheParty) {
  const auto bills = sales();
  const auto withParty = std::find_if(bills.begin(), bills.end(), [](const auto& b) { return b.partyName.has_value(); });
  ASSERT_NE(withParty, bills.end());
  const std::string party = *withParty->partyName;
  // The party's newest finalised document, worked out from the full list.
  std::optional<data::repositories::BillSummary> newest;
  for (const auto& bill : bills) {
    // Strictly later, so of two bills finalised at the same moment the one listed first stays. The
    // bill found above passes the name test itself, so newest is set after the loop.
    if (bill.partyName == party && (!newest || bill.invoice.finalizedAt > newest->invoice.finalizedAt)) newest = bill;
  }

  // The spaces around the name must not matter: the results expected below are those of the bare
  // name.
  type("  " + QString::fromStdString(party) + " ");
  ASSERT_FALSE(dialog->routes().empty());
  EXPECT_EQ(dialog->routes().front(), "/bill/" + newest->invoice.id);
  // The party itself is listed after its bills, leading to its page.
  const auto partyRoutes = routesStartingWith("/party/");
  ASSERT_EQ(partyRoutes.size(), 1u);
  EXPECT_EQ(partyRoutes.front(), "/party/" + *withParty->invoice.partyId);
  // findChildren matches whole object names only, so all child widgets are fetched and the prefix
  // is tested by hand.
  const auto rows = dialog->findChildren<QWidget*>();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                          [](QWidget* row) { return row->objectName().startsWith("search-party-"); }));

  // Enter has two effects to check: the dialog closes, and its first route reaches the router
  // through the callback.
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(path(), "/bill/" + newest->invoice.id);
}

// No key runs a query: the search waits for a pause in the typing, however
// many keys came, and Enter before the pause opens the first match of all
// that was typed.
// A name on many bills: the customer stands in view under a few of them,
// not below a long list of bills the way out of sight.
TEST_F(SearchTest, APartyWithManyBillsIsInViewUnderAFewOfThem) {
  const auto bills = sales();
  std::map<std::string, int> billsOf;
  for (const auto& bill : bills) {
    // A party's count starts at zero on first sight; bills without a party name are left out.
    if (bill.partyName) ++billsOf[*bill.partyName];
  }
  const auto busiest = std::max_element(billsOf.begin(), billsOf.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_NE(busiest, billsOf.end());
  // The party needs clearly more than five bills, or the count of five expected below would not
  // show that the list is cut.
  ASSERT_GE(busiest->second, 8) << "the sample shop sells often to one party";
  dialog->resize(560, 560);
  type(QString::fromStdString(busiest->first));
  // Runs the posted layout work, so that the row has its final place before it is measured.
  testing::settle();
  EXPECT_EQ(routesStartingWith("/bill/").size(), 5u);
  const auto parties = routesStartingWith("/party/");
  ASSERT_EQ(parties.size(), 1u);
  // The prefix "/party/" is seven characters long, so "/party/ab" leaves "ab" and the row is
  // looked up as "search-party-ab".
  auto* party = dialog->findChild<QWidget*>(QString::fromStdString("search-party-" + parties.front().substr(7)));
  ASSERT_NE(party, nullptr);
  auto* scroll = dialog->findChild<QScrollArea*>();
  const QRect seen = scroll->viewport()->rect();
  // The row's place is taken relative to the viewport, so scrolling counts. The whole row must lie
  // inside: one cut off at the lower edge fails.
  const QRect row(party->mapTo(scroll->viewport(), QPoint(0, 0)), party->size());
  EXPECT_TRUE(seen.contains(row)) << "the party row lies at " << row.y() << " in a view " << seen.height() << " high";
  // Enter still opens the newest bill first.
  EXPECT_TRUE(dialog->routes().front().starts_with("/bill/"));
}

TEST_F(SearchTest, NoKeyWaitsOnTheSearchAndEnterSearchesWhatWasTyped) {
  const auto bill = sales().front();
  QTest::keyClicks(field(), QString::fromStdString(bill.billNumber));
  EXPECT_EQ(pauses.pending(), 1u) << "one wait however many keys";
  EXPECT_TRUE(dialog->routes().empty()) << "no key read the books";
  EXPECT_FALSE(nothingShown());
  pauses.fire();
  EXPECT_EQ(routesStartingWith("/bill/").front(), "/bill/" + bill.invoice.id);

  field()->clear();
  // Emptying the field takes effect after a pause too. The old routes must be gone here, so that
  // the Enter below cannot simply open a match left from the first search.
  pauses.fire();
  EXPECT_TRUE(dialog->routes().empty());
  QTest::keyClicks(field(), QString::fromStdString(bill.billNumber));
  // The pause is still held at this point, so the route opened must come from a search that Enter
  // itself runs.
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(path(), "/bill/" + bill.invoice.id);
}

TEST_F(SearchTest, FindsBillNumbersWithoutTheirDashesAndSaysWhenNothingMatches) {
  const auto bill = sales().front();
  std::string bare = bill.billNumber;
  // Removes every dash, so "INV-A-7" would become "INVA7". The check that follows makes sure there
  // was a dash to remove.
  std::erase(bare, '-');
  ASSERT_NE(bare, bill.billNumber);
  type(QString::fromStdString(bare));
  const auto found = routesStartingWith("/bill/");
  // The bill only has to be among the matches, since the bare text may fit other bills as well.
  EXPECT_NE(std::find(found.begin(), found.end(), "/bill/" + bill.invoice.id), found.end());
  EXPECT_FALSE(nothingShown());

  type("   ");  // only spaces: the empty dialog, no "Nothing found"
  EXPECT_TRUE(dialog->routes().empty());
  EXPECT_FALSE(nothingShown());

  type("qqzzxq");
  EXPECT_TRUE(dialog->routes().empty());
  EXPECT_TRUE(nothingShown());

  QTest::keyClick(field(), Qt::Key_Return);  // nothing to open
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(path(), "/");
}

TEST_F(SearchTest, BillsFollowTheUsersRightsOwnDocumentsAndFirms) {
  const auto bill = sales().front();
  const QString number = QString::fromStdString(bill.billNumber);
  // Builds the grid a case signs in with. With std::nullopt no firm list is set, which is not the
  // same as a list without entries.
  const auto grid = [](std::string scope, std::optional<std::vector<std::string>> firms) {
    auto made = std::make_shared<domain::rights::UserGrid>();
    made->scope = std::move(scope);
    made->firmIds = std::move(firms);
    return std::shared_ptr<const domain::rights::UserGrid>(made);
  };
  // uuid5 gives the same id for the same text, so the firm's id can be worked out from the shop's
  // id without reading the books.
  const std::string defaultFirm = core::DeterministicId::uuid5("firm:" + std::string(testing::shopId));
  struct Case {
    const char* label;
    std::vector<std::string> rights;
    std::shared_ptr<const domain::rights::UserGrid> grid;
    std::string user;
    bool billsShown;
  };
  // Neighbouring cases differ in one thing: the two "own" cases only in the user, the last two
  // only in the firm. A changed outcome therefore points to that one rule.
  const Case cases[] = {
      {"products only", {"items", "stock"}, nullptr, "user-2", false},
      {"collection", {"collection"}, nullptr, "user-2", true},
      {"reports", {"reports"}, nullptr, "user-2", true},
      {"own documents of another user", {"billing"}, grid("own", std::nullopt), "user-2", false},
      {"own documents of their maker", {"billing"}, grid("own", std::nullopt), "user-1", true},
      {"another firm only", {"billing"}, grid("all", std::vector<std::string>{"0190a1b2-0000-7000-8000-0000000f1e00"}),
       "user-2", false},
      {"the default firm", {"billing"}, grid("all", std::vector<std::string>{defaultFirm}), "user-2", true},
  };
  for (const Case& c : cases) {
    // One dialog serves all the cases, so each search has to follow the rights of the moment and
    // not those the dialog was opened with.
    signInAs(c.rights, c.grid, c.user);
    type(number);
    EXPECT_EQ(!routesStartingWith("/bill/").empty(), c.billsShown) << c.label;
  }
}

TEST_F(SearchTest, ProductsAreListedButNotOpenedOnADeviceThatMayNotWrite) {
  const auto items = app::runOnce(graph->queries().items().items());
  ASSERT_FALSE(items.empty());
  const auto& item = items.front().item;
  signInAs({"billing", "items"}, nullptr, "user-1");
  type(QString::fromStdString(item.name));
  EXPECT_FALSE(routesStartingWith("/item/" + item.id).empty());

  // Only the business changes; the user and the rights stay as signed in above, so the loss of the
  // routes comes from the business alone.
  session.change([](app::SessionView& view) { view.business = app::testing::businessOf(testing::shopId, "Asha Stores", false); });
  type(QString::fromStdString(item.name));
  EXPECT_NE(dialog->findChild<QWidget*>(QString::fromStdString("search-item-" + item.id)), nullptr);
  EXPECT_TRUE(routesStartingWith("/item/").empty());
}

// A product changed while its row shows: the row is the same widget, showing the new price.
TEST_F(SearchTest, AListedProductIsShownAgainInItsOwnRow) {
  const auto items = app::runOnce(graph->queries().items().items());
  ASSERT_FALSE(items.empty());
  const auto& item = items.front().item;
  signInAs(data::session::Rights::all(), nullptr, "user-1");
  type(QString::fromStdString(item.name));
  const QString name = QString::fromStdString("search-item-" + item.id);
  QWidget* row = dialog->findChild<QWidget*>(name);
  ASSERT_NE(row, nullptr);
  // One rupee more, as prices are in paise: 25000 becomes 25100. The new text thus differs from
  // the one already shown.
  const std::int64_t price = item.salePricePaise + 100;
  // Neither typing nor a fired pause follows, so the open row has to pick up the write by itself.
  graph->repository()->items().updateItem(item.id, core::JsonObject{{"sale_price_paise", price}});
  EXPECT_EQ(dialog->findChild<QWidget*>(name), row);
  QStringList words;
  for (const QLabel* label : row->findChildren<QLabel*>()) words << label->text();
  EXPECT_TRUE(words.contains(QString::fromStdString(core::Money(price).format()))) << words.join(" | ").toStdString();
  // Refreshing the row must leave the typed text alone.
  EXPECT_EQ(field()->text(), QString::fromStdString(item.name));
}

// ---- Serial numbers

SerialMove move(std::string item, std::string serial, std::int64_t direction, std::string date, std::string kind,
                std::optional<std::string> invoice = std::nullopt, std::optional<std::string> number = std::nullopt) {
  // An invoice may be given without a number, which makes a move whose document is not numbered;
  // the route test below depends on that.
  SerialMove made;
  made.itemId = std::move(item);
  made.itemName = "Phone " + made.itemId;
  made.serial = std::move(serial);
  made.direction = direction;
  made.occurredOn = std::move(date);
  made.kind = std::move(kind);
  made.invoiceId = std::move(invoice);
  made.number = std::move(number);
  return made;
}

TEST(SerialGroups, KeepFiveGroupsWithEveryMovementOfThose) {
  std::vector<SerialMove> moves;
  for (int i = 1; i <= 6; ++i) moves.push_back(move("i1", "IMEI" + std::to_string(i), 1, "2026-01-01", "opening"));
  moves.push_back(move("i1", "IMEI2", -1, "2026-02-01", "sale", "b1", "INV-A-7"));
  moves.push_back(move("i2", "IMEI1", 1, "2026-02-02", "purchase"));  // same serial, another item: a group of its own
  // The eight moves form seven groups, and the first five by first appearance stay: IMEI6 and the
  // i2 group drop out. The sale of IMEI2 comes after the first move of IMEI6, so reading cannot
  // stop once five groups are full.
  const auto groups = groupSerials(moves);
  ASSERT_EQ(groups.size(), 5U);
  EXPECT_EQ(groups[4].serial, "IMEI5");
  EXPECT_EQ(groups[1].moves.size(), 2U);  // the later sale of IMEI2 joins its group
  for (const auto& group : groups) EXPECT_EQ(group.itemId, "i1");
}

TEST(SerialGroups, OpenTheLastNumberedDocumentElseTheProduct) {
  // Read from the end, draft-1 has an invoice but no number and is passed over; return-1 is the
  // next with a number and wins over the older bill-1.
  const SerialGroup soldThenReturned{
      "i1", "S1",
      {move("i1", "S1", 1, "2026-01-01", "opening"), move("i1", "S1", -1, "2026-02-01", "sale", "bill-1", "INV-A-1"),
       move("i1", "S1", 1, "2026-02-05", "credit_note", "return-1", "CN-A-1"),
       move("i1", "S1", 0, "2026-02-06", "adjustment", "draft-1")}};
  EXPECT_EQ(serialRoute(soldThenReturned), "/bill/return-1");
  const SerialGroup openingOnly{"i9", "S2", {move("i9", "S2", 1, "2026-01-01", "opening")}};
  EXPECT_EQ(serialRoute(openingOnly), "/item/i9");
}

TEST(SerialMoveText, TellsWhatHappenedAndTheWarranty) {
  const auto texts = l10n::localizationsFor("en");
  const l10n::DateTexts dates("en");
  // Twelve months from 2025-01-10 make 2026-01-09 the last day covered, which is before today, so
  // the warranty has ended. The copy sold on 2025-12-01 is covered until 2026-11-30.
  auto sold = move("i1", "S1", -1, "2025-01-10", "sale", "b1", "INV-A-3");
  sold.docType = domain::documents::DocumentKind::sale;
  sold.party = "Ramesh Traders";
  sold.warrantyMonths = 12;
  const std::string today = "2026-04-15";  // 15 months later
  struct Case {
    SerialMove move;
    std::string text;
  };
  auto inWarranty = sold;
  inWarranty.occurredOn = "2025-12-01";
  // Keeps the twelve warranty months and changes only the document kind: a debit note must show no
  // warranty.
  auto purchaseOut = sold;
  purchaseOut.docType = domain::documents::DocumentKind::debitNote;
  // Parts a move lacks are left out together with their separating dot, as in the fourth case,
  // which has neither number nor party. That case also has direction 0 and still reads as going
  // out.
  const Case cases[] = {
      {move("i1", "S1", 1, "2026-01-01", "opening"), "Opening stock \u00b7 Jan 1, 2026"},
      {move("i1", "S1", -1, "2026-01-02", "adjustment"), "Stock adjusted \u00b7 Jan 2, 2026"},
      {move("i1", "S1", 1, "2026-01-03", "purchase", "p1", "PUR-9"), "Came in \u00b7 PUR-9 \u00b7 Jan 3, 2026"},
      {move("i1", "S1", 0, "2026-01-04", "sale"), "Went out \u00b7 Jan 4, 2026"},
      {sold, "Went out \u00b7 INV-A-3 \u00b7 Ramesh Traders \u00b7 Jan 10, 2025 \u00b7 Warranty ended on Jan 9, 2026"},
      {inWarranty, "Went out \u00b7 INV-A-3 \u00b7 Ramesh Traders \u00b7 Dec 1, 2025 \u00b7 In warranty till Nov 30, 2026"},
      {purchaseOut, "Went out \u00b7 INV-A-3 \u00b7 Ramesh Traders \u00b7 Jan 10, 2025"},
  };
  // Today is passed in, so the warranty wording does not depend on the day the test runs.
  for (const Case& c : cases) EXPECT_EQ(serialMoveText(*texts, dates, c.move, today), c.text);
}

}  // namespace
}  // namespace tamvio::features::search
