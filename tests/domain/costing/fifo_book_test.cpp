/*
 * Runs short move histories through FifoBook::run and checks the stock, its value, the next unit
 * cost, what each sale cost and which lots stay open. Small builders make the moves and lotTexts
 * flattens the open lots into strings for comparison. Further tests cover firm keys, the numbering
 * and ordering done by FifoMoves, and rounding. Quantities are in thousandths of a unit and costs
 * in paise. Moves are processed by date, then step, then id, so their place in a list does not
 * decide the result.
 */
#include "domain/costing/fifo_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <tuple>

namespace tamvio::domain::costing {
namespace {

constexpr std::int64_t unit = 1000;

// The id doubles as the source, which is how outCost and later undo moves refer to this move. The
// label is "purchase" for every step, yet goods that come back show up as "return" lots, so that
// label does not come from the move.
CostMove move(CostStep step, const std::string& id, const std::string& date, std::int64_t units) {
  return CostMove{id, "i1", date, step, units * unit, id, std::nullopt, std::nullopt, std::nullopt, "purchase"};
}
// The cost is for the whole lot, not per unit: 10 units at 1000 paise make 100 a unit. nullopt
// means the cost is unknown, which is different from 0.
CostMove buy(const std::string& id, const std::string& date, std::int64_t units, std::optional<std::int64_t> cost) {
  CostMove m = move(CostStep::lotIn, id, date, units);
  m.costPaise = cost;
  return m;
}
CostMove sell(const std::string& id, const std::string& date, std::int64_t units) {
  return move(CostStep::out, id, date, units);
}
// Takes the move by value, so a builder's result can be altered inside an initializer list without
// naming it.
CostMove with(CostMove m, auto change) {
  change(m);
  return m;
}

// "source label date qty cost" for every open lot of i1; "?" for an unknown cost.
std::vector<std::string> lotTexts(const FifoBook& book) {
  std::vector<std::string> texts;
  for (const CostLot& lot : book.lotsOf("i1")) {
    texts.push_back(lot.source + " " + lot.label + " " + lot.date + " " + std::to_string(lot.qtyLeftMilli) + " " +
                    (lot.costLeftPaise ? std::to_string(*lot.costLeftPaise) : "?"));
  }
  return texts;
}

struct Scenario {
  std::string label;
  std::vector<CostMove> moves;
  std::int64_t stockMilli;
  // nullopt means that an open lot has an unknown cost; with no open lots the value is 0, even
  // when the stock is negative.
  std::optional<std::int64_t> stockValue;
  std::optional<std::int64_t> nextUnitCost;
  // Only the sources listed here are checked, so an empty list says nothing about the costs of
  // sales.
  std::vector<std::pair<std::string, std::optional<std::int64_t>>> outCosts;
  std::vector<std::string> lots;
};

TEST(FifoBook, Scenarios) {
  // Sale across two lots: 7 units take all 5 of p1 for 500 and 2 of p2 at 120 each, 740 in all,
  // leaving 3 units worth 360. Shortfall partly covered: of 7 units sold, 5 cost 500, p2 later
  // covers one for 150, and the last is costed at the newest unit cost, again 150, giving 800 with
  // the stock at -1.
  const std::vector<Scenario> scenarios{
      {"purchase then part sale", {buy("p1", "2024-04-01", 10, 1000), sell("s1", "2024-04-02", 4)}, 6000, 600, 100,
       {{"s1", 400}}, {"p1 purchase 2024-04-01 6000 600"}},
      {"sale across two lots",
       {buy("p1", "2024-04-01", 5, 500), buy("p2", "2024-04-02", 5, 600), sell("s1", "2024-04-03", 7)}, 3000, 360,
       120, {{"s1", 740}}, {"p2 purchase 2024-04-02 3000 360"}},
      {"a batch sale takes its batch first",
       {with(buy("p1", "2024-04-01", 5, 500), [](CostMove& m) { m.batchId = "b1"; }),
        with(buy("p2", "2024-04-02", 5, 1000), [](CostMove& m) { m.batchId = "b2"; }),
        with(sell("s1", "2024-04-03", 3), [](CostMove& m) { m.batchId = "b2"; }), sell("s2", "2024-04-03", 2)},
       5000, 700, 100, {{"s1", 600}, {"s2", 200}},
       {"p1 purchase 2024-04-01 3000 300", "p2 purchase 2024-04-02 2000 400"}},
      {"sale of an item never bought", {sell("s1", "2024-04-01", 4)}, -4000, 0, std::nullopt, {{"s1", std::nullopt}}, {}},
      {"a later purchase covers the earlier sale at its own price",
       {sell("s1", "2024-04-01", 4), buy("p1", "2024-04-05", 10, 1000)}, 6000, 600, 100, {{"s1", 400}},
       {"p1 purchase 2024-04-05 6000 600"}},
      {"what no lot covered is costed at the last unit cost",
       {buy("p1", "2024-04-01", 5, 500), sell("s1", "2024-04-02", 7)}, -2000, 0, 100, {{"s1", 700}}, {}},
      {"a shortfall partly covered, the rest at the newest unit cost",
       {buy("p1", "2024-04-01", 5, 500), sell("s1", "2024-04-02", 7), buy("p2", "2024-04-03", 1, 150)}, -1000, 0,
       150, {{"s1", 800}}, {}},
      {"on one date the purchase comes first whatever the ids",
       {sell("a-sale", "2024-04-01", 4), buy("z-purchase", "2024-04-01", 10, 1000)}, 6000, 600, 100,
       {{"a-sale", 400}}, {"z-purchase purchase 2024-04-01 6000 600"}},
      {"a lot of unknown cost",
       {buy("p1", "2024-04-01", 10, std::nullopt), sell("s1", "2024-04-02", 4)}, 6000, std::nullopt, std::nullopt,
       {{"s1", std::nullopt}}, {"p1 purchase 2024-04-01 6000 ?"}},
      {"an incoming lot without cost takes the last unit cost",
       {buy("p1", "2024-04-01", 10, 1000), with(buy("adj", "2024-04-02", 2, std::nullopt), [](CostMove& m) {
          // The last known unit cost is 100, so these 2 units come in at 200. In the scenario
          // before, no earlier cost exists and the lot stays unknown.
          m.label = "adjustment";
        })},
       12000, 1200, 100, {}, {"p1 purchase 2024-04-01 10000 1000", "adj adjustment 2024-04-02 2000 200"}},
      {"a sale cancelled later comes back at its cost",
       {buy("p1", "2024-04-01", 10, 1000), sell("s1", "2024-04-02", 4),
        with(move(CostStep::outUndo, "c1", "2024-04-03", 4), [](CostMove& m) { m.source = "s1"; })},
       10000, 1000, 100, {{"s1", 0}}, {"p1 purchase 2024-04-01 6000 600", "s1 return 2024-04-03 4000 400"}},
      {"a sale and its cancellation on one date: the cancellation first",
       {buy("p1", "2024-04-01", 10, 1200), sell("s1", "2024-04-02", 4),
        with(move(CostStep::outUndo, "c1", "2024-04-02", 4), [](CostMove& m) { m.source = "s1"; })},
       10000, 1200, 120, {{"s1", 480}},
       {"p1 purchase 2024-04-01 6000 720", "s1 return 2024-04-02 4000 480"}},
      {"a credit note brings goods back at the cost the sale took",
       {buy("p1", "2024-04-01", 5, 500), buy("p2", "2024-04-01", 5, 600), sell("line-s", "2024-04-02", 10),
        with(move(CostStep::outUndo, "m-c", "2024-04-03", 4), [](CostMove& m) {
          // A source of its own together with undoOf makes this a return, not a cancellation. The
          // sale took 10 units for 1100, so 4 come back at 440 as a lot named after line-c, and
          // the sale's own cost stays 1100. A cancellation carries the sale's source instead and
          // lowers the sale's cost.
          m.source = "line-c";
          m.undoOf = "line-s";
        })},
       4000, 440, 110, {{"line-s", 1100}}, {"line-c return 2024-04-03 4000 440"}},
      {"a debit note takes back the lots of the purchase it returns",
       {buy("p1", "2024-04-01", 5, 500), buy("p2", "2024-04-02", 5, 1000),
        with(move(CostStep::lotUndo, "d1", "2024-04-03", 2), [](CostMove& m) { m.undoOf = "p2"; })},
       8000, 1100, 100, {}, {"p1 purchase 2024-04-01 5000 500", "p2 purchase 2024-04-02 3000 600"}},
      {"a purchase cancelled prefers its own lots",
       {buy("p1", "2024-04-01", 5, 500), buy("p2", "2024-04-02", 5, 1000),
        with(move(CostStep::lotUndo, "x", "2024-04-03", 5), [](CostMove& m) { m.source = "p2"; })},
       5000, 500, 100, {}, {"p1 purchase 2024-04-01 5000 500"}},
      {"taking back more than the lots hold is ignored",
       {buy("p1", "2024-04-01", 2, 200), move(CostStep::lotUndo, "d1", "2024-04-02", 5)}, 0, 0, 100, {}, {}},
      {"cancelling a sale that found no stock cancels its shortfall",
       {sell("s1", "2024-04-01", 4),
        with(move(CostStep::outUndo, "x", "2024-04-02", 4), [](CostMove& m) { m.source = "s1"; })},
       0, 0, std::nullopt, {{"s1", 0}}, {}},
      {"cancelling part of a sale that found no stock",
       {sell("s1", "2024-04-01", 10), with(move(CostStep::outUndo, "x", "2024-04-02", 4), [](CostMove& m) {
          // No lot covered the sale, so the 4 units cancelled only shrink the shortfall from 10 to
          // 6 and open no lot. In the next scenario the sale took 2 units for 300 and fell 3
          // short: cancelling all 5 clears the shortfall and brings back just those 2 at 300.
          m.source = "s1";
        })},
       -6000, 0, std::nullopt, {{"s1", std::nullopt}}, {}},
      {"cancelling a sale partly covered by lots",
       {buy("p1", "2024-04-01", 2, 300), sell("s1", "2024-04-02", 5),
        with(move(CostStep::outUndo, "x", "2024-04-03", 5), [](CostMove& m) { m.source = "s1"; })},
       2000, 300, 150, {{"s1", 0}}, {"s1 return 2024-04-03 2000 300"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.label);
    const FifoBook book = FifoBook::run(s.moves);
    EXPECT_EQ(book.stockMilli("i1"), s.stockMilli);
    EXPECT_EQ(book.stockValue("i1"), s.stockValue);
    EXPECT_EQ(book.nextUnitCost("i1"), s.nextUnitCost);
    for (const auto& [source, cost] : s.outCosts) EXPECT_EQ(book.outCost(source), cost) << source;
    EXPECT_EQ(lotTexts(book), s.lots);
  }
}

TEST(FifoBook, ReturnCostsOfACreditNoteLine) {
  const FifoBook book = FifoBook::run({
      buy("p1", "2024-04-01", 10, 1000),
      sell("line-s", "2024-04-02", 10),
      with(move(CostStep::outUndo, "m-c", "2024-04-03", 3),
           [](CostMove& m) {
             // The returned quantity is filed under the credit note line, so it can be looked up
             // apart from the sale.
             m.source = "line-c";
             m.undoOf = "line-s";
           }),
  });
  // 3 of the 10 units that cost 1000 come back, hence 300.
  EXPECT_EQ(book.returnCosts().at("line-c"), (OutCost{3000, 300, false}));
  // The sale itself keeps what it took: a return is not a cancellation.
  EXPECT_EQ(book.outCost("line-s"), 1000);
  EXPECT_FALSE(book.returnCosts().contains("line-s"));
}

TEST(FifoBook, FirmsKeepTheirOwnLots) {
  CostMove inFirm = buy("p1", "2024-04-01", 10, 1000);
  inFirm.key = FifoBook::firmKey("i1", "f2");
  CostMove saleMain = sell("s1", "2024-04-02", 4);
  saleMain.key = FifoBook::firmKey("i1", std::nullopt);
  const FifoBook book = FifoBook::run({inFirm, saleMain});
  EXPECT_EQ(inFirm.key, "i1|f2");
  EXPECT_EQ(FifoBook::itemOf(inFirm.key), "i1");
  EXPECT_EQ(FifoBook::itemOf("i1"), "i1");
  // The sale found no lot of its own firm, and its firm has no unit cost.
  EXPECT_EQ(book.outCost("s1"), std::nullopt);
  EXPECT_EQ(lotTexts(book), std::vector<std::string>{"p1 purchase 2024-04-01 10000 1000"});
  // Stock adds up the item's firms, 10 - 4 = 6 units, while the value below counts open lots only,
  // so the uncovered sale does not reduce the 1000.
  EXPECT_EQ(book.stockMilli("i1"), 6000);
  EXPECT_EQ(book.stockValue("i1"), 1000);
  EXPECT_EQ(book.nextUnitCost("i1"), 100);
  // An item without moves has zero stock but no unit cost.
  EXPECT_EQ(book.stockMilli("i2"), 0);
  EXPECT_EQ(book.nextUnitCost("i2"), std::nullopt);
}

TEST(FifoBook, NextUnitCostFallsBackToLastUnitCosts) {
  CostMove inFirm = buy("p1", "2024-04-01", 2, 300);
  inFirm.key = "i1|f2";
  CostMove outFirm = sell("s1", "2024-04-02", 2);
  outFirm.key = "i1|f2";
  // All sold: the firm's last unit cost answers.
  EXPECT_EQ(FifoBook::run({inFirm, outFirm}).nextUnitCost("i1"), 150);
  // The key without firm wins over another firm's.
  EXPECT_EQ(FifoBook::run({inFirm, outFirm, buy("p0", "2024-04-01", 1, 90), sell("s0", "2024-04-02", 1)})
                .nextUnitCost("i1"),
            90);
}

TEST(FifoBook, RunLeavesItsInputAsItWas) {
  // Given against date order, so that sorting the caller's list in place would be noticed.
  const std::vector<CostMove> moves{sell("s1", "2024-04-02", 4), buy("p1", "2024-04-01", 10, 1000)};
  const std::vector<CostMove> copy = moves;
  FifoBook::run(moves);
  EXPECT_EQ(moves, copy);
}

// The numbered moves keep the given order and list the processing order
// beside it; enough dates and moves that ordering them takes several passes
// over their integer keys.
TEST(FifoMoves, OrderIsByDateThenStepThenIdText) {
  constexpr CostStep steps[] = {CostStep::lotIn, CostStep::lotUndo, CostStep::out, CostStep::outUndo};
  std::vector<CostMove> moves;
  std::uint64_t state = 12345;
  const auto next = [&](std::uint64_t below) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every run; the
    // result is drawn from the upper bits, as the low bits of such a generator repeat quickly.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  };
  for (int i = 0; i < 20000; ++i) {
    char date[16];
    const unsigned day = static_cast<unsigned>(next(4000));
    // Uses months of 28 days and years of 336, so every date is valid, and zero padding makes text
    // order equal date order. Day 3999 becomes 2011-11-24.
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", 2000 + day / 336, 1 + day / 28 % 12, 1 + day % 28);
    // The index at the end keeps ids unique, so the order has no ties. The number in front is
    // random and unpadded, so id order follows neither the input nor numeric value.
    moves.push_back(move(steps[next(4)], "m" + std::to_string(next(1000000)) + "-" + std::to_string(i), date, 1));
  }
  std::vector<std::uint32_t> expected(moves.size());
  std::iota(expected.begin(), expected.end(), 0u);
  // Works out the order from the texts themselves, independently of the integer keys under test.
  // As no two moves compare equal, the unstable sort still gives one definite answer.
  std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::tuple(moves[a].date, stepRank(moves[a].step), moves[a].id) <
           std::tuple(moves[b].date, stepRank(moves[b].step), moves[b].id);
  });

