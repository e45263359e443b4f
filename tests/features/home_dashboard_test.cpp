// The home dashboard over a small business made through the repository:
// its figures against sums worked out here from the bills as made.
#include <gtest/gtest.h>

#include "../widget_test_application.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "../data/repositories/billing_repository_fixture.h"
#include "core/money.h"
#include "data/repositories/document_commands.h"
#include "data/repositories/queries.h"
#include "features/shell/home/home_dashboard.h"
#include "l10n/areas/shell_home.h"
#include "l10n/areas/shell_home_tests.h"
#include "ui/charts/chart_views.h"

namespace tamvio::features::home {
namespace {

using data::repositories::BillLine;
using data::repositories::BillRequest;
using data::repositories::Queries;
using data::repositories::SalesByRow;
using data::repositories::testing::BillingFixture;
using data::repositories::testing::customerId;
using data::repositories::testing::RepoSetup;
using data::repositories::testing::supplierId;

QApplication& application() { return ::tamvio::testing::offscreenApplication(); }

// Item n sells at n × ₹100 with 18 % on top, so a line of q pieces totals q × n × ₹118.
std::int64_t totalOf(int n, std::int64_t qty) { return qty * n * 11800; }

class HomeDashboardTest : public BillingFixture {
protected:
  void SetUp() override {
    application();
    BillingFixture::SetUp();
    run("UPDATE items SET category = 'Grocery' WHERE name IN ('Item 1', 'Item 2')");
    run("UPDATE items SET category = ' Dairy ' WHERE name = 'Item 3'");
    repo = repository({.rights = {"billing", "purchases"}});
    // March 2026: two sales on the 5th (one paid in cash, one part-paid by
    // UPI), a supplier bill on the 10th, an unpaid sale on the 20th taken
    // back whole on the 25th; today (1 April) one more cash sale.
    firstSale = sale({line(1, 3)}, "2026-03-05", totalOf(1, 3), "cash", std::nullopt);
    sale({line(2, 1)}, "2026-03-05", 10000, "upi", std::string(customerId));
    BillRequest purchase;
    purchase.type = "purchase";
    purchase.partyId = supplierId;
    purchase.date = "2026-03-10";
    repo->documents().createBill({line(4, 1)}, purchase);
    const std::string unpaid = sale({line(3, 1)}, "2026-03-20", 0, "cash", std::string(customerId));
    BillRequest credit;
    credit.type = "credit_note";
    credit.partyId = customerId;
    credit.sourceDocumentId = unpaid;
    credit.date = "2026-03-25";
    repo->documents().createBill({line(3, 1)}, credit);
    sale({line(5, 1)}, "2026-04-01", totalOf(5, 1), "cash", std::nullopt);
  }

  std::string sale(std::vector<BillLine> lines, const std::string& date, std::int64_t paid, const std::string& mode,
                   std::optional<std::string> party) {
    BillRequest request;
    request.partyId = std::move(party);
    request.date = date;
    request.receivedNowPaise = paid;
    request.receivedMode = mode;
    return repo->documents().createBill(lines, request);
  }

  std::unique_ptr<HomeDashboard> dashboard(std::vector<std::string> rights = {"billing", "purchases"},
                                           bool reduced = true) {
    DashboardSource source;
    source.queries = &queries;
    source.texts = &l10n::ShellHomeTexts::of(*texts);
    source.today = "2026-04-01";
    source.rights = std::move(rights);
    source.seriesCode = "A";
    source.motion = {clock, reduced};
    auto view = std::make_unique<HomeDashboard>(std::move(source));
    view->resize(1200, 800);
    return view;
  }

  static ui::charts::ChartCard& card(QWidget& view, const char* key) {
    auto* found = view.findChild<QWidget*>(key);
    EXPECT_NE(found, nullptr) << key;
    return *static_cast<ui::charts::ChartCard*>(found);
  }
  static QString titleOf(QWidget& view, const char* key) {
    return card(view, key).findChild<QLabel*>("chart-title")->text();
  }

