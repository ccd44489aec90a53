#pragma once

#include <vector>

#include "engine/assets/asset.h"

namespace tavrine {

class Material;

/// The files of a 2D skeletal animation, kept together so that they load and unload as one. The engine does not read
/// them.
class SkeletonData : public Asset {
  TAVRINE_OBJECT(SkeletonData, Asset)

 public:
  struct Atlas {
    Ref<TextAsset> file;
    std::vector<Ref<Material>> materials;

    static void Declare(Declaration<Atlas>& type);
  };

  Ref<TextAsset> skeleton;
  std::vector<Atlas> atlases;
};

}  // namespace tavrine
