#pragma once

#include <vector>

#include "engine/scene/object.h"

namespace tavrine {

/// A call that a template binds to an event: an operation of an object or component, by name.
struct BoundCall {
  /// A boolean, a number or a text; without one the operation gets the event's own value.
  struct Argument {
    OperationArg value;
  };

  static void Declare(Declaration<BoundCall>& type);
  /// Nothing once the target is gone; an operation that it lacks is logged.
  void Invoke(const OperationArg& eventValue) const;

  Ref<Object> target;
  std::string operation;
  Argument argument;
};

/// An event of a control, with at most one value: first the template's calls, then the listeners. Changes made while it
/// is being raised count from the next time.
template <class... Args>
class UIEvent {
 public:
  using Listener = Callback<void(Args...)>;

  void AddListener(const Listener& listener) { listeners += listener; }
  void RemoveListener(const Listener& listener) { listeners -= listener; }
  /// The template's calls stay.
  void RemoveAllListeners() { listeners = nullptr; }

  void Invoke(Args... args) const {
    for (size_t i = 0; i < calls.size(); ++i) {
      if constexpr (std::is_constructible_v<OperationArg, Args...>) {
        calls[i].Invoke(OperationArg(args...));
      } else {
        calls[i].Invoke({});
      }
    }
    listeners(args...);
  }

  std::vector<BoundCall> calls;
  Listener listeners;
};

}  // namespace tavrine
