/*
 * Reads packaged text and answers existence checks from folder listings held in memory. Existed
 * looks a file's name up in the set that GetFilesInDir keeps for its parent folder.
 */
#include "content/cache/streaming_assets.h"

#include "engine/base/application.h"
#include "engine/base/files.h"

namespace tavrine {

std::string StreamingAssets::ReadAllText(std::string_view filePath) {
  const auto path = PathInside(Application::GetPackagedPath(), filePath);
  std::string text = path ? ReadTextFile(*path).value_or("") : "";
  std::ranges::replace_if(
      text, [](unsigned char byte) { return byte > 127; }, '?');
  return text;
}

bool StreamingAssets::Existed(std::string_view filePath) {
  if (!PathInside(Application::GetPackagedPath(), filePath)) return false;
  const Path path(filePath);
  return GetFilesInDir(path.parent_path().native()).contains(path.filename().native());
}

const StringSet& StreamingAssets::GetFilesInDir(std::string_view dir) {
  static const StringSet none;
  static StringMap<StringSet> folderLookup;
  // A bare file name has an empty parent path, which stands for the packaged folder itself.
  const auto folder = PathInside(Application::GetPackagedPath(), dir.empty() ? "." : dir);
  if (!folder) return none;

  // A folder that cannot be listed is also entered, as an empty set, and is not tried again.
  const auto [entry, isNew] = folderLookup.try_emplace(folder->native());
  if (isNew) {
    std::error_code missing;
    for (const auto& file : std::filesystem::directory_iterator(*folder, missing)) {
      entry->second.insert(file.path().filename());
    }
  }
  return entry->second;
}

}  // namespace tavrine
