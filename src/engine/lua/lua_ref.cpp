/*
 * Holds Lua values for C++ code, runs protected calls on them and turns Lua functions into engine
 * callbacks. A reference is an index into the Lua registry; dropping its last copy puts the index
 * on a list shared with the runtime, behind a mutex, because that may happen on another thread. A
 * call lays the error handler, the function and the arguments on the stack in that order, and its
 * destructor puts the stack back. Bridges are looked up by function and self, so reading one
 * function twice gives the same bridge while it lives.
 */
#include "engine/lua/lua_fast.h"
#include "engine/lua/runtime.h"

namespace tavrine {
namespace {

/// Script and host may call each other this deep; the native stack has no limit of its own.
constexpr int kDeepestCall = 100;

/// The second word of a bridge's key; no native entry has it.
const uintptr_t kBridgeMark = reinterpret_cast<uintptr_t>(&kDeepestCall);

/// The entry behind every callback made from nil.
const std::shared_ptr<const LuaBridge>& GetNoOp() {
  // It has no releases, so its destructor queues nothing, and it is tied to no state.
  static const std::shared_ptr<const LuaBridge> noOp =
      std::make_shared<LuaBridge>(nullptr, std::nullopt, nullptr, LuaRuntime::BridgeKey{}, nullptr);
  return noOp;
}

/// Takes the entries of the bridges that have ended out of the state's map, which then holds no more than those alive.
void ForgetDeadBridges(LuaRuntime& runtime) {
  // A bridge's destructor takes the same mutex. Erasing destroys a weak pointer and not a bridge,
  // so the lock is not taken twice.
  const std::lock_guard lock(runtime.releases->mutex);
  for (const LuaRuntime::BridgeKey& key : runtime.releases->deadBridges) {
    // Another function may since have been given the address, and a bridge of its own.
    if (const auto found = runtime.bridges.find(key); found != runtime.bridges.end() && found->second.expired()) {
      runtime.bridges.erase(found);
    }
  }
  runtime.releases->deadBridges.clear();
}

LuaCallback MakeCallback(LuaRuntime& runtime, const LuaFunction& function, const std::optional<LuaTable>& self,
                         const std::type_info& signature) {
  if (!function) return {CallbackBase(GetNoOp()), &signature};
  ForgetDeadBridges(runtime);
  // The last part tells a missing self from one passed as nil. Both have a null identity, but the
  // keys are {f, null, false} and {f, null, true}.
  const LuaRuntime::BridgeKey key{function.GetIdentity(), self ? self->GetIdentity() : nullptr, self.has_value()};
  auto& known = runtime.bridges[key];
  auto bridge = known.lock();
  // An expired entry is filled again here. If the old bridge queues its key after the clean-up
  // above, the entry holds a live bridge by then and ForgetDeadBridges leaves it alone. The bridge
  // refers to its function, so the address in the key cannot pass to another function while the
  // bridge lives.
  if (!bridge) known = bridge = MakePooled<LuaBridge>(function, self, &signature, key, runtime.releases);
  // A bridge keeps the signature it was made with, so one function with one self serves one
  // callback type at a time.
  if (*bridge->signature != signature) {
    throw Error("the function is in use as a callback of type {0} and cannot serve as {1}",
                GetDisplayName(*bridge->signature), GetDisplayName(signature));
  }
  return {CallbackBase(bridge), &signature};
}

/// The two operands of `+` or `-`: the callback object first, and the other as a callback of its signature.
std::pair<LuaCallback, LuaCallback> ReadOperands(LuaStack& stack) {
  // Lua calls the operator when either side has it, so `f + callback` arrives with the callback at
  // 2. Then 3 - own is 1, and the function there is read by the callback's signature.
  const int own = stack.FindInstance(1, luaType<LuaCallback>) ? 1 : 2;
  LuaCallback callback = stack.Get<LuaCallback>(own);
  LuaCallback other = LuaCallback::Read(stack, 3 - own, *callback.signature);
  if (callback.nativeType && other.nativeType && *callback.nativeType != *other.nativeType) {
    throw Error("the callbacks are of different types");
  }
  // The result needs the type of whichever side has one, since Convert dereferences it for entries
  // that are not bridges.
  if (!callback.nativeType) callback.nativeType = other.nativeType;
  return {callback, other};
}

}  // namespace

// Copies of a LuaRef share one slot. The destructor makes no Lua call, as it may run on any
// thread; it queues the index instead. The list is held by a shared pointer, so it is still there
// when the runtime has gone.
struct LuaRef::Slot {
  ~Slot() {
    const std::lock_guard lock(releases->mutex);
    releases->references.push_back(reference);
  }

