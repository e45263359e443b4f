#pragma once
// The reads of the home screen: the day's figures and the panels over a
// period's final bills (how they were paid, what sold, the daily trade).
// Owned by Queries and reached through home(); it holds nothing but the
// database, so a copy reads the same.
//
// A scope or place is a firm key (see place_sql.h), or none for the whole
// business; any other key is NotAFirm at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repositories/dashboard.h"
#include "data/repositories/live_query.h"
#include "data/repositories/money_rows.h"

namespace tamvio::data::local {
class AppDatabase;
}

namespace tamvio::data::repositories {

class HomeReads {
public:
  explicit HomeReads(local::AppDatabase& database) : database_(&database) {}

  // The home figures for the day (yyyy-MM-dd), for the whole business or for
  // a firm place key. The day stays fixed for the life of the view.
  LiveQuery<Dashboard> dashboard(std::string day, std::optional<std::string> place = std::nullopt) const;
  // The Monday of the day's week (the day itself on a Monday); FormatError
  // for a text that is no real yyyy-MM-dd date.
  static std::string mondayOf(std::string_view day);

  // Dashboard panels over final bills of an inclusive period.
  LiveQuery<std::vector<HowPaidRow>> howPaid(std::string from, std::string to,
                                             const std::optional<std::string>& scope) const;
  // The six best products, or every category; only groups above nothing.
  LiveQuery<std::vector<SalesByRow>> salesBy(std::string from, std::string to, const std::optional<std::string>& scope,
                                             bool products = false) const;
  LiveQuery<std::vector<DailyTradeRow>> dailyTrade(std::string from, std::string to,
                                                   const std::optional<std::string>& scope) const;

private:
  local::AppDatabase* database_;
};

}  // namespace tamvio::data::repositories
