#pragma once

#include <list>
#include <memory>
#include <vector>

#include "engine/base/callback.h"
#include "engine/base/log.h"

namespace tavrine {

/// A stack of objects kept for reuse. Main thread only.
template <class T>
class ObjectPool {
 public:
  explicit ObjectPool(Callback<void(T&)> actionOnRelease = {}) : m_ActionOnRelease(std::move(actionOnRelease)) {}

  std::shared_ptr<T> Get() {
    if (m_Stack.empty()) return std::make_shared<T>();
    auto element = std::move(m_Stack.back());
    m_Stack.pop_back();
    return element;
  }

  void Release(std::shared_ptr<T> element) {
    if (!m_Stack.empty() && m_Stack.back() == element) {
      return Log::Error("Internal error. Trying to destroy object that is already released to pool.");
    }
    m_ActionOnRelease(*element);
    m_Stack.push_back(std::move(element));
  }

  void Clear() { m_Stack.clear(); }

 private:
  std::vector<std::shared_ptr<T>> m_Stack;
  Callback<void(T&)> m_ActionOnRelease;
};

/// The one pool of a container type. Get gives an empty container.
template <class Container>
class ContainerPool {
 public:
  static std::shared_ptr<Container> Get() { return s_ListPool.Get(); }
  static void Release(std::shared_ptr<Container> container) { s_ListPool.Release(std::move(container)); }

  /// A pooled container for the length of a scope: scratch space that is safe under re-entry.
  class Lease {
   public:
    Lease() = default;
    Lease(const Lease&) = delete;
    ~Lease() { Release(std::move(container_)); }

    Container& operator*() const { return *container_; }
    Container* operator->() const { return container_.get(); }

   private:
    std::shared_ptr<Container> container_ = Get();
  };

 private:
  static inline ObjectPool<Container> s_ListPool{[](Container& container) { container.clear(); }};
};

template <class T>
using ListPool = ContainerPool<std::vector<T>>;
template <class T>
using LinkedListPool = ContainerPool<std::list<T>>;

}  // namespace tavrine
