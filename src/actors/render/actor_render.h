#pragma once

#include <memory>
#include <optional>

#include "assets/renderer_visibles.h"
#include "assets/webgl_actors.h"
#include "engine/scene/component.h"

namespace tavrine {

class ActorAnimController;
class Material;
class MeshRenderer;
class SceneObjectAttach;
class SkinnedRenderer;

/// Owns the renderers of a character, or of one of its parts: chooses their materials, shadows and level of detail, and
/// keeps them hidden until their textures and meshes have arrived.
class ActorRender : public Behaviour, public IActorRender {
  TAVRINE_OBJECT(ActorRender, Behaviour)

 public:
  struct RenderItem {
    /// May be none.
    Ref<Renderer> renderer;
    /// At full quality and inside the UI. With downloaded content they come from the database, by their ids.
    Ref<Material> pbrMaterial, uiMaterial;
    int pbrMaterialId = 0, uiMaterialId = 0;
    /// It stays on the default layer when shadows are switched on.
    bool notCastShadow = false;

    static void Declare(Declaration<RenderItem>& type);
  };
  using RenderList = std::vector<RenderItem>;

  /// 1 is for the UI; 0, 2 and 3 are full quality. Any other is ignored.
  void SetMaterialQuality(int quality);
  /// -1 until the first frame.
  int GetMaterialQuality() const { return materialQuality_; }
  /// The character does not wait for this material's textures. It is put on no renderer.
  void SetRenderOverrideMaterial(const Ref<Material>& material);
  // These two show when the materials are next applied.
  void SetUseMaterialLODLevel(int level) { materialLodLevel_ = level; }
  void UpdateRender(const Ref<Renderer>& renderer, const Ref<Material>& pbr, const Ref<Material>& ui);

  void UpdateAttachVisibility();
  void TrySetForceRenderingOff(bool value, RenderingReason reason);
  bool IsMatAndMeshReady() const;

  void SetIsCastShadow(bool isCastShadow);
  void SetIsShowWaterReflection(bool isShow);
  /// Bones for each vertex: 1, 2, 4, or 0 for the quality setting's.
  void SetSkinQuality(int skinQuality);

  void SetIsUseLODCulling(bool useCulling, int lodLevelBias);
  void SetUseMeshLODLevel(int level);
  void GetAttach(Ref<MeshAttach>& meshes, Ref<MaterialAttach>& materials) override;
  Vector3 GetBoundExtents() override;
  /// Of its largest renderer.
  Vector3 GetBaseBoundExtents() const;
  /// Zero ends the override.
  void SetOverrideBound(const Vector3& bounds);

  /// Shared with scripts, and never null.
  const std::shared_ptr<RenderList>& GetRenderList() const { return renderList_; }
  /// Throws Error for null.
  void SetRenderList(std::shared_ptr<RenderList> list);
  // Each is worked out once, and does not follow later changes of the list. Only the first keeps entries that are none.
  const std::vector<Ref<Renderer>>& GetRenderers();
  const std::vector<Ref<SkinnedRenderer>>& GetSkinnedMeshRenderers() override;
  const std::vector<Ref<MeshRenderer>>& GetMeshRenderers();

  Ref<ActorAnimController> GetActorAnimController();
  void SetIsMainRole(bool isMainRole);
  /// See ActorAnimController::PreActiveClip. Without a controller the action runs at once.
  void PreActiveAnimationClip(std::string_view clipNameStr, bool isForceRenderingOff, Action action);

  /// Back to the default appearance, for the next user of a pooled character.
  void Clear();

  void OnWake() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  Ref<MaterialAttach> materialAttach;
  Ref<MeshAttach> meshAttach;
  /// They load when the character is enabled.
  std::vector<Ref<SceneObjectAttach>> allAttachEffects;

 protected:
  void OnDestroy() override;

 private:
  static constexpr int kNoQuality = -1, kDefaultQuality = 0, kUIQuality = 1, kLastQuality = 3;

  void UpdateSharedMaterial();
  void ApplyMaterial(const RenderItem& item);
  void UpdateMatVisibility();
  void UpdateMeshVisibility();

  std::shared_ptr<RenderList> renderList_ = std::make_shared<RenderList>();
  /// The list as it was at wake. What was taken for it is given back, whatever scripts have made of the list since.
  RenderList heldItems_;
  std::vector<Ref<Material>> orignalMaterialSet_;
  Ref<Material> overrideMaterial_;
  Ref<ActorAnimController> actorAnimController_;
  std::optional<std::vector<Ref<Renderer>>> renderers_;
  std::optional<std::vector<Ref<SkinnedRenderer>>> skinneMeshRenderers_;
  std::optional<std::vector<Ref<MeshRenderer>>> meshRenderers_;
  Vector3 overrideBounds_{0};
  int materialQuality_ = kNoQuality, meshLodLevel_ = -1, materialLodLevel_ = 0;
  bool isNeedCalcMatRenderering_ = false, isNeedCalcMeshRenderering_ = false;
};

}  // namespace tavrine
