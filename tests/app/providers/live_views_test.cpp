#include "app/providers/live_views.h"

#include <gtest/gtest.h>

#include "app/providers/device_choices.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/party_reads.h"
#include "data/repositories/queries.h"
#include "platform/preferences.h"
#include "../../data/repositories/billing_repository_fixture.h"

namespace tamvio::app {
namespace {

namespace rt = data::repositories::testing;

class LiveViewsTest : public rt::BillingFixture {
public:
  repo::Queries queries{database};
  ViewInputs inputs;
  LiveViews views{queries, inputs, [] { return std::string("2026-04-01"); }};

  std::unique_ptr<repo::BillingRepository> repositoryOf(const std::string& userId) {
    repo::BillingRepository::Options options;
    options.hlc = hlc;
    options.userId = userId;
    return std::make_unique<repo::BillingRepository>(rt::businessId, true, database, "device-1", "A", userId,
                                                     std::vector<std::string>{"billing"}, domain::rights::UserGrid{},
                                                     rt::fixedNow, std::move(options));
  }
  std::string billFor(const std::string& userId) {
    repo::BillRequest request;
    request.partyId = rt::customerId;
    return repositoryOf(userId)->documents().createBill({line(1)}, request);
  }
  // A raw write, told to the views as the table layer tells its own.
  void write(const std::string& sql, const char* table) {
    run(sql);
    db().markChanged(table);
  }
  static std::vector<std::string> ids(const ViewPtr<std::vector<repo::BillSummary>>& view) {
    std::vector<std::string> out;
    for (const auto& bill : *view->value().value()) out.push_back(bill.invoice.id);
    return out;
  }
  std::vector<std::string> ids(const ViewPtr<std::vector<repo::BillKey>>& view) {
    std::vector<std::int64_t> rows;
    for (const auto& key : *view->value().value()) rows.push_back(key.rowId);
    std::vector<std::string> out;
    for (const auto& bill : views.billsAt(rows)) out.push_back(bill ? bill->invoice.id : "gone");
    return out;
  }
};

TEST_F(LiveViewsTest, ViewsRunAgainOnlyAfterChangesOfTheirTablesAndAreShared) {
  const auto rates = views.taxRates();
  const auto parties = views.parties("");
  EXPECT_EQ(views.taxRates(), rates);      // kept
  EXPECT_EQ(views.parties(""), parties);   // equal keys share
  EXPECT_NE(views.parties("Ravi"), parties);
  int rateRuns = 0;
  int partyRuns = 0;
  auto l1 = rates->changed.listen([&] { ++rateRuns; });
  auto l2 = parties->changed.listen([&] { ++partyRuns; });
  ASSERT_EQ(rates->value().value()->size(), 1u);

  write("INSERT INTO parties (id, name, type) VALUES ('p-new', 'Zara', 'customer')", "parties");
  EXPECT_EQ(partyRuns, 1);
  EXPECT_EQ(rateRuns, 0);
  EXPECT_EQ(parties->value().value()->size(), 3u);
}

TEST_F(LiveViewsTest, DocumentListsKeepToTheUsersOwnBillsAndFirms) {
  const std::string mine = billFor("user-1");
  const std::string theirs = billFor("user-2");
  const auto sales = views.documents("sale");
  const auto partyBills = views.bills(std::string(rt::customerId));
  EXPECT_EQ(ids(sales).size(), 2u);

  inputs.ownOnly.set("user-1");
  EXPECT_EQ(ids(sales), std::vector<std::string>{mine});
  EXPECT_EQ(ids(partyBills), std::vector<std::string>{mine});  // a party's bills too

  inputs.ownOnly.set(std::nullopt);
  // Bills without a firm count as the default firm's: a user of another firm sees none.
  inputs.firmScope.set(FirmScope{"default-firm", {"other-firm"}});
  EXPECT_TRUE(ids(partyBills).empty());
  EXPECT_TRUE(ids(sales).empty());
  inputs.firmScope.set(FirmScope{"default-firm", {"default-firm"}});
  EXPECT_EQ(ids(partyBills).size(), 2u);
  EXPECT_EQ(ids(views.documents("cancelled")).size(), 0u);
  (void)theirs;
}

TEST_F(LiveViewsTest, CancelledListsHoldTheCancelledSaleBillsFilteredOrNot) {
  const std::string kept = billFor("user-1");
  const std::string cancelled = billFor("user-1");
  repositoryOf("user-1")->documents().cancelBill(cancelled, "typed twice");
  const std::vector<std::string> only{cancelled};
  EXPECT_EQ(ids(views.documents("cancelled")), only);
  // The filtered source reads the same documents, not a kind named "cancelled".
  DocumentsFilterKey cancelledSince;
  cancelledSince.from = "2000-01-01";
  cancelledSince.type = "cancelled";
  EXPECT_EQ(ids(views.filteredDocuments(cancelledSince)), only);
  DocumentsFilterKey customers;
  customers.partyId = std::string(rt::customerId);
  customers.type = "sale";
  EXPECT_EQ(ids(views.filteredDocuments(customers)).size(), 2u);
  (void)kept;
}

TEST_F(LiveViewsTest, PartyPricesFollowTheSwitchElseThePriceLists) {
  const auto feed = views.partyListPrices(std::string(rt::customerId));
  EXPECT_FALSE(views.partyPricesOn());
  EXPECT_TRUE(feed->value().value()->empty());

  write("INSERT INTO price_lists (id, name) VALUES ('pl1', 'Wholesale')", "price_lists");
  EXPECT_TRUE(views.partyPricesOn());
  const int builds = feed->builds();
  write("UPDATE business SET item_settings = '{\"party_prices\":false}'", "business");
  EXPECT_FALSE(views.partyPricesOn());
  EXPECT_EQ(feed->builds(), builds + 1);
  write("DELETE FROM price_lists", "price_lists");
  write("UPDATE business SET item_settings = '{\"party_prices\":true}'", "business");
  EXPECT_TRUE(views.partyPricesOn());
  const int settled = feed->builds();
  write("UPDATE business SET name = 'Asha Stores 2'", "business");  // the settings stay: nothing is made again
  EXPECT_EQ(feed->builds(), settled);
}

TEST_F(LiveViewsTest, GstModeOfAFirmWithoutGstinIsNone) {
  write("INSERT INTO firms (id, name, gstin) VALUES ('f1', 'Branch', NULL), ('f2', 'Main', '27AAPFU0939F1ZV')",
        "firms");
  EXPECT_EQ(views.firmGstMode(std::nullopt), domain::tax::GstMode::regular);
  EXPECT_EQ(views.firmGstMode(std::string("f1")), domain::tax::GstMode::none);
  EXPECT_EQ(views.firmGstMode(std::string("f2")), domain::tax::GstMode::regular);
  EXPECT_EQ(views.firmGstMode(std::string("unknown")), domain::tax::GstMode::regular);
}

TEST_F(LiveViewsTest, DerivedViewsFollowTheirInputs) {
  run("UPDATE items SET option_1 = 'Size' WHERE id = ?", {rt::itemId(1)});
  const auto sellable = views.sellableItems();
  EXPECT_EQ((*sellable->value().value())->size(), 9u);  // the parent of variants is left out

  EXPECT_EQ(*views.myStaff()->value().value(), std::nullopt);  // nobody active
  const auto dashboard = views.dashboard();
  const int builds = dashboard->builds();
  inputs.homeFirm.set("firm:0190a1b2-0000-7000-8000-0000000000f1");
  EXPECT_EQ(dashboard->builds(), builds + 1);
  EXPECT_TRUE(dashboard->value().hasValue());
  inputs.homeFirm.set("firm:0190a1b2-0000-7000-8000-0000000000f1");  // the same: nothing
  EXPECT_EQ(dashboard->builds(), builds + 1);

  billFor("user-1");
  EXPECT_TRUE(views.stockValue()->value().hasValue());
  const auto bill = views.documents("sale")->value().value()->front().invoice.id;
  EXPECT_TRUE(views.billProfit(bill)->value().value()->has_value());
}

TEST(DeviceChoices, EachBusinessKeepsItsOwnChoices) {
  platform::InMemoryPreferences preferences;
  CounterFirm counterA(preferences, "a");
  FirmViewAll allA(preferences, "a");
  EXPECT_EQ(counterA.value(), std::nullopt);
  EXPECT_FALSE(allA.value());
  counterA.set("f1");
  allA.set(true);
  EXPECT_EQ(CounterFirm(preferences, "a").value(), "f1");
  EXPECT_TRUE(FirmViewAll(preferences, "a").value());
  EXPECT_EQ(CounterFirm(preferences, "b").value(), std::nullopt);
  EXPECT_FALSE(FirmViewAll(preferences, "b").value());
  counterA.set(std::nullopt);
  EXPECT_EQ(preferences.value("counter_firm.a"), std::nullopt);
}

// A view nobody listens to only notes a change; a listened one, given an
// event loop, runs once after the change's caller is done, however many
// changes came. Counted on a view whose every run is seen.
TEST_F(LiveViewsTest, ChangesRunAViewOnlyWhenSomebodyLooksAndOnlyOnce) {
  std::vector<std::function<void()>> loop;  // the event loop: tasks run when the test says
  const auto runLoop = [&] {
    while (!loop.empty()) {
      auto task = std::move(loop.front());
      loop.erase(loop.begin());
      task();
    }
  };
  int runs = 0;
  const auto make = [&] {
    return repo::LiveQuery<int>(database, {"parties"}, [&] {
      ++runs;
      return static_cast<int>(runOnce(queries.parties().parties("")).size());
    });
  };
  const auto change = [&] { write("INSERT INTO parties (id, name, type) VALUES (lower(hex(randomblob(8))), 'P', 'customer')", "parties"); };
  struct Case {
    std::string label;
    bool paced;     // an event loop was given
    bool listened;  // somebody listens while the changes come
  };
  for (const Case& c : std::vector<Case>{{"listened, at once", false, true},
                                         {"listened, on the event loop", true, true},
                                         {"nobody listens", false, false},
                                         {"nobody listens, an event loop given", true, false}}) {
    SCOPED_TRACE(c.label);
    runs = 0;
    LiveView<int> view(make, {},
                       repo::Pacing{.later = c.paced ? repo::Later([&](std::function<void()> task) { loop.push_back(task); })
                                                     : repo::Later(),
                                    .watched = {}, .owner = {}, .owned = false});
    ASSERT_EQ(runs, 1);  // the first result at once, whatever the pacing
    const int first = *view.value().value();
    int told = 0;
    Listening listening;
    if (c.listened) listening = view.changed.listen([&] { ++told; });
    change();
    change();
    change();
    if (c.listened && !c.paced) {
      EXPECT_EQ(runs, 4);  // one run per change, inside each commit
      EXPECT_EQ(told, 3);
      continue;
    }
    EXPECT_EQ(runs, 1) << "ran inside the commit";
    EXPECT_TRUE(view.stale());
    runLoop();
    if (c.listened) {
      EXPECT_EQ(runs, 2);  // once on the event loop for the three changes
      EXPECT_EQ(told, 1);
      EXPECT_EQ(*view.value().value(), first + 3);
    } else {
      EXPECT_EQ(runs, 1) << "a view nobody listens to ran";
      EXPECT_EQ(*view.value().value(), first + 3);  // read: it runs now, once
      EXPECT_EQ(runs, 2);
      EXPECT_EQ(*view.value().value(), first + 3);
      EXPECT_EQ(runs, 2);
    }
    EXPECT_FALSE(view.stale());
  }

  // The listener leaves before the event loop comes to the run: nothing runs
  // until somebody reads the view.
  runs = 0;
  LiveView<int> view(make, {},
                     repo::Pacing{.later = [&](std::function<void()> task) { loop.push_back(task); }, .watched = {},
                                  .owner = {}, .owned = false});
  auto listening = view.changed.listen([] {});
  change();
  listening.stop();
  runLoop();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(view.stale());
  view.value();
  EXPECT_EQ(runs, 2);
}

// A screen may hold a view past the business it came from: a run the
// event loop still has for it, or a read of it, then computes nothing.
TEST_F(LiveViewsTest, AViewHeldPastItsViewsRunsNothingLate) {
  std::vector<std::function<void()>> loop;
  auto paced = std::make_unique<LiveViews>(queries, inputs, [] { return std::string("2026-04-01"); },
                                           [&](std::function<void()> task) { loop.push_back(std::move(task)); });
  const auto sales = paced->documents("sale");
  int told = 0;
  auto listening = sales->changed.listen([&] { ++told; });
  billFor("user-1");
  ASSERT_EQ(loop.size(), 1u);
  paced.reset();
  for (auto& task : loop) task();
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(sales->stale());
  EXPECT_TRUE(sales->value().value()->empty());  // the last result, not a run over views that are gone
}

// Through the views of an open business: saving a bill with the home
// figures listened to answers first; the figures run once after it, on the
// event loop.
TEST_F(LiveViewsTest, ASavedBillsFiguresRunAfterTheSaveOnTheEventLoop) {
  std::vector<std::function<void()>> loop;
  LiveViews paced{queries, inputs, [] { return std::string("2026-04-01"); },
                  [&](std::function<void()> task) { loop.push_back(std::move(task)); }};
  const auto dashboard = paced.dashboard();
  const auto stock = paced.stockValue();
  const auto sales = paced.documents("sale");
  int told = 0;
  auto l1 = dashboard->changed.listen([&] { ++told; });
  auto l2 = sales->changed.listen([&] { ++told; });
  const std::int64_t todayBefore = dashboard->value().value()->todayBills;
  billFor("user-1");
  billFor("user-1");
  EXPECT_EQ(told, 0) << "a figure ran inside the save";
  EXPECT_TRUE(dashboard->stale());
  EXPECT_TRUE(stock->stale());  // nobody listens: it waits to be read
  ASSERT_EQ(loop.size(), 2u);   // one run for each listened view, not one per bill
  for (auto& task : loop) task();
  EXPECT_EQ(told, 2);
  EXPECT_GT(dashboard->value().value()->todayBills, todayBefore);
  EXPECT_EQ(sales->value().value()->size(), 2u);
  EXPECT_TRUE(stock->stale());
  EXPECT_TRUE(stock->value().hasValue());  // read: it runs now
  EXPECT_FALSE(stock->stale());
}

}  // namespace
}  // namespace tamvio::app
