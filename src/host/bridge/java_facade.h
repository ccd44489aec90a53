#pragma once

#include "engine/base/callback.h"
#include "engine/java/java.h"
#include "host/bridge/sdk_scheduler.h"

namespace tavrine {

/// A Java class or object that is opened at its first use and then kept. When opening throws, the next use tries again.
class LazyJavaObject {
 public:
  explicit LazyJavaObject(Callback<JavaObject()> open) : open_(std::move(open)) {}
  explicit LazyJavaObject(const char* className) : open_([className] { return Java::FindClass(className); }) {}

  const JavaObject& Get() {
    if (Java::Backend* backend = &Java::GetBackend(); backend != openedIn_) {
      object_ = open_();
      openedIn_ = backend;
    }
    return object_;
  }
  const JavaObject* operator->() { return &Get(); }

 private:
  Callback<JavaObject()> open_;
  JavaObject object_;
  Java::Backend* openedIn_ = nullptr;
};

/// Makes a listener for the Java side that does nothing on the Java thread but post: its handlers run in SdkScheduler's
/// next step. With `std::ref(slot)` as a handler, the slot is read only then.
class SdkListener {
 public:
  explicit SdkListener(std::string interfaceName) : methods_(std::move(interfaceName)) {}

  template <class... Args, class Handler>
  SdkListener& On(std::string_view method, Handler handler) {
    methods_.On<Args...>(
        method, [handler](const Args&... args) { SdkScheduler::PostTask([handler, args...] { handler(args...); }); });
    return *this;
  }

  JavaObject Create() { return Java::NewProxy(std::move(methods_)); }

 private:
  JavaMethods methods_;
};

}  // namespace tavrine
