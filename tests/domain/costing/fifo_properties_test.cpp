// Properties of the FIFO book over generated, valid move histories: the stock
// is the plain sum of the moves, no cost ever goes below zero, and the book
// does not depend on the order in which the moves are handed to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "domain/costing/fifo_book.h"
#include "domain/costing/fifo_state.h"

namespace tamvio::domain::costing {
namespace {

// A fixed-seed generator (splitmix64): the same history on every run.
class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

private:
  std::uint64_t state_;
};

std::string dateOf(int day) {
  using namespace std::chrono;
  const year_month_day date{sys_days{2023y / January / 1} + days{day}};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

struct History {
  std::vector<CostMove> moves;
  std::map<std::string, std::int64_t> plainStock;  // per item
  std::set<std::string> sources;
};

// Day by day, moves in the order the book processes them (lots in, goods
// back, lots undone, sales; ids rising), so the generator knows what is valid:
// nothing is taken back beyond what the lots hold, and nothing comes back
// beyond what went out.
History generate(std::uint64_t seed, int days) {
  Random random(seed);
  History history;
  std::map<std::string, std::int64_t> running;  // per key
  std::map<std::string, std::int64_t> cancellable;  // per sale source: out minus cancelled
  std::map<std::string, std::int64_t> returnable;  // per sale source: out minus returned
  std::vector<std::string> sales;
  int counter = 0;
  auto add = [&](CostMove move, std::int64_t signedQty) {
    history.plainStock[FifoBook::itemOf(move.key)] += signedQty;
    running[move.key] += signedQty;
    history.sources.insert(move.source);
    history.moves.push_back(std::move(move));
  };
  auto anyKey = [&] {
    const std::string item = "item-" + std::to_string(random.between(1, 4));
    return FifoBook::firmKey(item, random.chance(70) ? std::nullopt : std::optional<std::string>("firm-2"));
  };
  auto batch = [&]() -> std::optional<std::string> {
    if (random.chance(50)) return std::nullopt;
    return "batch-" + std::to_string(random.between(1, 3));
  };
  for (int day = 0; day < days; ++day) {
    const std::string date = dateOf(day);
    auto nextId = [&] {
      char id[16];
      std::snprintf(id, sizeof id, "m%08d", counter++);
      return std::string(id);
    };
    for (std::int64_t n = random.between(0, 3); n > 0; --n) {
      const std::string id = nextId();
      CostMove move{id, anyKey(), date, CostStep::lotIn, random.between(1, 20) * 250, id, std::nullopt,
                    std::nullopt, batch(), "purchase"};
      if (random.chance(85)) move.costPaise = random.between(0, 500) * move.qtyMilli / 1000;
      const std::int64_t qty = move.qtyMilli;
      add(std::move(move), qty);
    }
    for (std::int64_t n = random.between(0, 2); n > 0 && !sales.empty(); --n) {
      const std::string& sale = sales[random.between(0, static_cast<std::int64_t>(sales.size()) - 1)];
      const CostMove& sold = *std::find_if(history.moves.begin(), history.moves.end(),
                                           [&](const CostMove& m) { return m.source == sale; });
      const std::string id = nextId();
      CostMove move{id, sold.key, date, CostStep::outUndo, 0, sale, std::nullopt, std::nullopt, sold.batchId, "return"};
      if (random.chance(50)) {
        // A cancellation of (part of) the sale itself.
        if (cancellable[sale] < 1) continue;
        move.qtyMilli = random.chance(50) ? cancellable[sale] : random.between(1, cancellable[sale]);
        cancellable[sale] -= move.qtyMilli;
        returnable[sale] = std::min(returnable[sale], cancellable[sale]);
      } else {
        // A credit note returning part of the sold line.
        if (returnable[sale] < 1) continue;
        move.source = "return-" + id;
        move.undoOf = sale;
        move.qtyMilli = random.between(1, returnable[sale]);
        returnable[sale] -= move.qtyMilli;
      }
      const std::int64_t qty = move.qtyMilli;
      add(std::move(move), qty);
    }
    if (random.chance(20)) {
      const std::string key = anyKey();
      if (running[key] >= 1) {
        const std::string id = nextId();
        const std::string undone = history.moves[random.between(0, static_cast<std::int64_t>(history.moves.size()) - 1)].source;
        CostMove move{id, key, date, CostStep::lotUndo, random.between(1, running[key]), id, undone, std::nullopt,
                      std::nullopt, "purchase"};
        const std::int64_t qty = move.qtyMilli;
        add(std::move(move), -qty);
      }
    }
    for (std::int64_t n = random.between(0, 3); n > 0; --n) {
      const std::string id = nextId();
      const std::string source = "sale-" + id;
      CostMove move{id, anyKey(), date, CostStep::out, random.between(1, 16) * 250, source, std::nullopt,
                    std::nullopt, batch(), ""};
      cancellable[source] = returnable[source] = move.qtyMilli;
      sales.push_back(source);
      const std::int64_t qty = move.qtyMilli;
      add(std::move(move), -qty);
    }
  }
  return history;
}

// Everything the book answers, as text, for comparing two books.
std::string answers(const FifoBook& book, const History& history) {
  auto text = [](const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "?"; };
  std::string all;
  for (const auto& [item, qty] : history.plainStock) {
    all += item + " " + std::to_string(book.stockMilli(item)) + " " + text(book.stockValue(item)) + " " +
           text(book.nextUnitCost(item)) + " " + std::to_string(book.lotsOf(item).size()) + "\n";
  }
  for (const std::string& source : history.sources) all += source + " " + text(book.outCost(source)) + "\n";
  return all;
}

TEST(FifoProperties, StockIsThePlainSumAndNoCostGoesNegative) {
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const History history = generate(seed, 150);
    const FifoBook book = FifoBook::run(history.moves);
    for (const auto& [item, qty] : history.plainStock) {
      SCOPED_TRACE(item);
      EXPECT_EQ(book.stockMilli(item), qty);
      EXPECT_GE(book.stockValue(item).value_or(0), 0);
      EXPECT_GE(book.nextUnitCost(item).value_or(0), 0);
      for (const CostLot& lot : book.lotsOf(item)) {
        EXPECT_GE(lot.qtyLeftMilli, 1);
        EXPECT_GE(lot.costLeftPaise.value_or(0), 0);
      }
    }
    for (const std::string& source : history.sources) {
      EXPECT_GE(book.outCost(source).value_or(0), 0) << source;
    }
    for (const auto& [source, cost] : book.returnCosts()) {
      EXPECT_GE(cost.costPaise, 0) << source;
      EXPECT_GE(cost.qtyMilli, 1) << source;
    }
  }
}

TEST(FifoProperties, TheOrderOfTheInputDoesNotMatter) {
  for (std::uint64_t seed = 21; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    const History history = generate(seed, 120);
    const std::string expected = answers(FifoBook::run(history.moves), history);
    EXPECT_EQ(answers(FifoBook::run(history.moves), history), expected);
    std::vector<CostMove> shuffled = history.moves;
    std::reverse(shuffled.begin(), shuffled.end());
    Random random(seed);
    for (std::size_t i = shuffled.size(); i > 1; --i) std::swap(shuffled[i - 1], shuffled[random.next() % i]);
    EXPECT_EQ(answers(FifoBook::run(shuffled), history), expected);
  }
}

// Everything a state answers of the history's items, as text.
std::string stateAnswers(const FifoState& state, const FifoTexts& texts, const History& history) {
  auto text = [](const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "?"; };
  std::string all;
  for (const auto& [item, qty] : history.plainStock) {
    const std::optional<std::uint32_t> number = texts.items.find(item);
    if (!number) continue;
    const auto own = texts.keys.find(item);
    std::size_t lots = 0;
    state.eachLot(*number, [&](const FifoState::Lot&) { ++lots; });
    all += item + " " + std::to_string(state.stockMilli(*number)) + " " + text(state.stockValue(*number)) + " " +
           text(state.nextUnitCost(*number, own)) + " " + text(state.unitCostOfStock(*number, own)) + " " +
           std::to_string(lots) + "\n";
  }
  return all;
}

// The state carried on day by day answers as a run over the same days
// does: with each day first tried and rolled back (the trial leaves no
// trace), and with an item forgotten and its moves applied again.
TEST(FifoProperties, AStateCarriedOnEqualsAFreshRun) {
  for (std::uint64_t seed = 31; seed <= 36; ++seed) {
    SCOPED_TRACE(seed);
    const History history = generate(seed, 90);
    const FifoMoves all = FifoMoves::of(history.moves);
    const FifoTexts& texts = *all.texts();
    std::vector<std::vector<std::uint32_t>> byDay(texts.days.size());
    for (const std::uint32_t at : all.order()) byDay[all.moves()[at].day].push_back(at);
    FifoState carried(texts);
    std::vector<std::uint32_t> sofar;
    for (std::size_t day = 0; day < byDay.size(); ++day) {
      SCOPED_TRACE(texts.days[day]);
      const std::string before = stateAnswers(carried, texts, history);
      carried.beginTrial();
      for (const std::uint32_t at : byDay[day]) carried.apply(all.moves()[at]);
      sofar.insert(sofar.end(), byDay[day].begin(), byDay[day].end());
      FifoState fresh(texts);
      fresh.applyInOrder(all.moves(), sofar);
      const std::string expected = stateAnswers(fresh, texts, history);
      EXPECT_EQ(stateAnswers(carried, texts, history), expected);
      carried.rollBack();
      EXPECT_EQ(stateAnswers(carried, texts, history), before);
      for (const std::uint32_t at : byDay[day]) carried.apply(all.moves()[at]);
      if (day % 10 == 9) {
        // One item worked out again from its own moves.
        const std::uint32_t item = static_cast<std::uint32_t>(day / 10 % texts.items.size());
        carried.forgetItem(item);
        std::vector<std::uint32_t> own;
        for (const std::uint32_t at : sofar) {
          if (texts.keyItems[all.moves()[at].key] == item) own.push_back(at);
        }
        carried.applyInOrder(all.moves(), own);
      }
      EXPECT_EQ(stateAnswers(carried, texts, history), expected);
      for (const std::string& source : history.sources) {
        const auto number = texts.sources.find(source);
        const OutCost* was = number ? fresh.outCost(*number) : nullptr;
        const OutCost* now = number ? carried.outCost(*number) : nullptr;
        ASSERT_EQ(was == nullptr, now == nullptr) << source;
        if (was) {
          EXPECT_EQ(*was, *now) << source;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamvio::domain::costing
