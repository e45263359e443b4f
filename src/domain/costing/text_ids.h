#pragma once
// Numbers for texts: each distinct text gets the next number from 0, once,
// and both directions are answered. The texts sit end to end in one buffer
// and the index is an open-addressed table of numbers, so that a million
// texts cost a few allocations, not a few million.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::domain::costing {

class TextIds {
public:
  // The text's number, given it when new.
  std::uint32_t add(std::string_view text) { return add(text, hashOf(text)); }
  // The same, with the text's hashOf worked out beforehand.
  std::uint32_t add(std::string_view text, std::uint32_t hash) {
    if (2 * (size() + 1) > slots_.size()) rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    Slot& slot = slots_[slotOf(text, hash)];
    if (slot.idPlusOne != 0) return slot.idPlusOne - 1;
    const std::uint32_t id = size();
    texts_.append(text);
    ends_.push_back(texts_.size());
    slot = Slot{id + 1, hash};
    return id;
  }

  std::optional<std::uint32_t> find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[slotOf(text, hashOf(text))];
    if (slot.idPlusOne == 0) return std::nullopt;
    return slot.idPlusOne - 1;
  }

  std::string_view operator[](std::uint32_t id) const {
    const std::size_t at = id == 0 ? 0 : ends_[id - 1];
    return std::string_view(texts_).substr(at, ends_[id] - at);
  }
  std::uint32_t size() const { return static_cast<std::uint32_t>(ends_.size()); }
  // The bytes of every text held.
  std::size_t bytes() const { return texts_.size(); }

  // Where a text of the hash is looked for first: for a caller adding many
  // texts to prefetch a little ahead of adding them.
  const void* firstSlot(std::uint32_t hash) const {
    return slots_.empty() ? nullptr : slots_.data() + (hash & (slots_.size() - 1));
  }

  // Room for `count` texts of `bytes` in all, so that adding them moves nothing.
  void reserve(std::size_t count, std::size_t bytes) {
    ends_.reserve(count);
    texts_.reserve(bytes);
    std::size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
  }

  // Eight bytes at a time, each word mixed in by a multiply, the end mixed
  // thoroughly (the low bits choose the slot).
  static std::uint32_t hashOf(std::string_view text) {
    constexpr std::uint64_t m1 = 0xBF58476D1CE4E5B9ull;
    constexpr std::uint64_t m2 = 0x94D049BB133111EBull;
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    const char* at = text.data();
    std::size_t left = text.size();
    for (; left >= 8; at += 8, left -= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      h = (h ^ word) * m1;
      h ^= h >> 29;
    }
    if (left > 0) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, left);
      h = (h ^ word) * m1;
    }
    h = (h ^ (h >> 30)) * m2;
    return static_cast<std::uint32_t>(h ^ (h >> 31));
  }

private:
  // A number and its text's hash: most probes that miss are told apart by
  // the hash alone, without reading the text, and a rehash reads no text.
  struct Slot {
    std::uint32_t idPlusOne = 0;  // 0: empty
    std::uint32_t hash = 0;
  };

  // The slot holding the text, or the empty one where it would go (linear
  // probing; the table is at most half full, its size a power of two).
  std::size_t slotOf(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.idPlusOne == 0 || (slot.hash == hash && (*this)[slot.idPlusOne - 1] == text)) return at;
    }
  }

  void rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.idPlusOne == 0) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].idPlusOne != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::string texts_;
  std::vector<std::size_t> ends_;  // where each text ends in texts_
  std::vector<Slot> slots_;
};

}  // namespace tamvio::domain::costing
