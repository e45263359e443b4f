#pragma once
// The home screen's figures: whole paise, except the bill count.
#include <cstdint>

namespace tamvio::data::repositories {

struct Dashboard {
  std::int64_t todaySalesPaise = 0;
  std::int64_t todayBills = 0;
  std::int64_t weekSalesPaise = 0;   // Monday to the day
  std::int64_t monthSalesPaise = 0;  // the day's calendar month, later days included
  std::int64_t toGetPaise = 0;       // positive party balances
  std::int64_t toGivePaise = 0;      // negative party balances, as a positive amount
  std::int64_t cashPaise = 0;
  std::int64_t bankPaise = 0;
  std::int64_t overduePaise = 0;  // still due on final sales due before the day

  friend bool operator==(const Dashboard&, const Dashboard&) = default;
};

}  // namespace tamvio::data::repositories