  std::unique_ptr<data::repositories::BillingRepository> repo;
  std::string firstSale;
  Queries queries{database};
  std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations("en");
  std::shared_ptr<ui::charts::ManualFrameClock> clock = std::make_shared<ui::charts::ManualFrameClock>();
};

TEST_F(HomeDashboardTest, LastMonthsFiguresAreTheSumsOfItsBillsAndPayments) {
  const auto view = dashboard();
  view->choosePeriod(DashPeriod::lastMonth);
  const DashboardView& figures = view->view();
  ASSERT_EQ(figures.window.buckets.size(), 31u);
  ASSERT_TRUE(figures.allLoaded);

  std::vector<std::int64_t> sales(31, 0), purchases(31, 0);
  sales[4] = totalOf(1, 3) + totalOf(2, 1);
  sales[19] = totalOf(3, 1);
  // The 25th: only the return, more than the day's sales: nothing rather than less.
  purchases[9] = totalOf(4, 1);
  EXPECT_EQ(figures.trade.sales, sales);
  EXPECT_EQ(figures.trade.purchases, purchases);
  EXPECT_EQ(figures.trade.salesTotal, totalOf(1, 3) + totalOf(2, 1) + totalOf(3, 1));

  // Dairy was all taken back; the rest is Grocery, as lines with their tax.
  EXPECT_EQ(figures.slices, (std::vector<CategorySlice>{{"Grocery", totalOf(1, 3) + totalOf(2, 1), false}}));
  EXPECT_EQ(figures.products,
            (std::vector<SalesByRow>{{"Item 1", totalOf(1, 3)}, {"Item 2", totalOf(2, 1)}}));
  // One counter, this device's: cash, UPI, bank, and what the customer still owes.
  ASSERT_EQ(figures.counters.size(), 1u);
  EXPECT_EQ(figures.counters[0].counter, "A");
  EXPECT_EQ(figures.counters[0].sums,
            (std::array<std::int64_t, 4>{totalOf(1, 3), 10000, 0, totalOf(2, 1) - 10000}));

  const QString header = view->findChild<QLabel*>("dash-range")->text();
  EXPECT_EQ(header, QString::fromStdString("Mar 1, 2026 – Mar 31, 2026 · Sales " +
                                           core::Money(figures.trade.salesTotal).format(true)));
  EXPECT_EQ(titleOf(*view, "chart-trade"), "Sales and purchases");
  for (const char* key : {"chart-trade", "chart-categories", "chart-trend", "chart-paid", "chart-products"}) {
    EXPECT_FALSE(card(*view, key).empty()) << key;
  }
}

TEST_F(HomeDashboardTest, FollowsNewBillsAndThePeriodMenu) {
  const auto view = dashboard();
  EXPECT_EQ(view->period(), DashPeriod::month);
  EXPECT_EQ(view->view().window.start, "2026-04-01");
  EXPECT_EQ(view->view().trade.salesTotal, totalOf(5, 1));

  // A bill saved while the dashboard is open shows at once.
  sale({line(6, 2)}, "2026-04-01", 0, "cash", std::string(customerId));
  EXPECT_EQ(view->view().trade.salesTotal, totalOf(5, 1) + totalOf(6, 2));
  EXPECT_EQ(view->view().counters[0].sums[3], totalOf(6, 2));

  // Choosing from the menu, as a person would.
  auto* button = view->findChild<QToolButton*>("dash-period");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "This month");
  QAction* year = nullptr;
  for (QAction* action : button->menu()->actions()) {
    if (action->objectName() == "dash-year") year = action;
    EXPECT_EQ(action->isChecked(), action->objectName() == "dash-month") << action->objectName().toStdString();
  }
  ASSERT_NE(year, nullptr);
  year->trigger();
  EXPECT_EQ(view->period(), DashPeriod::year);
  EXPECT_EQ(button->text(), "This year");
  EXPECT_TRUE(year->isChecked());
  ASSERT_EQ(view->view().window.buckets.size(), 12u);
  EXPECT_EQ(view->view().trade.sales[0], totalOf(5, 1) + totalOf(6, 2));  // April
  EXPECT_EQ(view->view().window.end, "2026-04-01");
}

TEST_F(HomeDashboardTest, WithoutPurchaseRightsOnlySalesAreDrawn) {
  const auto view = dashboard({"billing"});
  view->choosePeriod(DashPeriod::lastMonth);
  EXPECT_FALSE(view->view().purchasesShown);
  EXPECT_EQ(titleOf(*view, "chart-trade"), "Sales");
  const auto reports = dashboard({"reports"});
  EXPECT_TRUE(reports->view().purchasesShown);
}

TEST_F(HomeDashboardTest, APlaceWithoutBillsShowsEveryCardEmpty) {
  const auto view = dashboard();
  view->choosePeriod(DashPeriod::week);  // 30 March to 5 April: only today's cash sale
  EXPECT_FALSE(card(*view, "chart-trade").empty());
  view->choosePeriod(DashPeriod::half);  // April to September: the same single sale
  EXPECT_FALSE(card(*view, "chart-paid").empty());

  // A firm with no bills at all.
  DashboardSource source;
  source.queries = &queries;
  source.texts = &l10n::ShellHomeTexts::of(*texts);
  source.today = "2026-04-01";
  source.scope = "firm:0190a1b2-0000-7000-8000-0000000000f9";
  source.rights = {"billing"};
  source.motion = {clock, true};
  HomeDashboard empty(std::move(source));
  EXPECT_EQ(empty.view().trade.salesTotal, 0);
  for (const char* key : {"chart-trade", "chart-categories", "chart-trend", "chart-paid", "chart-products"}) {
    EXPECT_TRUE(card(empty, key).empty()) << key;
    EXPECT_EQ(card(empty, key).findChild<QLabel*>("chart-empty")->text(), "No sales in this period yet.");
  }
  EXPECT_TRUE(empty.findChild<QLabel*>("dash-range")->text().endsWith(" · Sales ₹0"));
}

TEST_F(HomeDashboardTest, ChartsGrowAgainWhenThePeriodChanges) {
  const auto view = dashboard({"billing"}, false);
  clock->advance(1400);
  EXPECT_EQ(clock->subscribers(), 0u);  // grown
  view->choosePeriod(DashPeriod::quarter);
  EXPECT_EQ(clock->subscribers(), 5u);
  clock->advance(1400);
  EXPECT_EQ(clock->subscribers(), 0u);
  // New rows of the same period change the charts, not their growth.
  sale({line(6, 1)}, "2026-04-01", 0, "cash", std::string(customerId));
  EXPECT_EQ(clock->subscribers(), 0u);
}

// A bill draws again only the cards whose figures it moved: a supplier bill
// moves the purchases bars alone, the other cards keep the chart they drew;
// a sale of an item already sold moves every sales chart, and each legend,
// whose entries stay the same, is kept.
TEST_F(HomeDashboardTest, ABillDrawsAgainOnlyTheCardsWhoseFiguresItMoved) {
  const auto view = dashboard();
  const std::vector<const char*> keys{"chart-trade", "chart-categories", "chart-trend", "chart-paid", "chart-products"};
  const auto chartOf = [&](const char* key) -> QWidget* {
    for (QWidget* child : card(*view, key).findChildren<QWidget*>()) {
      if (auto* growth = dynamic_cast<ui::charts::ChartGrow*>(child)) return growth->chart();
    }
    return nullptr;
  };
  const auto mark = [&] {
    for (const char* key : keys) {
      chartOf(key)->setProperty("probe", true);
      if (QWidget* legend = card(*view, key).findChild<QWidget*>("chart-legend")) legend->setProperty("probe", true);
    }
  };
  // Per card: "c" its chart kept, "l" its legend kept.
  const auto kept = [&] {
    std::string out;
    for (const char* key : keys) {
      QWidget* legend = card(*view, key).findChild<QWidget*>("chart-legend");
      out += std::string(key) + ":" + (chartOf(key)->property("probe").toBool() ? "c" : "") +
             (legend && legend->property("probe").toBool() ? "l" : "") + " ";
    }
    return out;
  };
  mark();
  BillRequest purchase;
  purchase.type = "purchase";
  purchase.partyId = supplierId;
  purchase.date = "2026-04-01";
  repo->documents().createBill({line(4, 1)}, purchase);
  EXPECT_EQ(kept(), "chart-trade:l chart-categories:cl chart-trend:c chart-paid:cl chart-products:cl ");
  EXPECT_TRUE(view->view().trade.purchasesAny());

  mark();
  sale({line(5, 1)}, "2026-04-01", totalOf(5, 1), "cash", std::nullopt);
  EXPECT_EQ(kept(), "chart-trade:l chart-categories:l chart-trend: chart-paid:l chart-products:l ");
  EXPECT_EQ(view->view().trade.salesTotal, 2 * totalOf(5, 1));
}

}  // namespace
}  // namespace tamvio::features::home
