#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/base/bytes.h"

namespace tavrine {

using Path = std::filesystem::path;

/// The one way to make a path from a name that came from outside. None when the name is empty or absolute, or holds a
/// ".." segment or a NUL.
std::optional<Path> PathInside(const Path& root, std::string_view name);

/// None when there is no such regular file or it cannot be read.
std::optional<Bytes> ReadFile(const Path& path);
std::optional<std::string> ReadTextFile(const Path& path);

/// Gives the pages that lie wholly inside `bytes` back to the system. Those of a file mapping are read from the file
/// again when next read; any others read as zeros.
void ReleasePages(ByteView bytes);
/// Zeros that take memory only where they are written.
Bytes MakeZeroBytes(size_t size);

/// A file's bytes mapped read-only into memory, so that only the pages being read take memory. Files are only ever
/// replaced whole (see WriteFile), so the mapped bytes stay those of the file as it was opened.
class MappedFile {
 public:
  /// None when there is no such regular file, or it cannot be mapped.
  static std::optional<MappedFile> Open(const Path& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  ByteView GetBytes() const { return bytes_; }
  /// Gives the pages that lie wholly inside `part`, which must be of these bytes, back to the system. They stay
  /// readable: a later read finds them in the file again.
  void Release(ByteView part) const;

 private:
  explicit MappedFile(ByteView bytes) : bytes_(bytes) {}

  ByteView bytes_;
};

/// Why WriteFile failed.
class WriteError : public Error {
 public:
  WriteError(const Path& path, std::error_code reason);

  /// The file system takes nothing more: it is full or read-only. Other writes there will fail too.
  bool IsRefusedByDisk() const;

  std::error_code reason;
};

/// Makes the folders, writes under a temporary name and renames, so the file is never seen half written. Throws
/// WriteError.
void WriteFile(const Path& path, ByteView bytes);
inline void WriteFile(const Path& path, std::string_view text) { WriteFile(path, AsBytes(text)); }
/// For a store that owns `path`: whatever lies there other than a regular file, a folder with all it holds or a link,
/// is removed, so that the next WriteFile can put the file in its place. A regular file is left for WriteFile to
/// replace.
void MakeWayForFile(const Path& path);
/// Removes, below `folder`, the temporaries of writes that never ended: those of processes that are no longer
/// running, and this process's own that it is not writing now. Other files are left alone.
void RemoveUnfinishedWrites(const Path& folder);

/// Every regular file below `folder`, relative to it and sorted.
std::vector<Path> ListFiles(const Path& folder);

}  // namespace tavrine
