#include "domain/costing/fifo_book.h"

#include <utility>

#include "core/int_math.h"

namespace tamvio::domain::costing {

namespace {

using core::IntMath;

// a x b / d as a real quotient, rounded half away from zero; d is at least 1.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t d) {
  return IntMath::divHalfAway(IntMath::product(a, b), d);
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

// The item of a key: the text before the first "|".
std::string_view itemPart(std::string_view key) { return key.substr(0, key.find('|')); }

// Which lots a take uses up first: those of one source or of one batch.
enum class Prefer { none, source, batch };

}  // namespace

std::optional<std::int64_t> CostLot::unitCostPaise() const {
  if (!costLeftPaise || qtyLeftMilli <= 0) return std::nullopt;
  return scaled(*costLeftPaise, 1000, qtyLeftMilli);
}

// The steps of one run over the sorted moves.
class FifoBook::Runner {
public:
  explicit Runner(FifoBook& book) : book_(book) {}

  void apply(const FifoMove& move) {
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
    for (const std::uint32_t key : book_.shortfallKeyOrder_) {
      const KeyState& state = book_.keys_[key];
      for (const Shortfall& shortfall : state.shortfalls) {
        addTo(outCostOf(shortfall.source), state.lastUnitCost ? std::optional(scaled(shortfall.qtyMilli,
                                                                                      *state.lastUnitCost, 1000))
                                                              : std::nullopt);
      }
    }
  }

  // The return costs under their source texts.
  std::unordered_map<std::string, OutCost> returnCosts() const {
    std::unordered_map<std::string, OutCost> result;
    result.reserve(returns_.size());
    for (const auto& [source, cost] : returns_) result.emplace(std::string(book_.texts_->sources[source]), cost);
    return result;
  }

private:
  OutCost& outCostOf(std::uint32_t source) {
    book_.wentOut_[source] = true;
    return book_.outCosts_[source];
  }

  std::optional<std::int64_t> atLastUnitCost(std::uint32_t key, std::int64_t qtyMilli) const {
    const std::optional<std::int64_t>& unitCost = book_.keys_[key].lastUnitCost;
    if (!unitCost) return std::nullopt;
    return scaled(qtyMilli, *unitCost, 1000);
  }

  // Takes up to `qty` from the key's lots, oldest first: first from lots that
  // pass the preference test (the given source or batch), then from any.
  // Each lot gives up its cost in proportion to the quantity taken; used-up
  // lots are dropped.
  Taken take(std::uint32_t key, std::int64_t qty, Prefer prefer, std::uint32_t preferred) {
    Taken taken;
    Queue<Lot>& lots = book_.keys_[key].lots;
    std::int64_t remaining = qty;
    auto pass = [&](bool onlyPreferred) {
      for (Lot& lot : lots) {
        if (remaining < 1) return;
        if (lot.qtyLeftMilli < 1) continue;
        if (onlyPreferred && (prefer == Prefer::source ? lot.source : lot.batch) != preferred) continue;
        const std::int64_t t = std::min(lot.qtyLeftMilli, remaining);
        if (lot.costKnown) {
          const std::int64_t share = scaled(lot.costLeftPaise, t, lot.qtyLeftMilli);
          lot.costLeftPaise -= share;
          taken.costPaise = IntMath::add(taken.costPaise, share);
        } else {
          taken.unknown = true;
        }
        lot.qtyLeftMilli -= t;
        remaining -= t;
      }
    };
    if (prefer != Prefer::none) pass(true);
    pass(false);
    // Without a preference only the oldest lots empty; with one, any may.
    while (!lots.empty() && lots.front().qtyLeftMilli < 1) lots.pop_front();
    if (prefer != Prefer::none) lots.eraseIf([](const Lot& lot) { return lot.qtyLeftMilli < 1; });
    taken.qtyMilli = qty - remaining;
    return taken;
  }

