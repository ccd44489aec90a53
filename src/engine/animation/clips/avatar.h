#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"

namespace tavrine {

/// Describes a skeleton: the pose that its bones take where no clip moves them. Without an avatar, an animator takes
/// the pose in which it finds them.
class Avatar : public Asset {
  TAVRINE_OBJECT(Avatar, Asset)

 public:
  struct Bone {
    std::string path;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1};

    static void Declare(Declaration<Bone>& type);
  };

  std::vector<Bone> bones;
};

}  // namespace tavrine
