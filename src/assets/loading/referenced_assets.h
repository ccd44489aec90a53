#pragma once

#include <string>
#include <vector>

#include "engine/base/pooled.h"

namespace tavrine {

class SceneObject;
struct TypeInfo;

/// Its names are interned (see Intern), so that equal names are one.
struct ReferencedAsset {
  const std::string* bundleName;
  const std::string* assetName;
  const TypeInfo* type;

  bool operator==(const ReferencedAsset&) const = default;
};
using ReferencedAssets = std::vector<ReferencedAsset, PooledAllocator<ReferencedAsset>>;

/// What the attach components on a template's root stand for, each once: the full-detail textures and meshes, and if
/// wanted the clips of its timeline. Guids that the table lacks are left out. Main thread only.
ReferencedAssets ListReferencedAssets(const SceneObject& root, bool includeClips);

}  // namespace tavrine