  const FifoMoves numbered = FifoMoves::of(moves);
  EXPECT_EQ(numbered.order(), expected);
  // Stops the test on a mismatch, since the loop below indexes both lists with the same positions.
  ASSERT_EQ(numbered.moves().size(), moves.size());
  for (std::uint32_t place = 0; place < expected.size(); ++place) {
    const FifoMove& m = numbered.moves()[expected[place]];
    // Ids are numbered by processing place, while moves() stays in input order; expected[place]
    // leads from one to the other.
    EXPECT_EQ(m.id, place);
    EXPECT_EQ(numbered.texts()->sources[m.source], moves[expected[place]].id);
    if (place > 0) {
      // Strictly less: two moves sharing a sort key would leave their order open.
      EXPECT_LT(numbered.moves()[expected[place - 1]].sortKey(), m.sortKey());
    }
  }
}

TEST(CostLot, UnitCostRoundsHalfAwayFromZero) {
  struct Row {
    std::optional<std::int64_t> cost;
    std::int64_t qty;
    std::optional<std::int64_t> expected;
  };
  // Halves move away from zero on both sides: 5 paise over 2 units is 2.5 and gives 3, and -5
  // gives -3. A zero quantity yields no unit cost. The large cost in the last row still fits in 64
  // bits after multiplying by 1000.
  const std::vector<Row> rows{
      {100, 3000, 33},  {5, 2000, 3},   {-5, 2000, -3},       {1, 3000, 0},           {2, 3000, 1},
      {100, 0, std::nullopt}, {std::nullopt, 1000, std::nullopt}, {9'007'199'254'740'991, 1000, 9'007'199'254'740'991},
  };
  for (const Row& row : rows) {
    // The -1 stands for an unknown cost in the trace text only.
    SCOPED_TRACE(std::to_string(row.cost.value_or(-1)) + "/" + std::to_string(row.qty));
    EXPECT_EQ((CostLot{"s", "purchase", "2024-04-01", std::nullopt, row.qty, row.cost}.unitCostPaise()), row.expected);
  }
}

TEST(FifoBook, SharesRoundHalfAwayFromZero) {
  // 100 paise over 3 units: each unit sold takes 33.33 rounded to 33, the
  // last takes what is left.
  const FifoBook book = FifoBook::run({buy("p1", "2024-04-01", 3, 100), sell("s1", "2024-04-02", 1),
                                       sell("s2", "2024-04-03", 1), sell("s3", "2024-04-04", 1)});
  EXPECT_EQ(book.outCost("s1"), 33);
  EXPECT_EQ(book.outCost("s2"), 34);  // 67 over 2 units: 33.5 rounds up
  // The three sales add up to 33 + 34 + 33 = 100, so rounding loses nothing of the lot's cost.
  EXPECT_EQ(book.outCost("s3"), 33);
}

}  // namespace
}  // namespace tamvio::domain::costing
