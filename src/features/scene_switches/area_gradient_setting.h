#pragma once

#include <vector>

#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/drawing/settings.h"

namespace tavrine {

/// The renderers of one area that fades in.
class AreaGradientObjSetting : public Behaviour {
  TAVRINE_OBJECT(AreaGradientObjSetting, Behaviour)

 public:
  std::vector<Ref<MeshRenderer>> meshRenderers;
};

/// Fades an area in through the alpha of its materials' "_Color", hiding other objects meanwhile; once the fade is
/// complete it takes a second set of renderers out of every pass. Disabling it undoes the hiding and the passes.
class AreaGradientSetting : public Behaviour {
  TAVRINE_OBJECT(AreaGradientSetting, Behaviour)

 public:
  /// Starts a fade of that area, undoing a fade that is still in force first.
  void SetOnEnable(Ref<AreaGradientObjSetting> objSetting);
  /// One step of the fade; it also runs every frame while this is enabled.
  void Update();
  float GetProg() const { return prog; }
  void SetProg(float value) { prog = value; }

  void OnFrame() override { Update(); }
  void OnDisable() override { Undo(); }

  Ref<AreaGradientObjSetting> areaGradientObjSetting;
  float prog = 0;
  float gradientTime = 2;
  std::vector<Ref<SceneObject>> cullObjs;
  bool radialEnable = false;
  float passTime = 0;
  const PropertyId colorID = "_Color";
  std::vector<Ref<Material>> materials;
  std::vector<Ref<SceneObject>> objCull;
  std::vector<Ref<MeshRenderer>> modelsMeshRenderers;
  std::vector<uint32_t> modelsLayer;
  bool isSetLayer = false;
  std::vector<Ref<MeshRenderer>> meshRenderers;

 private:
  void WriteAlpha();
  void TakeOutOfPasses();
  void Undo();
};

/// Switches a scene between a warm and a cool lighting set-up.
class SceneLightSwitch : public Behaviour {
  TAVRINE_OBJECT(SceneLightSwitch, Behaviour)

 public:
  struct LightData {
    /// Writes the set-up into the scene's render settings and shows its lights.
    void Active() const;
    void Deactive() const;
    static void Declare(Declaration<LightData>& type);

    RenderSettings::AmbientMode ambientMode = RenderSettings::AmbientMode::Skybox;
    float ambientIntensity = 1;
    Color ambientLight, ambientSkyColor, ambientEquatorColor, ambientGroundColor;
    Ref<CubeTexture> customReflection;
    bool fog = false;
    Ref<SceneObject> lightGroup;
  };

  void ActiveWarm() const;
  void ActiveCool() const;

  LightData warm, cool;
};

/// Marks a terrain object for tools and content; nothing here reads it.
class QVTerrainObjSC : public Behaviour {
  TAVRINE_OBJECT(QVTerrainObjSC, Behaviour)

 public:
  std::string ConvertType;
  Ref<Material> TerrainMaterial;
  Ref<MeshFilter> TerrainMesh;
};

}  // namespace tavrine
