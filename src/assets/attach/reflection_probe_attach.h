#pragma once

#include "assets/attach/asset_slot.h"
#include "engine/scene/component.h"

namespace tavrine {

class ReflectionProbe;

/// Stands in for the cube textures of a template's reflection probes. The probes get them together, once all have
/// arrived, and they are held until the component is destroyed.
class ReflectionProbeAttach : public Behaviour {
  TAVRINE_OBJECT(ReflectionProbeAttach, Behaviour)

 public:
  struct ReflectionProbeItem {
    Ref<ReflectionProbe> reflectionProbe;
    int guidStrId = 0;

    static void Declare(Declaration<ReflectionProbeItem>& type);
  };

  void OnEnable() override;
  void OnFrame() override;

  std::vector<ReflectionProbeItem> probes;

 protected:
  void OnDestroy() override;

 private:
  struct LoadItem {
    Ref<ReflectionProbe> reflectionProbe;
    AssetSlot texture;
  };

  std::vector<LoadItem> loadProbeList_;
  bool isInitialized_ = false, isAllLoaded_ = false;
};

}  // namespace tavrine
