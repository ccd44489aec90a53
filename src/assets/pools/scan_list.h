#pragma once

#include "engine/base/safe_list.h"

namespace tavrine {

/// A list that is looked through a little in each frame, going on where the last frame stopped.
template <class T>
class ScanList : public SafeList<T> {
 public:
  /// Calls `visit(entry)`, which returns its cost, until `budget` is spent or the list ends. It may change the list.
  template <class Visit>
  void Scan(int budget, Visit visit) {
    std::optional<T> entry = this->Next(cursor_);
    if (!entry) entry = this->Next(cursor_);
    while (entry && (budget -= visit(*entry)) > 0) entry = this->Next(cursor_);
  }

  void Rewind() { cursor_ = {}; }

 private:
  ListHandle cursor_;
};

}  // namespace tavrine