  std::weak_ptr<LuaRuntime> runtime;
  std::shared_ptr<LuaReleases> releases;
  const void* identity;
  int reference;
};

LuaRef::LuaRef(LuaStack& stack, int index) {
  if (stack.IsNil(index)) return;
  lua_State* thread = stack.GetThread();
  LuaRuntime& runtime = stack.GetRuntime();
  // luaL_ref pops what it stores, so it gets a copy and the caller's value stays at its index.
  lua_pushvalue(thread, index);
  // Two references to one table have different registry indices but the same address, so
  // comparisons use the address.
  const void* identity = lua_topointer(thread, -1);
  const int reference = luaL_ref(thread, LUA_REGISTRYINDEX);
  slot_ = MakePooled<Slot>(runtime.weak_from_this(), runtime.releases, identity, reference);
}

LuaRef::operator bool() const {
  const auto runtime = slot_ ? slot_->runtime.lock() : nullptr;
  return runtime && !runtime->isClosed;
}

const void* LuaRef::GetIdentity() const { return slot_ ? slot_->identity : nullptr; }

void LuaRef::Push(LuaStack& stack) const {
  // In another state's registry the same index would name another value. The releases pointer
  // tells the states apart without locking the runtime.
  if (!slot_ || slot_->releases != stack.GetRuntime().releases) return stack.PushNil();
  lua_rawgeti(stack.GetThread(), LUA_REGISTRYINDEX, slot_->reference);
}

LuaCall::LuaCall(const LuaRef& function) : runtime_(function.slot_ ? function.slot_->runtime.lock() : nullptr) {
  if (!runtime_ || runtime_->isClosed) return;
  if (detail::isInFastCall) throw LuaError("a member on the fast path cannot call a script");
  lua_State* thread = runtime_->thread;
  if (runtime_->callDepth >= kDeepestCall || !lua_checkstack(thread, 2 * LUA_MINSTACK)) {
    throw LuaError("script and host calls nest too deeply");
  }
  // Raised after the checks that throw: a constructor that throws gets no destructor call to lower
  // it again.
  ++runtime_->callDepth;
  stack_.emplace(thread, *runtime_, true);
  // With base_ at 4, the handler is at 5, the function at 6 and the arguments from 7. The call
  // replaces function and arguments by its results, so the first result is at 6, which is base_ +
  // 2.
  base_ = lua_gettop(thread);
  lua_rawgeti(thread, LUA_REGISTRYINDEX, runtime_->errorHandler);
  lua_rawgeti(thread, LUA_REGISTRYINDEX, function.slot_->reference);
}

LuaCall::~LuaCall() {
  if (!stack_) return;
  lua_settop(stack_->GetThread(), base_);
  --runtime_->callDepth;
}

bool LuaCall::IsCallable() const {
  if (!stack_) return false;
  lua_State* thread = stack_->GetThread();
  if (lua_isfunction(thread, base_ + 2)) return true;
  if (!luaL_getmetafield(thread, base_ + 2, "__call")) return false;
  lua_pop(thread, 1);
  return true;
}

bool LuaCall::Run(int resultCount, OnError onError) {
  lua_State* thread = stack_->GetThread();
  if (lua_pcall(thread, lua_gettop(thread) - base_ - 2, resultCount, base_ + 1) == 0) return true;
  // An error value that is neither a string nor a number gets this fixed text.
  const LuaError error(lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "LuaError");
  // Without a hook, an error is thrown even when the caller asked for a report.
  if (onError == OnError::Throw || !runtime_->hooks.callFailed) throw error;
  runtime_->hooks.callFailed(error);
  return false;
}

LuaBridge::LuaBridge(LuaFunction function, std::optional<LuaTable> self, const std::type_info* signature,
                     std::tuple<const void*, const void*, bool> identity, std::shared_ptr<LuaReleases> releases)
    : function(std::move(function)),
      self(std::move(self)),
      signature(signature),
      identity_(identity),
      releases_(std::move(releases)) {
  // The address sets the entry apart from other live bridges and lets Of find the way back to the
  // bridge.
  key = {reinterpret_cast<uintptr_t>(this), kBridgeMark};
}

LuaBridge::~LuaBridge() {
  if (!releases_) return;
  // The lock ends with this body, before the members are destroyed. The order matters, because the
  // function's slot may then lock the same mutex.
  const std::lock_guard lock(releases_->mutex);
  releases_->deadBridges.push_back(identity_);
}

std::shared_ptr<const LuaBridge> LuaBridge::Of(const CallbackEntry& entry) {
  return entry.key[1] == kBridgeMark ? reinterpret_cast<const LuaBridge*>(entry.key[0])->shared_from_this() : nullptr;
}

LuaCallback LuaCallback::Construct(LuaStack& stack, const std::type_info& signature) {
  const LuaFunction function = stack.Get<LuaFunction>(1);
  const auto self = stack.GetCount() > 1 ? std::optional(stack.Get<LuaTable>(2)) : std::nullopt;
  return MakeCallback(stack.GetRuntime(), function, self, signature);
}

LuaMatch LuaCallback::Match(LuaStack& stack, int index, const std::type_info& signature) {
  const auto* callback = static_cast<const LuaCallback*>(stack.FindInstance(index, luaType<LuaCallback>));
  return detail::MatchIf(callback && *callback->signature == signature,
                         stack.IsNil(index) || stack.GetKind(index) == LuaKind::Function);
}

LuaCallback LuaCallback::Read(LuaStack& stack, int index, const std::type_info& signature) {
  const LuaMatch match = Match(stack, index, signature);
  if (match == LuaMatch::None) stack.Refuse(index, Format("callback {0}", GetDisplayName(signature)));
  if (match == LuaMatch::Exact) return stack.Get<LuaCallback>(index);
  // Nil gives no entries here, whereas Construct turns it into the no-op entry.
  if (stack.IsNil(index)) return {{}, &signature};
  const LuaRuntime& runtime = stack.GetRuntime();
  if (runtime.isFactoryOnly && !runtime.constructedSignatures.contains(signature)) {
    throw LuaError(Format("Delegate {0} not register", GetDisplayName(signature)));
  }
  return MakeCallback(stack.GetRuntime(), LuaFunction(stack, index), std::nullopt, signature);
}

CallbackBase LuaCallback::Convert(const std::type_info& type,
                                  CallbackBase (*bind)(std::shared_ptr<const LuaBridge>)) const {
  // Lua entries are bound to the wanted type one by one, and native ones are kept as they are. The
  // order of the entries stays the same.
  CallbackBase converted;
  for (const CallbackBase::Entry& entry : entries.GetEntries()) {
    auto bridge = LuaBridge::Of(*entry);
    if (!bridge && *nativeType != type) throw Error("the callback is of another type");
    converted.Append(bridge ? bind(std::move(bridge)) : CallbackBase(entry));
  }
  return converted;
}

void BindCallbackOperators(LuaModule& lua) {
  lua.Module("Engine")
      .Class<LuaCallback>("Callback")
      .RawFunction("__add",
                   [](LuaStack& stack) {
                     auto [callback, added] = ReadOperands(stack);
                     callback.entries.Append(added.entries);
                     stack.Push(callback);
                     return 1;
                   })
      .RawFunction("__sub",
                   [](LuaStack& stack) {
                     auto [callback, removed] = ReadOperands(stack);
                     callback.entries.Remove(removed.entries);
                     // When the last entry goes, the script gets nil in place of an empty
                     // callback.
                     stack.Push(callback.entries ? std::optional(callback) : std::nullopt);
                     return 1;
                   })
      .Function("__eq", [](const LuaCallback& a, const LuaCallback& b) {
        return *a.signature == *b.signature && a.entries == b.entries;
      });
}

}  // namespace tavrine
