#include "engine/base/pooled.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tavrine::detail {
namespace {

constexpr size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kClassCount = kLargestPooledBlock / kGranule;
/// What one size class keeps at most; a burst beyond it goes back to the heap.
constexpr size_t kKeptBytesPerClass = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

/// Trivially destructible, so that blocks freed while the program ends still find their list.
struct SizeClass {
  std::atomic_flag isLocked;
  FreeBlock* head;
  /// Blocks in the list, and blocks that the class has taken from the heap and not given back.
  size_t count, made;
};
constinit SizeClass sizeClasses[kClassCount]{};

size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

class Lock {
 public:
  explicit Lock(SizeClass& sizeClass) : flag_(sizeClass.isLocked) {
    // Held for a few instructions, and seldom by two threads at once.
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~Lock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag& flag_;
};

// The sanitiser should see every object's own block, so that it can tell a use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kIsPooling = false;
#else
constexpr bool kIsPooling = true;
#endif

}  // namespace

void* TakeBlock(size_t size) {
  if (!kIsPooling || size > kLargestPooledBlock) return ::operator new(size);
  const size_t index = ClassOf(size);
  const size_t blockSize = (index + 1) * kGranule;
  SizeClass& sizeClass = sizeClasses[index];
  size_t spares = 0;
  {
    const Lock lock(sizeClass);
    if (FreeBlock* block = sizeClass.head) {
      sizeClass.head = block->next;
      --sizeClass.count;
      return block;
    }
    // A class that runs dry makes as many blocks again as it has, as far as it may keep them, so that it grows when
    // the objects of its size grow a lot and not each time a few more than ever before live at once.
    spares = std::min(sizeClass.made, kKeptBytesPerClass / blockSize);
    sizeClass.made += spares + 1;
  }
  for (; spares > 0; --spares) GiveBlock(::operator new(blockSize), size);
  return ::operator new(blockSize);
}

void GiveBlock(void* block, size_t size) noexcept {
  if (!kIsPooling || size > kLargestPooledBlock) return ::operator delete(block);
  const size_t index = ClassOf(size);
  SizeClass& sizeClass = sizeClasses[index];
  {
    const Lock lock(sizeClass);
    if (sizeClass.count < kKeptBytesPerClass / ((index + 1) * kGranule)) {
      sizeClass.head = new (block) FreeBlock{sizeClass.head};
      ++sizeClass.count;
      return;
    }
    --sizeClass.made;
  }
  ::operator delete(block);
}

}  // namespace tavrine::detail