  // Goods arriving first cover the key's oldest shortfalls at their own
  // price; what is left opens a lot.
  void addLot(const FifoMove& move, std::int64_t qty, std::optional<std::int64_t> cost, std::uint32_t label) {
    KeyState& state = book_.keys_[move.key];
    std::int64_t a = qty;
    Queue<Shortfall>& shortfalls = state.shortfalls;
    while (!shortfalls.empty() && a >= 1) {
      Shortfall& oldest = shortfalls.front();
      const std::int64_t t = std::min(oldest.qtyMilli, a);
      OutCost& outCost = outCostOf(oldest.source);
      if (cost) {
        const std::int64_t share = scaled(*cost, t, a);
        addTo(outCost, share);
        *cost -= share;
      } else {
        outCost.unknown = true;
      }
      a -= t;
      if (t == oldest.qtyMilli) {
        shortfalls.pop_front();
      } else {
        oldest.qtyMilli -= t;
      }
    }
    if (a < 1) return;
    if (!state.hadLots) {
      state.hadLots = true;
      book_.lotKeyOrder_.push_back(move.key);
    }
    state.lots.push_back(Lot{move.source, label, move.day, move.batch, a, cost.value_or(0), cost.has_value()});
  }

  void lotIn(const FifoMove& move) {
    const std::optional<std::int64_t> cost =
        move.costKnown ? std::optional(move.costPaise) : atLastUnitCost(move.key, move.qtyMilli);
    if (move.costKnown && move.qtyMilli > 0) {
      book_.keys_[move.key].lastUnitCost = scaled(move.costPaise, 1000, move.qtyMilli);
    }
    addLot(move, move.qtyMilli, cost, move.label);
  }

  // What cannot be taken back is ignored; the cost taken goes nowhere.
  void lotUndo(const FifoMove& move) { take(move.key, move.qtyMilli, Prefer::source, move.undoOf); }

  void out(const FifoMove& move) {
    const bool batch = move.batch != FifoMove::noBatch;
    const Taken taken = take(move.key, move.qtyMilli, batch ? Prefer::batch : Prefer::none, move.batch);
    OutCost& outCost = outCostOf(move.source);
    outCost.qtyMilli = IntMath::add(outCost.qtyMilli, move.qtyMilli);
    outCost.costPaise = IntMath::add(outCost.costPaise, taken.costPaise);
    if (taken.unknown) outCost.unknown = true;
    if (taken.qtyMilli < move.qtyMilli) {
      KeyState& state = book_.keys_[move.key];
      if (!state.hadShortfalls) {
        state.hadShortfalls = true;
        book_.shortfallKeyOrder_.push_back(move.key);
      }
      state.shortfalls.push_back(Shortfall{move.source, move.qtyMilli - taken.qtyMilli});
    }
  }

  // Goods coming back: at the cost they went out with, as far as it is known
  // and covered by lots; the rest at the last unit cost.
  void outUndo(const FifoMove& move) {
    const std::uint32_t returned = move.undoOf;
    OutCost* sold = book_.wentOut_[returned] ? &book_.outCosts_[returned] : nullptr;
    Queue<Shortfall>& shortfalls = book_.keys_[move.key].shortfalls;
    std::int64_t missing = 0;
    for (const Shortfall& shortfall : shortfalls) {
      if (shortfall.source == returned) missing = IntMath::add(missing, shortfall.qtyMilli);
    }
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

    const std::uint32_t returnLabel = book_.texts_->returnLabel;
    const bool returnsOtherLine = move.undoOf != move.source;
    if (returnsOtherLine || !sold) {
      OutCost& returnCost = returns_[move.source];
      returnCost.qtyMilli = IntMath::add(returnCost.qtyMilli, qty);
      addTo(returnCost, cost);
      addLot(move, qty, cost, returnLabel);
      return;
    }

    // The move cancels (part of) its own outgoing quantity.
    if (missing < 1) {
      sold->qtyMilli -= qty;
      if (cost) sold->costPaise -= *cost;
      addLot(move, qty, cost, returnLabel);
      return;
    }
    // Part of what went out never left the lots: that part only cancels its
    // shortfall (never more than comes back, so the stock stays the sum of
    // the moves); the rest comes back at the cost it took.
    const std::int64_t cancelled = std::min(missing, qty);
    std::int64_t toCancel = cancelled;
    for (Shortfall& shortfall : shortfalls) {
      if (toCancel < 1) break;
      if (shortfall.source != move.source) continue;
      const std::int64_t t = std::min(shortfall.qtyMilli, toCancel);
      shortfall.qtyMilli -= t;
      toCancel -= t;
    }
    shortfalls.eraseIf([](const Shortfall& shortfall) { return shortfall.qtyMilli < 1; });
    sold->qtyMilli -= cancelled;
    const std::int64_t rest = qty - cancelled;
    if (rest > 0) {
      const std::int64_t share = sold->qtyMilli > 0 ? scaled(sold->costPaise, rest, sold->qtyMilli) : 0;
      sold->qtyMilli -= rest;
      sold->costPaise -= share;
      addLot(move, rest, sold->unknown ? std::nullopt : std::optional(share), returnLabel);
    }
  }

