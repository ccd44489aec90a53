/*
 * Gives handles their null check, picks among C++ overloads, and chooses the back end anew on each
 * call: the one set by SetBackend, else by the environment.
 */
#include "engine/java/java.h"

namespace tavrine {
namespace {

Java::Backend* currentBackend = nullptr;

}  // namespace

void JavaObject::Peer::SetField(const std::string& field, const JavaValue&) {
  throw JavaError("no Java field {0}", field);
}

JavaObject::Peer& JavaObject::GetPeer() const {
  if (!peer_) throw JavaError("the Java object is null");
  return *peer_;
}

void JavaObject::SetField(const std::string& field, const JavaValue& value) const { GetPeer().SetField(field, value); }

JavaValue JavaMethods::Call(const std::string& method, JavaArguments arguments) {
  for (const auto& [name, tryCall] : methods_) {
    if (name != method) continue;
    // A mismatch in count or type moves on to the next entry of that name, so the earliest
    // registered match wins. A null answer still counts as a result.
    if (auto result = tryCall(arguments)) return std::move(*result);
  }
  throw JavaError("{0} has no method {1} for these arguments", owner_, method);
}

Java::Backend& Java::GetBackend() {
  if (currentBackend) return *currentBackend;
  const char* classPath = std::getenv("TAVRINE_JAVA_CLASSPATH");
  return classPath ? GetVirtualMachine(classPath) : GetDesktopHost();
}

void Java::SetBackend(Backend* backend) { currentBackend = backend; }

}  // namespace tavrine
