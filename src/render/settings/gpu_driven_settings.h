/*
 * Groups tuning values into three assets, for clusters, for levels of detail and for terrain, each
 * built from nested records whose defaults stand until data is read. Reading an asset's fields
 * ends in OnFieldsRead, which calls MarkDirty to raise isDirty. Code that sets a field directly
 * has to call MarkDirty itself, or the change goes unreported. Nothing here lowers the flag again;
 * that is left to whoever takes up the values.
 */
#pragma once

#include <vector>

#include "engine/assets/asset.h"
#include "render/settings/min_max_float.h"

// Settings that the pipeline asset carries for GPU-driven drawing. No pass of the forward pipeline reads them.
namespace tavrine {

// A declaration is enough for the Ref members below, which keeps the graphics headers out of this
// one.
class ComputeShader;
class Shader;

// The one asset here whose MarkDirty also changes values, so its early Z sizes may differ from
// what was entered.
class ClusterSetting : public SettingsAsset {
  TAVRINE_OBJECT(ClusterSetting, SettingsAsset)

 public:
  struct SizeSetting {
    // MarkDirty fills this record by position, so the order of the members matters. All four are
    // floats, and swapping two would mix distances with sizes without an error from the compiler.
    float nearDistance = 200, nearSize = 25, farDistance = 1000, farSize = 50;

    static void Declare(Declaration<SizeSetting>& type);
  };

  struct CullingSizeSetting {
    bool useSizeCulling = false;
    SizeSetting sizeSetting;

    static void Declare(Declaration<CullingSizeSetting>& type);
  };

  struct EarlyZSetting {
    bool useEarlyZ = false;
    bool includeAlphaTest = false;
    bool useSizeCulling = false;
    // Starts with the same defaults as the size culling record, so switching both on with
    // untouched values leaves it unchanged.
    SizeSetting sizeSetting;

    static void Declare(Declaration<EarlyZSetting>& type);
  };

  bool useCluster = false;
  Ref<ComputeShader> cullingShader;
  bool useTriangleCulling = false;
  Ref<ComputeShader> triangleCullingShader;
  CullingSizeSetting cullingSize;
  EarlyZSetting earlyZ;
  bool isDirty = false;

  /// Also sees to it that early Z never culls less than size culling does.
  void MarkDirty();
  // Going through MarkDirty brings freshly read early Z sizes into line before anything else sees
  // them.
  void OnFieldsRead() override { MarkDirty(); }
};

class LodSetting : public SettingsAsset {
  TAVRINE_OBJECT(LodSetting, SettingsAsset)

 public:
  struct LoadSetting {
    int loadMeshPerFrame = 5;
    int asyncLoadThreadCount = 5;
    int cacheTime = 120;

    static void Declare(Declaration<LoadSetting>& type);
  };

  // Repeats some members of GpuCullingSetting with values of its own. Tuning meant for both ways
  // of culling has to be entered twice.
  struct CpuCullingSetting {
    float screenSizeMulFactor = 1;
    float cullMulFactor = 1;
    int levelOffset = 0;
    int jobDelayFrame = 0;
    int updateSceneObjPerFrame = 50;
    float minDistance = 25;

    static void Declare(Declaration<CpuCullingSetting>& type);
  };

  struct GpuCullingSetting {
    Ref<ComputeShader> cullingShader;
    float screenSizeMulFactor = 1;
    float cullMulFactor = 1;
    float shaderMidLodDistance = 100;
    float shaderMidLodScreenSizeMulFactor = 1;
    float shadowCasterScreenSizeMulFactor = 1;
    int budgetPerFrame = 10000;
    float minDistance = 25;

    static void Declare(Declaration<GpuCullingSetting>& type);
  };

  struct LodAnalyze {
    bool off = false;

    static void Declare(Declaration<LodAnalyze>& type);
  };

  LoadSetting loadSetting;
  CpuCullingSetting cpuCullingSetting;
  GpuCullingSetting gpuCullingSetting;
  LodAnalyze analyze;
  bool useGPUDriven = true;
  // Starts false, so an asset that was created with its defaults and never read does not report a
  // change.
  bool isDirty = false;

