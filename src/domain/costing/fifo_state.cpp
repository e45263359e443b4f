#include "domain/costing/fifo_state.h"

#include <algorithm>

#include "core/int_math.h"

namespace tamvio::domain::costing {

namespace {

using core::IntMath;

// a x b / d as a real quotient, rounded half away from zero; d is at least 1.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t d) {
  return IntMath::divHalfAway(IntMath::product(a, b), d);
}

void addTo(OutCost& outCost, const std::optional<std::int64_t>& cost) {
  if (cost) {
    outCost.costPaise = IntMath::add(outCost.costPaise, *cost);
  } else {
    outCost.unknown = true;
  }
}

// Exactly as large as the numbers in use: a number beyond the size is one
// the state has not met (the vector's own growth keeps this cheap).
template <class T>
void growTo(std::vector<T>& list, std::size_t size) {
  if (list.size() < size) list.resize(size);
}

}  // namespace

void FifoState::fit() {
  const FifoTexts& texts = *texts_;
  growTo(keys_, texts.keys.size());
  growTo(items_, texts.items.size());
  growTo(sources_, texts.sources.size());
}

void FifoState::saveKey(std::uint32_t key) {
  Trial& trial = *trial_;
  if (key < trial.keys && trial.keysSeen.insert(key).second) trial.savedKeys.emplace_back(key, keys_[key]);
}

void FifoState::saveItem(std::uint32_t item) {
  Trial& trial = *trial_;
  if (item < trial.items && trial.itemsSeen.insert(item).second) trial.savedItems.emplace_back(item, items_[item]);
}

void FifoState::saveSource(std::uint32_t source) {
  Trial& trial = *trial_;
  if (source >= trial.sources || !trial.sourcesSeen.insert(source).second) return;
  SavedSource saved{source, sources_[source], std::nullopt};
  if (const auto found = returns_.find(source); found != returns_.end()) saved.returned = found->second;
  trial.savedSources.push_back(saved);
}

OutCost& FifoState::returnOf(std::uint32_t source, std::uint32_t item) {
  if (trial_) [[unlikely]] {
    saveSource(source);
    if (source >= trial_->sources && !returns_.contains(source)) trial_->newReturns.push_back(source);
  }
  sources_[source].item = item;
  return returns_[source];
}

void FifoState::beginTrial() {
  fit();
  trial_.emplace();
  trial_->keys = keys_.size();
  trial_->sources = sources_.size();
  trial_->items = items_.size();
}

void FifoState::rollBack() {
  if (!trial_) return;
  Trial& trial = *trial_;
  for (auto& [key, state] : trial.savedKeys) keys_[key] = std::move(state);
  for (auto& [item, keys] : trial.savedItems) items_[item] = std::move(keys);
  for (const SavedSource& saved : trial.savedSources) {
    sources_[saved.source] = saved.state;
    if (saved.returned) {
      returns_[saved.source] = *saved.returned;
    } else {
      returns_.erase(saved.source);
    }
  }
  for (const std::uint32_t source : trial.newReturns) returns_.erase(source);
  // What lies beyond the sizes is new since the trial began: gone with it.
  keys_.resize(trial.keys);
  items_.resize(trial.items);
  sources_.resize(trial.sources);
  trial_.reset();
}

void FifoState::forgetItem(std::uint32_t item) {
  const FifoTexts& texts = *texts_;
  for (std::uint32_t key = 0; key < keys_.size() && key < texts.keyItems.size(); ++key) {
    if (texts.keyItems[key] == item) keys_[key] = KeyState{};
  }
  if (item < items_.size()) items_[item] = ItemKeys{};
  for (SourceState& source : sources_) {
    if (source.item == item && source.wentOut) source = SourceState{};
  }
  std::erase_if(returns_, [&](const auto& entry) { return sources_[entry.first].item == item; });
}

std::optional<std::int64_t> FifoState::atLastUnitCost(std::uint32_t key, std::int64_t qtyMilli) const {
  const std::optional<std::int64_t>& unitCost = keys_[key].lastUnitCost;
  if (!unitCost) return std::nullopt;
  return scaled(qtyMilli, *unitCost, 1000);
}

