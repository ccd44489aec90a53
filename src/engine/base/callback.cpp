/*
 * Compares, joins and shortens callbacks without changing a stored list, so a call that holds the
 * old one goes on undisturbed. Append and Remove edit a copy of the entries, and Assign picks the
 * form to store.
 */
#include "engine/base/callback.h"

#include <algorithm>

namespace tavrine {
namespace {

bool IsSame(const CallbackBase::Entry& a, const CallbackBase::Entry& b) { return a->key == b->key; }

}  // namespace

bool CallbackBase::operator==(const CallbackBase& other) const {
  return std::ranges::equal(GetEntries(), other.GetEntries(), IsSame);
}

void CallbackBase::Append(const CallbackBase& other) {
  // Lists never change, so an empty callback may share the other's.
  if (!other.entry_) return;
  if (!entry_) {
    entry_ = other.entry_;
    return;
  }
  Entries entries(GetEntries().begin(), GetEntries().end());
  entries.insert(entries.end(), other.GetEntries().begin(), other.GetEntries().end());
  Assign(std::move(entries));
}

void CallbackBase::Remove(const CallbackBase& other) {
  Entries entries(GetEntries().begin(), GetEntries().end());
  // From A B A B, removing A B takes the second pair. Without a match the range found is empty and
  // nothing is erased.
  const auto found = std::ranges::find_end(entries, other.GetEntries(), IsSame);
  entries.erase(found.begin(), found.end());
  Assign(std::move(entries));
}

void CallbackBase::Assign(Entries entries) {
  if (entries.size() <= 1) {
    entry_ = entries.empty() ? nullptr : entries[0];
    return;
  }
  auto combined = MakePooled<CallbackEntry>();
  combined->list = std::move(entries);
  entry_ = std::move(combined);
}

}  // namespace tavrine
