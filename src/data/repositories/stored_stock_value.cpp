#include "data/repositories/stored_stock_value.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "data/repositories/cost_moves.h"
#include "data/repositories/place_sql.h"
#include "data/repositories/query_support.h"
#include "data/repositories/report_queries.h"
#include "domain/costing/fifo_state.h"

namespace tamvio::data::repositories {

namespace {

struct Kept {
  std::string day;
  std::optional<std::string> until;  // the first later day with a movement
  std::int64_t value = 0;

  bool holdsOn(const std::string& asked) const { return day <= asked && (!until || asked < *until); }
};

// Anything unreadable counts as nothing kept: the figure is worked out again.
std::optional<Kept> readKept(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto day = json.find("day");
  const auto until = json.find("until");
  const auto value = json.find("value");
  if (day == json.end() || !day->is_string() || value == json.end() || !value->is_number_integer() ||
      until == json.end() || !(until->is_null() || until->is_string())) {
    return std::nullopt;
  }
  Kept kept{.day = day->get<std::string>(), .until = std::nullopt, .value = value->get<std::int64_t>()};
  if (until->is_string()) kept.until = until->get<std::string>();
  return kept;
}

std::string stockValueKey(const std::optional<std::string>& reportFirm) {
  return "stock_value:" + reportFirm.value_or(std::string());
}

std::optional<std::int64_t> keptStockValue(local::AppDatabase& database, const std::string& key, const std::string& day) {
  const std::optional<Kept> kept = readKept(database.stateValue(key));
  if (kept && kept->holdsOn(day)) return kept->value;
  return std::nullopt;
}

// The first day after `day` with a movement, if any.
std::optional<std::string> firstMoveAfter(sql::Connection& connection, const std::string& day) {
  std::optional<std::string> until;
  eachRow(connection, "SELECT min(occurred_on) FROM stock_movements WHERE occurred_on > ?1", {day},
          [&](const sql::Statement& row) {
            if (!row.isNull(0)) until = row.text(0);
          });
  return until;
}

// Kept only outside a transaction: what the transaction still writes would
// forget it anyway, and a failed write must not spoil the caller's work.
// `until`: the first later day with a movement.
void keepStockValue(local::AppDatabase& database, const std::string& key, const std::string& day, std::int64_t total,
                    const std::optional<std::string>& until) {
  sql::Connection& connection = database.connection();
  if (connection.inTransaction()) return;
  const nlohmann::json kept{{"day", day}, {"until", until ? nlohmann::json(*until) : nlohmann::json()}, {"value", total}};
  try {
    database.setState(key, kept.dump());
  } catch (const sql::SqlError&) {
    // A full disk or a read-only file: the figure is still right, only the next opening works it out again.
  }
}

std::int64_t stockRowValue(const StockRow& row) { return row.valuePaise().value_or(0); }

}  // namespace

std::int64_t stockValueOn(local::AppDatabase& database, const std::string& day,
                          const std::optional<std::string>& reportFirm) {
  const std::string key = stockValueKey(reportFirm);
  if (const std::optional<std::int64_t> kept = keptStockValue(database, key, day)) return *kept;
  ReportQueries reports(database, reportFirm);
  std::int64_t total = 0;
  for (const StockRow& row : reports.stock(day)) total += stockRowValue(row);
  if (!database.connection().inTransaction()) {
    keepStockValue(database, key, day, total, firstMoveAfter(database.connection(), day));
  }
  return total;
}

// ---- The book kept in memory

namespace {

using domain::costing::FifoMove;
using domain::costing::FifoMoves;
using domain::costing::FifoMovesBuilder;
using domain::costing::FifoState;
using domain::costing::FifoTexts;

constexpr const char* countedSql =
    "SELECT id FROM items WHERE deleted_at IS NULL AND track_stock = 1 AND option_1 IS NULL";

}  // namespace

struct StockValueBook::Figures {
  // Item ids as keys, looked up by the row's text without a copy.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // A cost move of the day with its id, which orders it among the day's others.
  struct DayMove {
    FifoMove move;
    std::string id;
  };

