#pragma once

#include "support/engine/engine_test.h"

namespace tavrine {

/// A file system of its own, a few MiB large, on a fresh folder: a disk that can be filled or made read-only. Mounting
/// it needs root, so a test first asks `IsMounted` and skips without.
///
///     SmallDisk disk;
///     if (!disk.IsMounted()) GTEST_SKIP() << disk.GetWhyNot();
class SmallDisk {
 public:
  explicit SmallDisk(int megabytes = 3);
  SmallDisk(const SmallDisk&) = delete;
  ~SmallDisk();

  bool IsMounted() const { return whyNot_.empty(); }
  const std::string& GetWhyNot() const { return whyNot_; }
  const Path& GetPath() const { return folder_.GetPath(); }

  /// Takes all the room that is left, or gives it back.
  void Fill();
  void Empty();
  void SetReadOnly(bool isReadOnly);

 private:
  TempFolder folder_;
  std::string size_, whyNot_;
};

}  // namespace tavrine
