#pragma once
// Numbers for texts: each distinct text gets the next number from 0, once,
// and both directions are answered. The texts sit end to end in one buffer
// and the index is an open-addressed table of numbers, so that a million
// texts cost a few allocations, not a few million.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::costing {

class TextIds {
public:
  // The text's number, given it when new.
  std::uint32_t add(std::string_view text) {
    if (2 * (spans_.size() + 1) > slots_.size()) rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    std::uint32_t& slot = slots_[slotOf(text)];
    if (slot != 0) return slot - 1;
    const auto id = static_cast<std::uint32_t>(spans_.size());
    spans_.push_back(Span{texts_.size(), text.size()});
    texts_.append(text);
    slot = id + 1;
    return id;
  }

  std::optional<std::uint32_t> find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t slot = slots_[slotOf(text)];
    if (slot == 0) return std::nullopt;
    return slot - 1;
  }

  std::string_view operator[](std::uint32_t id) const {
    return std::string_view(texts_).substr(spans_[id].at, spans_[id].size);
  }
  std::uint32_t size() const { return static_cast<std::uint32_t>(spans_.size()); }

  // Room for `count` texts of `bytes` in all, so that adding them moves nothing.
  void reserve(std::size_t count, std::size_t bytes) {
    spans_.reserve(count);
    texts_.reserve(bytes);
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
  }

private:
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
  };

  // The slot holding the text, or the empty one where it would go (linear
  // probing; the table is at most half full, its size a power of two).
  std::size_t slotOf(std::string_view text) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(text) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0 || (*this)[slot - 1] == text) return at;
    }
  }

  void rehash(std::size_t size) {
    slots_.assign(size, 0);
    for (std::uint32_t id = 0; id < spans_.size(); ++id) slots_[slotOf((*this)[id])] = id + 1;
  }

  std::string texts_;
  std::vector<Span> spans_;
  std::vector<std::uint32_t> slots_;  // 0: empty, else number + 1
};

}  // namespace tamvio::domain::costing
