#pragma once

#include <cstdint>

namespace tavrine {

/// How often this thread has called operator new. Drivers and Lua allocate elsewhere and are not counted.
int64_t AllocationCount();

template <class Work>
int64_t AllocationsOf(Work&& work) {
  const int64_t before = AllocationCount();
  work();
  return AllocationCount() - before;
}

}  // namespace tavrine
