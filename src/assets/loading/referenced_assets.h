#pragma once

#include <string>
#include <vector>

namespace tavrine {

class SceneObject;
struct TypeInfo;

struct ReferencedAsset {
  std::string bundleName, assetName;
  const TypeInfo* type;

  bool operator==(const ReferencedAsset&) const = default;
};

/// What the attach components on a template's root stand for, each once: the full-detail textures and meshes, and if
/// wanted the clips of its timeline. Guids that the table lacks are left out.
std::vector<ReferencedAsset> ListReferencedAssets(const SceneObject& root, bool includeClips);

}  // namespace tavrine