  struct ItemFigure {
    bool counted = false;        // tracks stock, not in the bin, no parent of variants
    std::int64_t qtyBefore = 0;  // every movement before the day, transfers too
    std::int64_t qtyOfDay = 0;
    std::vector<DayMove> dayMoves;
    std::int64_t value = 0;      // in the total when counted
  };

  Figures(std::string asked, CostFacts costFacts) : day(std::move(asked)), facts(std::move(costFacts)) {}

  std::string day;
  CostFacts facts;
  std::shared_ptr<FifoTexts> texts = std::make_shared<FifoTexts>();
  FifoState state{*texts};  // every cost move before the day
  std::unordered_map<std::string, ItemFigure, TextHash, std::equal_to<>> items;
  // The lines whose amounts the kept moves' costs read beyond their own: a
  // return's or a debit note's source line. (Their own lines are sources.)
  std::unordered_set<std::string> sourceLines;
  std::int64_t total = 0;
  // Of the read of every movement: the rows read, and the first day after the day with a movement.
  std::int64_t movesRead = 0;
  std::optional<std::string> until;

  ItemFigure& figureOf(std::string_view item) {
    const auto found = items.find(item);
    return found != items.end() ? found->second : items[std::string(item)];
  }

  // Reads the movements the statement selects: their quantities, the day's
  // cost moves beside each item, the earlier ones applied to the state in
  // order. Movements after the day are passed over; the first day among
  // them goes to `later` when asked for (the read of every movement finds
  // it so, with no second pass over them). Gives the number of rows read.
  std::int64_t read(sql::Connection& connection, const std::string& sql, const std::vector<sql::SqlValue>& arguments,
                    std::optional<std::string>* later = nullptr) {
    FifoMovesBuilder builder(texts);
    if (later) cost_moves::reserveForEvery(builder, connection);
    std::int64_t rows = 0;
    eachRow(connection, sql, arguments, [&](const sql::Statement& row) {
      if (const std::string_view on = cost_moves::dateOf(row); on > day) {
        if (later && (!*later || on < **later)) *later = std::string(on);
        return;
      }
      ++rows;
      ItemFigure& figure = figureOf(cost_moves::itemOf(row));
      (cost_moves::dateOf(row) == day ? figure.qtyOfDay : figure.qtyBefore) += cost_moves::qtyOf(row);
      if (const auto line = cost_moves::sourceLineOf(row)) sourceLines.emplace(*line);
      cost_moves::addMove(builder, row, facts);
    });
    const FifoMoves moves = builder.build();
    const auto dayAt = std::lower_bound(texts->days.begin(), texts->days.end(), day);
    const std::optional<std::uint32_t> dayNumber =
        dayAt != texts->days.end() && *dayAt == day ? std::optional(static_cast<std::uint32_t>(dayAt - texts->days.begin()))
                                                    : std::nullopt;
    std::vector<std::uint32_t> before;
    before.reserve(moves.order().size());
    for (const std::uint32_t at : moves.order()) {
      const FifoMove& move = moves.moves()[at];
      if (move.day != dayNumber) {
        before.push_back(at);
        continue;
      }
      figureOf((*texts).items[texts->keyItems[move.key]]).dayMoves.push_back(DayMove{move, std::string(builder.idOf(at))});
    }
    state.applyInOrder(moves.moves(), before);
    return rows;
  }

