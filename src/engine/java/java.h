#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/format.h"

namespace tavrine {

class JavaObject;

/// Null (also the result of a void method), a primitive at its Java width, a String or any other object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObject>;
using JavaArguments = std::span<const JavaValue>;
/// A String that may be null.
using JavaString = std::optional<std::string>;

/// A missing class, method or field, a value of another type than expected, or an exception on the Java side.
class JavaError : public Error {
 public:
  using Error::Error;
};

/// Keeps a Java object alive, or stands for a class, whose methods are the static ones. A method is chosen by its name
/// and the C++ types of the arguments. Any thread may use a handle.
class JavaObject {
 public:
  /// What a back end puts behind a handle.
  struct Peer {
    virtual ~Peer() = default;
    virtual JavaValue Call(const std::string& method, JavaArguments arguments) = 0;
    virtual void SetField(const std::string& field, const JavaValue& value);
  };

  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<Peer> peer) : peer_(std::move(peer)) {}

  explicit operator bool() const { return peer_ != nullptr; }
  /// Throws for null.
  Peer& GetPeer() const;

  template <class Result = void, class... Args>
  Result Call(const std::string& method, const Args&... arguments) const;
  void SetField(const std::string& field, const JavaValue& value) const;

 private:
  std::shared_ptr<Peer> peer_;
};

template <class T>
JavaValue ToJava(const T& value) {
  if constexpr (std::is_same_v<T, JavaString>) {
    return value ? JavaValue(*value) : JavaValue();
  } else {
    return JavaValue(value);
  }
}

/// None when the value has another type. Null is a JavaString and a JavaObject.
template <class T>
std::optional<T> FromJava(const JavaValue& value) {
  if constexpr (std::is_same_v<T, JavaValue>) {
    return value;
  } else {
    constexpr bool kIsString = std::is_same_v<T, JavaString>;
    if (const auto* held = std::get_if<std::conditional_t<kIsString, std::string, T>>(&value)) return T(*held);
    const bool isNull = (kIsString || std::is_same_v<T, JavaObject>)&&std::holds_alternative<std::monostate>(value);
    return isNull ? std::optional<T>(std::in_place) : std::nullopt;
  }
}

template <class Result, class... Args>
Result JavaObject::Call(const std::string& method, const Args&... arguments) const {
  const JavaValue result = GetPeer().Call(method, std::vector<JavaValue>{ToJava(arguments)...});
  if constexpr (!std::is_void_v<Result>) {
    if (auto converted = FromJava<Result>(result)) return std::move(*converted);
    throw JavaError("the Java method {0} answered with an unexpected type", method);
  }
}

/// Methods written in C++, found by name and argument types.
class JavaMethods final : public JavaObject::Peer {
 public:
  /// `owner` names the class or interface in errors.
  explicit JavaMethods(std::string owner) : owner_(std::move(owner)) {}

  template <class... Args, class Function>
  JavaMethods& On(std::string_view name, Function function) {
    methods_.emplace_back(name, [function](JavaArguments arguments) {
      return TryCall<Args...>(function, arguments, std::index_sequence_for<Args...>());
    });
    return *this;
  }

  const std::string& GetOwner() const { return owner_; }
  JavaValue Call(const std::string& method, JavaArguments arguments) override;

 private:
  template <class... Args, class Function, size_t... I>
  static std::optional<JavaValue> TryCall(const Function& function, JavaArguments values, std::index_sequence<I...>) {
    if (values.size() != sizeof...(Args) || !(FromJava<Args>(values[I]) && ...)) return std::nullopt;
    if constexpr (std::is_void_v<std::invoke_result_t<Function, Args...>>) {
      function(*FromJava<Args>(values[I])...);
      return JavaValue();
    } else {
      return ToJava(function(*FromJava<Args>(values[I])...));
    }
  }

  std::string owner_;
  std::vector<std::pair<std::string, std::function<std::optional<JavaValue>(JavaArguments)>>> methods_;
};

/// The host application's Java side. Main thread only.
///
/// By default it is played by the desktop host, which needs no virtual machine. With TAVRINE_JAVA_CLASSPATH in the
/// environment, a virtual machine is loaded with those classes instead.
class Java {
 public:
  struct Backend {
    virtual ~Backend() = default;
    virtual JavaObject FindClass(const std::string& name) = 0;
    virtual JavaObject NewProxy(JavaMethods methods) = 0;
    virtual JavaObject GetActivity() = 0;
  };

  /// By its full name, with dots.
  static JavaObject FindClass(const std::string& name) { return GetBackend().FindClass(name); }
  /// A listener: an object that implements the interface, of void methods, that is named as the owner of `methods`.
  /// They run on the calling Java thread, and are destroyed on the main thread some time after Java has let go.
  static JavaObject NewProxy(JavaMethods methods) { return GetBackend().NewProxy(std::move(methods)); }
  /// Null when the host application has none.
  static JavaObject GetActivity() { return GetBackend().GetActivity(); }

  static Backend& GetBackend();
  /// None restores the default.
  static void SetBackend(Backend* backend);

  /// Answers as a device without a channel SDK, voice, pictures or notifications would.
  static Backend& GetDesktopHost();
  /// Loads the virtual machine of JAVA_HOME, or else of the JDK that the program was built with. A process gets only
  /// one, so only the first call's class path counts.
  static Backend& GetVirtualMachine(const std::string& classPath);
};

}  // namespace tavrine
