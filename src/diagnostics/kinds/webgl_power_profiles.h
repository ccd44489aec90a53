#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "diagnostics/kinds/webgl_usage_profiles.h"
#include "engine/base/containers.h"

namespace tavrine {

/// How long effect components were active, broken down per particle system with its particle limit and mesh
/// triangles, each line with a score that mixes active minutes and triangles. Components are held weakly, by id.
class WebGLParticleSystemProfile final : public WebGLCsvProfile {
 public:
  struct EffectItem {
    void Clear() { *this = {}; }

    bool isActive = false;
    Ref<SRPEffect> effect;
    float lastEnableTime = 0, totalActiveTime = 0;
  };
  struct ParticleRecordItem {
    std::string name;
    float totalActiveTime = 0;
    int32_t maxParticleCount = 0, triangleCount = 0;
  };

  WebGLParticleSystemProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLParticleSystemProfile"; }

  void OnGameStop() override;
  void OnEffectEnable(SRPEffect* effect) override;
  void OnEffectDisable(SRPEffect* effect) override;
  void OnEffectDestroy(SRPEffect* effect) override;

  OrderedMap<std::string, std::vector<ParticleRecordItem>> effectParticleRecordsDic;

 private:
  /// Adds the record's active time to the particle records of its component's template.
  void CalcParticleSystems(const EffectItem& item, SRPEffect& effect);
  /// Also folds every live record in again, with its active span counted up to now.
  std::string WriteCsv() override;

  /// Live components by id; their records come from, and go back to, the pool.
  std::unordered_map<int, std::unique_ptr<EffectItem>> effectDic_;
  std::vector<std::unique_ptr<EffectItem>> effectItemPool_;
};

/// How long the skinned meshes of effects and actors were active, with their triangles for each level of detail, each
/// line with a score of active minutes and triangles. Objects are held weakly, by id.
class WebGLSkinProfile final : public WebGLCsvProfile {
 public:
  struct GoItem {
    void Clear() { *this = {}; }

    bool isActive = false;
    std::string abName, assetName;
    Ref<SceneObject> go;
    Ref<SRPEffect> effect;
    IActorRender* actorRender = nullptr;
    /// The actor's component, which tests false once it is destroyed.
    Ref<Object> actorComponent;
    float lastEnableTime = 0, totalActiveTime = 0;
  };
  struct SkinRecordItem {
    std::string name;
    float totalActiveTime = 0;
    std::string meshName;
    int32_t triangleCount = 0, triangleCountLod1 = 0, triangleCountLod2 = 0;
  };

  WebGLSkinProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLSkinProfile"; }

  void OnEffectEnable(SRPEffect* effect) override;
  void OnEffectDisable(SRPEffect* effect) override;
  void OnEffectDestroy(SRPEffect* effect) override;
  void OnActorRenderEnable(IActorRender* actorRender) override;
  void OnActorRenderDisable(IActorRender* actorRender) override;
  void OnActorRenderDestroy(IActorRender* actorRender) override;

  OrderedMap<std::string, std::vector<SkinRecordItem>> skinRecordsDic;

 private:
  void Enable(const Ref<SceneObject>& go, SRPEffect* effect, IActorRender* actorRender);
  void Disable(const Ref<SceneObject>& go);
  void Destroy(const Ref<SceneObject>& go);
  static void EndSpan(GoItem& item);
  static void TryCalcAbAssetName(GoItem& item);
  void CalcSkins(const GoItem& item);
  std::string WriteCsv() override;

  std::unordered_map<int, std::unique_ptr<GoItem>> goDic_;
  std::vector<std::unique_ptr<GoItem>> goItemPool_;
};

}  // namespace tavrine
