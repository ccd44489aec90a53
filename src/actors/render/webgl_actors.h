#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/scene/ref.h"

namespace tavrine {

class MaterialAttach;
class MeshAttach;
class SkinnedRenderer;

/// The component that draws an actor, as the choice of its level of detail sees it.
class IActorRender {
 public:
  virtual void GetAttach(Ref<MeshAttach>& meshAttach, Ref<MaterialAttach>& materialAttach) = 0;
  /// Half the size of its bounds.
  virtual Vector3 GetBoundExtents() = 0;
  /// The skinned renderers that it draws with, for the skin profile; none unless it says.
  virtual const std::vector<Ref<SkinnedRenderer>>& GetSkinnedMeshRenderers();

 protected:
  virtual ~IActorRender() = default;
};

/// Chooses the mesh level of each enabled actor that asks for it, by its size on the main camera's screen; a tiny one
/// has no meshes at all. Fifty actors are looked at in a frame. Main thread only.
class WebGLActors {
 public:
  using ActorRef = Ref<IActorRender>;

  static void Initialize();
  static void Update();
  static void OnGameStop();

  /// When it wakes. It takes part only if it has both attach components and a size by then.
  static void AddActor(const ActorRef& actorRender);
  static void RemoveActor(const ActorRef& actorRender);
  static void OnEnable(const ActorRef& actorRender);
  static void OnDisable(const ActorRef& actorRender);
  static void OnDestroy(const ActorRef& actorRender);

  /// Its extents are asked for again after this, and after a change of its scale.
  static void SetBoundsDirty(const ActorRef& actorRender);
  /// A change takes effect at once. The bias is added to the level.
  static void SetIsUseLODCulling(const ActorRef& actorRender, bool useCulling, int lodLevelBias);
};

}  // namespace tavrine
