#pragma once

#include <string>

namespace tavrine {

template <class T>
class Declaration;

/// Names an asset in a bundle. Two are equal when both names are, whatever their guids.
struct AssetID {
  std::string bundleName;
  std::string assetName;
  std::string assetGUID;

  bool IsEmpty() const { return bundleName.empty() || assetName.empty(); }
  std::string ToString() const { return bundleName + ": " + assetName; }
  bool operator==(const AssetID& other) const { return bundleName == other.bundleName && assetName == other.assetName; }

  static void Declare(Declaration<AssetID>& type);
};

}  // namespace tavrine

template <>
struct std::hash<tavrine::AssetID> {
  size_t operator()(const tavrine::AssetID& id) const {
    return std::hash<std::string>()(id.bundleName) * 397 ^ std::hash<std::string>()(id.assetName);
  }
};
