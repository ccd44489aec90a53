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

}  // namespace tavrine
