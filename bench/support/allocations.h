#pragma once

#include <cstdint>

namespace tavrine {

/// How often this thread has called operator new. Drivers and Lua allocate elsewhere and are not counted.
int64_t AllocationCount();

}  // namespace tavrine
