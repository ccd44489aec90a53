#pragma once

#include <memory>

#include "engine/base/callback.h"
#include "engine/base/safe_list.h"

namespace tavrine {

/// A subscription to a Signal. It lasts until it is disposed, whether or not the handle is kept.
class SignalHandle {
 public:
  explicit SignalHandle(Action unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}

  /// Harmless a second time, and after the signal was cleared or destroyed.
  void Dispose() { std::exchange(unsubscribe_, {})(); }

 private:
  Action unsubscribe_;
};

/// Calls its subscribers in order. A subscriber may dispose any handle, or clear or destroy the signal, meanwhile.
template <class... Args>
class Signal {
 public:
  using SignalDelegate = Callback<void(Args...)>;

  std::shared_ptr<SignalHandle> Add(SignalDelegate callback) {
    if (!signalDelegates_) signalDelegates_ = std::make_shared<SafeList<SignalDelegate>>();
    const ListHandle node = signalDelegates_->Add(std::move(callback));
    return std::make_shared<SignalHandle>([list = std::weak_ptr(signalDelegates_), node] {
      if (const auto held = list.lock()) held->Remove(node);
    });
  }

  void Invoke(Args... args) const {
    if (const auto held = signalDelegates_) held->ForEach([&](const SignalDelegate& callback) { callback(args...); });
  }

  void Clear() {
    if (signalDelegates_) signalDelegates_->Clear();
  }

 private:
  std::shared_ptr<SafeList<SignalDelegate>> signalDelegates_;
};

}  // namespace tavrine