  // The item's value as the stock report gives it: its FIFO lots' value when
  // they hold its whole stock, else its stock at their unit cost; nothing
  // without stock or cost. The day's moves are costed on a trial of the
  // state, rolled back after.
  std::int64_t worked(const std::string& itemId, ItemFigure& figure) {
    const std::int64_t qty = figure.qtyBefore + figure.qtyOfDay;
    const std::optional<std::uint32_t> item = texts->items.find(itemId);
    if (!figure.counted || qty <= 0 || !item) return 0;
    std::vector<DayMove>& moves = figure.dayMoves;
    if (!moves.empty()) {
      std::sort(moves.begin(), moves.end(), [](const DayMove& a, const DayMove& b) {
        const std::uint32_t rankA = domain::costing::stepRank(a.move.step), rankB = domain::costing::stepRank(b.move.step);
        return rankA != rankB ? rankA < rankB : a.id < b.id;
      });
      state.beginTrial();
    }
    struct RollBack {
      FifoState& state;
      ~RollBack() { state.rollBack(); }
    } rollBack{state};
    for (std::uint32_t at = 0; at < moves.size(); ++at) {
      FifoMove move = moves[at].move;
      move.day = 0;
      move.id = at;
      state.apply(move);
    }
    const std::optional<std::uint32_t> ownKey = texts->keys.find(itemId);
    std::optional<std::int64_t> value;
    if (state.stockMilli(*item) == qty) value = state.stockValue(*item);
    if (!value) {
      if (const std::optional<std::int64_t> unitCost = state.unitCostOfStock(*item, ownKey)) {
        value = costOfQuantity(qty, *unitCost);
      }
    }
    return value.value_or(0);
  }