  void MarkDirty() { isDirty = true; }
  void OnFieldsRead() override { MarkDirty(); }
};

// Not an asset, so it has no flag of its own. After changing a member, call MarkDirty on the
// TerrainSetting around it.
struct PatchSetting {
  struct PatchMeshLod {
    int level = 0;
    float cameraDistance = 0;
    float height = 0;

    static void Declare(Declaration<PatchMeshLod>& type);
  };

  struct PatchAnalyze {
    bool off = false;
    bool useBakeInfoInEdit = false;

    static void Declare(Declaration<PatchAnalyze>& type);
  };

  Ref<Shader> shader;
  Ref<ComputeShader> cullingShader;
  bool useMeshLod = false;
  // Empty by default, so switching on useMeshLod does not supply any levels by itself.
  std::vector<PatchMeshLod> patchMeshLods;
  bool useShaderLod = false;
  bool useBakeInfoInMobile = false;
  PatchAnalyze analyze;
  bool useGPUDriven = true;
  bool usePreZPass = false;

  static void Declare(Declaration<PatchSetting>& type);
};

// Keeps the GPU and the CPU values side by side, and useGPUDriven does not copy one to the other.
// The two start from the same density and size records, but each can be tuned alone.
struct DetailSetting {
  struct DetailDensityCulling {
    bool useDensityCulling = false;
    MinMaxFloat distance{32, 256};
    MinMaxFloat density{0.2f, 1};
    float mulDensity = 1;
    int tileSize = 4;

    static void Declare(Declaration<DetailDensityCulling>& type);
  };

  struct SizeCulling {
    bool useSizeCulling = false;
    float cullingNear = 100;
    float screenSizeCulling = 0.01f;

    static void Declare(Declaration<SizeCulling>& type);
  };

  struct MeshLod {
    bool useMeshLod = false;
    MinMaxFloat cameraDistance{200, 300};

    static void Declare(Declaration<MeshLod>& type);
  };

  struct ShaderLod {
    bool useShaderLod = false;
    MinMaxFloat cameraDistance{200, 300};

    static void Declare(Declaration<ShaderLod>& type);
  };

  // One switch and one range for the GPU settings, where CpuSetting has a pair of each. All three
  // ranges start at 200 to 300.
  struct DetailLod {
    bool useLod = false;
    MinMaxFloat cameraDistance{200, 300};

    static void Declare(Declaration<DetailLod>& type);
  };

  struct GpuSetting {
    Ref<ComputeShader> cullingShader;
    int maxCount = 65535;
    DetailDensityCulling densityCulling;
    SizeCulling sizeCulling;
    DetailLod detailLod;

    static void Declare(Declaration<GpuSetting>& type);
  };

  struct CpuSetting {
    DetailDensityCulling densityCulling;
    SizeCulling sizeCulling;
    MeshLod meshLod;
    ShaderLod shaderLod;
    int maxStrideCost = 0;
    bool isSync = false;

    static void Declare(Declaration<CpuSetting>& type);
  };

  struct DetailAnalyze {
    bool off = false;

    static void Declare(Declaration<DetailAnalyze>& type);
  };

  GpuSetting gpuSetting;
  CpuSetting cpuSetting;
  DetailAnalyze analyze;
  bool useGPUDriven = true;
  int gpuDrivenThresholdCount = 0;
  int instaningThresoldCount = 32;
  bool usePreZPass = false;

  static void Declare(Declaration<DetailSetting>& type);
};

class TerrainSetting : public SettingsAsset {
  TAVRINE_OBJECT(TerrainSetting, SettingsAsset)

 public:
  PatchSetting patch;
  DetailSetting detail;
  // Covers patch and detail together. A reader cannot tell which half has changed and has to take
  // up both.
  bool isDirty = false;

  void MarkDirty() { isDirty = true; }
  void OnFieldsRead() override { MarkDirty(); }
};

}  // namespace tavrine
