#pragma once
// The home dashboard's figures for one period, from the rows of its four
// queries: one pass over each, with maps keyed by bucket or counter. Amounts
// are whole paise. The dashboard view only draws these.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/money_rows.h"
#include "features/shell/home/dash_period.h"

namespace tamvio::l10n {
class ShellHomeTexts;
}

namespace tamvio::features::home {

struct TradeSeries {
  std::vector<std::int64_t> sales;      // per bucket, in bucket order, never below 0
  std::vector<std::int64_t> purchases;  // per bucket, never below 0
  std::int64_t salesTotal = 0;          // the sum of `sales`

  bool purchasesAny() const;
  friend bool operator==(const TradeSeries&, const TradeSeries&) = default;
};

// Sales and purchases summed into the window's buckets; a day whose returns
// outweigh its sales counts as nothing, and rows outside the buckets are left out.
TradeSeries tradeSeries(const DashWindow& window, const std::vector<data::repositories::DailyTradeRow>& rows);

struct CategorySlice {
  std::string name;  // "" for items without a category
  std::int64_t paise = 0;
  bool others = false;  // the sum of every category after the fifth

  friend bool operator==(const CategorySlice&, const CategorySlice&) = default;
};

// The first five categories as they come, then one slice for all the rest.
std::vector<CategorySlice> categorySlices(const std::vector<data::repositories::SalesByRow>& rows);
// The slice's name as the legend shows it.
std::string sliceLabel(const l10n::ShellHomeTexts& texts, const CategorySlice& slice);

// What one counter took, in the order cash, UPI, bank, not paid yet.
struct CounterPaid {
  std::string counter;
  std::array<std::int64_t, 4> sums{};

  bool anyAmount() const;
  friend bool operator==(const CounterPaid&, const CounterPaid&) = default;
};

// The counter of a series prefix: its last part after "-" ("INV-B" is B,
// "INV-" the empty counter), the whole prefix when it has no "-".
std::string counterOf(std::string_view prefix);

// Rows folded per counter, counters in the order of their first row.
std::vector<CounterPaid> howPaidByCounter(const std::vector<data::repositories::HowPaidRow>& rows);
// "Counter B", with " *" after it when B is this device's series code.
std::string counterLabel(const l10n::ShellHomeTexts& texts, const std::string& counter,
                         const std::string& seriesCode);

}  // namespace tamvio::features::home
