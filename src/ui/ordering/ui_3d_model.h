#pragma once

#include <map>

#include "engine/animation/animator/animator.h"
#include "engine/base/containers.h"
#include "ui/ordering/ui_override_order.h"

namespace tavrine {

class SceneObjectAttach;
class SRPEffect;

/// Turns the models placed below it into UI content: their renderers move to the UI 3D layers, take the group's
/// orders in hierarchy order with particles after meshes, draw in the transparent queue through material clones that a
/// rectangular mask can clip and that can be greyed out; attachments stay hidden until the model shows, effects below
/// are spared the optimiser's culling, and animators keep animating off screen. The group's top order goes to its
/// "UIClearZDepth" canvas, which clears depth after the models.
class UI3DModel : public UIBehaviour, public IOverrideOrder, public IClippable {
  TAVRINE_OBJECT(UI3DModel, UIBehaviour)
 public:
  struct RendererItem {
    Ref<Renderer> renderer;
    /// The recorded order, after every mesh's for a particle system.
    int order = 0;
  };

  Ref<SceneObject> GetTarget() override;
  void SetOverrideOrder(int order, int orderInterval, int maxOrder, bool enabledBloom, int& incOrder) override;
  void RecalculateClipping() override {}
  /// `clipRect` in the root canvas's space.
  void SetClipRect(const Rect& clipRect, bool validRect) override;
  Ref<RectTransform> GetRectTransform();

  /// For scripts, after placing an instance below the model, and before taking it away.
  void OnAddSceneobject(const Ref<SceneObject>& instance);
  void OnRemoveSceneObject(const Ref<SceneObject>& instance);
  void SetIsGrey(bool isGray);
  void SetIsSupportClip(bool isSupportClip);
  /// Gives the renderer's clones the queues of its own materials back and switches their post effects off.
  static void ResumeMaterialsKeywordsAndRenderQueue(const Ref<Renderer>& renderer);

  const Ref<Canvas>& GetGroupCanvas() const { return groupCanvas_; }
  bool IsTracking(const Ref<Renderer>& renderer) const { return renderOrignalOrderDic_.contains(renderer); }
  const Vector4& GetClipRect() const { return curClipRect_; }

  Vector3 virtualLightDir;
  bool isSupportClip = false;

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnParentChanged() override;

 private:
  void Reset();
  void Clear();
  void SetReOrderRender();
  void ResetRootCanvas();
  void LeaveGroup();
  void ResetRootCamera();
  void TryAddClip();
  void TryRemoveClip();

  static void SetUI3DLayer(const Ref<Renderer>& renderer);
  static void RevertLayer(const Ref<Renderer>& renderer);
  void RefreshRendersInSceneObject(const Ref<SceneObject>& object);
  void RefreshAttachObjectInSceneObject(const Ref<SceneObject>& object);
  void RefreshAllCloneMaterials();
  void RefreshCloneMaterialsInRender(const Ref<Renderer>& renderer);
  void RefreshCloneMaterial(const Ref<Material>& material) const;
  void RefreshClearZDepthOrder();
  void UseInUI(const Ref<SRPEffect>& effect);

  void UpdateGoAttachVisiblility();
  void CheckAttacheObject();
  void TryRemoveInvalidRenders();
  void TryRemoveInvalidSceneObjectAttach();

  Ref<Transform> rootCanvasTransform_;
  Ref<Canvas> groupCanvas_;
  OrderedMap<Ref<Renderer>, int> renderOrignalOrderDic_;
  OrderedMap<Ref<SceneObjectAttach>, int> sceneObjectAttaches_;
  /// Kept until the object is removed, across disabling.
  std::map<Ref<SceneObject>, Animator::CullingMode> animatorCullModeDic_;
  OrderedMap<Ref<SRPEffect>, int> tempEffectDic_;
  float lastCheckChildTime_ = 0;
  bool isGray_ = false;
  /// In screen pixels; zero for none.
  Vector4 curClipRect_;
  bool isNeedCalcGoAttachRenderering_ = true;
  Ref<Canvas> clearZDepthCanvas_;
  RectMaskLink mask_;
  Ref<RectTransform> m_RectTransform;
  Ref<Camera> rootCamera_;
  std::vector<RendererItem> items_;
};

}  // namespace tavrine
