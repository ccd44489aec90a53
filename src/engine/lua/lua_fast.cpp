/*
 * Connects bound members to the embedded fast script, where an object travels as two numbers, its
 * packed handle and a type token. OpenFastPath runs that script and keeps its helpers and two
 * lookup tables in the registry. It must run before WrapFast, which calls one of those helpers.
 * ForgetFast takes a userdata out of the tables again.
 */
#include "engine/lua/lua_fast.h"

#include "engine/lua/runtime.h"

namespace tavrine {
namespace {

// The included text has to be a string literal, since it is the whole initializer.
constexpr std::string_view kFastCode =
#include "engine/lua/fast.lua.inc"
    ;

// Valid only in closures whose first upvalue is the runtime, as OpenFastPath makes them. HandleOf
// is pushed without one.
LuaRuntime& RuntimeOf(lua_State* thread) {
  return *static_cast<LuaRuntime*>(lua_touserdata(thread, lua_upvalueindex(1)));
}

/// Pushes the object's handle and its token, or nothing for what is no live object.
int HandleOf(lua_State* thread) {
  const LuaBox* box = LuaBox::At(thread, 1);
  const double handle = box && box->holds == LuaBox::Holds::Object ? detail::PackHandle(box->object) : 0;
  if (handle == 0) return 0;
  lua_pushnumber(thread, handle);
  lua_pushnumber(thread, detail::TypeToken(box->object.GetObject()));
  return 2;
}

int PushOnScriptStack(lua_State* thread, const Object* object) {
  LuaRuntime& runtime = RuntimeOf(thread);
  // A script may call from a coroutine, whose lua_State is not the runtime's current one. The
  // thread is swapped for the push and put back on both ways out.
  lua_State* const outer = std::exchange(runtime.thread, thread);
  try {
    LuaStack(thread, runtime).PushObject(object);
  } catch (...) {
    runtime.thread = outer;
    throw;
  }
  runtime.thread = outer;
  return 1;
}

int PushObjectOf(lua_State* thread) { return PushOnScriptStack(thread, detail::UnpackHandle(lua_tonumber(thread, 1))); }

int PushWaitingObject(lua_State* thread) {
  // The exchange empties the slot, so a waiting object is handed over once.
  return PushOnScriptStack(thread, std::exchange(detail::fastWaitingObject, nullptr));
}

}  // namespace

bool detail::IsOfType(const Object& object, const TypeInfo& type) { return object.GetType().IsA(type); }

// Fills both numbers of `out`. A null object gives 0 and 0 and is done. An object whose handle
// packs to 0 is parked in fastWaitingObject, to be fetched by PushWaitingObject before another one
// is parked.
detail::FastStatus detail::WriteObject(double* out, const Object* object) {
  const Handle handle(object);
  out[0] = PackHandle(handle);
  out[1] = handle ? TypeToken(object) : 0;
  if (!handle || out[0] != 0) return kFastDone;
  fastWaitingObject = object;
  return kFastObjectWaits;
}

void LuaRuntime::OpenFastPath() {
  lua_pushcfunction(thread, &HandleOf);
  for (const lua_CFunction push : {&PushObjectOf, &PushWaitingObject}) {
    lua_pushlightuserdata(thread, this);
    lua_pushcclosure(thread, push, 1);
  }
  // Lua arrays start at 1, so shape 0 goes to index 1 and shape 3 to index 4.
  lua_createtable(thread, static_cast<int>(shapeMetatables.size()), 0);
  for (size_t shape = 0; shape < shapeMetatables.size(); ++shape) {
    lua_rawgeti(thread, LUA_REGISTRYINDEX, shapeMetatables[shape]);
    lua_rawseti(thread, -2, static_cast<int>(shape) + 1);
  }
  // The four arguments are the three functions and the table of metatables. The one result stays
  // on top until the last luaL_ref pops it.
  RunEmbedded(kFastCode, "=fast", 4);
  for (int* reference : {&fastHandles, &fastBoxes}) {
    lua_getfield(thread, -1, reference == &fastHandles ? "handles" : "boxes");
    *reference = luaL_ref(thread, LUA_REGISTRYINDEX);
  }
  fastHelpers_ = luaL_ref(thread, LUA_REGISTRYINDEX);
}

void LuaRuntime::WrapFast(const LuaMember& member) {
  // The fast form is taken by its number of arguments, so no other form may take as many.
  const auto isFast = [](const LuaOverload& overload) { return overload.isFast; };
  const LuaOverload& overload = *std::ranges::find_if(member.overloads, isFast);
  const int count = static_cast<int>(overload.matchers.size());
  // The fast form counts itself, so 1 means no rival. If it takes two arguments and another form
  // accepts one or two, the count is 2 and the member is refused.
  const bool isAlone = std::ranges::count_if(member.overloads, [&](const LuaOverload& other) {
                         return other.isFast || Takes(other, count);
                       }) == 1;
  if (!isAlone || !overload.fastPath || overload.isRaw || overload.optionalCount > 0) {
    throw Error("{0}.{1} cannot take the fast path", member.scope, member.name);
  }
  const LuaFastPath& path = overload.fastPath();
  lua_rawgeti(thread, LUA_REGISTRYINDEX, fastHelpers_);
  lua_getfield(thread, -1, "wrap");
  lua_replace(thread, -2);
  lua_pushlstring(thread, path.kinds.data(), path.kinds.size());
  lua_pushboolean(thread, member.role == LuaMember::Role::Variable);
  lua_pushlightuserdata(thread, path.function);
  lua_pushlightuserdata(thread, const_cast<unsigned char*>(overload.target));
  // Five values were pushed since entry, so -6 is the value that was on top then. The final
  // lua_replace puts the wrapped function in its place.
  lua_pushvalue(thread, -6);
  // The script keeps bare addresses of the member and its target, so the member must not move
  // while the function can be called.
  lua_pushlightuserdata(thread, const_cast<LuaMember*>(&member));
  lua_pushcclosure(thread, &RaiseFastFailure, 1);
  lua_call(thread, 6, 1);
  lua_replace(thread, -2);
}

void LuaRuntime::ForgetFast(lua_State* onto) const {
  if (fastHandles == 0) return;
  // Each lua_rawget replaces its key with the result, so the four pushes land in exactly these
  // slots. The userdata to forget is expected in slot 1.
  const int top = lua_gettop(onto), handles = top + 1, handle = top + 2, boxes = top + 3, box = top + 4;
  lua_rawgeti(onto, LUA_REGISTRYINDEX, fastHandles);
  lua_pushvalue(onto, 1);
  lua_rawget(onto, handles);
  lua_rawgeti(onto, LUA_REGISTRYINDEX, fastBoxes);
  lua_pushvalue(onto, handle);
  lua_rawget(onto, boxes);
  // A later userdata of the same object may have taken its place.
  if (lua_isnumber(onto, handle) && lua_rawequal(onto, box, 1)) {
    lua_pushvalue(onto, handle);
    lua_pushnil(onto);
    lua_rawset(onto, boxes);
  }
  lua_pushvalue(onto, 1);
  lua_pushnil(onto);
  lua_rawset(onto, handles);
  lua_settop(onto, top);
}

}  // namespace tavrine
