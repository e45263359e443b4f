#pragma once
// The running state of FIFO costing over numbered moves: each key's open
// lots and shortfalls, the cost of what went out under each source and of
// goods that came back. Moves are applied one at a time in processing order
// (FifoMove::sortKey), and the state answers at any point; it can be carried
// on later with more moves, whose texts may have grown the numbering since.
//
// A trial notes what each change overwrites from the moment it begins, so
// that rolling it back leaves the state exactly as it was: a caller can see
// what some more moves would give without keeping them. Forgetting an item
// drops everything its keys and sources hold, so that its moves can be
// applied again from the start.
//
// The state refers to its FifoTexts, which must outlive it. It costs stock
// only; closing the book (what no lot covered) is `closeShortfalls`, after
// which no more moves may come. Throws IntegerOverflow when a cost sum leaves
// the safe range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/costing/cost_move.h"
#include "domain/costing/fifo_moves.h"

namespace tamvio::domain::costing {

class FifoState {
public:
  struct Lot {
    std::uint32_t source = 0;
    std::uint32_t label = 0;
    std::uint32_t day = 0;
    std::uint32_t batch = FifoMove::noBatch;
    std::int64_t qtyLeftMilli = 0;
    std::int64_t costLeftPaise = 0;
    bool costKnown = false;
  };

  explicit FifoState(const FifoTexts& texts) : texts_(&texts) {}

  void apply(const FifoMove& move);
  // Every move of the list in the order given (indices into it), asking for
  // the state each will touch ahead of it.
  void applyInOrder(const std::vector<FifoMove>& moves, const std::vector<std::uint32_t>& order);
  // What no lot covered is costed at the key's last unit cost. The
  // shortfalls stay: they still count against the stock.
  void closeShortfalls();

  void beginTrial();
  void rollBack();
  bool inTrial() const { return trial_.has_value(); }
  // Not inside a trial.
  void forgetItem(std::uint32_t item);

  // By the item's number in the texts (FifoTexts::items).
  std::int64_t stockMilli(std::uint32_t item) const;
  std::optional<std::int64_t> stockValue(std::uint32_t item) const;
  // `ownKey`: the item's key without a firm, when the texts hold it.
  std::optional<std::int64_t> nextUnitCost(std::uint32_t item, std::optional<std::uint32_t> ownKey) const;
  // The cost per unit of what is left in the item's lots (every firm's);
  // the next unit cost when nothing is left; none when a lot holding stock
  // has no cost.
  std::optional<std::int64_t> unitCostOfStock(std::uint32_t item, std::optional<std::uint32_t> ownKey) const;
  // Every open lot of the item's keys, keys in the order they first got a lot.
  template <class Each>
  void eachLot(std::uint32_t item, Each each) const {
    if (item >= items_.size()) return;
    for (const std::uint32_t key : items_[item].lotKeys) {
      for (const Lot& lot : keys_[key].lots) each(lot);
    }
  }
  // Whether anything went out under the source, and at what cost.
  const OutCost* outCost(std::uint32_t source) const {
    return source < sources_.size() && sources_[source].wentOut ? &sources_[source].outCost : nullptr;
  }
  // The cost of goods that came back under each return line, by source.
  const std::unordered_map<std::uint32_t, OutCost>& returns() const { return returns_; }

private:
  struct Shortfall {
    std::uint32_t source = 0;
    std::int64_t qtyMilli = 0;
  };
  struct Taken {
    std::int64_t qtyMilli = 0;
    std::int64_t costPaise = 0;
    bool unknown = false;
  };
  // Which lots a take uses up first: those of one source or of one batch.
  enum class Prefer : std::uint8_t { none, source, batch };

