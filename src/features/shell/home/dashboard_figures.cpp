/*
 * Turns query rows into the series, slices and per-counter sums of the dashboard, touching no
 * widgets and keeping no state between calls. A trade row counts when dashBucketOf gives a key
 * that is also in the window, so both must write keys in the same form. Category rows keep the
 * order they come in, and payment rows are grouped by the counter cut from their prefix. The
 * results are plain values that can be compared, which lets a caller see whether a figure moved.
 */
#include "features/shell/home/dashboard_figures.h"

#include <algorithm>
#include <map>

#include "core/int_math.h"
#include "l10n/areas/shell_home.h"

namespace tamvio::features::home {

bool TradeSeries::purchasesAny() const {
  return std::any_of(purchases.begin(), purchases.end(), [](std::int64_t value) { return value != 0; });
}

TradeSeries tradeSeries(const DashWindow& window, const std::vector<data::repositories::DailyTradeRow>& rows) {
  std::map<std::string, std::pair<std::int64_t, std::int64_t>, std::less<>> buckets;
  // Each bucket starts at zero, so a period without rows still gives one figure per bucket, and
  // the lookup by key below cannot miss.
  for (const DashBucket& bucket : window.buckets) buckets.emplace(bucket.key, std::pair<std::int64_t, std::int64_t>{});
  for (const auto& row : rows) {
    const auto found = buckets.find(dashBucketOf(row.date, window.kind));
    if (found == buckets.end()) continue;
    found->second.first = core::IntMath::add(found->second.first, row.salesPaise);
    found->second.second = core::IntMath::add(found->second.second, row.purchasesPaise);
  }
  TradeSeries series;
  for (const DashBucket& bucket : window.buckets) {
    const auto& [sales, purchases] = buckets.at(bucket.key);
    // The floor comes after the bucket is summed: 500 and -700 in one bucket give 0, but in two
    // buckets they give 500 and 0, for a total of 500.
    series.sales.push_back(std::max<std::int64_t>(sales, 0));
    series.purchases.push_back(std::max<std::int64_t>(purchases, 0));
    series.salesTotal = core::IntMath::add(series.salesTotal, series.sales.back());
  }
  return series;
}

std::vector<CategorySlice> categorySlices(const std::vector<data::repositories::SalesByRow>& rows) {
  constexpr std::size_t named = 5;
  std::vector<CategorySlice> slices;
  for (std::size_t i = 0; i < rows.size() && i < named; ++i) slices.push_back({rows[i].name, rows[i].paise, false});
  if (rows.size() > named) {
    CategorySlice others{"", 0, true};
    // With seven rows, the sixth and seventh are summed here and six slices come back.
    for (std::size_t i = named; i < rows.size(); ++i) others.paise = core::IntMath::add(others.paise, rows[i].paise);
    slices.push_back(others);
  }
  return slices;
}

std::string sliceLabel(const l10n::ShellHomeTexts& texts, const CategorySlice& slice) {
  if (slice.others) return texts.otherCategories();
  return slice.name.empty() ? texts.noCategory() : slice.name;
}

bool CounterPaid::anyAmount() const {
  return std::any_of(sums.begin(), sums.end(), [](std::int64_t value) { return value != 0; });
}

std::string counterOf(std::string_view prefix) {
  const auto dash = prefix.rfind('-');
  return std::string(dash == std::string_view::npos ? prefix : prefix.substr(dash + 1));
}

std::vector<CounterPaid> howPaidByCounter(const std::vector<data::repositories::HowPaidRow>& rows) {
  std::vector<CounterPaid> counters;
  std::map<std::string, std::size_t, std::less<>> at;  // counter -> its place in `counters`
  for (const auto& row : rows) {
    const std::string counter = counterOf(row.prefix);
    // The map holds places rather than pointers, because a growing vector may move its elements.
    auto found = at.find(counter);
    if (found == at.end()) {
      found = at.emplace(counter, counters.size()).first;
      counters.push_back({counter, {}});
    }
    auto& sums = counters[found->second].sums;
    const std::array<std::int64_t, 4> amounts{row.cash, row.upi, row.bank, row.unpaid};
    for (std::size_t k = 0; k < sums.size(); ++k) sums[k] = core::IntMath::add(sums[k], amounts[k]);
  }
  return counters;
}

std::string counterLabel(const l10n::ShellHomeTexts& texts, const std::string& counter,
                         const std::string& seriesCode) {
  std::string label = texts.counterNamed(counter);
  if (counter == seriesCode) label += " *";
  return label;
}

}  // namespace tamvio::features::home
