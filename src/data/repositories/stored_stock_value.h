#pragma once
// The value of the stock on a day, as the home screen shows it: the FIFO
// value of every item that tracks stock, narrowed to a report firm as
// ReportQueries narrows. Working it out reads every stock movement, so the
// figure is kept in local_state ("stock_value:" and the firm) with the days
// it holds for, from its day up to the day before the next movement. The
// schema's triggers forget it whenever a movement, an item, a bill line or
// the business's id or tax mode changes, whichever code writes them.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/local/app_database.h"
#include "data/repositories/touched_items.h"

namespace tamvio::data::repositories {

std::int64_t stockValueOn(local::AppDatabase& database, const std::string& day,
                          const std::optional<std::string>& reportFirm);

// The same figure kept in memory between changes, for a view that asks after
// every save. The FIFO state of every item is kept as it stands at the start
// of the day asked, with each item's moves of that day beside it: the day's
// moves are costed again on top of the kept state (a trial, rolled back),
// because a new move of the day may sort before the day's others. So a new
// movement of the day costs its item's moves of that day only. A movement
// dated before the day, a changed or removed movement, a change of the
// item's row or of a bill line its costs read, works that item out again
// from all its moves; a later day asked moves the state forward by the
// moves in between; an earlier day, a change of the business's tax mode or
// id, or of a tax rate, works everything out again. Each item is costed on
// its own (its keys, its lines). Asked inside a transaction, it answers
// without keeping anything (what the transaction wrote may still be rolled
// back).
class StockValueBook {
public:
  // How the last answer was found.
  struct Run {
    bool full = false;          // every movement read, or the figure kept in the file
    int itemsWorkedOut = 0;     // items whose whole history was read again
    int itemsMovedOn = 0;       // items costed again from the kept state by the day's moves
    std::int64_t movesRead = 0; // movement rows read
    bool begunEarly = false;    // worked out ahead on another connection (startEarly)

    friend bool operator==(const Run&, const Run&) = default;
  };

  StockValueBook(local::AppDatabase& database, std::optional<std::string> reportFirm);
  ~StockValueBook();
  StockValueBook(const StockValueBook&) = delete;
  StockValueBook& operator=(const StockValueBook&) = delete;

  std::int64_t valueOn(const std::string& day);
  // Starts working out the figure of `day` on another thread, on a
  // connection of its own, so that it is ready or nearly so when first asked
  // for: the home screen asks for it beside its other figures as a business
  // opens. Nothing for a database in memory, a figure the file keeps, or one
  // already kept here. The first valueOn of that day takes it (and moves it
  // on by what was written meanwhile), or works the figure out itself if
  // the early run failed.
  void startEarly(const std::string& day);
  const Run& lastRun() const { return lastRun_; }
  // -1 after a full pass (or the figure kept in the file), else the number
  // of items worked out again or moved on.
  int lastItemsRun() const { return lastRun_.full ? -1 : lastRun_.itemsWorkedOut + lastRun_.itemsMovedOn; }

private:
  struct Figures;

  // Every movement read; `since`: what was touched since the book was made
  // (none when everything was: an early figure is then not taken).
  std::int64_t full(const std::string& day, const std::vector<TouchedItems::Touch>* since);
  static std::unique_ptr<Figures> workOut(sql::Connection& connection, const std::string& day,
                                          const std::optional<std::string>& reportFirm);
  // startEarly's work-out, begun whether or not the file keeps the figure.
  void beginEarly(const std::string& day);
  // Ends a work-out begun early and not taken, interrupting its reads.
  void stopEarly();
  std::unique_ptr<Figures> takeEarly(const std::string& day);
  std::int64_t movedOn(const std::string& day, const std::vector<TouchedItems::Touch>& touches);

  local::AppDatabase& database_;
  std::optional<std::string> reportFirm_;
  TouchedItems touched_;
  std::unique_ptr<Figures> kept_;
  // The figure the file kept, while nothing is kept in memory: its day and value.
  std::optional<std::pair<std::string, std::int64_t>> fromFile_;
  Run lastRun_;
  std::future<std::unique_ptr<Figures>> early_;  // the figure being worked out ahead
  std::weak_ptr<sql::Connection> earlyReader_;     // the connection it reads on
  std::string earlyDay_;
};

}  // namespace tamvio::data::repositories