  FifoBook& book_;
  std::unordered_map<std::uint32_t, OutCost> returns_;  // few: only lines that return other lines
};

FifoBook FifoBook::run(const std::vector<CostMove>& moves) { return run(FifoMoves::of(moves)); }

FifoBook FifoBook::run(const FifoMoves& moves) {
  const std::vector<FifoMove>& all = moves.moves();
  const std::vector<std::uint32_t>& order = moves.order();
  FifoBook book;
  book.texts_ = moves.texts();
  book.keys_.resize(book.texts_->keys.size());
  book.outCosts_.resize(book.texts_->sources.size());
  book.wentOut_.resize(book.texts_->sources.size());
  Runner runner(book);
  // The moves are met out of their stored order, and each touches state of
  // its key and sources far apart in memory: ask for the move well ahead,
  // for its key's state and its sources once the move is at hand, then for
  // the key's lists, then for the source of the shortfall a lot would cover.
  // (Written out here: in a function of their own, the compiler may drop
  // prefetches as a call without effect.)
  constexpr std::size_t ahead = 32;
  const std::size_t count = order.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + ahead < count) __builtin_prefetch(&all[order[i + ahead]]);
    if (i + ahead / 2 < count) {
      const FifoMove& move = all[order[i + ahead / 2]];
      const KeyState* state = &book.keys_[move.key];
      __builtin_prefetch(state);
      __builtin_prefetch(reinterpret_cast<const char*>(state + 1) - 1);
      __builtin_prefetch(&book.outCosts_[move.source]);
      if (move.undoOf != move.source) __builtin_prefetch(&book.outCosts_[move.undoOf]);
    }
    if (i + ahead / 4 < count) {
      const KeyState& state = book.keys_[all[order[i + ahead / 4]].key];
      if (!state.lots.empty()) __builtin_prefetch(state.lots.begin());
      if (!state.shortfalls.empty()) __builtin_prefetch(state.shortfalls.begin());
    }
    if (i + ahead / 8 < count) {
      const KeyState& state = book.keys_[all[order[i + ahead / 8]].key];
      if (!state.shortfalls.empty()) __builtin_prefetch(&book.outCosts_[state.shortfalls.begin()->source]);
    }
    runner.apply(all[order[i]]);
  }
  runner.closeShortfalls();
  book.returnCosts_ = runner.returnCosts();

  book.items_.reserve(book.keys_.size());
  const auto addKeys = [&](const std::vector<std::uint32_t>& keys, std::vector<std::uint32_t> ItemKeys::*list) {
    for (const std::uint32_t key : keys) {
      (book.items_[itemPart(book.texts_->keys[key])].*list).push_back(key);
    }
  };
  addKeys(book.lotKeyOrder_, &ItemKeys::lotKeys);
  addKeys(book.shortfallKeyOrder_, &ItemKeys::shortfallKeys);
  return book;
}

