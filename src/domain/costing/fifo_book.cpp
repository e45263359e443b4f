#include "domain/costing/fifo_book.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "core/int_math.h"

namespace tamvio::domain::costing {

namespace {

using core::IntMath;

// a x b / d as a real quotient, rounded half away from zero; d is at least 1.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t d) {
  return IntMath::divHalfAway(IntMath::product(a, b), d);
}

// Goods come in before they come back, lots are undone after that, and sales
// are costed last, so on one day a purchase always precedes a sale.
int rank(CostStep step) {
  switch (step) {
    case CostStep::lotIn: return 0;
    case CostStep::outUndo: return 1;
    case CostStep::lotUndo: return 2;
    case CostStep::out: return 3;
  }
  return 3;
}

struct Taken {
  std::int64_t qtyMilli = 0;
  std::int64_t costPaise = 0;
  bool unknown = false;
};

void addTo(OutCost& outCost, const std::optional<std::int64_t>& cost) {
  if (cost) {
    outCost.costPaise = IntMath::add(outCost.costPaise, *cost);
  } else {
    outCost.unknown = true;
  }
}

std::int64_t shortfallOf(const std::deque<Shortfall>* shortfalls, const std::string& source) {
  std::int64_t total = 0;
  if (!shortfalls) return total;
  for (const Shortfall& shortfall : *shortfalls) {
    if (shortfall.source == source) total = IntMath::add(total, shortfall.qtyMilli);
  }
  return total;
}

}  // namespace

std::optional<std::int64_t> CostLot::unitCostPaise() const {
  if (!costLeftPaise || qtyLeftMilli <= 0) return std::nullopt;
  return scaled(*costLeftPaise, 1000, qtyLeftMilli);
}

// The steps of one run over the sorted moves.
class FifoBook::Runner {
public:
  explicit Runner(FifoBook& book) : book_(book) {}

  void apply(const CostMove& move) {
    switch (move.step) {
      case CostStep::lotIn: lotIn(move); break;
      case CostStep::lotUndo: lotUndo(move); break;
      case CostStep::out: out(move); break;
      case CostStep::outUndo: outUndo(move); break;
    }
  }

  // What no lot covered is costed at the key's last unit cost. The shortfalls
  // stay in the book: they still count against the stock.
  void closeShortfalls() {
    for (const auto& entry : book_.shortfalls_.entries()) {
      const std::optional<std::int64_t> unitCost = lastUnitCost(entry.key);
      for (const Shortfall& shortfall : entry.list) {
        addTo(book_.outCosts_[shortfall.source],
              unitCost ? std::optional(scaled(shortfall.qtyMilli, *unitCost, 1000)) : std::nullopt);
      }
    }
  }

private:
  std::optional<std::int64_t> lastUnitCost(const std::string& key) const {
    auto found = book_.lastUnitCosts_.find(key);
    if (found == book_.lastUnitCosts_.end()) return std::nullopt;
    return found->second;
  }

  std::optional<std::int64_t> atLastUnitCost(const std::string& key, std::int64_t qtyMilli) const {
    const std::optional<std::int64_t> unitCost = lastUnitCost(key);
    if (!unitCost) return std::nullopt;
    return scaled(qtyMilli, *unitCost, 1000);
  }

  // Takes up to `qty` from the key's lots, oldest first: first from lots that
  // pass the preference test, then from any. Each lot gives up its cost in
  // proportion to the quantity taken; used-up lots are dropped.
  Taken take(const std::string& key, std::int64_t qty, const std::function<bool(const CostLot&)>& preferred) {
    Taken taken;
    std::deque<CostLot>* lots = book_.lots_.find(key);
    if (!lots) return taken;
    std::int64_t remaining = qty;
    auto pass = [&](bool onlyPreferred) {
      for (CostLot& lot : *lots) {
        if (remaining < 1) return;
        if (lot.qtyLeftMilli < 1) continue;
        if (onlyPreferred && !preferred(lot)) continue;
        const std::int64_t t = std::min(lot.qtyLeftMilli, remaining);
        if (lot.costLeftPaise) {
          const std::int64_t share = scaled(*lot.costLeftPaise, t, lot.qtyLeftMilli);
          *lot.costLeftPaise -= share;
          taken.costPaise = IntMath::add(taken.costPaise, share);
        } else {
          taken.unknown = true;
        }
        lot.qtyLeftMilli -= t;
        remaining -= t;
      }
    };
    if (preferred) pass(true);
    pass(false);
    // Without a preference only the oldest lots empty; with one, any may.
    while (!lots->empty() && lots->front().qtyLeftMilli < 1) lots->pop_front();
    if (preferred) std::erase_if(*lots, [](const CostLot& lot) { return lot.qtyLeftMilli < 1; });
    taken.qtyMilli = qty - remaining;
    return taken;
  }

