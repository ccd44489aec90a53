/*
 * Replaces the global operator new and delete with malloc and free, keeping a separate count of
 * new calls for each thread.
 */
#include "support/allocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int64_t count = 0;
}

int64_t tavrine::AllocationCount() { return count; }

void* operator new(size_t size) {
  // Counted before malloc, so a failed request counts too.
  ++count;
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
