#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrine {

/// How often this thread has called operator new. Drivers and Lua allocate elsewhere and are not counted. Under the
/// address sanitiser nothing is counted.
int64_t AllocationCount();

template <class Work>
int64_t AllocationsOf(Work&& work) {
  const int64_t before = AllocationCount();
  work();
  return AllocationCount() - before;
}

/// Where this thread's calls of operator new come from: the innermost callers, as function names, and how often.
struct AllocationSite {
  int64_t count = 0;
  std::vector<std::string> callers;
};

/// While one lives, each allocation of this thread also notes its callers, without allocating itself. Only one at a
/// time.
class AllocationSites {
 public:
  AllocationSites();
  AllocationSites(const AllocationSites&) = delete;
  ~AllocationSites();

  /// The most frequent sites first. Names the callers through the system's addr2line.
  std::vector<AllocationSite> GetTop(int count) const;
};

}  // namespace tavrine
