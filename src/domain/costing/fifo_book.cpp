/*
 * Builds a costed book from a list of moves and answers questions about it by item id or source
 * text. run lets FifoState work through the numbered moves, then keeps that state together with
 * the texts the numbers stand for. Each question maps its text to a number, asks the state, and
 * maps numbers back to text where the answer needs it. The lookups add nothing, so a text no move
 * named simply has no number.
 */
#include "domain/costing/fifo_book.h"

#include <utility>

#include "core/int_math.h"

namespace tamvio::domain::costing {

namespace {

// The item of a key: the text before the first "|".
std::string_view itemPart(std::string_view key) { return key.substr(0, key.find('|')); }

}  // namespace

// Multiplies before dividing to keep the fraction: 2500 paise left on 1500 thousandths is 2500000
// / 1500, so 1667 paise a unit.
std::optional<std::int64_t> CostLot::unitCostPaise() const {
  if (!costLeftPaise || qtyLeftMilli <= 0) return std::nullopt;
  return core::IntMath::divHalfAway(core::IntMath::product(*costLeftPaise, 1000), qtyLeftMilli);
}

FifoBook FifoBook::run(const std::vector<CostMove>& moves) { return run(FifoMoves::of(moves)); }

FifoBook FifoBook::run(const FifoMoves& moves) {
  FifoState state(*moves.texts());
  state.applyInOrder(moves.moves(), moves.order());
  // Must follow the last move, since a later arrival may still cover a shortfall at its own price.
  // It must also run just once: it adds to the outgoing costs but leaves the shortfalls in place,
  // where stockMilli still subtracts them.
  state.closeShortfalls();
  FifoBook book(moves.texts(), std::move(state));
  const FifoTexts& texts = *book.texts_;
  book.returnCosts_.reserve(book.state_.returns().size());
  for (const auto& [source, cost] : book.state_.returns()) {
    book.returnCosts_.emplace(std::string(texts.sources[source]), cost);
  }
  return book;
}

std::string FifoBook::firmKey(std::string_view itemId, const std::optional<std::string>& firmId) {
  if (!firmId) return std::string(itemId);
  return std::string(itemId) + "|" + *firmId;
}

std::string FifoBook::itemOf(std::string_view key) { return std::string(itemPart(key)); }

std::optional<std::uint32_t> FifoBook::itemNumber(std::string_view itemId) const {
  return texts_ ? texts_->items.find(itemId) : std::nullopt;
}

// An unknown cost becomes an absent one, not the 0 held beside costKnown, which would read as free
// goods.
CostLot FifoBook::lotOf(const FifoState::Lot& lot) const {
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
  if (const auto item = itemNumber(itemId)) state_.eachLot(*item, [&](const FifoState::Lot& lot) { result.push_back(lotOf(lot)); });
  return result;
}

std::int64_t FifoBook::stockMilli(std::string_view itemId) const {
  const auto item = itemNumber(itemId);
  return item ? state_.stockMilli(*item) : 0;
}

std::optional<std::int64_t> FifoBook::stockValue(std::string_view itemId) const {
  const auto item = itemNumber(itemId);
  // An item without moves is worth a known 0; an absent value means a lot of unknown cost.
  return item ? state_.stockValue(*item) : std::optional<std::int64_t>(0);
}

std::optional<std::int64_t> FifoBook::nextUnitCost(std::string_view itemId) const {
  const auto item = itemNumber(itemId);
  if (!item) return std::nullopt;
  // A key without firm is the bare item id (see firmKey), so looking the id up among the keys
  // finds that key, if it exists.
  return state_.nextUnitCost(*item, texts_->keys.find(itemId));
}

std::optional<std::int64_t> FifoBook::unitCostOfStock(std::string_view itemId) const {
  const auto item = itemNumber(itemId);
  if (!item) return std::nullopt;
  return state_.unitCostOfStock(*item, texts_->keys.find(itemId));
}

std::optional<std::int64_t> FifoBook::outCost(std::string_view source) const {
  const auto id = texts_ ? texts_->sources.find(source) : std::nullopt;
  if (!id) return std::nullopt;
  // The sources also number lines that were only undone or returned, so a number alone does not
  // mean that goods went out.
  const OutCost* cost = state_.outCost(*id);
  if (!cost || cost->unknown) return std::nullopt;
  return cost->costPaise;
}

}  // namespace tamvio::domain::costing
