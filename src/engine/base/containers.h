/*
 * Adds lookup helpers to the standard hash maps, and a map that keeps insertion order. OrderedMap
 * stores its entries in a list and keeps an index from each key to its list position, so lookup
 * goes through the index and iteration through the list. Each change must touch both.
 */
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavrine {

// The is_transparent mark, together with equal_to<>, is what lets find take a string_view as it
// is.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

/// Keyed by text, and searchable with a string_view without making a string.
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

/// The value under `key`, or null.
template <class Map, class Key>
auto FindValue(Map& map, const Key& key) -> decltype(&map.begin()->second) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

/// A map that iterates in insertion order. Entries never move.
template <class K, class V>
class OrderedMap {
 public:
  OrderedMap() = default;
  // Moving a list keeps iterators to its entries valid, so the index still fits. Declaring the
  // moves also rules out copies, whose index would point into the source's list.
  OrderedMap(OrderedMap&&) = default;
  OrderedMap& operator=(OrderedMap&&) = default;

  V& operator[](const K& key) {
    const auto [place, isNew] = index_.try_emplace(key);
    // A known key keeps its place; only a new one goes to the end.
    if (isNew) place->second = entries_.emplace(entries_.end(), key, V());
    return place->second->second;
  }
  auto find(const K& key) {
    const auto* place = FindValue(index_, key);
    return place ? *place : entries_.end();
  }
  auto find(const K& key) const {
    const auto* place = FindValue(index_, key);
    return place ? typename Entries::const_iterator(*place) : entries_.end();
  }
  bool contains(const K& key) const { return index_.contains(key); }
  bool erase(const K& key) {
    // The key may be a reference into the entry itself, so it is not read again once the entry is
    // erased.
    const auto node = index_.extract(key);
    if (node) entries_.erase(node.mapped());
    return !node.empty();
  }
  void clear() {
    index_.clear();
    entries_.clear();
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  using Entries = std::list<std::pair<const K, V>>;

  Entries entries_;
  std::unordered_map<K, typename Entries::iterator> index_;
};

}  // namespace tavrine
