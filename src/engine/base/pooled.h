#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <unordered_map>

namespace tavrine {

namespace detail {

/// Blocks of at most this many bytes are kept for reuse; larger ones come from the heap each time.
inline constexpr size_t kLargestPooledBlock = 1024;

/// A block of at least `size` bytes, aligned as operator new aligns, from the free list of its size class.
void* TakeBlock(size_t size);
/// Gives back a block that TakeBlock gave for the same size. A full free list hands it back to the heap.
void GiveBlock(void* block, size_t size) noexcept;

}  // namespace detail

/// An allocator for objects that come and go all the time, such as callback entries, script references and request
/// records: freed storage waits in a free list of its size class for the next object of about its size, instead of
/// going back to the heap, so that a program in its steady state takes no memory from the heap for them. Small arrays
/// are pooled too; large ones go to the heap. Any thread may allocate and free; the lists are shared.
template <class T>
struct PooledAllocator {
  using value_type = T;

  PooledAllocator() = default;
  template <class U>
  PooledAllocator(const PooledAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (IsPooled(count)) return static_cast<T*>(detail::TakeBlock(count * sizeof(T)));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* pointer, size_t count) noexcept {
    if (IsPooled(count)) return detail::GiveBlock(pointer, count * sizeof(T));
    std::allocator<T>().deallocate(pointer, count);
  }

  template <class U>
  bool operator==(const PooledAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static bool IsPooled(size_t count) {
    return alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && count <= detail::kLargestPooledBlock / sizeof(T);
  }
};

/// A map whose entries come and go all the time.
template <class Key, class Value, class Hash = std::hash<Key>>
using PooledMap =
    std::unordered_map<Key, Value, Hash, std::equal_to<Key>, PooledAllocator<std::pair<const Key, Value>>>;

/// make_shared for such objects: the object and its counts in one pooled block.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
  return std::allocate_shared<T>(PooledAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace tavrine
