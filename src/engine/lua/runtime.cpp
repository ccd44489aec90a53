/*
 * Carries calls and objects between scripts and C++. A bound member is a LuaMember kept by the
 * runtime; its Lua closure enters through Dispatch, which picks an overload, calls it and turns an
 * exception into a script error. Classes are made at first use by GetClass, and PushBox wraps a
 * value in userdata with its class's metatable. The finaliser only queues shared instances;
 * ReleaseInstances destroys them later, outside the collector. The constructor's order matters,
 * since making a class needs the helpers that the embedded class code returns.
 */
#include "engine/lua/runtime.h"

#include <cxxabi.h>

#include "engine/base/containers.h"

namespace tavrine {
namespace {

constexpr std::string_view kClassesCode =
#include "engine/lua/classes.lua.inc"
    ;
constexpr std::string_view kValuesCode =
#include "engine/lua/values.lua.inc"
    ;

/// With the runtime as its upvalue.
int AddTraceback(lua_State* thread) {
  // Whichever way is taken, a text ends up on top: the error itself, what its __tostring gives, or
  // a note of its type.
  if (!lua_isstring(thread, 1) && !luaL_callmeta(thread, 1, "__tostring")) {
    lua_pushfstring(thread, "the error is a %s value", luaL_typename(thread, 1));
  }
  luaL_traceback(thread, thread, lua_tostring(thread, -1), 1);
  const auto& runtime = *static_cast<const LuaRuntime*>(lua_touserdata(thread, lua_upvalueindex(1)));
  if (runtime.chunkFiles.empty()) return 1;
  std::string text = lua_tostring(thread, -1);
  // Lua shows a chunk compiled from a string as [string "name"], so `[string "bubble"]:21:`
  // becomes `game/bubble.lua:21:` when "bubble" is mapped to that file.
  for (const auto& [chunk, file] : runtime.chunkFiles) text = Replace(text, Format("[string \"{0}\"]", chunk), file);
  lua_pushlstring(thread, text.data(), text.size());
  return 1;
}

int DescribeBox(lua_State* thread) {
  const LuaBox* box = LuaBox::At(thread, 1);
  std::string text = "null";
  if (box && box->holds == LuaBox::Holds::Enum) {
    text = static_cast<const EnumInfo*>(box->type)->ToText(box->enumValue);
  } else if (box && box->instance) {
    text = Format("{0}: 0x{1:x}", box->GetTypeName(), reinterpret_cast<uintptr_t>(box->instance.get()));
  } else if (box && box->object) {
    text = Format("{0} ({1})", box->object.GetObject()->GetName(), box->object.GetObject()->GetType().name);
  }
  lua_pushlstring(thread, text.data(), text.size());
  return 1;
}

// Scores each overload that takes this many arguments: 1, plus 1 for each exact match, or 0 as
// soon as one argument does not fit. With two arguments, exact and convertible give 2, and two
// exact ones give 3. On a tie the earlier overload stays.
const LuaOverload& Choose(const LuaMember& member, LuaStack& stack, int count) {
  const LuaOverload* best = nullptr;
  int bestScore = 0, candidates = 0;
  for (const LuaOverload& overload : member.overloads) {
    if (!Takes(overload, count)) continue;
    int score = 1;
    for (int i = 0; i < count && score > 0; ++i) {
      const LuaMatch match = overload.matchers[i](stack, i + 1);
      score = match == LuaMatch::None ? 0 : score + (match == LuaMatch::Exact);
    }
    if (++candidates == 1 || score > bestScore) std::tie(best, bestScore) = std::pair(&overload, score);
  }
  // The only candidate is called anyway: it can say which argument is wrong.
  if (bestScore > 0 || candidates == 1) return *best;
  throw candidates == 0 ? Error("no overload takes {0} arguments", count) : Error("invalid arguments");
}

int Call(const LuaMember& member, LuaStack& stack) {
  const int count = lua_gettop(stack.GetThread());
  // A lone overload that takes the count skips the scoring. A raw one depends on this, since
  // PushRawFunction gives it no matchers to ask.
  const bool isOnly = member.overloads.size() == 1 && Takes(member.overloads[0], count);
  const LuaOverload& overload = isOnly ? member.overloads[0] : Choose(member, stack, count);
  // Three parameters and one argument leave two missing; their defaults are pushed so that the
  // call finds a full list.
  if (const int missing = static_cast<int>(overload.matchers.size()) - count; missing > 0) {
    luaL_checkstack(stack.GetThread(), missing + LUA_MINSTACK, "arguments");
    overload.pushDefaults(stack, missing);
  }
  return overload.call(stack, overload.target);
}

std::string Explain(const LuaMember& member, const std::exception& error) {
  const std::string name = member.scope.empty() ? member.name : member.scope + "." + member.name;
  const auto* argument = dynamic_cast<const LuaArgumentError*>(&error);
  if (!argument) return Format("{0}: {1}", name, error.what());
  if (member.role == LuaMember::Role::Function) {
    return Format("bad argument #{0} to '{1}' ({2})", argument->index, name, error.what());
  }
  // For a variable, argument 1 is the object itself, so a destroyed one is reported much as Lua
  // reports an index into nil.
  if (argument->index == 1 && argument->isDestroyed) return Format("attempt to index {0} on a nil value", member.name);
  return Format("bad value for '{0}' ({1})", name, error.what());
}

/// Runs `body` for the member on the script's stack, turning what it throws into the member's script error.
template <class Body>
int RunMember(lua_State* thread, const LuaMember& member, const Body& body) {
  // A member may be called from a coroutine, so the runtime works on that thread's stack
  // meanwhile. The outer thread is put back for nested calls.
  struct ThreadScope {
    ~ThreadScope() { runtime.thread = outer; }
    LuaRuntime& runtime;
    lua_State* outer;
  } scope{*member.runtime, std::exchange(member.runtime->thread, thread)};

  try {
    LuaStack stack(thread, scope.runtime);
    return body(stack);
  } catch (const std::exception& error) {
    scope.runtime.hooks.memberFailed(error);
    const std::string message = Explain(member, error);
    // Clears the arguments and whatever the failed call left, so that exactly two texts remain to
    // be joined: the script's position and the message.
    lua_settop(thread, 0);
    luaL_where(thread, 1);
    lua_pushlstring(thread, message.data(), message.size());
  }
  lua_concat(thread, 2);
  return lua_error(thread);
}

/// The one C function behind every bound member.
int Dispatch(lua_State* thread) {
  const auto& member = *static_cast<const LuaMember*>(lua_touserdata(thread, lua_upvalueindex(1)));
  return RunMember(thread, member, [&](LuaStack& stack) { return Call(member, stack); });
}

int Reference(lua_State* thread) { return luaL_ref(thread, LUA_REGISTRYINDEX); }

}  // namespace

// Raises an exception that was parked in fastFailure, through RunMember, so that it reads like a
// failure in Dispatch. The exchange empties the slot, so that the same failure is not raised
// twice.
int RaiseFastFailure(lua_State* thread) {
  const auto& member = *static_cast<const LuaMember*>(lua_touserdata(thread, lua_upvalueindex(1)));
  return RunMember(thread, member, [](LuaStack&) -> int {
    const std::exception_ptr failure = std::exchange(detail::fastFailure, nullptr);
    if (!failure) throw Error("nothing failed");
    std::rethrow_exception(failure);
  });
}

// With four parameters, one of them optional, 3 or 4 arguments fit. A raw overload takes any count
// and checks for itself.
bool Takes(const LuaOverload& overload, int count) {
  const int most = static_cast<int>(overload.matchers.size());
  return overload.isRaw || (count <= most && count >= most - overload.optionalCount);
}

std::string GetDisplayName(const std::type_info& type) {
  // The demangler allocates with malloc, hence std::free, and returns null on failure, in which
  // case the raw type name is used.
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                         &std::free);
  const std::string full = name ? name.get() : type.name();
  return Replace(Replace(Replace(full, "tavrine::", ""), "(anonymous namespace)::", ""),
                 "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "string");
}

std::string LuaBox::GetTypeName() const {
  if (holds == Holds::Instance) return GetDisplayName(*static_cast<const LuaType*>(type)->id);
  if (holds == Holds::Enum) return std::string(static_cast<const EnumInfo*>(type)->GetName());
  return Format(object ? "{0}" : "destroyed {0}", static_cast<const TypeInfo*>(type)->GetShortName());
}

// `thread` follows the running coroutine, so the main thread is kept apart for lua_close. It is
// copied from `thread`, which must therefore be declared first.
LuaRuntime::LuaRuntime(LuaHooks hooks) : hooks(std::move(hooks)), thread(luaL_newstate()), mainThread_(thread) {
  if (!thread) throw Error("cannot make a Lua state");
  luaL_openlibs(thread);
  lua_pushvalue(thread, LUA_GLOBALSINDEX);
  globals = Reference(thread);
  lua_pushlightuserdata(thread, this);
  lua_pushcclosure(thread, &AddTraceback, 1);
  errorHandler = Reference(thread);
  lua_newtable(thread);
  typesByTable = Reference(thread);

  lua_pushlightuserdata(thread, this);
  lua_pushcclosure(thread, &Finalize, 1);
  lua_pushcfunction(thread, &DescribeBox);
  PushRawFunction("", "loadfile", [](LuaStack& stack) {
    const bool isLoaded = stack.GetRuntime().LoadFile(stack.ToText(1));
    if (isLoaded) return 1;
    // Lua's convention for a failed load: nil, then the reason, which already lies on the stack.
    stack.PushNil();
    lua_insert(stack.GetThread(), -2);
    return 2;
  });
  RunEmbedded(kClassesCode, "=classes", 3);
  helpers_ = Reference(thread);
  PushHelper("identities");
  identities = Reference(thread);

  RunEmbedded(kValuesCode, "=values", 0);
  // The values code returns a list that counts from 1, so shape 0 is entry 1. Its order must
  // follow LuaShape.
  for (size_t shape = 0; shape < shapeMetatables.size(); ++shape) {
    lua_rawgeti(thread, -1, static_cast<int>(shape) + 1);
    shapeMetatables[shape] = Reference(thread);
  }
  lua_settop(thread, 0);
  OpenFastPath();
}

LuaRuntime::~LuaRuntime() {
  // Closing runs the remaining finalisers, which still queue instances, so the queue is emptied
  // afterwards. The members outlive the close, since fields are destroyed after this body.
  lua_close(mainThread_);
  ReleaseInstances();
}

void LuaRuntime::Log(LogLevel level, std::string_view text) const {
  hooks.log ? hooks.log(level, text) : Log::Write(level, text);
}

// Expects the arguments on the stack already. The chunk is loaded above them and moved below, to
// index -4 for three arguments, and one result is left for the caller.
void LuaRuntime::RunEmbedded(std::string_view code, const char* name, int argumentCount) {
  const bool isCompiled = luaL_loadbuffer(thread, code.data(), code.size(), name) == 0;
  if (isCompiled) lua_insert(thread, -argumentCount - 1);
  if (!isCompiled || lua_pcall(thread, argumentCount, 1, 0) != 0) throw LuaError(lua_tostring(thread, -1));
}

void LuaRuntime::PushHelper(const char* name) {
  lua_checkstack(thread, LUA_MINSTACK);
  lua_rawgeti(thread, LUA_REGISTRYINDEX, helpers_);
  lua_getfield(thread, -1, name);
  lua_remove(thread, -2);
}

void LuaRuntime::PushMember(LuaMember member) {
  // The closure keeps this address, so members_ must never move or drop an element while the state
  // is open.
  const LuaMember& stored = members_.emplace_back(std::move(member));
  lua_pushlightuserdata(thread, const_cast<LuaMember*>(&stored));
  lua_pushcclosure(thread, &Dispatch, 1);
  if (std::ranges::any_of(stored.overloads, &LuaOverload::isFast)) WrapFast(stored);
}

void LuaRuntime::PushRawFunction(std::string_view scope, std::string_view name, int (*function)(LuaStack&)) {
  LuaOverload overload{.isRaw = true};
  overload.call = [](LuaStack& stack, const void* target) {
    return (*static_cast<const decltype(function)*>(target))(stack);
  };
  // `call` casts its target back to the type stored here, so the two must change together.
  overload.Store(function);
  PushMember({this, std::string(scope), std::string(name), LuaMember::Role::Function, {overload}});
}

// Leaves one value either way: the compiled chunk, or the reason for the failure. The "@" marks
// the chunk name as a file name, so errors begin with the path.
bool LuaRuntime::LoadFile(std::string_view fileName) {
  const auto code = hooks.readFile ? hooks.readFile(fileName) : std::nullopt;
  if (!code) {
    GetStack().PushText(Format("cannot open {0}: no such script", fileName));
    return false;
  }
  return luaL_loadbuffer(thread, AsText(*code).data(), code->size(), Format("@{0}", fileName).c_str()) == 0;
}

const LuaRuntime::Class& LuaRuntime::MakeClass(const void* type, const Class* base, std::string_view name) {
  PushHelper("newClass");
  base ? lua_rawgeti(thread, LUA_REGISTRYINDEX, base->table) : lua_pushnil(thread);
  lua_pushlstring(thread, name.data(), name.size());
  lua_call(thread, 2, 2);
  // The helper returns the table and then the metatable, so the metatable is on top and is taken
  // first.
  const int metatable = Reference(thread);
  return classes_[type] = {Reference(thread), metatable};
}

const LuaRuntime::Class& LuaRuntime::GetClass(const TypeInfo& type) {
  if (const Class* known = FindValue(classes_, &type)) return *known;
  const Class& made = MakeClass(&type, type.GetBase() ? &GetClass(*type.GetBase()) : nullptr, type.GetShortName());
  lua_rawgeti(thread, LUA_REGISTRYINDEX, typesByTable);
  lua_rawgeti(thread, LUA_REGISTRYINDEX, made.table);
  lua_pushlightuserdata(thread, const_cast<TypeInfo*>(&type));
  lua_rawset(thread, -3);
  lua_pop(thread, 1);
  // Comes last, when the class is already in classes_: a binding that asks for it again finds it
  // instead of making it twice. `made` is still returned afterwards, so classes_ must keep its
  // entries in place as it grows.
  if (const std::string* key = FindValue(preloadKeys, &type)) RunPreload(*key);
  return made;
}

const LuaRuntime::Class& LuaRuntime::GetClass(const LuaType& type) {
  const Class* known = FindValue(classes_, &type);
  return known ? *known : MakeClass(&type, type.base ? &GetClass(*type.base) : nullptr, GetDisplayName(*type.id));
}

// Enums share the class of EnumInfo as their base, and with it members such as ToInt.
const LuaRuntime::Class& LuaRuntime::GetClass(const EnumInfo& info) {
  const Class* known = FindValue(classes_, &info);
  return known ? *known : MakeClass(&info, &GetClass(luaType<EnumInfo>), info.GetName());
}

void LuaRuntime::LinkBase(const LuaType& type) {
  if (!type.base) return;
  const int table = GetClass(type).table, base = GetClass(*type.base).table;
  PushHelper("setBase");
  lua_rawgeti(thread, LUA_REGISTRYINDEX, table);
  lua_rawgeti(thread, LUA_REGISTRYINDEX, base);
  lua_call(thread, 2, 0);
}

void LuaRuntime::RunPreload(const std::string& key) {
  // The entry is taken out before it is bound, so a binding that leads back here does not run
  // twice.
  if (auto preload = preloads.extract(key)) preload.mapped().bind(preload.mapped().module);
}

void LuaRuntime::PushBox(lua_State* onto, LuaBox box) {
  const Class& type = box.holds == LuaBox::Holds::Object     ? GetClass(*static_cast<const TypeInfo*>(box.type))
                      : box.holds == LuaBox::Holds::Instance ? GetClass(*static_cast<const LuaType*>(box.type))
                                                             : GetClass(*static_cast<const EnumInfo*>(box.type));
  // Lua hands out raw memory and frees it without a destructor call, so the box is constructed in
  // place and Finalize has to empty it.
  auto* pushed = new (lua_newuserdata(onto, sizeof(LuaBox))) LuaBox(std::move(box));
  pushed->self = pushed;
  lua_rawgeti(onto, LUA_REGISTRYINDEX, type.metatable);
  lua_setmetatable(onto, -2);
}

int LuaRuntime::Finalize(lua_State* thread) {
  LuaBox* box = LuaBox::At(thread, 1);
  if (!box) return 0;
  auto& runtime = *static_cast<LuaRuntime*>(lua_touserdata(thread, lua_upvalueindex(1)));
  // Destroying the instance here would run its destructor in the middle of a collection.
  if (box->instance) runtime.droppedInstances_.push_back(std::move(box->instance));
  if (box->holds == LuaBox::Holds::Object) runtime.ForgetFast(thread);
  box->object = {};
  box->self = nullptr;
  return 0;
}

// Dropped references wait in a list behind a mutex, so that dropping one need not touch the Lua
// state.
void LuaRuntime::ReleaseReferences() {
  const std::lock_guard lock(releases->mutex);
  for (const int reference : releases->references) luaL_unref(thread, LUA_REGISTRYINDEX, reference);
  releases->references.clear();
}

void LuaRuntime::ReleaseInstances() {
  // A destructor may run scripts that drop further objects.
  while (!droppedInstances_.empty()) {
    // Taken off the queue before it is destroyed at the end of the loop body, so a destructor may
    // add to the queue.
    const std::shared_ptr<void> last = std::move(droppedInstances_.back());
    droppedInstances_.pop_back();
  }
}

}  // namespace tavrine
