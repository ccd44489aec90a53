#pragma once

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace tavrine {

class ActorRender;
class Material;
class Mesh;
class SkinnedRenderer;

/// Leaves an afterimage trail behind a moving character: at a fixed interval a frozen copy of its body, as it stands
/// then, is put where the body is, and fades out at its own pace. The copies are pooled instances of a ghost template;
/// they and their baked meshes stay for the next trail until the component is disabled.
class CharacterGhost : public Behaviour {
  TAVRINE_OBJECT(CharacterGhost, Behaviour)

 public:
  /// One afterimage. Shared with the request for its instance, which may arrive after the item was destroyed.
  class GhostItem : public std::enable_shared_from_this<GhostItem> {
   public:
    enum class State : int32_t { None = 0, Enable = 1, Disable = 2, Destory = 3 };

    /// Without a bake the item stays without instance.
    void Create(const Ref<SkinnedRenderer>& renderer, const Ref<SkinnedRenderer>& bakeRenderer,
                const Ref<Transform>& root, int type, float showTime);
    /// Shows it again where the body is now. The pose is baked again only when the body's mesh has changed.
    void Enable(const Ref<SkinnedRenderer>& renderer, const Ref<SkinnedRenderer>& bakeRenderer, float showTime);
    void TryUpdateMesh(const Ref<SkinnedRenderer>& renderer, const Ref<SkinnedRenderer>& bakeRenderer);
    void UpdateTransform();
    void FadeOut(float nowTime, float speedFactor);
    void Disable();
    /// Gives back the instance and the baked mesh; one that arrives later is released at once.
    void Destroy();
    void TryDestoryMesh();

    State state = State::None;
    int goItemId = 0;
    Ref<SceneObject> sceneObj;
    int bakeId = 0;
    Ref<Mesh> orignalMesh, bakeMesh;
    Ref<Material> material;
    float showTime = 0;
    Vector3 position{0};
    Quaternion rotation{0, 0, 0, 0};

   private:
    void OnLoaded(int id, const Ref<SceneObject>& instance);
    void TakePlace(const Ref<SkinnedRenderer>& renderer);
  };

  /// Adds the component when the object has none.
  static Ref<CharacterGhost> Bind(const Ref<SceneObject>& sceneObject);

  Ref<SkinnedRenderer> GetGhostBakeRenderer() const { return skinnedMeshRenderer; }
  /// Starts a trail of `maxGhostNum` - 1 afterimages, `timeInterval` apart; below 1 the count counts as 1. The third
  /// number is not used.
  void ShowGhost(int type, int maxGhostNum, int maxConcurrentGhostNum, float timeInterval);
  /// Alpha falls by this much a second.
  void SetSpeedFactor(float factor) { speedFactor = factor; }
  void DisableAllGhosts();

  const Ref<Transform>& GetRoot() const { return root; }
  void SetRoot(const Ref<Transform>& value) { root = value; }

  void OnStart() override;
  void OnLateFrame() override;
  void OnDisable() override;

  Ref<SkinnedRenderer> skinnedMeshRenderer;
  Ref<ActorRender> actorRender;
  std::vector<std::shared_ptr<GhostItem>> ghostList;
  int curGhostIdx = 0, curMaxGhostNum = 5;
  /// -1 while no trail runs.
  int ghostType = -1;
  float ghostInterval = 0.2f, ghostLastCreateTime = 0, disableAllGhostTime = 0, speedFactor = 2.5f;
  /// The parent of the afterimages.
  Ref<Transform> root;
};

}  // namespace tavrine