  // Goods arriving first cover the key's oldest shortfalls at their own
  // price; what is left opens a lot.
  void addLot(const CostMove& move, std::int64_t qty, std::optional<std::int64_t> cost, const std::string& label) {
    std::int64_t a = qty;
    if (std::deque<Shortfall>* shortfalls = book_.shortfalls_.find(move.key)) {
      while (!shortfalls->empty() && a >= 1) {
        Shortfall& oldest = shortfalls->front();
        const std::int64_t t = std::min(oldest.qtyMilli, a);
        OutCost& outCost = book_.outCosts_[oldest.source];
        if (cost) {
          const std::int64_t share = scaled(*cost, t, a);
          addTo(outCost, share);
          *cost -= share;
        } else {
          outCost.unknown = true;
        }
        a -= t;
        if (t == oldest.qtyMilli) {
          shortfalls->pop_front();
        } else {
          oldest.qtyMilli -= t;
        }
      }
    }
    if (a > 0) book_.lots_[move.key].push_back(CostLot{move.source, label, move.date, move.batchId, a, cost});
  }

  void lotIn(const CostMove& move) {
    const std::optional<std::int64_t> cost = move.costPaise ? move.costPaise : atLastUnitCost(move.key, move.qtyMilli);
    if (move.costPaise && move.qtyMilli > 0) {
      book_.lastUnitCosts_[move.key] = scaled(*move.costPaise, 1000, move.qtyMilli);
    }
    addLot(move, move.qtyMilli, cost, move.label);
  }

  // What cannot be taken back is ignored; the cost taken goes nowhere.
  void lotUndo(const CostMove& move) {
    const std::string& undone = move.undoOf ? *move.undoOf : move.source;
    take(move.key, move.qtyMilli, [&](const CostLot& lot) { return lot.source == undone; });
  }

  void out(const CostMove& move) {
    std::function<bool(const CostLot&)> preferred;
    if (move.batchId) preferred = [&](const CostLot& lot) { return lot.batchId == move.batchId; };
    const Taken taken = take(move.key, move.qtyMilli, preferred);
    OutCost& outCost = book_.outCosts_[move.source];
    outCost.qtyMilli = IntMath::add(outCost.qtyMilli, move.qtyMilli);
    outCost.costPaise = IntMath::add(outCost.costPaise, taken.costPaise);
    if (taken.unknown) outCost.unknown = true;
    if (taken.qtyMilli < move.qtyMilli) {
      book_.shortfalls_[move.key].push_back(Shortfall{move.source, move.qtyMilli - taken.qtyMilli});
    }
  }

  // Goods coming back: at the cost they went out with, as far as it is known
  // and covered by lots; the rest at the last unit cost.
  void outUndo(const CostMove& move) {
    const std::string& returned = move.undoOf ? *move.undoOf : move.source;
    auto found = book_.outCosts_.find(returned);
    OutCost* sold = found == book_.outCosts_.end() ? nullptr : &found->second;
    std::deque<Shortfall>* shortfalls = book_.shortfalls_.find(move.key);
    const std::int64_t missing = shortfallOf(shortfalls, returned);
    const std::int64_t covered = sold ? sold->qtyMilli - missing : 0;
    const std::int64_t qty = move.qtyMilli;

    std::optional<std::int64_t> cost;
    if (!sold || covered < 1 || sold->unknown) {
      if (!(sold && sold->unknown)) cost = atLastUnitCost(move.key, qty);
    } else {
      const std::int64_t n = std::min(qty, covered);
      cost = scaled(n, sold->costPaise, covered);
      if (n < qty) {
        const std::optional<std::int64_t> rest = atLastUnitCost(move.key, qty - n);
        cost = rest ? std::optional(IntMath::add(*cost, *rest)) : std::nullopt;
      }
    }

    const bool returnsOtherLine = move.undoOf && *move.undoOf != move.source;
    if (returnsOtherLine || !sold) {
      OutCost& returnCost = book_.returnCosts_[move.source];
      returnCost.qtyMilli = IntMath::add(returnCost.qtyMilli, qty);
      addTo(returnCost, cost);
      addLot(move, qty, cost, "return");
      return;
    }

    // The move cancels (part of) its own outgoing quantity.
    if (missing < 1) {
      sold->qtyMilli -= qty;
      if (cost) sold->costPaise -= *cost;
      addLot(move, qty, cost, "return");
      return;
    }
    // Part of what went out never left the lots: that part only cancels its
    // shortfall (never more than comes back, so the stock stays the sum of
    // the moves); the rest comes back at the cost it took.
    const std::int64_t cancelled = std::min(missing, qty);
    std::int64_t toCancel = cancelled;
    for (Shortfall& shortfall : *shortfalls) {
      if (toCancel < 1) break;
      if (shortfall.source != move.source) continue;
      const std::int64_t t = std::min(shortfall.qtyMilli, toCancel);
      shortfall.qtyMilli -= t;
      toCancel -= t;
    }
    std::erase_if(*shortfalls, [](const Shortfall& shortfall) { return shortfall.qtyMilli < 1; });
    sold->qtyMilli -= cancelled;
    const std::int64_t rest = qty - cancelled;
    if (rest > 0) {
      const std::int64_t share = sold->qtyMilli > 0 ? scaled(sold->costPaise, rest, sold->qtyMilli) : 0;
      sold->qtyMilli -= rest;
      sold->costPaise -= share;
      addLot(move, rest, sold->unknown ? std::nullopt : std::optional(share), "return");
    }
  }

