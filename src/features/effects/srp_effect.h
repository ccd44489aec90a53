#pragma once

#include <vector>

#include "assets/materials/material_property_blocks.h"
#include "engine/scene/component.h"
#include "render/culling/webgl_bounds_cullings.h"
#include "render/settings/modules_setting.h"

namespace tavrine {

class Material;
class MaterialAttach;

/// The kind of an effect. It selects rows of the tables in ModulesSetting.
enum class AssetMaskFlag { Default = 1, UI = 2, Scene = 4, SoftParticle = 8 };

/// Sits on the root of a visual effect, and shows each of its renderers only while it passes every test in force and
/// has its textures. `Effects` drives the tests; what that calls returns its cost toward the frame's budget.
class SRPEffect : public Behaviour, public IBoundsCullingObserver, public ISharedBlockEffect {
  TAVRINE_OBJECT(SRPEffect, Behaviour)

 public:
  using EffectSetting = ModulesSetting::EffectSetting;

  /// The tests that an effect allows.
  enum class CullingFlag { ScreenSize = 1, QualityLod = 2, ParticleAvageSize = 4 };
  /// One bit for each test.
  enum class CalcRenderingFlag {
    Quality = 1,
    ScreenSize = 2,
    QualityLod = 4,
    ForceRenderingOff = 8,
    ParticleSize = 16
  };

  struct RenderCullingItem {
    Ref<Renderer> renderer;
    /// The edge of a cube around its position, before scaling.
    float size = 0;

    static void Declare(Declaration<RenderCullingItem>& type);
  };

  bool Is(AssetMaskFlag kind) const { return assetMask & static_cast<int>(kind); }
  bool IsActive() override { return activeState_ == ActiveState::Enable; }
  /// How many of its renderers the tests let through.
  int GetActParticleSystemCount() const;
  std::vector<Ref<Renderer>> GetEffectRenderers() const override;

  /// Switches every test off, for as long as the effect is shown among UI.
  void DisableOptimizeInUI();
  void ResumeOptimizeInUI();
  /// -1 returns to the pipeline's level.
  void SetOverrideQualityLevel(int level);
  /// Chooses the tests in force; -1 returns to the optimiser's choice.
  void SetOverrideCalcRenderingFlag(int flags);
  void SetForceRendereringOff(bool isOff);
  void SetHideParticleSystem(bool isHidden);
  void SetDirtyScreenSizeCulling() { isDirtyScreenSizeCulling_ = true; }
  void OnCullingInvoke(bool active, int param) override { SetRendererCullingState(param, active); }

  // For Effects.
  int SetQualityLevel(SRPQualityLevel level, int qualityLodBias);
  /// Moves the registered boxes along with the effect.
  int TryCalcBounds(const EffectSetting& setting);
  /// Registers the boxes anew when that is due.
  int TryEnableScreenSizeCulling(const EffectSetting& setting);
  int TryDisableScreenSizeCulling(bool isResetRender);
  int UpdateQualityLod(const EffectSetting& setting, const Vector3& cameraPos, SRPQualityLevel level);
  int TryDisableQualityLod();
  /// Shifts the sorting orders, once in its life. Returns the number of renderers shifted.
  int UpdateRendererOrder(int startOrder);

  void OnWake() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;

  /// The renderers of all woken effects, and those let through of all enabled ones.
  static inline int totalParticleSystemCount = 0, totalActParticleSystemCount = 0;

  /// Bits of AssetMaskFlag.
  int assetMask = static_cast<int>(AssetMaskFlag::Default);
  /// Bits of CullingFlag.
  int cullingFlag = 7;
  /// Above 0, these win over the setting's table.
  float cullingNear = 0, screenSizeCulling = 0;
  /// Must not change once the effect has woken.
  std::vector<RenderCullingItem> cullingRendererList;

 protected:
  void OnDestroy() override;

 private:
  enum class ActiveState { None, Enable, Disable };
  enum class MaterialActiveState { None, EnableAndLoading, EnableAndLoaded, Disable };

  struct RendererState {
    /// The tests that it passes.
    int renderingFlags = -1;
    bool isShown = true;
  };
  struct CullingBox {
    int slot, index;
  };

  int GetRendererCount() const { return static_cast<int>(cullingRendererList.size()); }
  bool Allows(CullingFlag test) const;
  int GetLevelInForce() const { return overrideQualityLevel_ >= 0 ? overrideQualityLevel_ : qualityLevel_; }
  void UseTest(CalcRenderingFlag test, bool isUsed);
  void TryCreateRenderingFlags() { states_.resize(cullingRendererList.size()); }

  int GetFailedTests(int index) const;
  bool CalcIsRendererActive(int index) const { return GetFailedTests(index) == 0; }
  int SetTestResult(int index, CalcRenderingFlag test, bool isPassed);
  int UpdateRendererActive(int index);
  void UpdateAllRenderers();
  void SetRenderActive(int index, bool active, bool forceStopParticleSystem);

  int CalcRenderersQualityActive(int level, CalcRenderingFlag renderingFlag);
  void CalcPartilceAvageSize(const ModulesSetting::WebGLEffectSetting& setting);
  void CalcCullingSetting(const EffectSetting& setting);
  float GetCullingNear() const { return cullingNear > 0 ? cullingNear : defaultCullingNear_; }
  float GetCullingSize() const { return screenSizeCulling > 0 ? screenSizeCulling : defaultCullingSize_; }
  int SetRendererCullingState(int index, bool active);

  void UpdateSimulationSpeed();
  void RestartMaterialStates();
  void UpdateMaterialStates();
  bool UpdateMaterialState(int index);
  bool IsMaterialWanted(const Ref<Material>& material) const;

  ActiveState activeState_ = ActiveState::None;
  int qualityLevel_ = 0, overrideQualityLevel_ = -1, qualityLodLevel_ = 0;
  int usingCalcRenderingFlag_ = 0, overrideCalcRenderingFlag_ = -1;
  /// 0 for an effect that leaves the speed of its particles alone.
  float simulationSpeed_ = 0;
  float defaultCullingNear_ = 0, defaultCullingSize_ = 0;
  Vector3 oldPositionWS_, oldScaleWS_;
  bool isDirtyScreenSizeCulling_ = false, isRenderOrdered_ = false, isNeedUpdateMatActState_ = true;
  bool isUsingInUI_ = false, hideParticleSystem_ = false;
  /// These two have an entry for each renderer, or none until they are first needed.
  std::vector<RendererState> states_;
  std::vector<MaterialActiveState> materialActiveStates_;
  std::vector<CullingBox> cullingIds_;
  Ref<MaterialAttach> materialAttach_;
};

}  // namespace tavrine
