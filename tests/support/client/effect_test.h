#pragma once

#include "engine/gfx/components/post_volume.h"
#include "support/client/pipeline_test.h"

namespace tavrine {

/// A small scene for effects to show on, 128 pixels square and seen in perspective from (0, 0, -5): a lit floor and
/// box, unlit stripes, and a lamp that is brighter than white. The camera's volume has an empty profile.
class EffectScene : public PipelineTest {
 public:
  // Places on the screen, in pixels. The first three are of one colour each.
  static constexpr Rect kSky{4, 108, 16, 16}, kBox{24, 48, 12, 10}, kFloor{100, 2, 24, 8};
  static constexpr Rect kStripes{72, 50, 38, 20}, kLamp{102, 102, 4, 4}, kBesideLamp{92, 100, 5, 8};
  /// Where the box meets the floor.
  static constexpr Rect kCrease{18, 27, 26, 7};

  EffectScene();

  /// Switched off, and on an object of its own unless one is given.
  template <class T>
  static Ref<T> AddDisabled(Ref<SceneObject> object = nullptr) {
    if (!object) object = SceneObject::Create("Effect");
    object->SetActive(false);
    const Ref<T> behaviour = object->AddComponent<T>();
    behaviour->SetEnabled(false);
    object->SetActive(true);
    return behaviour;
  }
  /// Facing the camera.
  static Ref<MeshRenderer> AddQuad(Ref<Material> material, const Vector3& position, const Vector2& size,
                                   std::string_view layer = "Default");
  /// Of a packaged material.
  static Ref<Material> CopyMaterial(std::string_view name);
  /// White, and ever more transparent toward its rim.
  static Ref<Texture2D> MakeDisc();
  /// Gives the uber pass a reason to draw, without changing the picture.
  void RunUberPass();
  /// The render textures that exist once a frame has been drawn from an empty pool.
  int CountRenderTextures();

  using GpuTest::AddCamera, GpuTest::AddMesh, GpuTest::MakeMaterial, GpuTest::Render, EngineTest::RunFrames;
  using PipelineTest::AddSun, PipelineTest::AddUICamera, PipelineTest::AllowFeature, PipelineTest::asset;
  using PipelineTest::MakeLit, PipelineTest::MakeUnlit;

  Ref<Camera> camera;
  Ref<Light> sun;
  Ref<PostProfile> profile;
};

/// The greatest difference in red, green or blue within `area`, in steps of 1/255.
int GetDifference(const Bitmap& a, const Bitmap& b, const Rect& area);

/// A row of a table for EffectPixelsTest.
struct EffectCase {
  using Switch = std::function<void(bool isOn)>;

  /// These switch a behaviour, a volume's component, and the registration of a plain feature for the main camera.
  static Switch Enables(Ref<Behaviour> behaviour);
  static Switch Activates(Ref<PostComponent> component);
  static Switch Registers(std::shared_ptr<IFeature> feature, IFeature::PassEvent event);
  static std::string GetName(const testing::TestParamInfo<EffectCase>& info) { return info.param.name; }

  std::string name;
  /// Adds the effect and what it needs to the scene.
  Switch (*prepare)(EffectScene& scene);
  /// Each of the first must hold a pixel that changes clearly, and the others none that changes.
  std::vector<Rect> changed, unchanged;
};

void PrintTo(const EffectCase& effect, std::ostream* out);

/// Switches a case on and off again: it must change its pixels, and leave no pixel, draw or texture behind. With
/// TAVRINE_SCREENSHOTS set to a folder, it saves the picture without and with the effect, side by side.
///
///     INSTANTIATE_TEST_SUITE_P(Weather, EffectPixelsTest, testing::ValuesIn(kCases), EffectCase::GetName);
class EffectPixelsTest : public EffectScene, public testing::WithParamInterface<EffectCase> {};

}  // namespace tavrine