// Takes up to `qty` from the key's lots, oldest first: first from lots that
// pass the preference test (the given source or batch), then from any. Each
// lot gives up its cost in proportion to the quantity taken; used-up lots
// are dropped.
FifoState::Taken FifoState::take(KeyState& state, std::int64_t qty, Prefer prefer, std::uint32_t preferred) {
  Taken taken;
  Queue<Lot>& lots = state.lots;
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

// Goods arriving first cover the key's oldest shortfalls at their own price;
// what is left opens a lot.
void FifoState::addLot(const FifoMove& move, KeyState& state, std::int64_t qty, std::optional<std::int64_t> cost,
                       std::uint32_t label) {
  std::int64_t a = qty;
  Queue<Shortfall>& shortfalls = state.shortfalls;
  while (!shortfalls.empty() && a >= 1) {
    Shortfall& oldest = shortfalls.front();
    const std::int64_t t = std::min(oldest.qtyMilli, a);
    OutCost& outCost = outCostOf(oldest.source, texts_->keyItems[move.key]);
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
    itemKeys(texts_->keyItems[move.key]).lotKeys.push_back(move.key);
  }
  state.lots.push_back(Lot{move.source, label, move.day, move.batch, a, cost.value_or(0), cost.has_value()});
}

void FifoState::lotIn(const FifoMove& move, KeyState& state) {
  const std::optional<std::int64_t> cost =
      move.costKnown ? std::optional(move.costPaise) : atLastUnitCost(move.key, move.qtyMilli);
  if (move.costKnown && move.qtyMilli > 0) state.lastUnitCost = scaled(move.costPaise, 1000, move.qtyMilli);
  addLot(move, state, move.qtyMilli, cost, move.label);
}

void FifoState::out(const FifoMove& move, KeyState& state) {
  const bool batch = move.batch != FifoMove::noBatch;
  const Taken taken = take(state, move.qtyMilli, batch ? Prefer::batch : Prefer::none, move.batch);
  OutCost& outCost = outCostOf(move.source, texts_->keyItems[move.key]);
  outCost.qtyMilli = IntMath::add(outCost.qtyMilli, move.qtyMilli);
  outCost.costPaise = IntMath::add(outCost.costPaise, taken.costPaise);
  if (taken.unknown) outCost.unknown = true;
  if (taken.qtyMilli < move.qtyMilli) {
    if (!state.hadShortfalls) {
      state.hadShortfalls = true;
      itemKeys(texts_->keyItems[move.key]).shortfallKeys.push_back(move.key);
    }
    state.shortfalls.push_back(Shortfall{move.source, move.qtyMilli - taken.qtyMilli});
  }
}

// Goods coming back: at the cost they went out with, as far as it is known
// and covered by lots; the rest at the last unit cost.
void FifoState::outUndo(const FifoMove& move, KeyState& state) {
  const std::uint32_t returned = move.undoOf;
  OutCost* sold = nullptr;
  if (sources_[returned].wentOut) {
    if (trial_) [[unlikely]] saveSource(returned);
    sold = &sources_[returned].outCost;
  }
  Queue<Shortfall>& shortfalls = state.shortfalls;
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

  const std::uint32_t returnLabel = texts_->returnLabel;
  const bool returnsOtherLine = move.undoOf != move.source;
  if (returnsOtherLine || !sold) {
    OutCost& returnCost = returnOf(move.source, texts_->keyItems[move.key]);
    returnCost.qtyMilli = IntMath::add(returnCost.qtyMilli, qty);
    addTo(returnCost, cost);
    addLot(move, state, qty, cost, returnLabel);
    return;
  }

  // The move cancels (part of) its own outgoing quantity.
  if (missing < 1) {
    sold->qtyMilli -= qty;
    if (cost) sold->costPaise -= *cost;
    addLot(move, state, qty, cost, returnLabel);
    return;
  }
  // Part of what went out never left the lots: that part only cancels its
  // shortfall (never more than comes back, so the stock stays the sum of the
  // moves); the rest comes back at the cost it took.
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
    addLot(move, state, rest, sold->unknown ? std::nullopt : std::optional(share), returnLabel);
  }
}

void FifoState::apply(const FifoMove& move) {
  if (move.key >= keys_.size() || move.source >= sources_.size() || move.undoOf >= sources_.size()) fit();
  KeyState& state = keyState(move.key);
  switch (move.step) {
    case CostStep::lotIn: lotIn(move, state); break;
    // What cannot be taken back is ignored; the cost taken goes nowhere.
    case CostStep::lotUndo: take(state, move.qtyMilli, Prefer::source, move.undoOf); break;
    case CostStep::out: out(move, state); break;
    case CostStep::outUndo: outUndo(move, state); break;
  }
}

