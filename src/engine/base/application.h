#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/callback.h"
#include "engine/base/files.h"

namespace tavrine {

/// Facts and switches of the running program.
class Application {
 public:
  static inline std::string version = "1.0.0";
  static inline bool isDebugBuild = false;
  static inline bool runInBackground = false;
  static inline bool neverSleep = false;
  /// Frames per second; zero or less leaves it to the display.
  static inline int targetFrameRate = -1;
  /// Where everything that outlives the process is kept.
  static inline Path persistentDataPath;

  /// The files that ship with the program: "packaged" beside the executable.
  static Path GetPackagedPath();
  /// When not empty, answers GetPackagedPath.
  static inline Path packagedPathReplacement;

  /// Ends the program after this frame.
  static void Quit(int exitCode = 0) { exitCode_ = exitCode; }
  static std::optional<int> TakeQuitRequest() { return std::exchange(exitCode_, std::nullopt); }

 private:
  static inline std::optional<int> exitCode_;
};

/// The drawing surface in pixels. The window keeps it current.
struct Screen {
  static inline int width = 1334;
  static inline int height = 750;
  static inline float dpi = 96;
};

/// The machine that the program runs on.
struct Device {
  static std::string GetModel();
  static std::string GetOperatingSystem();
  static std::string GetProcessorType();
  static int GetProcessorCount();
  static int GetMemoryMegabytes();
};

/// How much memory is in use, in bytes.
class Memory {
 public:
  /// What the allocator has handed out.
  static int64_t GetReserved();
  /// The Lua heap.
  static int64_t GetManagedHeap() { return managedHeap(); }
  /// Returns free memory to the system.
  static void Trim();
  /// Has every block of kMappedBytes or more mapped on its own and returned to the system when it is freed, for the
  /// rest of the process. Without it the allocator raises that bound to the size of each large block that is freed, so
  /// that the large buffers of later loads (downloads, unpacked packs, decoded pictures) come from the heap, where the
  /// holes that they leave keep it at its highest. Nothing under a sanitiser, whose allocator has no such bound.
  static void MapLargeBlocks();
  static constexpr size_t kMappedBytes = 128 << 10;

  /// When set, answers GetReserved.
  static inline Callback<int64_t()> reservedReplacement;
  /// Set by the running Lua state.
  static inline Callback<int64_t()> managedHeap;
};

}  // namespace tavrine