  FifoBook& book_;
};

FifoBook FifoBook::run(const std::vector<CostMove>& moves) {
  // Sorting pointers keeps the input as it is and copies nothing large.
  std::vector<const CostMove*> order;
  order.reserve(moves.size());
  for (const CostMove& move : moves) order.push_back(&move);
  std::sort(order.begin(), order.end(), [](const CostMove* a, const CostMove* b) {
    return std::forward_as_tuple(a->date, rank(a->step), a->id) < std::forward_as_tuple(b->date, rank(b->step), b->id);
  });
  FifoBook book;
  Runner runner(book);
  for (const CostMove* move : order) runner.apply(*move);
  runner.closeShortfalls();
  return book;
}

std::string FifoBook::firmKey(std::string_view itemId, const std::optional<std::string>& firmId) {
  if (!firmId) return std::string(itemId);
  return std::string(itemId) + "|" + *firmId;
}

std::string FifoBook::itemOf(std::string_view key) { return std::string(KeyedLists<CostLot>::itemOf(key)); }

std::vector<std::string> FifoBook::keysOf(std::string_view itemId) const {
  std::vector<std::string> keys;
  for (const auto* entry : lots_.ofItem(itemId)) keys.push_back(entry->key);
  for (const auto* entry : shortfalls_.ofItem(itemId)) {
    if (!lots_.find(entry->key)) keys.push_back(entry->key);
  }
  return keys;
}

std::vector<CostLot> FifoBook::lotsOf(std::string_view itemId) const {
  std::vector<CostLot> result;
  for (const auto* entry : lots_.ofItem(itemId)) result.insert(result.end(), entry->list.begin(), entry->list.end());
  return result;
}

std::int64_t FifoBook::stockMilli(std::string_view itemId) const {
  std::int64_t total = 0;
  for (const auto* entry : lots_.ofItem(itemId)) {
    for (const CostLot& lot : entry->list) total = IntMath::add(total, lot.qtyLeftMilli);
  }
  for (const auto* entry : shortfalls_.ofItem(itemId)) {
    for (const Shortfall& shortfall : entry->list) total = IntMath::add(total, -shortfall.qtyMilli);
  }
  return total;
}

std::optional<std::int64_t> FifoBook::stockValue(std::string_view itemId) const {
  std::int64_t total = 0;
  for (const auto* entry : lots_.ofItem(itemId)) {
    for (const CostLot& lot : entry->list) {
      if (lot.qtyLeftMilli <= 0) continue;
      if (!lot.costLeftPaise) return std::nullopt;
      total = IntMath::add(total, *lot.costLeftPaise);
    }
  }
  return total;
}

std::optional<std::int64_t> FifoBook::nextUnitCost(std::string_view itemId) const {
  for (const auto* entry : lots_.ofItem(itemId)) {
    for (const CostLot& lot : entry->list) {
      if (lot.qtyLeftMilli > 0 && lot.costLeftPaise) return lot.unitCostPaise();
    }
  }
  if (auto own = lastUnitCosts_.find(std::string(itemId)); own != lastUnitCosts_.end()) return own->second;
  for (const std::string& key : keysOf(itemId)) {
    if (auto found = lastUnitCosts_.find(key); found != lastUnitCosts_.end()) return found->second;
  }
  return std::nullopt;
}

std::optional<std::int64_t> FifoBook::outCost(std::string_view source) const {
  auto found = outCosts_.find(std::string(source));
  if (found == outCosts_.end() || found->second.unknown) return std::nullopt;
  return found->second.costPaise;
}

}  // namespace tamvio::domain::costing
