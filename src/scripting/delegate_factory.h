#pragma once

namespace tavrine {

class LuaState;

/// The constructors with which scripts make callback objects, as in `System.Action_int(f)` or `(f, self)`.
///
/// A bound member takes a plain function too, where its callback type has a constructor here or in a class's binding;
/// for any other type the state refuses it with "Delegate {0} not register". The runtime's one bridge
/// (engine/lua/lua_callback.h) does the creating, checking, combining and removing for all of them.
class DelegateFactory {
 public:
  /// Once for each state, before or after the classes whose tables hold some of the constructors.
  static void Init(LuaState& lua);
};

}  // namespace tavrine