void FifoState::applyInOrder(const std::vector<FifoMove>& all, const std::vector<std::uint32_t>& order) {
  fit();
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
      const KeyState* state = &keys_[move.key];
      __builtin_prefetch(state);
      __builtin_prefetch(reinterpret_cast<const char*>(state + 1) - 1);
      __builtin_prefetch(&sources_[move.source]);
      if (move.undoOf != move.source) __builtin_prefetch(&sources_[move.undoOf]);
    }
    if (i + ahead / 4 < count) {
      const KeyState& state = keys_[all[order[i + ahead / 4]].key];
      if (!state.lots.empty()) __builtin_prefetch(state.lots.begin());
      if (!state.shortfalls.empty()) __builtin_prefetch(state.shortfalls.begin());
    }
    if (i + ahead / 8 < count) {
      const KeyState& state = keys_[all[order[i + ahead / 8]].key];
      if (!state.shortfalls.empty()) __builtin_prefetch(&sources_[state.shortfalls.begin()->source]);
    }
    apply(all[order[i]]);
  }
}

void FifoState::closeShortfalls() {
  for (std::uint32_t item = 0; item < items_.size(); ++item) {
    for (const std::uint32_t key : items_[item].shortfallKeys) {
      const KeyState& state = keys_[key];
      for (const Shortfall& shortfall : state.shortfalls) {
        addTo(outCostOf(shortfall.source, item),
              state.lastUnitCost ? std::optional(scaled(shortfall.qtyMilli, *state.lastUnitCost, 1000)) : std::nullopt);
      }
    }
  }
}

std::int64_t FifoState::stockMilli(std::uint32_t item) const {
  std::int64_t total = 0;
  if (item >= items_.size()) return total;
  for (const std::uint32_t key : items_[item].lotKeys) {
    for (const Lot& lot : keys_[key].lots) total = IntMath::add(total, lot.qtyLeftMilli);
  }
  for (const std::uint32_t key : items_[item].shortfallKeys) {
    for (const Shortfall& shortfall : keys_[key].shortfalls) total = IntMath::add(total, -shortfall.qtyMilli);
  }
  return total;
}

std::optional<std::int64_t> FifoState::stockValue(std::uint32_t item) const {
  std::int64_t total = 0;
  if (item >= items_.size()) return total;
  for (const std::uint32_t key : items_[item].lotKeys) {
    for (const Lot& lot : keys_[key].lots) {
      if (lot.qtyLeftMilli <= 0) continue;
      if (!lot.costKnown) return std::nullopt;
      total = IntMath::add(total, lot.costLeftPaise);
    }
  }
  return total;
}

std::optional<std::int64_t> FifoState::nextUnitCost(std::uint32_t item, std::optional<std::uint32_t> ownKey) const {
  const ItemKeys* keys = item < items_.size() ? &items_[item] : nullptr;
  if (keys) {
    for (const std::uint32_t key : keys->lotKeys) {
      for (const Lot& lot : keys_[key].lots) {
        if (lot.qtyLeftMilli > 0 && lot.costKnown) return scaled(lot.costLeftPaise, 1000, lot.qtyLeftMilli);
      }
    }
  }
  if (ownKey && *ownKey < keys_.size() && keys_[*ownKey].lastUnitCost) return keys_[*ownKey].lastUnitCost;
  if (!keys) return std::nullopt;
  // The item's keys: those of the lots, then those only in the shortfalls.
  for (const std::uint32_t key : keys->lotKeys) {
    if (keys_[key].lastUnitCost) return keys_[key].lastUnitCost;
  }
  for (const std::uint32_t key : keys->shortfallKeys) {
    if (!keys_[key].hadLots && keys_[key].lastUnitCost) return keys_[key].lastUnitCost;
  }
  return std::nullopt;
}

std::optional<std::int64_t> FifoState::unitCostOfStock(std::uint32_t item, std::optional<std::uint32_t> ownKey) const {
  std::int64_t left = 0;
  eachLot(item, [&](const Lot& lot) { left += lot.qtyLeftMilli; });
  if (left <= 0) return nextUnitCost(item, ownKey);
  const std::optional<std::int64_t> value = stockValue(item);
  if (!value) return std::nullopt;
  return scaled(*value, 1000, left);
}

}  // namespace tamvio::domain::costing
