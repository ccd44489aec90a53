#pragma once

#include <string>

#include "content/download/webgl_load_utility.h"
#include "diagnostics/kinds/webgl_usage_profiles.h"
#include "engine/base/containers.h"

namespace tavrine {

/// How many fresh instances the scene-object pool made of each template, at which priority, and in which frame the
/// last one came.
class WebGLGoProfile final : public WebGLCsvProfile {
 public:
  using LoadPriority = WebGLLoadUtility::LoadPriority;
  struct GoItem {
    std::string bundleName, assetName;
    int32_t instantiateCount = 0, frame = 0, particleCount = 0;
    LoadPriority priority = LoadPriority::Normal;
  };

  WebGLGoProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLGoProfile"; }

  void OnCreateSceneObject(std::string_view bundleName, std::string_view assetName, const Ref<SceneObject>& go,
                           int loadPriority) override;

  OrderedMap<std::string, OrderedMap<std::string, GoItem>> goItemDic;

 private:
  std::string WriteCsv() override;
};

/// For each effect template: its renderers and particle systems, the most of its instances active at once, and
/// whether two of its renderers share a sorting order with different materials. Components are held weakly, by their
/// ids, so that one destroyed while the kind was stopped is only skipped.
class WebGLEffectProfile final : public WebGLCsvProfile {
 public:
  struct EffectItem {
    std::string abName, assetName;
    int32_t rendererCount = 0, particleSystemCount = 0, activeCount = 0, maxActiveCount = 0;
    bool orderError = false;
  };

  WebGLEffectProfile();
  std::string_view GetClassName() const override { return "SrpEngine.WebGL.WebGLEffectProfile"; }

  void OnEffectEnable(SRPEffect* effect) override;
  void OnEffectDisable(SRPEffect* effect) override;
  void OnEffectDestroy(SRPEffect* effect) override;
  /// Ties the components enabled since the last frame to their templates.
  void Update() override;

  OrderedMap<std::string, OrderedMap<std::string, EffectItem>> abEffectsDic;

 private:
  EffectItem* TryGetEffectItem(SRPEffect& effect);
  static void CalcEffectInfo(SRPEffect& effect, EffectItem& item);
  std::string WriteCsv() override;

  /// Tied components by id; the records stay where they are in `abEffectsDic`.
  std::unordered_map<int, EffectItem*> effectDic_;
  OrderedMap<int, Ref<SRPEffect>> waitEffectSet_;
};

}  // namespace tavrine
