#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace tavrine {

class Material;

/// Holds the materials of a character's skinned parts for each quality grade, for content that names them.
class SkinActorRender : public Behaviour {
  TAVRINE_OBJECT(SkinActorRender, Behaviour)

 public:
  struct RenderItem {
    Ref<Material> highMaterial, midMaterial, lowMaterial, uiMaterial;
    bool notCastShadow = false;

    static void Declare(Declaration<RenderItem>& type);
  };

  std::vector<RenderItem>& GetRenderList() { return renderList; }

  std::vector<RenderItem> renderList;
};

}  // namespace tavrine
