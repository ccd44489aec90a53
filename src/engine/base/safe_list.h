#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tavrine {

/// Names one entry of a SafeList. Never reused, so a stale handle finds nothing. The default names none.
struct ListHandle {
  uint64_t id = 0;

  explicit operator bool() const { return id != 0; }
  bool operator==(const ListHandle&) const = default;
  static ListHandle Next() {
    static uint64_t last = 0;
    return {++last};
  }
};

/// An ordered list that may be changed, cleared or walked again from inside a walk. A removed entry is not visited; one
/// added during a walk waits for the next. Entries are handed out as copies, so they should be cheap to copy (a Ref, a
/// pointer, a callback). Main thread only.
template <class T>
class SafeList {
 public:
  ListHandle Add(T value) {
    // Removed entries make room before the storage grows, so that a list of steady length keeps its storage.
    if (slots_.size() > 2 * count_ + 8 || (slots_.size() == slots_.capacity() && slots_.size() > count_)) Compact();
    slots_.push_back({ListHandle::Next().id, std::move(value)});
    ++count_;
    return {slots_.back().id};
  }

  /// False when the handle is stale.
  bool Remove(ListHandle handle) {
    const size_t at = Seek(handle.id);
    if (!IsAt(at, handle)) return false;
    --count_;
    // Destroying the value may come back to this list, so it leaves its slot first.
    [[maybe_unused]] const auto removed = std::exchange(slots_[at].value, std::nullopt);
    return true;
  }

  /// Removes the first entry that equals `value`; linear, unlike removal by handle.
  bool Remove(const T& value) { return Remove(Find(value)); }

  void Clear() {
    count_ = 0;
    [[maybe_unused]] const auto removed = std::exchange(slots_, {});
  }

  ListHandle Find(const T& value) const {
    const auto slot = std::ranges::find_if(slots_, [&](const Slot& s) { return s.value && *s.value == value; });
    return {slot == slots_.end() ? 0 : slot->id};
  }
  bool Contains(const T& value) const { return static_cast<bool>(Find(value)); }
  bool Contains(ListHandle handle) const { return IsAt(Seek(handle.id), handle); }
  size_t GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  /// Calls `visit(value)` or `visit(value, handle)` for each entry.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    const uint64_t last = slots_.empty() ? 0 : slots_.back().id;
    for (size_t at = 0; at < slots_.size() && slots_[at].id <= last;) {
      const uint64_t id = slots_[at].id;
      if (slots_[at].value) {
        T value = *slots_[at].value;
        if constexpr (std::is_invocable_v<Visit&, T&>) {
          visit(value);
        } else {
          visit(value, ListHandle{id});
        }
      }
      at = at < slots_.size() && slots_[at].id == id ? at + 1 : Seek(id + 1);
    }
  }

  /// For scans spread over frames: moves `cursor` to the next entry and returns it. After the last it returns none and
  /// resets the cursor. The cursor keeps its place when its entry is removed.
  std::optional<T> Next(ListHandle& cursor) const {
    size_t at = Seek(cursor.id + 1);
    while (at < slots_.size() && !slots_[at].value) ++at;
    cursor = {at < slots_.size() ? slots_[at].id : 0};
    return cursor ? slots_[at].value : std::nullopt;
  }

 private:
  struct Slot {
    uint64_t id;
    std::optional<T> value;
  };

  size_t Seek(uint64_t id) const { return std::ranges::lower_bound(slots_, id, {}, &Slot::id) - slots_.begin(); }
  bool IsAt(size_t at, ListHandle handle) const {
    return at < slots_.size() && slots_[at].id == handle.id && slots_[at].value;
  }
  void Compact() {
    std::erase_if(slots_, [](const Slot& slot) { return !slot.value; });
  }

  std::vector<Slot> slots_;  // ordered by id
  size_t count_ = 0;
};

}  // namespace tavrine
