#pragma once
// The value of the stock on a day, as the home screen shows it: the FIFO
// value of every item that tracks stock, narrowed to a report firm as
// ReportQueries narrows. Working it out reads every stock movement, so the
// figure is kept in local_state ("stock_value:" and the firm) with the days
// it holds for, from its day up to the day before the next movement. The
// schema's triggers forget it whenever a movement, an item, a bill line or
// the business's id or tax mode changes, whichever code writes them.
#include <cstdint>
#include <optional>
#include <string>

#include "data/local/app_database.h"

namespace tamvio::data::repositories {

std::int64_t stockValueOn(local::AppDatabase& database, const std::string& day,
                          const std::optional<std::string>& reportFirm);

}  // namespace tamvio::data::repositories
