#pragma once

#include <bit>

#include "engine/scene/codec.h"
#include "engine/scene/component.h"

#define TAVRINE_JOIN_TOKENS(a, b) a##b
#define TAVRINE_JOIN(a, b) TAVRINE_JOIN_TOKENS(a, b)

/// Registers a class under its full name; the block that follows declares its stored fields:
///
///     TAVRINE_DEFINE(Spinner, "Tavrine.Spinner") { type.Field("speed", &Spinner::speed); }
#define TAVRINE_DEFINE(Class, fullName)                                                           \
  const ::tavrine::TypeInfo& Class::StaticType() {                                                \
    static const ::tavrine::TypeInfo& info = ::tavrine::Declaration<Class>::DefineType(fullName); \
    return info;                                                                                  \
  }                                                                                               \
  [[maybe_unused]] static const auto& TAVRINE_JOIN(registered, __LINE__) = Class::StaticType();   \
  void Class::Declare([[maybe_unused]] ::tavrine::Declaration<Class>& type)

namespace tavrine {

namespace detail {

template <class T>
inline constexpr FieldList::Operations kFieldOperations = {
    [](void* field, const Value& value, FieldReader& reader) {
      Codec<T>::Read(*static_cast<T*>(field), value, reader);
    },
    [](const void* field, FieldWriter& writer) { return Codec<T>::Write(*static_cast<const T*>(field), writer); },
    [](const void* from, void* to) { CopyField(*static_cast<const T*>(from), *static_cast<T*>(to)); }};

/// An argument of another kind reads as the parameter's zero value.
template <class T>
T FromOperationArg(const OperationArg& argument) {
  const auto convert = []<class Given>(const Given& given) -> T {
    if constexpr (std::is_base_of_v<Handle, T> && std::is_base_of_v<Handle, Given>) {
      return given.template As<std::remove_pointer_t<decltype(T().Get())>>();
    } else if constexpr (std::is_same_v<T, int> && std::is_same_v<Given, float>) {
      return Saturate(given);
    } else if constexpr (std::is_convertible_v<const Given&, T>) {
      return given;
    } else {
      return T();
    }
  };
  return std::visit(convert, argument);
}

/// True also for a private override, whose address cannot be taken here.
#define TAVRINE_OVERRIDES(T, step) (!requires { requires std::is_same_v<decltype(&T::step), void (Behaviour::*)()>; })

}  // namespace detail

/// What a class or record says about itself, once. Loading, cloning and lookup by name all follow from it.
///
/// A plain record is storable when it has `static void Declare(Declaration<Record>& type)`.
template <class T>
class Declaration {
 public:
  template <class Member, class Holder>
  Declaration& Field(std::string_view name, Member Holder::*member) {
    using Root = std::conditional_t<std::is_base_of_v<Object, T>, Object, T>;
    const auto fromRoot = static_cast<Member Root::*>(static_cast<Member T::*>(member));
    fields_.Add({name, std::bit_cast<ptrdiff_t>(fromRoot), &detail::kFieldOperations<Member>});
    return *this;
  }

  /// A method with at most one parameter that content may call by name: clip events, UI events, messages.
  template <class Result, class Holder, class... Param>
  Declaration& Operation(std::string_view name, Result (Holder::*method)(Param...)) {
    static_assert(sizeof...(Param) <= 1);
    info_->operations.push_back({name, [method](Object& object, [[maybe_unused]] const OperationArg& argument) {
                                   (static_cast<T&>(object).*
                                    method)(detail::FromOperationArg<std::decay_t<Param>>(argument)...);
                                 }});
    return *this;
  }

  /// Adding this component first adds a `Needed`, unless the object has one.
  template <class Needed>
  Declaration& Requires() {
    info_->requirements.push_back(&Needed::StaticType);
    return *this;
  }

  /// The place of the class's steps among those of their kind, which the frame's rows give; Shared by default.
  Declaration& StepOrder(StepPlace place) {
    info_->steps.place = place;
    return *this;
  }

  static const TypeInfo& DefineType(std::string_view name) {
    TypeInfo& info = TypeInfo::Define(name, &T::Base::StaticType());
    if constexpr (std::is_default_constructible_v<T>) info.construct = []() -> Object* { return new T; };
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      info.steps = {TAVRINE_OVERRIDES(T, OnStart), TAVRINE_OVERRIDES(T, OnFixedStep), TAVRINE_OVERRIDES(T, OnFrame),
                    TAVRINE_OVERRIDES(T, OnLateFrame), info.steps.place};
    }
    Declaration declaration(info.fields, &info);
    T::Declare(declaration);
    return info;
  }

  static const FieldList& GetRecordFields() {
    static const FieldList fields = [] {
      FieldList declared;
      Declaration declaration(declared, nullptr);
      T::Declare(declaration);
      return declared;
    }();
    return fields;
  }

 private:
  Declaration(FieldList& fields, TypeInfo* info) : fields_(fields), info_(info) {}

  FieldList& fields_;
  TypeInfo* info_;
};

#undef TAVRINE_OVERRIDES

template <class T>
concept StoredRecord = !std::is_base_of_v<Object, T> && requires(Declaration<T> & type) {
  T::Declare(type);
};

template <StoredRecord T>
struct Codec<T> {
  static void Read(T& field, const Value& value, FieldReader& reader) {
    Declaration<T>::GetRecordFields().Read(&field, value, reader);
  }
  static Value Write(const T& field, FieldWriter& writer) {
    return Declaration<T>::GetRecordFields().Write(&field, writer);
  }
  static void Copy(const T& from, T& to) { Declaration<T>::GetRecordFields().Copy(&from, &to); }
};

}  // namespace tavrine
