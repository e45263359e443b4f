/*
 * Works out the last day of a warranty with calendar arithmetic on date texts.
 */
#include "domain/service/warranty.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/date_text.h"

namespace tamvio::domain::service {

std::string Warranty::until(std::string_view saleDate, int months) {
  using namespace std::chrono;
  const year_month_day sold = core::DateText::parse(saleDate);
  const year_month target = year_month(sold.year(), sold.month()) + std::chrono::months(months);
  const day lastDay = year_month_day_last(target.year(), month_day_last(target.month())).day();
  // Sold 2025-01-31 for 1 month: the day is cut to 28 February, and the warranty ends on
  // 2025-02-27. Going through sys_days lets the step back cross into the previous month.
  const year_month_day end{target.year(), target.month(), std::min(sold.day(), lastDay)};
  return core::DateText::of(year_month_day(sys_days(end) - days(1)));
}

std::string Warranty::show(std::string_view date) { return core::DateText::shown(date); }

}  // namespace tamvio::domain::service
