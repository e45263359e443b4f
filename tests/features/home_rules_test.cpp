// The pure rules behind the home screens: dashboard periods, menu sections
// and the words of refused changes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/domain_error.h"
#include "features/shell/home/dash_period.h"
#include "features/shell/home/dashboard_figures.h"
#include "features/shell/home/menu_section.h"
#include "features/common/support/rejection_texts.h"
#include "l10n/areas/shell_home_tests.h"
#include "l10n/date_texts.h"

namespace tamvio::features {
namespace {

using home::BucketKind;
using home::DashPeriod;

// Runs the rules as plain functions on dates and rows written out here, with no widget and no
// database, mostly as tables of input and expected answer. Dates come first: a period and a day
// give a window of buckets, and a date gives the key of the bucket it falls in. The figures tests
// at the end join the two, putting rows into the buckets of such a window. Between them stand the
// menu section of a route and the sentences for refused changes, which need the texts of a
// language.
std::string kindText(BucketKind kind) {
  return kind == BucketKind::day ? "day" : kind == BucketKind::week ? "week" : "month";
}

// "start..end kind count first-key=label last-key=label"
std::string summary(const home::DashWindow& window) {
  // Writes a window as one line, so that a table row can hold all that is expected of it. Only the
  // first and last buckets are spelled out; those between are seen here through their count alone.
  std::string text = window.start + ".." + window.end + " " + kindText(window.kind) + " " +
                     std::to_string(window.buckets.size());
  // front() and back() are undefined on an empty vector, so a window without buckets ends after
  // its count.
  if (!window.buckets.empty()) {
    text += " " + window.buckets.front().key + "=" + window.buckets.front().label;
    text += " " + window.buckets.back().key + "=" + window.buckets.back().label;
  }
  return text;
}

// The day is passed in, so the answers do not depend on when the test runs. The range ends at that
// day, but the buckets run on to the end of the period: the year seen from 2026-01-10 stops there
// and still has twelve months, up to 2026-03. Last month is over already, so its range ends on its
// own last day.
TEST(DashPeriodWindow, FollowsTheIndianFinancialYear) {
  struct Case {
    const char* today;
    DashPeriod period;
    const char* expected;
  };
  // Many cases sit on a border. 2025-03-31 still belongs to the year begun on 2024-04-01, and one
  // day later the range is the single day 2025-04-01.
  const Case cases[] = {
      // A quarter of weeks: the first Monday is before the quarter, labelled by the quarter's first day;
      // the queries stop at today.
      {"2025-05-15", DashPeriod::quarter, "2025-04-01..2025-05-15 week 14 2025-03-31=Apr 1 2025-06-30=Jun 30"},
      {"2026-01-10", DashPeriod::quarter, "2026-01-01..2026-01-10 week 14 2025-12-29=Jan 1 2026-03-30=Mar 30"},
      {"2026-01-10", DashPeriod::year, "2025-04-01..2026-01-10 month 12 2025-04=Apr 2026-03=Mar"},
      {"2026-01-10", DashPeriod::half, "2025-10-01..2026-01-10 month 6 2025-10=Oct 2026-03=Mar"},
      {"2025-09-30", DashPeriod::half, "2025-04-01..2025-09-30 month 6 2025-04=Apr 2025-09=Sep"},
      {"2025-03-31", DashPeriod::year, "2024-04-01..2025-03-31 month 12 2024-04=Apr 2025-03=Mar"},
      {"2025-04-01", DashPeriod::year, "2025-04-01..2025-04-01 month 12 2025-04=Apr 2026-03=Mar"},
      {"2025-04-01", DashPeriod::quarter, "2025-04-01..2025-04-01 week 14 2025-03-31=Apr 1 2025-06-30=Jun 30"},
      {"2025-12-31", DashPeriod::quarter, "2025-10-01..2025-12-31 week 14 2025-09-29=Oct 1 2025-12-29=Dec 29"},
      // Last month: leap and common Februaries, and across the new year.
      {"2024-03-10", DashPeriod::lastMonth, "2024-02-01..2024-02-29 day 29 2024-02-01=1 2024-02-29=29"},
      {"2025-03-10", DashPeriod::lastMonth, "2025-02-01..2025-02-28 day 28 2025-02-01=1 2025-02-28=28"},
      {"2025-01-31", DashPeriod::lastMonth, "2024-12-01..2024-12-31 day 31 2024-12-01=1 2024-12-31=31"},
      {"2025-05-15", DashPeriod::month, "2025-05-01..2025-05-15 day 31 2025-05-01=1 2025-05-31=31"},
      {"2024-02-29", DashPeriod::month, "2024-02-01..2024-02-29 day 29 2024-02-01=1 2024-02-29=29"},
      // A week runs Monday to Sunday, labelled by weekday, also across the year's end.
      {"2025-05-15", DashPeriod::week, "2025-05-12..2025-05-15 day 7 2025-05-12=Mon 2025-05-18=Sun"},
      {"2024-12-30", DashPeriod::week, "2024-12-30..2024-12-30 day 7 2024-12-30=Mon 2025-01-05=Sun"},
      {"2025-05-18", DashPeriod::week, "2025-05-12..2025-05-18 day 7 2025-05-12=Mon 2025-05-18=Sun"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summary(home::dashPeriod(c.period, c.today, "en")), c.expected)
        << c.today << " " << home::dashPeriodName(c.period);
  }
}

TEST(DashPeriodWindow, BucketsAreContiguousAndLabelledInTheLocale) {
  const home::DashWindow quarter = home::dashPeriod(DashPeriod::quarter, "2025-05-15", "en");
  // Starts at the second bucket because the first one is labelled differently: its key is Monday
  // 2025-03-31, but its label is Apr 1, the first day of the quarter.
  for (std::size_t i = 1; i < quarter.buckets.size(); ++i) {
    // A week's key is its Monday, so asking for the bucket of a key must give the same key back. A
    // key in the middle of a week would collect no rows, as rows are keyed by Monday.
    EXPECT_EQ(home::dashBucketOf(quarter.buckets[i].key, BucketKind::week), quarter.buckets[i].key);
    // Counts the Mondays from 31 March without using the window: i = 1 gives 7 April and i = 13
    // gives 30 June, the last label in the table above. A skipped or doubled week would shift the
    // labels after it.
    EXPECT_EQ(quarter.buckets[i].label, l10n::DateTexts("en").format(
                                            l10n::DatePattern::monthDay,
                                            std::chrono::year_month_day(
                                                std::chrono::sys_days(std::chrono::year(2025) / 3 / 31) +
                                                std::chrono::days(7 * i))));
  }
  const home::DashWindow hindi = home::dashPeriod(DashPeriod::year, "2026-01-10", "hi");
  // The expected word comes from DateTexts, so no Hindi is written here. The check against Apr
  // then shows that the locale did reach the label.
  EXPECT_EQ(hindi.buckets.front().label,
            l10n::DateTexts("hi").format(l10n::DatePattern::month, std::chrono::year(2025) / 4 / 1));
  EXPECT_NE(hindi.buckets.front().label, "Apr");
  // 30 February is well formed but no day of the calendar. A period cannot be worked out from it,
  // so dashPeriod throws, while dashBucketOf answers the same date with an empty key.
  EXPECT_THROW(home::dashPeriod(DashPeriod::month, "2025-02-30", "en"), core::FormatError);
}

// A week's key can lie in the year before: Wednesday 2025-01-01 belongs to Monday 2024-12-30. A
// day that does not exist gives an empty key, and so does a month written with one digit, even
// where only the month is asked for.
TEST(DashBucketOf, KeysADateByDayWeekOrMonth) {
  struct Case {
    const char* date;
    BucketKind kind;
    const char* expected;
  };
  const Case cases[] = {
      {"2025-05-15", BucketKind::day, "2025-05-15"},   {"2025-05-15", BucketKind::week, "2025-05-12"},
      {"2025-05-12", BucketKind::week, "2025-05-12"},  {"2025-05-18", BucketKind::week, "2025-05-12"},
      {"2025-01-01", BucketKind::week, "2024-12-30"},  {"2025-05-15", BucketKind::month, "2025-05"},
      {"2025-02-30", BucketKind::day, ""},             {"2025-5-15", BucketKind::month, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(home::dashBucketOf(c.date, c.kind), c.expected) << c.date << " " << kindText(c.kind);
  }
}

// An entry below another must win over the one above it: /settings/godowns has its own entry,
// while /settings/users falls back to /settings. The slash counts too: /bill/new belongs to the
// sales list, but plain /bill matches no prefix and stays as it is.
TEST(SideMenuSection, MapsARouteToTheMenuEntryItBelongsTo) {
  const std::pair<const char*, const char*> cases[] = {
      {"/settings/godowns", "/settings/godowns"},
      {"/settings/godowns/new", "/settings/godowns"},
      {"/transfers/7", "/settings/godowns"},
      {"/items/barcodes", "/items/barcodes"},
      {"/items", "/items"},
      {"/item/42", "/items"},
      {"/party/9", "/parties"},
      {"/parties", "/parties"},
      {"/reports/sales", "/reports"},
      {"/staff/3", "/staff"},
      {"/settings/users", "/settings"},
      {"/settings", "/settings"},
      {"/expenses", "/expenses"},
      {"/money-accounts/entries", "/money-accounts"},
      {"/reminders", "/reminders"},
      {"/repeat-bills/new", "/repeat-bills"},
      {"/purchase/1", "/documents/purchase"},
      {"/quotation/1", "/documents/quotation"},
      {"/sale-order/1", "/documents/sale_order"},
      {"/challan/1", "/documents/delivery_challan"},
      {"/order/1", "/documents/purchase_order"},
      {"/proforma/1", "/documents/proforma"},
      {"/return/1", "/documents/credit_note"},
      {"/bill/new", "/documents/sale"},
      {"/bill/0190a1b2", "/documents/sale"},
      // No prefix: the path is its own section.
      {"/money/in", "/money/in"},
      {"/documents/sale", "/documents/sale"},
      {"/bill", "/bill"},
      {"/", "/"},
      {"/counter", "/counter"},
  };
  for (const auto& [path, section] : cases) {
    EXPECT_EQ(home::sideMenuSection(path), section) << path;
  }
}

// Makes refused changes in memory, so the wording can be tested without a sync or a database.
class RejectionTexts : public ::testing::Test {
protected:
  static data::local::SyncRejection rejection(std::string entity, std::optional<std::string> payload,
                                              std::string reason = "forbidden") {
    // The braces give the fields not set below their default values instead of leaving them
    // undefined.
    data::local::SyncRejection row{};
    row.opId = "op-1";
    row.entity = std::move(entity);
    row.entityId = "id-1";
    row.opType = "create";
    // The title tests do not look at the reason, which is why it has a default.
    row.reason = std::move(reason);
    row.payload = std::move(payload);
    return row;
  }

  std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations("en");
};

// Three codes share one sentence. A code without a sentence of its own is shown in brackets, so
// that it can still be passed on, and an empty code leaves empty brackets.
TEST_F(RejectionTexts, EachReasonCodeHasItsSentence) {
  const std::pair<const char*, const char*> cases[] = {
      {"forbidden", "Not allowed for the person who made it"},
      {"over_returned", "More than is left to return on that bill"},
      {"period_closed", "Dated in a year the owner has closed. Reopen the year, then Try again."},
      {"invalid_payload", "Some details were not accepted"},
      {"invalid_data", "Some details were not accepted"},
      {"totals_mismatch", "Some details were not accepted"},
      {"number_out_of_sequence", "Bill number out of order"},
      {"number_not_given", "Not accepted (number_not_given)"},
      {"rejected", "Not accepted (rejected)"},
      {"", "Not accepted ()"},
  };
  for (const auto& [code, sentence] : cases) {
    EXPECT_EQ(support::rejectionReason(*texts, code), sentence) << code;
  }
  const auto hindi = l10n::lookupAppLocalizations("hi");
  // Looks only for the code, as the words around it are translated. A translation that dropped its
  // placeholder would fail here.
  EXPECT_NE(support::rejectionReason(*hindi, "odd_code").find("odd_code"), std::string::npos);
}

// The amount is an extra: a payload that is absent, not JSON, not an object or without a whole
// amount still gives a title, just a shorter one. A payment without a direction counts as money
// in, and an invoice without a type as a bill.
TEST_F(RejectionTexts, TitleNamesTheChangeAndItsAmount) {
  struct Case {
    const char* entity;
    std::optional<std::string> payload;
    const char* expected;
  };
  // Amounts are whole paise, so 125000 reads ₹1,250.00. The largest unsigned 64-bit number must be
  // left out, because forced into a signed one it would become -1 and show as an amount. Other
  // entities are named in brackets, with spaces for their underscores.
  const Case cases[] = {
      {"payment", R"({"direction":"out","amount_paise":125000})", "Money out ₹1,250.00"},
      {"payment", R"({"direction":"in","amount_paise":5050})", "Money in ₹50.50"},
      {"payment", R"({"amount_paise":100})", "Money in ₹1.00"},
      {"payment", R"({"direction":"out","amount_paise":1250.5})", "Money out"},  // not whole paise
      {"payment", R"({"direction":"out","amount_paise":"125000"})", "Money out"},
      {"payment", std::nullopt, "Money in"},
      {"payment", "{not json", "Money in"},
      {"payment", "[1,2]", "Money in"},
      {"invoice", R"({"type":"credit_note","total_paise":50000})", "Customer return ₹500.00"},
      {"invoice", R"({"type":"debit_note","total_paise":0})", "Return to supplier ₹0.00"},
      {"invoice", R"({"type":"sale","total_paise":-300})", "Bill -₹3.00"},
      {"invoice", R"({"total_paise":18446744073709551615})", "Bill"},  // beyond 64 bits signed
      {"invoice", std::nullopt, "Bill"},
      {"party", R"({"name":"Ravi"})", "Change (party)"},
      {"money_account", std::nullopt, "Change (money account)"},
      {"tax_rate_group", std::nullopt, "Change (tax rate group)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::rejectionTitle(*texts, rejection(c.entity, c.payload)), c.expected)
        << c.entity << " " << c.payload.value_or("(none)");
  }
}

}  // namespace
}  // namespace tamvio::features

namespace tamvio::features::home {
namespace {

using data::repositories::DailyTradeRow;
using data::repositories::HowPaidRow;
using data::repositories::SalesByRow;

// Rows are added up per week first and cut at zero afterwards. The first week has 999 + 1000 =
// 1999; the second has 500 - 800 = -300 and becomes 0.
TEST(DashboardFigures, TradeIsSummedPerBucketAndNeverBelowNothing) {
  const DashWindow quarter = dashPeriod(DashPeriod::quarter, "2025-05-15", "en");
  const TradeSeries trade = tradeSeries(quarter, {
                                                     {"2025-03-31", 999, 0},     // before the range, in the first week
                                                     {"2025-04-01", 1000, 300},  // the same week
                                                     {"2025-04-09", 500, 0},
                                                     {"2025-04-10", -800, -50},  // returns outweigh that week's sales
                                                     {"2025-07-07", 7000, 7000},  // after the last week
                                                     {"not a date", 5, 5},
                                                 });
  ASSERT_EQ(trade.sales.size(), 14u);
  EXPECT_EQ(trade.sales[0], 1999);
  EXPECT_EQ(trade.purchases[0], 300);
  EXPECT_EQ(trade.sales[1], 0);
  EXPECT_EQ(trade.purchases[1], 0);
  // The total adds the weeks as drawn, after the cut. Adding the rows themselves would give 1999 -
  // 300 = 1699 and would not match the bars.
  EXPECT_EQ(trade.salesTotal, 1999);
  EXPECT_TRUE(trade.purchasesAny());
  EXPECT_FALSE(tradeSeries(quarter, {}).purchasesAny());
}

TEST(DashboardFigures, FiveCategoriesThenOthers) {
  const auto texts = l10n::lookupAppLocalizations("en");
  // The rows come largest first. A blank category is a category like the others: it keeps its
  // second place and only its label is special.
  const std::vector<SalesByRow> seven{{"Tea", 700}, {"", 600}, {"Rice", 500}, {"Dal", 400},
                                      {"Oil", 300}, {"Soap", 200}, {"Salt", 100}};
  std::vector<std::string> labels;
  std::vector<std::int64_t> amounts;
  for (const CategorySlice& slice : categorySlices(seven)) {
    labels.push_back(sliceLabel(*texts, slice));
    amounts.push_back(slice.paise);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Tea", "No category", "Rice", "Dal", "Oil", "Others"}));
  // The last 300 is Soap and Salt together, 200 + 100, so the slices still add up to the whole
  // 2800.
  EXPECT_EQ(amounts, (std::vector<std::int64_t>{700, 600, 500, 400, 300, 300}));
  EXPECT_EQ(categorySlices(std::vector<SalesByRow>(seven.begin(), seven.begin() + 5)).size(), 5u);  // no "Others"
  EXPECT_TRUE(categorySlices({}).empty());
}

// The counter is what follows the last dash of a series: F1-INV-B belongs to B. Without a dash the
// whole series is the counter, and a dash at the end leaves an empty name.
TEST(DashboardFigures, HowPaidFoldsSeriesIntoCounters) {
  const auto texts = l10n::lookupAppLocalizations("en");
  EXPECT_EQ(counterOf("INV-B"), "B");
  EXPECT_EQ(counterOf("F1-INV-B"), "B");
  EXPECT_EQ(counterOf("INV"), "INV");
  EXPECT_EQ(counterOf("INV-"), "");
  // CR-B and INV-B are both counter B, so their four sums are added place by place: 100 + 10 = 110
  // in the first and 5 + 40 = 45 in the last.
  const auto counters = howPaidByCounter({{"CR-B", 100, 0, 0, 5}, {"INV", 1, 2, 3, 4}, {"INV-B", 10, 20, 30, 40}});
  ASSERT_EQ(counters.size(), 2u);
  EXPECT_EQ(counters[0], (CounterPaid{"B", {110, 20, 30, 45}}));
  EXPECT_EQ(counters[1], (CounterPaid{"INV", {1, 2, 3, 4}}));
  // The star marks the counter that equals the last argument, so the same counter B goes without
  // it when that argument is A.
  EXPECT_EQ(counterLabel(*texts, "B", "B"), "Counter B *");
  EXPECT_EQ(counterLabel(*texts, "B", "A"), "Counter B");
  EXPECT_FALSE((CounterPaid{"A", {0, 0, 0, 0}}).anyAmount());
  // A negative sum is an amount too, so the test is for not being zero rather than for being above
  // it.
  EXPECT_TRUE((CounterPaid{"A", {0, 0, 0, -1}}).anyAmount());
}

}  // namespace
}  // namespace tamvio::features::home
