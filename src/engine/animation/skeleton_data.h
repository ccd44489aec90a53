#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset.h"

namespace tavrine {

class Material;
class Texture;
struct SkeletonModel;

/// The files of a 2D skeletal animation, kept together so that they load and unload as one: the skeleton file, and
/// the atlas file with the material whose texture the atlas's regions lie on.
class SkeletonData : public Asset {
  TAVRINE_OBJECT(SkeletonData, Asset)

 public:
  struct Atlas {
    Ref<TextAsset> file;
    std::vector<Ref<Material>> materials;

    static void Declare(Declaration<Atlas>& type);
  };

  /// The skeleton file read with its first atlas, once. Throws DataError for files that are missing or wrong.
  std::shared_ptr<const SkeletonModel> GetModel();
  /// Of the first atlas's first material; none without one.
  Ref<Texture> GetTexture() const;

  Ref<TextAsset> skeleton;
  std::vector<Atlas> atlases;

 private:
  std::shared_ptr<const SkeletonModel> model_;
};

}  // namespace tavrine
