#pragma once

namespace tavrine {

/// Gives T one instance, made on first use.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    // Never destroyed: other statics may still use it while the program exits.
    static T* const instance = new T;
    return *instance;
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
};

}  // namespace tavrine
