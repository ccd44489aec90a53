/*
 * Moves values between C++ and the Lua stack. For a parameter, a Match method rates the value, a
 * To or Find method reads it, and Refuse turns a misfit into an exception. Tables are read with
 * raw access, so no metamethod of a script runs during a read. C++ objects travel as userdata
 * boxes: engine objects and shared instances are looked up in an identity table first, and enum
 * values in a cache, so that one object or value keeps one userdata. ToAny and PushAny carry a
 * value of unknown type through a std::any.
 */
#include "engine/base/containers.h"
#include "engine/lua/runtime.h"

namespace tavrine {
namespace {

struct ShapeInfo {
  const char* name;
  int size;
  /// How many components a table must have; the others read as 0, or as 1 for a colour's alpha.
  int required;
  std::array<const char*, 4> fields;
};

// Indexed by the value of LuaShape, so the order must be that of the enum.
constexpr ShapeInfo kShapes[] = {
    {"Vector2", 2, 2, {"x", "y"}},           {"Vector3", 3, 2, {"x", "y", "z"}},
    {"Vector4", 4, 2, {"x", "y", "z", "w"}}, {"Quaternion", 4, 4, {"x", "y", "z", "w"}},
    {"Color", 4, 3, {"r", "g", "b", "a"}},   {"Rect", 4, 4, {"x", "y", "width", "height"}}};

/// What a std::any holds for a vector, rotation, colour or rectangle.
struct AnyShape {
  LuaShape shape;
  std::array<float, 4> components;
};

/// False when a required component is no number.
bool ReadShape(lua_State* thread, int index, LuaShape shape, float* components) {
  if (!lua_istable(thread, index)) return false;
  const ShapeInfo& info = kShapes[static_cast<int>(shape)];
  for (int i = 0; i < info.size; ++i) {
    // Pushing the name moves the top, so `index` must count from the bottom; a negative one would
    // now point elsewhere.
    lua_pushstring(thread, info.fields[i]);
    lua_rawget(thread, index);
    const bool isNumber = lua_type(thread, -1) == LUA_TNUMBER;
    // The comparison gives 1 for a colour and 0 for the rest. So {r=1, g=0, b=0} reads with alpha
    // 1, and {x=3, y=4} as a Vector3 reads as 3, 4, 0. A numeric string counts as missing.
    components[i] = isNumber ? static_cast<float>(lua_tonumber(thread, -1)) : shape == LuaShape::Color;
    // Popped before the return below, so the stack is level on failure too.
    lua_pop(thread, 1);
    if (!isNumber && i < info.required) return false;
  }
  return true;
}

const LuaBox* FindBox(lua_State* thread, int index, LuaBox::Holds holds) {
  const LuaBox* box = LuaBox::At(thread, index);
  return box && box->holds == holds ? box : nullptr;
}

/// Pushes the userdata known under `key`, if it is still of `type`, or else the box that `make` gives.
template <class Make>
void PushIdentity(lua_State* thread, LuaRuntime& runtime, double key, const void* type, Make make) {
  lua_rawgeti(thread, LUA_REGISTRYINDEX, runtime.identities);
  lua_pushnumber(thread, key);
  lua_rawget(thread, -2);
  LuaBox* known = LuaBox::At(thread, -1);
  // The existing userdata is changed in place, so variables and table keys that already hold it
  // see the new type.
  if (known && known->type != type && known->holds == LuaBox::Holds::Object) {
    // A transform keeps its identity when another kind takes its place.
    known->type = type;
    lua_rawgeti(thread, LUA_REGISTRYINDEX, runtime.GetClass(*static_cast<const TypeInfo*>(type)).metatable);
    lua_setmetatable(thread, -2);
  } else if (!known || known->type != type) {
    // There is no entry, or the same key was last used for an instance under another type. The new
    // box is stored and also left on the stack; with box, key and box above it, the table is at
    // -4.
    lua_pop(thread, 1);
    runtime.PushBox(thread, make());
    lua_pushnumber(thread, key);
    lua_pushvalue(thread, -2);
    lua_rawset(thread, -4);
  }
  // Takes the identity table out from under the userdata, which leaves one value pushed.
  lua_remove(thread, -2);
}

template <class... T>
bool PushAnyOf(LuaStack& stack, const std::any& value) {
  // Stops at the first type that is exactly the one held. Nothing is converted, so a type outside
  // the list gives false and pushes nothing.
  return ((value.type() == typeid(T) && (stack.Push(*std::any_cast<T>(&value)), true)) || ...);
}

}  // namespace

int LuaStack::GetCount() const { return lua_gettop(thread_); }

LuaKind LuaStack::GetKind(int index) const {
  using enum LuaKind;
  // From LUA_TNONE to LUA_TUSERDATA.
  static constexpr LuaKind kKinds[] = {Nil, Nil, Boolean, Other, Number, String, Table, Function, Userdata};
  const int type = lua_type(thread_, index);
  // LUA_TNONE is -1, so a number, type 3, is found at place 4. Types above LUA_TUSERDATA, such as
  // a thread, lie past the array.
  return type <= LUA_TUSERDATA ? kKinds[type - LUA_TNONE] : Other;
}

void LuaStack::Refuse(int index, std::string_view expected) const {
  const LuaBox* box = LuaBox::At(thread_, index);
  const std::string message =
      Format("{0} expected, got {1}", expected, box ? box->GetTypeName() : luaL_typename(thread_, index));
  // A bad result is the script function's failure and has no argument index to report, so it gets
  // the plain error.
  if (holdsResults_) throw LuaError("bad result of a script function ({0})", message);
  throw LuaArgumentError(index, message, box && box->holds == LuaBox::Holds::Object && !box->object);
}

LuaMatch LuaStack::MatchBoolean(int index) const {
  return detail::MatchIf(lua_isboolean(thread_, index), IsNil(index));
}

LuaMatch LuaStack::MatchNumber(int index) const {
  // A string such as "12" is convertible but not exact, so an overload that takes text suits it
  // better.
  return detail::MatchIf(GetKind(index) == LuaKind::Number, lua_isnumber(thread_, index));
}

LuaMatch LuaStack::MatchText(int index) const {
  return detail::MatchIf(GetKind(index) == LuaKind::String, IsNil(index) || GetKind(index) == LuaKind::Number);
}

bool LuaStack::ToBoolean(int index) const {
  // This refuses numbers and strings, which lua_toboolean would turn into true, even 0. Nil passes
  // and reads as false.
  if (MatchBoolean(index) == LuaMatch::None) Refuse(index, "boolean");
  return lua_toboolean(thread_, index);
}

double LuaStack::ToNumber(int index) const {
  int isNumber = 0;
  // The flag tells a real 0 from a failed conversion, which also returns 0.
  const double number = lua_tonumberx(thread_, index, &isNumber);
  if (!isNumber) Refuse(index, "number");
  return number;
}

std::string_view LuaStack::ToText(int index) const {
  size_t size = 0;
  // A number is turned into a string in its own stack slot. The view points into Lua's memory, so
  // it must not be used after the value has left the stack and may be collected.
  const char* text = lua_tolstring(thread_, index, &size);
  if (!text && !IsNil(index)) Refuse(index, "string");
  return text ? std::string_view(text, size) : "";
}

void LuaStack::PushNil() { lua_pushnil(thread_); }
void LuaStack::PushBoolean(bool value) { lua_pushboolean(thread_, value); }
void LuaStack::PushNumber(double value) { lua_pushnumber(thread_, value); }

void LuaStack::PushText(std::string_view text) {
  constexpr size_t kLongestString = 2147483392;
  // A text of exactly this length is already refused.
  if (text.size() >= kLongestString) throw LuaError("string length overflow");
  // An empty view may have a null data pointer, so a literal takes its place.
  lua_pushlstring(thread_, text.empty() ? "" : text.data(), text.size());
}

LuaMatch LuaStack::MatchShape(int index, LuaShape shape) const {
  float components[4];
  // A table without the required components fits no matter what its metatable is. A plain {x=1,
  // y=2} is therefore convertible to Vector2, Vector3 and Vector4, but exact for none of them.
  if (!ReadShape(thread_, index, shape, components)) return LuaMatch::None;
  if (!lua_getmetatable(thread_, index)) return LuaMatch::Convertible;
  lua_rawgeti(thread_, LUA_REGISTRYINDEX, runtime_.shapeMetatables[static_cast<int>(shape)]);
  const bool isExact = lua_rawequal(thread_, -1, -2);
  lua_pop(thread_, 2);
  return detail::MatchIf(isExact, true);
}

void LuaStack::ToShape(int index, LuaShape shape, float* components) const {
  if (!ReadShape(thread_, index, shape, components)) Refuse(index, kShapes[static_cast<int>(shape)].name);
}

void LuaStack::PushShape(LuaShape shape, const float* components) {
  const ShapeInfo& info = kShapes[static_cast<int>(shape)];
  lua_createtable(thread_, 0, info.size);
  for (int i = 0; i < info.size; ++i) {
    lua_pushnumber(thread_, components[i]);
    lua_setfield(thread_, -2, info.fields[i]);
  }
  // Set last, so the fields above are written to a plain table and cannot reach a __newindex.
  lua_rawgeti(thread_, LUA_REGISTRYINDEX, runtime_.shapeMetatables[static_cast<int>(shape)]);
  lua_setmetatable(thread_, -2);
}

LuaMatch LuaStack::MatchEnum(int index, const EnumInfo& info) const {
  const LuaBox* box = LuaBox::At(thread_, index);
  // An enum is known by the address of its EnumInfo, so a value of another enum does not match
  // even if its number is the same.
  return detail::MatchIf(box && box->type == &info, GetKind(index) == LuaKind::Number);
}

int LuaStack::ToEnum(int index, const EnumInfo& info) const {
  const LuaMatch match = MatchEnum(index, info);
  if (match == LuaMatch::Exact) return LuaBox::At(thread_, index)->enumValue;
  if (match == LuaMatch::None) Refuse(index, info.GetName());
  const int value = Saturate(ToNumber(index));
  // A plain number gets this far without proof that the enum has such a value. A box skips the
  // check, as it already carries its enum.
  if (!info.IsValid(value)) throw LuaError("{0} has no value {1}", info.GetName(), value);
  return value;
}

void LuaStack::PushEnum(const EnumInfo& info, int value) {
  int& reference = runtime_.enumValues[{&info, value}];
  // A new map entry starts at 0, which luaL_ref does not return for a value, so 0 means that no
  // box exists yet. Later pushes reuse the stored box, and scripts can compare enum values by
  // identity.
  if (reference == 0) {
    runtime_.PushBox(thread_, {.holds = LuaBox::Holds::Enum, .type = &info, .enumValue = value});
    reference = luaL_ref(thread_, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(thread_, LUA_REGISTRYINDEX, reference);
}

const Handle* LuaStack::FindHandle(int index, const TypeInfo& type) const {
  const LuaBox* box = FindBox(thread_, index, LuaBox::Holds::Object);
  if (!box) return nullptr;
  // The type noted in the box still answers for a destroyed object. The live object is asked next,
  // because its type may have changed since the box was last pushed.
  if (static_cast<const TypeInfo*>(box->type)->IsA(type)) return &box->object;
  const Object* object = box->object.GetObject();
  return object && object->GetType().IsA(type) ? &box->object : nullptr;
}

Handle LuaStack::ToHandle(int index, const TypeInfo& type) const {
  const Handle* handle = FindHandle(index, type);
  if (!handle && !IsNil(index)) Refuse(index, type.GetShortName());
  return handle ? *handle : Handle();
}

Object& LuaStack::ToObject(int index, const TypeInfo& type) const {
  const Handle* handle = FindHandle(index, type);
  Object* object = handle ? handle->GetObject() : nullptr;
  // Refuse does not return, so the dereference below has an object.
  if (!object) Refuse(index, type.GetShortName());
  return *object;
}

void LuaStack::PushObject(const Object* object) {
  const Handle handle(object);
  if (!handle) return PushNil();
  // The object's own type is used, not the one the caller knows it by, so the same object gets the
  // same metatable from any call site.
  const TypeInfo* type = &object->GetType();
  PushIdentity(thread_, runtime_, handle.GetId(), type, [&] { return LuaBox{LuaBox::Holds::Object, type, handle}; });
}

const TypeInfo* LuaStack::FindType(int index) const {
  if (!lua_istable(thread_, index)) return nullptr;
  lua_rawgeti(thread_, LUA_REGISTRYINDEX, runtime_.typesByTable);
  lua_pushvalue(thread_, index);
  lua_rawget(thread_, -2);
  // A table that is no class table finds nil here, and lua_touserdata gives null for it.
  const auto* type = static_cast<const TypeInfo*>(lua_touserdata(thread_, -1));
  lua_pop(thread_, 2);
  return type;
}

void LuaStack::PushType(const TypeInfo& type) {
  lua_rawgeti(thread_, LUA_REGISTRYINDEX, runtime_.GetClass(type).table);
}

void* LuaStack::FindInstance(int index, const LuaType& type) const {
  const LuaBox* box = FindBox(thread_, index, LuaBox::Holds::Instance);
  if (!box) return nullptr;
  void* instance = box->instance.get();
  // Walks from the boxed class towards its bases and adjusts the pointer at each step, since a
  // base part may lie at another address. For C derived from B derived from A, asking for A takes
  // two steps. The chain ending first means the class is unrelated.
  for (auto* at = static_cast<const LuaType*>(box->type); at != &type; at = at->base) {
    if (!at->base) return nullptr;
    instance = at->toBase(instance);
  }
  return instance;
}

void* LuaStack::ToInstance(int index, const LuaType& type) const {
  void* instance = FindInstance(index, type);
  if (!instance) Refuse(index, GetDisplayName(*type.id));
  return instance;
}

std::shared_ptr<void> LuaStack::ToShared(int index, const LuaType& type) const {
  void* instance = ToInstance(index, type);
  // The result points at the base part but shares ownership of the whole instance with the box.
  return {LuaBox::At(thread_, index)->instance, instance};
}

void LuaStack::PushInstance(std::shared_ptr<void> instance, const LuaType& type) {
  // This skips the identity table, so pushing the same instance twice gives two userdata.
  runtime_.PushBox(thread_, {.holds = LuaBox::Holds::Instance, .type = &type, .instance = std::move(instance)});
}

void LuaStack::PushShared(std::shared_ptr<void> instance, const LuaType& declared, const std::type_info& wholeType,
                          void* whole) {
  const LuaType* type = &declared;
  // If the most derived class is bound, scripts get that one and can reach its members. Otherwise
  // the declared type stands and the pointer is left as it was.
  if (const auto* bound = wholeType == *declared.id ? nullptr : FindValue(runtime_.boundTypes, wholeType)) {
    type = *bound;
    // Points at the whole object while keeping the owner of the original pointer.
    instance = {instance, whole};
  }
  // The minus sign keeps addresses apart from positive handle ids in the same table. A double
  // holds integers exactly up to 2^53, so a 48-bit address loses nothing.
  PushIdentity(thread_, runtime_, -static_cast<double>(reinterpret_cast<uintptr_t>(whole)), type,
               [&] { return LuaBox{.holds = LuaBox::Holds::Instance, .type = type, .instance = std::move(instance)}; });
}

void LuaStack::ReadList(int index, void* list, void (*read)(LuaStack&, int, void*)) {
  if (IsNil(index)) return;
  if (!lua_istable(thread_, index)) Refuse(index, "table");
  lua_checkstack(thread_, LUA_MINSTACK);
  // The length is taken once and without __len. A nil inside it is still passed to `read`, which
  // decides whether to accept it.
  for (int key = 1, size = static_cast<int>(lua_objlen(thread_, index)); key <= size; ++key) {
    lua_rawgeti(thread_, index, key);
    try {
      // The element was just pushed, so the count is its index from the bottom, which stays right
      // when `read` pushes more.
      read(*this, GetCount(), list);
    } catch (const LuaArgumentError& error) {
      // The inner error carries the element's stack index, which means nothing to the caller. For
      // a bad third element of argument 2, the new error names argument 2 and says "element 3".
      throw LuaArgumentError(index, Format("element {0}: {1}", key, error.what()));
    }
    lua_pop(thread_, 1);
  }
}

void LuaStack::PushTable(int listSize) {
  lua_checkstack(thread_, LUA_MINSTACK);
  lua_createtable(thread_, listSize, 0);
}

// Expects the table, the key and the value in that order, and pops the last two in either case.
// lua_rawset would raise an error for a nil key.
void LuaStack::PopIntoTable() {
  // A destroyed object is no key.
  lua_isnil(thread_, -2) ? lua_pop(thread_, 2) : lua_rawset(thread_, -3);
}

std::any LuaStack::ToAny(int index) {
  switch (GetKind(index)) {
    case LuaKind::Nil:
      return {};
    case LuaKind::Boolean:
      return ToBoolean(index);
    case LuaKind::Number:
      return ToNumber(index);
    case LuaKind::String:
      // Copied, since the std::any may outlive the Lua string.
      return std::string(ToText(index));
    default:
      break;
  }
  // The box is copied, not the userdata: the copy keeps the handle, enum value or shared instance
  // without a registry reference.
  if (const LuaBox* box = LuaBox::At(thread_, index)) return *box;
  for (size_t i = 0; i < std::size(kShapes); ++i) {
    AnyShape value{static_cast<LuaShape>(i)};
    // A plain {x=1, y=2} is convertible to several shapes, so it is not taken for one and stays a
    // reference to the script's own table.
    if (MatchShape(index, value.shape) != LuaMatch::Exact) continue;
    ToShape(index, value.shape, value.components.data());
    return value;
  }
  return LuaRef(*this, index);
}

void LuaStack::PushAny(const std::any& value) {
  if (const auto* shape = std::any_cast<AnyShape>(&value)) return PushShape(shape->shape, shape->components.data());
  const auto* box = std::any_cast<LuaBox>(&value);
  if (!box) {
    // A type outside this list becomes nil without an error.
    if (!PushAnyOf<bool, int, float, double, std::string, Ref<Object>, LuaRef>(*this, value)) PushNil();
  } else if (box->holds == LuaBox::Holds::Object) {
    // A destroyed object has no pointer left and is pushed as nil.
    PushObject(box->object.GetObject());
  } else if (box->holds == LuaBox::Holds::Enum) {
    PushEnum(*static_cast<const EnumInfo*>(box->type), box->enumValue);
  } else {
    const auto& type = *static_cast<const LuaType*>(box->type);
    // The stored type is passed as the whole type too, so no more derived class is looked up and
    // the box returns under the type it had.
    PushShared(box->instance, type, *type.id, box->instance.get());
  }
}

}  // namespace tavrine