  // A list used from its front: what is taken off the front stays until it
  // is the larger part of the list.
  template <class T>
  class Queue {
  public:
    T* begin() { return items_.data() + head_; }
    T* end() { return items_.data() + items_.size(); }
    const T* begin() const { return items_.data() + head_; }
    const T* end() const { return items_.data() + items_.size(); }
    bool empty() const { return head_ == items_.size(); }
    T& front() { return items_[head_]; }
    void push_back(const T& item) {
      // Most lists stay short: room for a few at once saves the first regrowths.
      if (items_.capacity() == 0) items_.reserve(4);
      items_.push_back(item);
    }
    void pop_front() {
      ++head_;
      if (head_ == items_.size()) {
        items_.clear();
        head_ = 0;
      } else if (head_ >= 16 && 2 * head_ >= items_.size()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
      }
    }
    template <class Predicate>
    void eraseIf(Predicate predicate) {
      items_.erase(std::remove_if(items_.begin() + static_cast<std::ptrdiff_t>(head_), items_.end(), predicate),
                   items_.end());
    }

  private:
    std::vector<T> items_;
    std::size_t head_ = 0;
  };

  struct KeyState {
    Queue<Lot> lots;
    Queue<Shortfall> shortfalls;
    std::optional<std::int64_t> lastUnitCost;
    bool hadLots = false;
    bool hadShortfalls = false;
  };
  // The keys of one item, each list in the order the keys first got a lot
  // or a shortfall. Keys stay even when their lists empty: their order is
  // part of what the state answers.
  struct ItemKeys {
    std::vector<std::uint32_t> lotKeys;
    std::vector<std::uint32_t> shortfallKeys;
  };
  // What went out under one source: kept together, so that a move meets
  // one place in memory for its source.
  struct SourceState {
    OutCost outCost;
    std::uint32_t item = 0;  // whose moves wrote it
    bool wentOut = false;    // whether outCost holds a figure
  };
  // What one source held before a trial first changed it.
  struct SavedSource {
    std::uint32_t source = 0;
    SourceState state;
    std::optional<OutCost> returned;
  };
  struct Trial {
    std::size_t keys = 0, sources = 0, items = 0;  // the sizes when it began: beyond them all is new
    std::vector<std::pair<std::uint32_t, KeyState>> savedKeys;
    std::vector<SavedSource> savedSources;
    std::vector<std::pair<std::uint32_t, ItemKeys>> savedItems;
    std::unordered_set<std::uint32_t> keysSeen, sourcesSeen, itemsSeen;
    std::vector<std::uint32_t> newReturns;  // sources beyond the sizes that got a return cost
  };

  // Room for every number the texts hold now.
  void fit();
  // The parts a move writes, noted first inside a trial.
  KeyState& keyState(std::uint32_t key) {
    if (trial_) [[unlikely]] saveKey(key);
    return keys_[key];
  }
  ItemKeys& itemKeys(std::uint32_t item) {
    if (trial_) [[unlikely]] saveItem(item);
    return items_[item];
  }
  OutCost& outCostOf(std::uint32_t source, std::uint32_t item) {
    if (trial_) [[unlikely]] saveSource(source);
    SourceState& state = sources_[source];
    state.wentOut = true;
    state.item = item;
    return state.outCost;
  }
  OutCost& returnOf(std::uint32_t source, std::uint32_t item);
  void saveKey(std::uint32_t key);
  void saveItem(std::uint32_t item);
  void saveSource(std::uint32_t source);

  std::optional<std::int64_t> atLastUnitCost(std::uint32_t key, std::int64_t qtyMilli) const;
  Taken take(KeyState& state, std::int64_t qty, Prefer prefer, std::uint32_t preferred);
  void addLot(const FifoMove& move, KeyState& state, std::int64_t qty, std::optional<std::int64_t> cost,
              std::uint32_t label);
  void lotIn(const FifoMove& move, KeyState& state);
  void out(const FifoMove& move, KeyState& state);
  void outUndo(const FifoMove& move, KeyState& state);

  const FifoTexts* texts_;
  std::vector<KeyState> keys_;
  std::vector<SourceState> sources_;
  std::vector<ItemKeys> items_;        // by item
  std::unordered_map<std::uint32_t, OutCost> returns_;  // few: only lines that return other lines
  std::optional<Trial> trial_;
};

}  // namespace tamvio::domain::costing