std::string FifoBook::firmKey(std::string_view itemId, const std::optional<std::string>& firmId) {
  if (!firmId) return std::string(itemId);
  return std::string(itemId) + "|" + *firmId;
}

std::string FifoBook::itemOf(std::string_view key) { return std::string(itemPart(key)); }

const FifoBook::ItemKeys* FifoBook::itemKeys(std::string_view itemId) const {
  auto found = items_.find(itemId);
  return found == items_.end() ? nullptr : &found->second;
}

CostLot FifoBook::lotOf(const Lot& lot) const {
  const FifoTexts& texts = *texts_;
  return CostLot{std::string(texts.sources[lot.source]),
                 std::string(texts.others[lot.label]),
                 texts.days[lot.day],
                 lot.batch == FifoMove::noBatch ? std::nullopt : std::optional(std::string(texts.others[lot.batch])),
                 lot.qtyLeftMilli,
                 lot.costKnown ? std::optional(lot.costLeftPaise) : std::nullopt};
}

std::vector<CostLot> FifoBook::lotsOf(std::string_view itemId) const {
  std::vector<CostLot> result;
  const ItemKeys* item = itemKeys(itemId);
  if (!item) return result;
  for (const std::uint32_t key : item->lotKeys) {
    for (const Lot& lot : keys_[key].lots) result.push_back(lotOf(lot));
  }
  return result;
}

std::int64_t FifoBook::stockMilli(std::string_view itemId) const {
  std::int64_t total = 0;
  const ItemKeys* item = itemKeys(itemId);
  if (!item) return total;
  for (const std::uint32_t key : item->lotKeys) {
    for (const Lot& lot : keys_[key].lots) total = IntMath::add(total, lot.qtyLeftMilli);
  }
  for (const std::uint32_t key : item->shortfallKeys) {
    for (const Shortfall& shortfall : keys_[key].shortfalls) total = IntMath::add(total, -shortfall.qtyMilli);
  }
  return total;
}

std::optional<std::int64_t> FifoBook::stockValue(std::string_view itemId) const {
  std::int64_t total = 0;
  const ItemKeys* item = itemKeys(itemId);
  if (!item) return total;
  for (const std::uint32_t key : item->lotKeys) {
    for (const Lot& lot : keys_[key].lots) {
      if (lot.qtyLeftMilli <= 0) continue;
      if (!lot.costKnown) return std::nullopt;
      total = IntMath::add(total, lot.costLeftPaise);
    }
  }
  return total;
}

std::optional<std::int64_t> FifoBook::nextUnitCost(std::string_view itemId) const {
  const ItemKeys* item = itemKeys(itemId);
  if (item) {
    for (const std::uint32_t key : item->lotKeys) {
      for (const Lot& lot : keys_[key].lots) {
        if (lot.qtyLeftMilli > 0 && lot.costKnown) return scaled(lot.costLeftPaise, 1000, lot.qtyLeftMilli);
      }
    }
  }
  if (const auto own = texts_ ? texts_->keys.find(itemId) : std::nullopt; own && keys_[*own].lastUnitCost) {
    return keys_[*own].lastUnitCost;
  }
  if (!item) return std::nullopt;
  // The item's keys: those of the lots, then those only in the shortfalls.
  for (const std::uint32_t key : item->lotKeys) {
    if (keys_[key].lastUnitCost) return keys_[key].lastUnitCost;
  }
  for (const std::uint32_t key : item->shortfallKeys) {
    if (!keys_[key].hadLots && keys_[key].lastUnitCost) return keys_[key].lastUnitCost;
  }
  return std::nullopt;
}

std::optional<std::int64_t> FifoBook::outCost(std::string_view source) const {
  const auto id = texts_ ? texts_->sources.find(source) : std::nullopt;
  if (!id || !wentOut_[*id] || outCosts_[*id].unknown) return std::nullopt;
  return outCosts_[*id].costPaise;
}

}  // namespace tamvio::domain::costing
