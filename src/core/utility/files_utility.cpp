/*
 * Wraps std::filesystem to make parent folders and to check and measure files; the two queries
 * take an error code, so a missing file does not throw.
 */
#include "core/utility/files_utility.h"

namespace tavrine {

void FilesUtility::InsureDirectory(const Path& filePath) {
  if (filePath.has_parent_path()) std::filesystem::create_directories(filePath.parent_path());
}

bool FilesUtility::IsFileExists(const Path& filePath) {
  std::error_code error;
  return std::filesystem::is_regular_file(filePath, error);
}

float FilesUtility::GetFileSize(const Path& filePath, std::string_view unit) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(filePath, error);
  if (error) return 0;
  // Integer division drops the remainder: 1536 bytes give 1.
  if (unit == "kb") return static_cast<float>(size / 1024);
  return static_cast<float>(size) / (unit == "mb" ? 1048576 : 1);
}

}  // namespace tavrine
