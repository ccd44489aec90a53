#pragma once

#include <any>
#include <memory>
#include <span>
#include <typeinfo>

#include "engine/base/format.h"
#include "engine/scene/object.h"

struct lua_State;

namespace tavrine {

class LuaRuntime;

/// A script failed, or gave a result of the wrong kind.
class LuaError : public Error {
 public:
  using Error::Error;
};

enum class LuaKind { Nil, Boolean, Number, String, Table, Function, Userdata, Other };

/// How well a Lua value suits a parameter. Overloads are chosen by it.
enum class LuaMatch { None, Convertible, Exact };

/// The values that are plain tables of numbers in Lua.
enum class LuaShape { Vector2, Vector3, Vector4, Quaternion, Color, Rect };

/// A C++ class that scripts hold by userdata and that is no engine object. Binding it fills in the rest.
struct LuaType {
  const std::type_info* id;
  const LuaType* base = nullptr;
  void* (*toBase)(void*) = nullptr;
};

template <class T>
inline constinit LuaType luaType{&typeid(T)};

/// How a C++ type crosses to and from Lua: Match, Get and Push. See lua_value.h.
template <class T>
struct LuaValue;

/// The arguments and results of one call. Indices count from 1. Reading never runs script code, and a value of the
/// wrong kind throws.
class LuaStack {
 public:
  LuaStack(lua_State* thread, LuaRuntime& runtime, bool holdsResults = false)
      : thread_(thread), runtime_(runtime), holdsResults_(holdsResults) {}

  template <class T>
  decltype(auto) Get(int index) {
    return LuaValue<std::remove_cvref_t<T>>::Get(*this, index);
  }
  template <class T>
  void Push(const T& value) {
    LuaValue<std::decay_t<const T>>::Push(*this, value);
  }

  lua_State* GetThread() const { return thread_; }
  LuaRuntime& GetRuntime() const { return runtime_; }
  int GetCount() const;
  /// An index past the last reads as nil.
  LuaKind GetKind(int index) const;
  bool IsNil(int index) const { return GetKind(index) == LuaKind::Nil; }
  [[noreturn]] void Refuse(int index, std::string_view expected) const;

  // The rest is what the LuaValue specialisations are made of.
  LuaMatch MatchBoolean(int index) const;
  LuaMatch MatchNumber(int index) const;
  LuaMatch MatchText(int index) const;
  bool ToBoolean(int index) const;
  double ToNumber(int index) const;
  std::string_view ToText(int index) const;
  void PushNil();
  void PushBoolean(bool value);
  void PushNumber(double value);
  void PushText(std::string_view text);

  LuaMatch MatchShape(int index, LuaShape shape) const;
  void ToShape(int index, LuaShape shape, float* components) const;
  void PushShape(LuaShape shape, const float* components);

  LuaMatch MatchEnum(int index, const EnumInfo& info) const;
  int ToEnum(int index, const EnumInfo& info) const;
  void PushEnum(const EnumInfo& info, int value);

  /// Null unless the value is an engine object of that type, live or destroyed.
  const Handle* FindHandle(int index, const TypeInfo& type) const;
  /// Nil is none; a destroyed object keeps its identity.
  Handle ToHandle(int index, const TypeInfo& type) const;
  /// Refuses nil and a destroyed object.
  Object& ToObject(int index, const TypeInfo& type) const;
  void PushObject(const Object* object);

  /// Null unless the value is the class table of an engine type.
  const TypeInfo* FindType(int index) const;
  void PushType(const TypeInfo& type);

  void* FindInstance(int index, const LuaType& type) const;
  void* ToInstance(int index, const LuaType& type) const;
  std::shared_ptr<void> ToShared(int index, const LuaType& type) const;
  /// A value of its own, such as the copy of a record.
  void PushInstance(std::shared_ptr<void> instance, const LuaType& type);
  /// The same Lua value for the same object. `whole` is the most derived object, used if its class is bound.
  void PushShared(std::shared_ptr<void> instance, const LuaType& type, const std::type_info& wholeType, void* whole);

  /// Calls `read` with the index of each element of a list.
  void ReadList(int index, void* list, void (*read)(LuaStack&, int element, void* list));
  void PushTable(int listSize);
  /// Pops a key and a value into the table below them.
  void PopIntoTable();

  std::any ToAny(int index);
  void PushAny(const std::any& value);

 private:
  lua_State* thread_;
  LuaRuntime& runtime_;
  bool holdsResults_;
};

}  // namespace tavrine
