#include "engine/base/files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "engine/base/text.h"

namespace tavrine {

namespace fs = std::filesystem;

std::optional<Path> PathInside(const Path& root, std::string_view name) {
  const std::string path = Replace(name, "\\", "/");
  if (path.empty() || path.starts_with('/') || path.find('\0') != path.npos) return std::nullopt;
  if (std::ranges::count(Split(path, '/'), "..")) return std::nullopt;
  return root / path;
}

std::optional<Bytes> ReadFile(const Path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  Bytes bytes(size);
  if (!std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadTextFile(const Path& path) {
  const auto bytes = ReadFile(path);
  return bytes ? std::optional(std::string(AsText(*bytes))) : std::nullopt;
}

WriteError::WriteError(const Path& path, std::error_code reason)
    : Error("cannot write {0}: {1}", path.string(), reason.message()), reason(reason) {}

bool WriteError::IsRefusedByDisk() const {
  return reason == std::errc::no_space_on_device || reason == std::errc::read_only_file_system ||
         reason.value() == EDQUOT;
}

void WriteFile(const Path& path, ByteView bytes) {
  const Path temporary = Format("{0}.{1}.tmp", path.string(), getpid());
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (!error) {
    std::ofstream file(temporary, std::ios::binary);
    file << AsText(bytes);
    file.close();
    if (!file) error.assign(errno ? errno : EIO, std::generic_category());
  }
  if (!error) fs::rename(temporary, path, error);
  if (!error) return;

  std::error_code ignored;
  fs::remove(temporary, ignored);
  throw WriteError(path, error);
}

std::vector<Path> ListFiles(const Path& folder) {
  std::vector<Path> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path().lexically_relative(folder));
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace tavrine