  void setValue(const std::string& itemId, ItemFigure& figure) {
    total -= figure.value;
    figure.value = worked(itemId, figure);
    total += figure.value;
  }
};

StockValueBook::StockValueBook(local::AppDatabase& database, std::optional<std::string> reportFirm)
    : database_(database), reportFirm_(std::move(reportFirm)), touched_(database) {}

StockValueBook::~StockValueBook() { stopEarly(); }

void StockValueBook::stopEarly() {
  if (!early_.valid()) return;
  // Interrupted again until it ends: a statement begun just after an
  // interrupt would run to its end, and closing a business must not wait
  // for a figure nobody will see.
  while (early_.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    // held open while it is interrupted, should the thread end meanwhile
    if (const std::shared_ptr<sql::Connection> reader = earlyReader_.lock()) reader->interrupt();
  }
  early_ = {};
  earlyReader_.reset();
}

namespace {

// The read of every movement, those after the day too: the first day among
// them is where a kept figure stops holding.
std::string everyMovementSql(const CostFacts& facts, const std::optional<std::string>& reportFirm) {
  return scopedTo(cost_moves::select(facts, cost_moves::OfItems::any) + "WHERE 1", reportFirm);
}

}  // namespace

std::unique_ptr<StockValueBook::Figures> StockValueBook::workOut(sql::Connection& connection, const std::string& day,
                                                                 const std::optional<std::string>& reportFirm) {
  auto figures = std::make_unique<Figures>(day, CostFacts::of(connection));
  eachRow(connection, countedSql, {}, [&](const sql::Statement& row) { figures->figureOf(row.textView(0)).counted = true; });
  figures->movesRead = figures->read(connection, everyMovementSql(figures->facts, reportFirm), {}, &figures->until);
  for (auto& [item, figure] : figures->items) figures->setValue(item, figure);
  return figures;
}

void StockValueBook::startEarly(const std::string& day) {
  // The file keeps it: the opening needs nothing worked out (the lots are
  // worked out once it has been shown, see full).
  if (keptStockValue(database_, stockValueKey(reportFirm_), day)) return;
  beginEarly(day);
}

void StockValueBook::beginEarly(const std::string& day) {
  if (early_.valid() || kept_ || database_.connection().inTransaction()) return;
  // Only a head start: a second connection or a thread that cannot be had
  // leaves the figure to be worked out when it is asked for, as before.
  try {
    std::shared_ptr<sql::Connection> reader = database_.readingConnection();
    if (!reader) return;
    // Followed from here, before the other connection reads anything: what is
    // written while the figure is worked out then moves it on when it is taken.
    touched_.touches();
    early_ = std::async(std::launch::async, [reader, day, firm = reportFirm_]() mutable {
      std::unique_ptr<Figures> figures = workOut(*reader, day, firm);
      reader.reset();  // closed on the thread that used it, once the work is done
      return figures;
    });
    earlyReader_ = reader;  // not held: only reached to interrupt it
    earlyDay_ = day;
  } catch (const std::exception&) {
  }
}

std::unique_ptr<StockValueBook::Figures> StockValueBook::takeEarly(const std::string& day) {
  if (!early_.valid()) return nullptr;
  std::future<std::unique_ptr<Figures>> early = std::move(early_);
  earlyReader_.reset();
  try {
    std::unique_ptr<Figures> figures = early.get();
    return earlyDay_ == day ? std::move(figures) : nullptr;
  } catch (...) {
    // Worked out again here, where what went wrong is told to the caller.
    return nullptr;
  }
}

std::int64_t StockValueBook::full(const std::string& day, const std::vector<TouchedItems::Touch>* since) {
  const std::string key = stockValueKey(reportFirm_);
  lastRun_ = Run{.full = true};
  kept_.reset();
  fromFile_.reset();
  if (const std::optional<std::int64_t> kept = keptStockValue(database_, key, day)) {
    fromFile_.emplace(day, *kept);
    // The kept figure says nothing of each item's lots: they are worked out
    // beside (or go on being so), for the first change to move them on
    // rather than read every movement here.
    if (!early_.valid() || earlyDay_ != day) {
      stopEarly();
      beginEarly(day);
    }
    return *kept;
  }
  std::unique_ptr<Figures> early;
  if (since) {
    early = takeEarly(day);
  } else {
    stopEarly();  // after a change of everything, a figure begun early is of no use: not waited for
  }
  if (early) {
    // Read on its own connection from the books as they stood when it began:
    // what was written since the book was made is in `since`, and moves it
    // on (a movement it has already met is met again, and its item read
    // again). Only a figure nothing has touched since is kept in the file.
    kept_ = std::move(early);
    lastRun_.begunEarly = true;
    lastRun_.movesRead = kept_->movesRead;
    if (since->empty()) {
      keepStockValue(database_, key, day, kept_->total, kept_->until);
      return kept_->total;
    }
    return movedOn(day, *since);
  }
  kept_ = workOut(database_.connection(), day, reportFirm_);
  lastRun_.movesRead = kept_->movesRead;
  keepStockValue(database_, key, day, kept_->total, kept_->until);
  return kept_->total;
}

// Moves the kept figure forward by what the writes touched: see the class.
std::int64_t StockValueBook::movedOn(const std::string& day, const std::vector<TouchedItems::Touch>& touches) {
  Figures& kept = *kept_;
  sql::Connection& connection = database_.connection();
  const std::string select = cost_moves::select(kept.facts, cost_moves::OfItems::any);
  const auto scoped = [&](const std::string& where) { return scopedTo(select + where, reportFirm_); };
  std::set<std::string> again;      // worked out from all their moves
  std::set<std::string> touched;    // their value found again
  std::vector<std::string> added;   // new movements of items not worked out again
  for (const TouchedItems::Touch& touch : touches) {
    touched.insert(touch.item);
    switch (touch.what) {
      case TouchedItems::Touch::moved: added.push_back(touch.row); break;
      // A line the kept costs read: its amount or what it returns may have changed.
      case TouchedItems::Touch::line:
        if (kept.texts->sources.find(touch.row) || kept.sourceLines.contains(touch.row)) again.insert(touch.item);
        break;
      // The cost book reads no document: whether a bill counts is in its movements.
      case TouchedItems::Touch::document: break;
      case TouchedItems::Touch::reworked: again.insert(touch.item); break;
    }
  }
  const bool nextDay = day > kept.day;
  // The new movements of the day go beside their items' other moves of the
  // day; one dated before it reworks its item's history. Those of a later
  // day asked are read with the days in between.
  if (!added.empty()) {
    FifoMovesBuilder builder(kept.texts);
    std::vector<std::string> owners;  // by move added to the builder
    eachRow(connection, scoped("WHERE m.id IN (SELECT value FROM json_each(?1))"), {nlohmann::json(added).dump()},
            [&](const sql::Statement& row) {
              ++lastRun_.movesRead;
              const std::string_view item = cost_moves::itemOf(row);
              const std::string_view date = cost_moves::dateOf(row);
              if (again.contains(std::string(item)) || date > day) return;
              if (date < kept.day) {
                again.emplace(item);
                return;
              }
              if (nextDay) return;
              Figures::ItemFigure& figure = kept.figureOf(item);
              figure.qtyOfDay += cost_moves::qtyOf(row);
              if (const auto line = cost_moves::sourceLineOf(row)) kept.sourceLines.emplace(*line);
              if (cost_moves::addMove(builder, row, kept.facts)) owners.emplace_back(item);
            });
    const FifoMoves moves = builder.build();
    for (std::uint32_t at = 0; at < moves.moves().size(); ++at) {
      if (again.contains(owners[at])) continue;
      std::vector<Figures::DayMove>& dayMoves = kept.figureOf(owners[at]).dayMoves;
      const std::string_view id = builder.idOf(at);
      // Met again (written twice over): the item's history is read again.
      if (std::any_of(dayMoves.begin(), dayMoves.end(), [&](const Figures::DayMove& move) { return move.id == id; })) {
        again.insert(owners[at]);
        continue;
      }
      dayMoves.push_back(Figures::DayMove{moves.moves()[at], std::string(id)});
    }
  }
  if (nextDay) {
    // The moves of the kept day (read again with the rest) and of the days up to the one asked.
    for (auto& [item, figure] : kept.items) {
      figure.qtyOfDay = 0;
      figure.dayMoves.clear();
    }
    const std::string from = kept.day;
    kept.day = day;
    lastRun_.movesRead += kept.read(connection, scoped("WHERE m.occurred_on >= ?1 AND m.occurred_on <= ?2"), {from, day});
  }
  for (const std::string& item : again) {
    if (const std::optional<std::uint32_t> number = kept.texts->items.find(item)) kept.state.forgetItem(*number);
    Figures::ItemFigure& figure = kept.figureOf(item);
    figure.qtyBefore = figure.qtyOfDay = 0;
    figure.dayMoves.clear();
    figure.counted = false;
    eachRow(connection, std::string(countedSql) + " AND id = ?1", {item}, [&](const sql::Statement&) { figure.counted = true; });
    lastRun_.movesRead += kept.read(connection, scoped("WHERE m.item_id = ?1 AND m.occurred_on <= ?2"), {item, day});
  }
  lastRun_.itemsWorkedOut = static_cast<int>(again.size());
  if (nextDay) {
    for (auto& [item, figure] : kept.items) kept.setValue(item, figure);
    lastRun_.itemsMovedOn = static_cast<int>(kept.items.size()) - lastRun_.itemsWorkedOut;
    return kept.total;
  }
  for (const std::string& item : touched) {
    const auto found = kept.items.find(item);
    if (found == kept.items.end()) continue;
    kept.setValue(item, found->second);
    if (!again.contains(item)) ++lastRun_.itemsMovedOn;
  }
  return kept.total;
}

std::int64_t StockValueBook::valueOn(const std::string& day) {
  if (database_.connection().inTransaction()) return stockValueOn(database_, day, reportFirm_);
  const std::vector<TouchedItems::Touch> touches = touched_.touches();
  std::vector<std::string> changed;
  for (const TouchedItems::Touch& touch : touches) changed.push_back(touch.item);
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  std::int64_t total = 0;
  if (!kept_ && fromFile_ && fromFile_->first == day && changed.empty()) {
    lastRun_ = Run{};
    total = fromFile_->second;
  } else if (!kept_ || TouchedItems::everything(changed) || day < kept_->day) {
    total = full(day, TouchedItems::everything(changed) ? nullptr : &touches);
  } else {
    lastRun_ = Run{};
    total = movedOn(day, touches);
  }
  touched_.forget(changed);
  return total;
}

}  // namespace tamvio::data::repositories
