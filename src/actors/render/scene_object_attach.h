#pragma once

#include "assets/loading/scene_objects.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace tavrine {

class QVPostEffectHelper;

/// Stands in for an effect or another template, which it names. While it is enabled, and neither switched off nor
/// forced off, it holds one pooled instance as its child.
class SceneObjectAttach : public Behaviour {
  TAVRINE_OBJECT(SceneObjectAttach, Behaviour)

 public:
  // A new name shows at the next request.
  const std::string& GetBundleName() { return TryReadData(), bundleName_; }
  const std::string& GetAssetName() { return TryReadData(), assetName_; }
  void SetBundleName(std::string_view name) { TryReadData(), bundleName_ = name; }
  void SetAssetName(std::string_view name) { TryReadData(), assetName_ = name; }
  /// The name as the pool knows it: in lower case, with the extension.
  static std::string ToTemplateName(std::string_view assetName);

  bool HasLoaded() const { return goItemId_ > 0 && isGoLoaded_; }
  /// None until it has arrived and its completion has returned.
  Ref<SceneObject> GetInstance() const { return loadedGo_; }

  /// For a component that waits, with `isAutoEnable` off.
  void StartLoad();
  /// Asks for another template at once; the ids are from StringPool::LuaStringToId. An empty name only releases the
  /// instance, and the present names change nothing. In both cases `complete` is dropped.
  void ChangeAsset(int bundleNameId, int assetNameId, SceneObjects::Completion complete);

  /// Switching on again asks for a new instance after the delay.
  void SetIsDisableEffect(bool isDisableEffect);
  /// The level reaches instances that arrive later; -1 leaves it to the pipeline.
  void SetIsSceneOptimize(bool isDisableEffect, int effectOverrideQualityLevel);
  bool IsSceneOptimize() const { return isDisableEffect_; }
  /// Takes effect at once either way, and ends when the component is disabled.
  void SetIsForceRenderingOff(bool value);

  // For the renderers on and below its object. They pass to each instance that comes, and leave with none.
  void SetIsGrey(bool isGrey);
  void SetIsMultiColor(bool isMultiColor, const Color& color);
  void SetIsBingDong(bool isBinDongColor, const Color& color, float rimIntensity, float rimFresnel);
  void SetIsCircleMask(bool isEnable, const Vector4& postEffectParam);
  void ClearAllPostEffect();

  void OnEnable() override;
  void OnDisable() override;

  /// In the string table. With downloaded content they take the place of the names.
  int bundleNameStrId = 0, assetNameStrId = 0;
  /// Seconds from being enabled to the request.
  float delayTime = 0;
  /// It does not load by itself on the WeChat host or a mobile web page.
  bool hideInWx = false;
  bool isAutoEnable = true;

 protected:
  void OnDestroy() override { ReleaseInstance(true); }

 private:
  void TryReadData();
  void UpdateAttachObj();
  void DoUpdateAttachObj();
  void OnLoadComplete(int id, const Ref<SceneObject>& go);
  void ReleaseInstance(bool isDelayed);
  /// None while nothing has been switched on.
  Ref<QVPostEffectHelper> GetPostEffectHelper(bool isSwitchingOn);

  std::string bundleName_, assetName_;
  SceneObjects::Completion callback_;
  Ref<SceneObject> loadedGo_;
  Ref<QVPostEffectHelper> postEffectHelper_;
  int goItemId_ = 0, effectOverrideQualityLevel_ = -1;
  /// Tells a completion whether its callback let go of the instance.
  int releaseCount_ = 0;
  /// No load has been started since it was made or last disabled.
  bool disable_ = true;
  bool isDisableEffect_ = false, isForceRendereringOff_ = false, isDataReaded_ = false, isGoLoaded_ = false;
};

}  // namespace tavrine
