#pragma once

#include "assets/attach/asset_slot.h"
#include "engine/scene/component.h"

namespace tavrine {

class Renderer;
class SimpleAnimation;

/// Stands in for the clips of a template's simple animations. Their renderers stay hidden until every clip has arrived;
/// then the default clips play. The clips are held until the component is destroyed.
class AnimationAttach : public Behaviour {
  TAVRINE_OBJECT(AnimationAttach, Behaviour)

 public:
  struct AnimationClipItem {
    int guidStrId = 0;
    /// What the animation calls it, in the string table.
    int nameStrId = 0;

    static void Declare(Declaration<AnimationClipItem>& type);
  };
  struct AnimationItem {
    Ref<SimpleAnimation> animation;
    int defaultNameId = 0;
    std::vector<AnimationClipItem> clips;
    std::vector<Ref<Renderer>> renderers;
    /// Set at run time.
    std::string defaultName;

    static void Declare(Declaration<AnimationItem>& type);
  };

  /// While clips are loading, this makes the clip the animation's default.
  void PlayClip(const Ref<SimpleAnimation>& animation, std::string_view name);

  void OnEnable() override;
  void OnFrame() override;

  std::vector<AnimationItem> animations;

 protected:
  void OnDestroy() override;

 private:
  struct LoadClipItem {
    Ref<SimpleAnimation> animation;
    std::string clipName;
    AssetSlot clip;
    LoadPriority loadPriority = LoadPriority::Normal;
  };

  void TryInitialize();
  void AddLoadItems(const AnimationItem& item);
  void SetHidden(bool isHidden);
  void PlayDefaults();

  std::vector<LoadClipItem> loadClipList_;
  bool isInitialized_ = false, isAllLoaded_ = false;
};

}  // namespace tavrine
