#pragma once

#include <memory>
#include <optional>

#include "actors/render/webgl_actors.h"
#include "assets/renderer_visibles.h"
#include "engine/base/containers.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace tavrine {

class ActorAnimController;
class IActorRenderEffect;
class Material;
class MeshRenderer;
class QVPostEffectHelper;
class SceneObjectAttach;
class SkinnedRenderer;
class Texture;
enum class ActoRenderEffectType : int32_t;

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

  /// Back to the default appearance, for the next user of a pooled character. Running effects end without calling
  /// back.
  void Clear();

  /// At most one of each type, made on first use; none for a number that is no type.
  std::shared_ptr<IActorRenderEffect> GetRenderEffect(ActoRenderEffectType type);
  /// None stops a running dissolve and starts nothing; another texture starts it again from the beginning.
  void PlayDissolveEffect(const Ref<Texture>& texture);
  /// The callback runs once, when the fade ends or when a fade the other way replaces it.
  void PlayFadeEffect(bool isFadeIn, float time, Action callback);
  void PlayBlinkEffect();
  /// In the order they were made.
  void StopAllRenderEffects();
  void UpdateAllRenderEffects();

  // Grey, tint, frozen rim and mask are laid over the character's own renderers; all but the mask reach its attached
  // effects too. Switching off what was never on makes nothing.
  const Ref<QVPostEffectHelper>& GetPostEffectHelper();
  void SetIsGray(bool isGray);
  void SetIsMultiColor(bool isMultiColor, const Color& color);
  void SetIsBingDong(bool isBinDongColor, const Color& color, float rimIntensity, float rimFresnel);
  void SetIsCircleMask(bool isEnable, const Vector4& postEffectParam);
  void ClearAllPostEffect();
  /// For after the renderers' materials have changed.
  void RefreshPostEffect();

  /// Nothing when both equal the last call's. -1 leaves the effects' quality level alone.
  void SetIsDisableAllAttachEffects(bool isDisable, int effectQualityLevel);
  void StartLoadAttachEffect();

  /// Shows `texture` on clones of the renderers, with the light-remap keywords in place of their own.
  void SetMainTexture(const Ref<Texture>& texture);
  /// Brings back the textures and keywords from before the first swap.
  void ResetMainTexture();
  void SetMaterialKeyword(std::string_view keyword, bool isEnable);

  void OnWake() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  Ref<MaterialAttach> materialAttach;
  Ref<MeshAttach> meshAttach;
  /// They load when the character is enabled.
  std::vector<Ref<SceneObjectAttach>> allAttachEffects;
  /// Its renderers are skinned on the GPU, which the swapped keywords must say.
  bool isGPUSkin = false;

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

  std::optional<std::vector<std::shared_ptr<IActorRenderEffect>>> rendEffects_;
  Ref<QVPostEffectHelper> postEffectHelper_;
  /// The last attach-effect switch.
  bool isDisableAllAttachEffect_ = false;
  int effectQualityLevel_ = -1;
  /// What the renderers had before the first swap of the main texture.
  bool isChangeMainTex_ = false;
  OrderedMap<Ref<Renderer>, Ref<Texture>> mainDir_;
  OrderedMap<Ref<Renderer>, std::vector<std::string>> kwDir_;
};

}  // namespace tavrine
