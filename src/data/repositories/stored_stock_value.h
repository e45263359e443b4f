#pragma once
// The value of the stock on a day, as the home screen shows it: the FIFO
// value of every item that tracks stock, narrowed to a report firm as
// ReportQueries narrows. Working it out reads every stock movement, so the
// figure is kept in local_state ("stock_value:" and the firm) with the days
// it holds for, from its day up to the day before the next movement. The
// schema's triggers forget it whenever a movement, an item, a bill line or
// the business's id or tax mode changes, whichever code writes them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/local/app_database.h"
#include "data/repositories/touched_items.h"

namespace tamvio::data::repositories {

std::int64_t stockValueOn(local::AppDatabase& database, const std::string& day,
                          const std::optional<std::string>& reportFirm);

// The same figure kept in memory between changes, for a view that asks after
// every save. Each item is costed on its own, so after the first full pass
// only the items the writes touched (TouchedItems) are worked out again, from
// their own moves. A change that touches everything, or another day, works
// everything out again. Asked inside a transaction, it
// answers without keeping anything (what the transaction wrote may still be
// rolled back).
class StockValueBook {
public:
  StockValueBook(local::AppDatabase& database, std::optional<std::string> reportFirm);
  StockValueBook(const StockValueBook&) = delete;
  StockValueBook& operator=(const StockValueBook&) = delete;

  std::int64_t valueOn(const std::string& day);
  // How the last answer was found: -1 by a full pass (or the figure kept in
  // the file), else the number of items worked out again.
  int lastItemsRun() const { return lastItemsRun_; }

private:
  std::int64_t full(const std::string& day);

  local::AppDatabase& database_;
  std::optional<std::string> reportFirm_;
  TouchedItems touched_;
  std::optional<std::string> day_;
  bool figureOnly_ = false;  // the total came from the file: no item values to move forward
  std::map<std::string, std::int64_t> values_;
  std::int64_t total_ = 0;
  int lastItemsRun_ = -1;
};

}  // namespace tamvio::data::repositories
