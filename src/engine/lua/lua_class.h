#pragma once

#include "engine/lua/lua_overload.h"

namespace tavrine {

template <class T>
class LuaClass;

/// A table of functions, variables and other tables: the globals, a module, or a static library.
using LuaModule = LuaClass<void>;

/// The part of LuaClass that does not depend on the class.
class LuaScope {
 protected:
  LuaScope(LuaRuntime& runtime, int table, std::string name)
      : runtime_(&runtime), table_(table), name_(std::move(name)) {}

  LuaScope OpenModule(std::string_view path) const;
  LuaScope OpenClass(std::string_view name, const TypeInfo& type) const;
  LuaScope OpenClass(std::string_view name, const LuaType& type) const;
  LuaScope OpenEnum(std::string_view name, const EnumInfo& info) const;
  void AddFunction(std::string_view name, std::initializer_list<LuaOverload> overloads) const;
  void AddRawFunction(std::string_view name, int (*function)(LuaStack&)) const;
  void AddVariable(std::string_view name, const LuaOverload& getter, const LuaOverload& setter = {}) const;
  void AddCallbackType(std::string_view name, const std::type_info& signature) const;
  void AddPreload(std::string_view name, const TypeInfo* type, void (*bind)(LuaModule&)) const;
  /// Pops the value that `Constant` pushed.
  void AddConstant(std::string_view name) const;
  /// A plain function becomes a callback of that signature even where the state takes only constructed types.
  void AllowFunctions(const std::type_info& signature) const;
  /// Tells the reference that the variable just added is a field.
  void NoteField(std::string_view name) const;
  LuaStack GetStack() const;

  LuaRuntime* runtime_;
  int table_;
  std::string name_;

 private:
  LuaScope Place(std::string_view name, int table) const;
};

/// Binds members from their C++ signatures, a line each:
///
///     lua.Class<Door>("Door").Function("Open", &Door::Open).Variable("speed", &Door::speed);
///
/// Opening a module or class again reuses its table, and a later member replaces an earlier one of its name. The names
/// of functions and variables pass LuaHooks::rename. A name that begins with "__" is a metamethod of the instances.
template <class T>
class LuaClass : public LuaScope {
 public:
  explicit LuaClass(LuaScope scope) : LuaScope(std::move(scope)) {}
  LuaClass(LuaRuntime& runtime, int table, std::string name) : LuaScope(runtime, table, std::move(name)) {}

  /// "A.B" opens B inside A. A class of that name serves as the module.
  LuaModule Module(std::string_view path) const { return LuaModule(OpenModule(path)); }

  /// An engine object's base is known already. Bases may be bound before or after, or not at all.
  template <class U, class Base = void>
  LuaClass<U> Class(std::string_view name) const {
    if constexpr (detail::EngineObject<U>) {
      return LuaClass<U>(OpenClass(name, detail::TypeOrObject<U>()));
    } else {
      if constexpr (!std::is_void_v<Base>) {
        luaType<U>.base = &luaType<Base>;
        luaType<U>.toBase = [](void* object) -> void* { return static_cast<Base*>(static_cast<U*>(object)); };
      }
      return LuaClass<U>(OpenClass(name, luaType<U>));
    }
  }

  /// A table of the values, with `IntToEnum`. Returns that table, for further names of its values.
  template <class E>
  LuaModule Enum(std::string_view name) const {
    return LuaModule(OpenEnum(name, EnumOf<E>()));
  }

  /// Methods, functions or lambdas; a lambda that takes the object first is a method. Of several, the first whose
  /// parameters suit the arguments is called. See also WithDefaults.
  template <class... F>
  LuaClass& Function(std::string_view name, F... overloads) {
    AddFunction(name, {detail::ToOverload<T>(overloads)...});
    return *this;
  }

  /// For any number of arguments: the function reads the stack itself and returns how many results it pushed.
  LuaClass& RawFunction(std::string_view name, int (*function)(LuaStack&)) {
    AddRawFunction(name, function);
    return *this;
  }

  /// `New`, for a class that is no component. For several forms, use Function("New", ...).
  template <class... Args>
  LuaClass& Constructor() {
    return Function("New", [](Args... args) {
      if constexpr (detail::EngineObject<T>) {
        return New<T>(std::move(args)...);
      } else {
        return std::shared_ptr<T>(new T(std::move(args)...));
      }
    });
  }

  /// A field, or a static one. A variable that needs no object is reached through the class table.
  template <detail::FieldPointer Pointer>
  LuaClass& Variable(std::string_view name, Pointer field) {
    AddVariable(name, detail::ToGetter<T>(field), detail::FieldAccess<T, Pointer>::Setter(field));
    NoteField(name);
    return *this;
  }
  template <detail::FieldPointer Pointer>
  LuaClass& Variable(std::string_view name, LuaFast<Pointer> field) {
    LuaOverload setter = detail::FieldAccess<T, Pointer>::Setter(field.function);
    setter.isFast = true;
    AddVariable(name, detail::ToOverload<T>(field), setter);
    return *this;
  }
  template <class Getter, class Setter>
  LuaClass& Variable(std::string_view name, Getter getter, Setter setter) {
    AddVariable(name, detail::ToGetter<T>(getter), detail::ToOverload<T>(setter));
    return *this;
  }
  template <class Getter>
  LuaClass& ReadOnly(std::string_view name, Getter getter) {
    AddVariable(name, detail::ToGetter<T>(getter));
    if constexpr (detail::FieldPointer<Getter>) NoteField(name);
    return *this;
  }
  template <class Value>
  LuaClass& Constant(std::string_view name, const Value& value) {
    GetStack().Push(value);
    AddConstant(name);
    return *this;
  }

  /// A callback field that holds a script's function: a plain function is taken for it though the callback factory
  /// has no constructor of its type.
  template <class Holder, class R, class... Args>
  LuaClass& FunctionVariable(std::string_view name, Callback<R(Args...)> Holder::*field) {
    AllowFunctions(LuaSignatureOf<R(Args...)>());
    return Variable(name, field);
  }

  /// A callback field that never reads as nil, so that `x.event = x.event + f` always works.
  template <detail::FieldPointer Pointer>
  LuaClass& Event(std::string_view name, Pointer field) {
    using Access = detail::FieldAccess<T, Pointer>;
    AddVariable(name, Access::EventGetter(field), Access::Setter(field));
    return *this;
  }

  /// The function `name(f [, self])` that makes a callback object of that signature.
  template <class Signature>
  LuaClass& CallbackType(std::string_view name) {
    return CallbackType(name, LuaSignatureOf<Signature>());
  }
  LuaClass& CallbackType(std::string_view name, const std::type_info& signature) {
    AddCallbackType(name, signature);
    return *this;
  }

  /// Puts off `bind`, which must open `name` in this module, until a script requires "<module>.<name>" or meets a U.
  template <class U>
  LuaClass& Preload(std::string_view name, void (*bind)(LuaModule&)) {
    if constexpr (detail::EngineObject<U>) {
      AddPreload(name, &U::StaticType(), bind);
    } else {
      AddPreload(name, nullptr, bind);
    }
    return *this;
  }
};

}  // namespace tavrine
