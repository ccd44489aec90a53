/*
 * Mounts a size-limited tmpfs over a temporary folder, keeps the reason when that fails, and lets
 * a test use up its space or remount it read-only.
 */
#include "support/engine/small_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrine {
namespace {

constexpr const char* kFiller = "filler";

}  // namespace

SmallDisk::SmallDisk(int megabytes) : size_(Format("size={0}m", megabytes)) {
  if (geteuid() != 0) {
    whyNot_ = "a small disk of its own needs root to be mounted";
  } else if (mount("tavrine-test", GetPath().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size_.c_str()) != 0) {
    whyNot_ = Format("cannot mount a small disk: {0}", std::strerror(errno));
  }
}

SmallDisk::~SmallDisk() {
  // Detaching works even while files on it are open, and it comes before folder_ is destroyed.
  if (IsMounted()) umount2(GetPath().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  // Written in pieces, since the last one cannot be whole.
  std::FILE* file = std::fopen((GetPath() / kFiller).c_str(), "wb");
  if (!file) throw Error("cannot fill {0}", GetPath().native());
  const std::string piece(4096, 'x');
  // Flushing each piece makes a full disk show at once instead of staying hidden in the buffer.
  while (std::fwrite(piece.data(), 1, piece.size(), file) == piece.size() && std::fflush(file) == 0) {
  }
  std::fclose(file);
}

void SmallDisk::Empty() { std::filesystem::remove(GetPath() / kFiller); }

void SmallDisk::SetReadOnly(bool isReadOnly) {
  // A remount replaces the flags, so the original ones are given again.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (isReadOnly ? MS_RDONLY : 0);
  if (mount(nullptr, GetPath().c_str(), nullptr, flags, size_.c_str()) != 0) {
    throw Error("cannot remount {0}: {1}", GetPath().native(), std::strerror(errno));
  }
}

}  // namespace tavrine
