#pragma once

#include "engine/gfx/components/renderer.h"
#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/material.h"
#include "engine/math/geometry.h"
#include "engine/scene/component.h"
#include "features/effects/srp_effect.h"
#include "render/settings/features_settings.h"

namespace tavrine {

/// On a scene's root: the scene's baked instanced draws, which are drawn while it is enabled.
class SRPScene : public Behaviour {
  TAVRINE_OBJECT(SRPScene, Behaviour)

 public:
  struct InstancingDrawItem {
    Ref<Mesh> mesh;
    Ref<Material> material;
    bool oddNegativeScaling = false;
    std::vector<Matrix4> matrices;
    int lightmapIndex = 0;
    std::vector<Vector4> lightmapScaleOffsets;

    static void Declare(Declaration<InstancingDrawItem>& type);
  };

  /// Replaces the draws, also while they are drawn.
  void SetInstances(std::vector<InstancingDrawItem> items);

  int assetMask = static_cast<int>(AssetMaskFlag::Scene);
  /// The bake's source; not used while the game runs.
  Ref<SceneObject> instancingObjectsBake;
  std::vector<InstancingDrawItem> instances;
  /// The keys of the draws now registered.
  std::vector<int> instatncingKeys;

 protected:
  void OnEnable() override { AddInstances(); }
  void OnDisable() override { RemoveInstances(); }

 private:
  void AddInstances();
  void RemoveInstances();
};

/// Per-mesh level-of-detail and lightmap records of a scene, for content tools.
class SceneLODsData : public SettingsAsset {
  TAVRINE_OBJECT(SceneLODsData, SettingsAsset)

 public:
  struct TransformPath {
    /// Child indices from the root.
    std::vector<int> path;
    static void Declare(Declaration<TransformPath>& type);
  };
  struct SceneLODInfo {
    int key = 0, level = 0;
    float screenSize = 0;
    std::string bundleName, assetName, subAssetName;
    static void Declare(Declaration<SceneLODInfo>& type);
  };
  struct SceneMeshInfo {
    int key = 0;
    std::string orginalGuid;
    int64_t orginalFileID = 0;
    int lodCount = 0;
    float cullScreenSize = 0;
    std::vector<SceneLODInfo> lods;
    static void Declare(Declaration<SceneMeshInfo>& type);
  };
  struct LightMapInfo {
    int level = 0, lightMapIndex = 0;
    Vector4 lightmapScaleOffset;
    static void Declare(Declaration<LightMapInfo>& type);
  };
  struct SceneLightMapInfo {
    std::vector<LightMapInfo> lightMapInfos;
    static void Declare(Declaration<SceneLightMapInfo>& type);
  };
  struct LightMapTexture {
    std::vector<Ref<Texture>> lightmapColors;
    static void Declare(Declaration<LightMapTexture>& type);
  };
  struct LodScaleInLightMaps {
    std::vector<float> scales;
    static void Declare(Declaration<LodScaleInLightMaps>& type);
  };

  /// Throws Error for an index outside either table.
  const SceneMeshInfo& GetMeshInfo(int index) const;

  std::vector<TransformPath> transformPaths;
  std::vector<SceneMeshInfo> meshInfos;
  std::vector<int> indexMap;
  std::vector<SceneLightMapInfo> lightMapInfos;
  std::vector<LightMapTexture> lightMapTextures;
  std::vector<LodScaleInLightMaps> lodScaleInLightMaps;
};

/// Remembers the path of the terrain layer object that it stands for.
class TerrainLayerObjectProxy : public Behaviour {
  TAVRINE_OBJECT(TerrainLayerObjectProxy, Behaviour)

 public:
  /// The object of the active scene's first active proxy with that path, walking the roots in order; none without one.
  static Ref<SceneObject> SearchLayerObject(std::string_view layerPath);

  std::string orignalLayerPath;
};

/// Debug drawing of terrain: nothing fills or reads its lists.
class TerrainDebugDraw : public Behaviour {
  TAVRINE_OBJECT(TerrainDebugDraw, Behaviour)

 public:
  static inline std::vector<Bounds> drawBoundsList;
  static inline std::vector<Vector3> drawNormalList;
  float drawRadius = 0;
};

// Markers and placeholders that baked content carries.
class TerrainBillBObjSC : public Behaviour {
  TAVRINE_OBJECT(TerrainBillBObjSC, Behaviour)
 public:
  Ref<Renderer> Render;
  Ref<Transform> Transf;
};
class TerrainPartSC : public Behaviour {
  TAVRINE_OBJECT(TerrainPartSC, Behaviour)
};
class TerrainPlantObjSC : public Behaviour {
  TAVRINE_OBJECT(TerrainPlantObjSC, Behaviour)
};
class Create3D : public Behaviour {
  TAVRINE_OBJECT(Create3D, Behaviour)
};
class DistortCom : public Behaviour {
  TAVRINE_OBJECT(DistortCom, Behaviour)
 public:
  Ref<Material> material;
};
class SrpDistortComSetting : public SrpFeaturesComponent {
  TAVRINE_OBJECT(SrpDistortComSetting, SrpFeaturesComponent)
};
class MaterialDatasSetting : public SettingsAsset {
  TAVRINE_OBJECT(MaterialDatasSetting, SettingsAsset)
};

}  // namespace tavrine
