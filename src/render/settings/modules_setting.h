#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "render/render_enums.h"

namespace tavrine {

/// The settings of the engine layer's optimisation modules. Each pipeline asset has its own.
class ModulesSetting : public SettingsAsset {
  TAVRINE_OBJECT(ModulesSetting, SettingsAsset)

 public:
  struct BoundsCullingSetting {
    bool useBoundsCpuCulling = true;
    int budgetPerFrame = 10000;

    static void Declare(Declaration<BoundsCullingSetting>& type);
  };

  struct CullingItem {
    int assetMask = 1;
    /// Within this distance only the frustum test applies.
    float cullingNear = 30;
    float screenSizeCulling = 0.1f;

    static void Declare(Declaration<CullingItem>& type);
  };

  struct QualityLodItem {
    int assetMask = 1;
    float distance = 0;
    /// Used beyond `distance` when it is worse than the current level.
    SRPQualityLevel QualityLevel = SRPQualityLevel::Perfect;

    static void Declare(Declaration<QualityLodItem>& type);
  };

  struct EffectSetting {
    /// Every effect's culling and distance quality must be renewed.
    bool isDirty = false;
    int budgetPerFrame = 10000;
    bool useOrder = false;
    bool useCulling = false;
    bool useQualityLod = false;
    /// The first row that shares a bit with an effect's mask applies.
    std::vector<CullingItem> cullings;
    std::vector<QualityLodItem> qualityLods;

    static void Declare(Declaration<EffectSetting>& type);
  };

  struct WebGLEffectSetting {
    int qualityLodBias = 0;
    int maxLoopParticleCount = 100;
    int maxParticleCount = 1000;
    bool useParticleAvageSizeCulling = false;
    int avageSizeCountLimit = 3;
    int avageSizeCalceSizeLimit = 20;
    float avageSizePercent = 1;
    bool useDynaimcSimulationSpeed = false;

    static void Declare(Declaration<WebGLEffectSetting>& type);
  };

  struct SceneObjBoundsCullingSetting {
    bool useBoundsCulling = true;
    int budgetPerFrame = 10000;

    static void Declare(Declaration<SceneObjBoundsCullingSetting>& type);
  };

  struct ActorSetting {
    enum class ActorLodFlag { Auto, Low };

    bool isDirty = false;
    bool useActorLod = true;
    float screenSizeFactor = 1;
    float minDistance = 10;
    ActorLodFlag flag = ActorLodFlag::Auto;
    int budgetPerFrame = 1000;

    static void Declare(Declaration<ActorSetting>& type);
  };

  struct DynamicResoluctionSetting {
    bool useDynaimcResoluction = false;
    bool useAutoScaleInCameraMove = false;
    float autoScaleMin = 0.7f;
    float autoScaleSpeed = 0.01f;
    float autoResumeSpeed = 0.1f;

    static void Declare(Declaration<DynamicResoluctionSetting>& type);
  };

  std::string desc = "放置各项目组的通用功能模块设置，这些模块一般不处理业务逻辑, 只对性能优化或资源检测负责";
  std::vector<std::string> assetMaskNames;
  BoundsCullingSetting boundsCPUCulling;
  EffectSetting effect;
  WebGLEffectSetting webGLEffect;
  SceneObjBoundsCullingSetting sceneObjBoundsCullingSetting;
  ActorSetting actorSetting;
  DynamicResoluctionSetting dynamicResoluction;

  virtual void MarkDirty() { effect.isDirty = actorSetting.isDirty = true; }
  void OnFieldsRead() override { MarkDirty(); }
};

}  // namespace tavrine
