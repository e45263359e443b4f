#pragma once
// Lists kept per key, remembering the order in which keys were first added,
// with the keys of one item (the text before the first "|") at hand. Keys are
// never removed, even when their list empties: their order is part of what
// the FIFO book answers.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tamvio::domain::costing {

template <class T>
class KeyedLists {
public:
  struct Entry {
    std::string key;
    std::deque<T> list;
  };

  // The list of the key, added (empty) when the key is new.
  std::deque<T>& operator[](const std::string& key) {
    auto found = index_.find(key);
    if (found != index_.end()) return entries_[found->second].list;
    const std::size_t at = entries_.size();
    entries_.push_back(Entry{key, {}});
    index_.emplace(key, at);
    byItem_[std::string(itemOf(key))].push_back(at);
    return entries_[at].list;
  }

  std::deque<T>* find(const std::string& key) {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].list;
  }
  const std::deque<T>* find(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].list;
  }

  // The entries of the item's keys, in the order the keys were first added.
  std::vector<const Entry*> ofItem(std::string_view itemId) const {
    std::vector<const Entry*> result;
    auto found = byItem_.find(std::string(itemId));
    if (found == byItem_.end()) return result;
    for (std::size_t at : found->second) result.push_back(&entries_[at]);
    return result;
  }

  // Every entry, in the order the keys were first added.
  const std::deque<Entry>& entries() const { return entries_; }

  static std::string_view itemOf(std::string_view key) { return key.substr(0, key.find('|')); }

private:
  std::deque<Entry> entries_;  // a deque, so that lists handed out stay put
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::vector<std::size_t>> byItem_;
};

}  // namespace tamvio::domain::costing
