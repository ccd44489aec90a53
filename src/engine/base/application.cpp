#include "engine/base/application.h"

#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include "engine/base/text.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();

// The runtime of g++ 12 guesses the extent of a loaded library's thread-local block from its address, and the leak
// check crashes when the guess is wrong. Without the guess it still scans those blocks, as allocations of the dynamic
// linker.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }

// The Java virtual machine never frees what it starts with, nor the software graphics driver what it keeps for compute
// kernels, nor the desktop's message bus library its tables. GraphicsDevice counts our own device objects.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libzip.so\nleak:swrast_dri.so\nleak:libdbus-1.so\n";
}
#endif

#ifdef __SANITIZE_THREAD__
// The software graphics driver and the sound library hand work to threads of their own through atomics that the race
// detector does not see, since they are not built for it: it then takes the driver's fences, destroyed once a frame is
// done, and the mixer's copy of a voice's settings for races. Neither touches memory of ours.
extern "C" const char* __tsan_default_suppressions() { return "race:swrast_dri.so\nrace:libopenal.so.1\n"; }
#endif

namespace tavrine {
namespace {

utsname DescribeSystem() {
  utsname system{};
  uname(&system);
  return system;
}

}  // namespace

Path Application::GetPackagedPath() {
  static const Path path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "packaged";
  return packagedPathReplacement.empty() ? path : packagedPathReplacement;
}

std::string Device::GetModel() { return Format("PC {0}", std::string(DescribeSystem().machine)); }

std::string Device::GetOperatingSystem() {
  const utsname system = DescribeSystem();
  return Format("{0} {1}", system.sysname, system.release);
}

std::string Device::GetProcessorType() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with("model name")) return std::string(Trim(SplitOnce(line, ':').second));
  }
  return DescribeSystem().machine;
}

int Device::GetProcessorCount() { return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); }

int Device::GetMemoryMegabytes() { return static_cast<int>(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) >> 20); }

int64_t Memory::GetReserved() {
  if (reservedReplacement) return reservedReplacement();
#ifdef __SANITIZE_ADDRESS__
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const auto info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

void Memory::Trim() { malloc_trim(0); }

void Memory::MapLargeBlocks() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBytes));
#endif
}

}  // namespace tavrine
