/*
 * Feeds installed glTF models to the builder and the engine, and judges the results by error
 * messages and rendered pixels. SourcesOf gathers a model and the files it names into memory, and
 * LoadModel builds, loads and instantiates it. The fixture supplies the camera and the light, and
 * View renders whatever is in the scene at that moment. A test therefore destroys its model before
 * it shows another.
 */
#include "engine/animation/clips/simple_animation.h"
#include "engine/base/text.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/drawing/settings.h"
#include "engine/gfx/gfx_test.h"
#include "support/builder/sources.h"

namespace tavrine {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;
using testing::ThrowsMessage;

/// glTF files written by other programs, some of them broken on purpose; packages.txt installs them.
const Path kModels = "/usr/share/assimp/models";

/// Those that the builder refuses, below glTF2/, and why.
const std::pair<std::string_view, std::string_view> kRefused[] = {
    {"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf", "extensionsRequired: the file needs KHR_technique_webgl"},
    {"draco/2CylinderEngine.gltf", "extensionsRequired: the file needs KHR_draco_mesh_compression"},
    {"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
     "meshes[0]: primitives[0]: attributes.POSITION: accessors[2]: element 0 holds a number that is not finite"},
    {"IncorrectVertexArrays/Cube.gltf", "bufferViews[2]: it reaches past the end of buffers[0]"},
    {"IndexOutOfRange/AllIndicesOutOfRange.gltf", "primitives[0]: indices: 65535 is no vertex, as there are 24"},
    {"IndexOutOfRange/IndexOutOfRange.gltf", "primitives[0]: indices: 255 is no vertex, as there are 24"},
    {"MissingBin/BoxTextured.gltf", "buffers[0].uri: there is no file m/BoxTextured0.bin"},
    {"RecursiveNodes/RecursiveNodes.gltf", "node 0 is in the scene twice"},
    {"SchemaFailures/sceneWrongType.gltf", "scene: it should be a whole number of at least 0, not \"hello\""},
    {"TestNoRootNode/NoScene.gltf", "scene: there is no scenes[0]"},
    {"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_00.gltf", "mode: points are not supported"},
    {"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_07.gltf", "mode: points are not supported"},
    {"glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", "targets: morph targets are not supported"},
    {"wrongTypes/badArray.gltf", "meshes[0].primitives: it should be a list, not {"},
    {"wrongTypes/badExtension.gltf", "baseColorTexture.extensions.KHR_texture_transform: it should be an object"},
    {"wrongTypes/badNumber.gltf", "materials[0].normalTexture.index: it is missing"},
    {"wrongTypes/badObject.gltf", "materials[0].pbrMetallicRoughness: it should be an object"},
    {"wrongTypes/badString.gltf", "scenes[0].name: it should be a text, not 42"},
    {"wrongTypes/badUint.gltf", "baseColorTexture.index: it should be a whole number of at least 0, not -1"}};

// The paths come back relative to the folder, which is why callers join them to it again and why
// they can be compared with the entries of kRefused.
std::vector<Path> ListModels(const Path& folder) {
  std::vector<Path> models;
  for (const Path& file : ListFiles(folder)) {
    if (file.extension() == ".gltf" || file.extension() == ".glb") models.push_back(file);
  }
  return models;
}

/// The model as "m/<file>", with the files that it names beside it.
Sources SourcesOf(const Path& model) {
  // The file has to exist, as the result is dereferenced unchecked. A .glb is read the same way,
  // its bytes held in the string.
  const std::string file = *ReadTextFile(model);
  Sources sources = {{"m/" + model.filename().string(), file}};
  // Only the text form is searched for the names of other files; a .glb goes to the builder alone.
  if (model.extension() != ".gltf") return sources;
  const Value json = Value::FromJson(file);
  for (const char* list : {"buffers", "images"}) {
    // A list that is missing or of another type gives null and counts as empty here, so that the
    // builder gets to report the mistake instead of this helper.
    const auto* entries = json[list].GetIf<Value::List>();
    for (const Value& entry : entries ? *entries : Value::List()) {
      const auto* uri = entry["uri"].GetIf<std::string>();
      // A data: address carries its content within itself, so there is no file to fetch.
      if (!uri || uri->starts_with("data:")) continue;
      // A file that cannot be read is left out rather than reported. MissingBin relies on this:
      // the builder then says that there is no file m/BoxTextured0.bin. The key uses the address
      // as the model writes it, while the disk path starts from the model's own folder.
      if (const auto bytes = ReadTextFile(model.parent_path() / *uri)) sources["m/" + *uri] = *bytes;
    }
  }
  return sources;
}

// The first folder of a source's path names its bundle, hence "m". The instance belongs to the
// caller, who has to destroy it.
Ref<SceneObject> LoadModel(const Path& model) {
  const auto bundles = LoadBundles(SourcesOf(model));
  return Instantiate(bundles.at("m")->LoadAsset<SceneObject>(ToLower(model.filename().string())));
}

class OutsideModels : public GpuTest {
 protected:
  OutsideModels() {
    SetScreenSize(128, 128);
    const auto camera = AddCamera(kBlack);
    // Without perspective, the distance given to View would not change the size of the model in
    // the picture.
    camera->orthographic = false;
    const auto light = SceneObject::Create("Sun")->AddComponent<Light>();
    light->kind = Light::Kind::Directional;
    // The light points left, down and mostly along -z, away from a camera on the +z side, so the
    // faces that such a camera sees are lit.
    light->GetTransform()->SetForward(glm::normalize(Vector3(-0.3f, -0.5f, -1)));
    RenderSettings::Current().sun = light;
    // Sky and ground get the same grey, so faces turned away from the sun stay visible against the
    // black background.
    RenderSettings::Current().ambientSky = RenderSettings::Current().ambientGround = Color(0.5f, 0.5f, 0.5f);
  }

  /// From the front, as a viewer of the format shows the model, at that distance.
  Bitmap View(float distance, const Vector3& from = {0, 0, 1}) {
    // Only the direction of "from" counts, as it is normalized. At distance 2.6 from {0.6, 0.5,
    // 1}, whose length is about 1.27, the camera stands near (1.23, 1.02, 2.05) and looks back at
    // the origin. The direction must not be parallel to kUp, which fixes the roll.
    Camera::GetMain()->GetTransform()->SetPositionAndRotation(distance * glm::normalize(from),
                                                              LookRotation(-glm::normalize(from), kUp));
    return Render();
  }

  void Save(std::string_view name) {
    // Pictures are written only if the variable names a folder; otherwise this does nothing.
    if (const char* folder = std::getenv("TAVRINE_SCREENSHOTS")) SaveScreenshot(Path(folder) / Format("{0}.png", name));
  }
};

TEST_F(OutsideModels, BuildAndLoadUnlessTheyAreRefusedForWhatTheyLack) {
  ASSERT_TRUE(is_directory(kModels / "glTF2")) << "the package assimp-testmodels is missing";
  std::set<std::string_view> refusedSeen;
  for (const Path& model : ListModels(kModels / "glTF2")) {
    // The projection compares just the path of each pair with the model's relative path.
    const auto refused = std::ranges::find(kRefused, model.string(), [](const auto& entry) { return entry.first; });
    const Path path = kModels / "glTF2" / model;
    if (refused == std::end(kRefused)) {
      // Each model is destroyed at once, so that they do not pile up in the scene over the whole
      // folder.
      EXPECT_NO_THROW(DestroyImmediate(LoadModel(path))) << model;
      continue;
    }
    refusedSeen.insert(refused->first);
    // The message has to start with the file and also hold the listed reason, so a refusal on
    // other grounds fails the test too.
    EXPECT_THAT([&] { BuildBundles(SourcesOf(path)); },
                ThrowsMessage<Error>(
                    AllOf(StartsWith(Format("m/{0}: ", model.filename().string())), HasSubstr(refused->second))))
        << model;
  }
  // Catches entries of kRefused whose file is no longer found, which the loop above would pass
  // over in silence.
  EXPECT_EQ(refusedSeen.size(), std::size(kRefused));
  // The first version of the format is a different one.
  for (const Path& model : ListModels(kModels / "glTF")) {
    EXPECT_THAT([&] { BuildBundles(SourcesOf(kModels / "glTF" / model)); },
                ThrowsMessage<Error>(HasSubstr("is not read, only 2.0")))
        << model;
  }
}

TEST_F(OutsideModels, TexturedBoxShowsItsPictureFromBesideFromTheBinaryOrFromTheTextAsItsSamplerSays) {
  const auto textured = [&](std::string_view file) {
    const auto box = LoadModel(kModels / "glTF2" / file);
    // The picture has to be taken before the box is destroyed, and the box has to go before the
    // next one is loaded, or both would be in view.
    const Bitmap screen = View(2.6f, {0.6f, 0.5f, 1});
    Save(Replace(Path(file).parent_path().string(), "-", "_"));
    DestroyImmediate(box);
    return screen;
  };
  // Two of them repeat the picture along u, and the one beside it mirrors it there, so it shows the logo's two sides.
  const Bitmap inBinary = textured("BoxTextured-glTF-Binary/BoxTextured.glb");
  // Both builds go through the same renderer and view, so the pixels must be equal exactly and not
  // just nearly.
  EXPECT_EQ(textured("BoxTextured-glTF-Embedded/BoxTextured.gltf").pixels, inBinary.pixels);
  const Bitmap mirrored = textured("BoxTextured-glTF/BoxTextured.gltf");
  EXPECT_NE(mirrored.pixels, inBinary.pixels);
  // The logo's green and the white around it both show.
  const auto isGreenish = [](const Color32& c) { return c.g > c.r + 20 && c.g > c.b; };
  const auto isLight = [](const Color32& c) { return c.r > 120 && c.g > 120 && c.b > 120; };
  for (const Bitmap* screen : {&inBinary, &mirrored}) {
    EXPECT_TRUE(std::ranges::any_of(screen->pixels, isGreenish));
    EXPECT_TRUE(std::ranges::any_of(screen->pixels, isLight));
  }
}

// The labels are black but for their emission, which their picture gives: dark letters on light bars.
TEST_F(OutsideModels, ClearCoatLabelsShowTheLettersOfTheirEmissionPicture) {
  SetScreenSize(384, 384);
  const auto model = LoadModel(kModels / "glTF2/ClearCoat-glTF/ClearCoatTest.gltf");
  const Bitmap screen = View(17);
  Save("clear_coat");
  DestroyImmediate(model);
  // Only very bright pixels count as light, so dimly lit surfaces are taken as dark.
  const auto isLight = [&](int x, int y) { return screen.At(x, y).g > 200; };
  int letters = 0, light = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 3; x < screen.width - 3; ++x) {
      light += isLight(x, y);
      // A dark pixel counts as part of a letter if the pixels three to its left and right are
      // light. Strokes up to five pixels wide can pass this, but the inside of a broad dark area
      // cannot. The margin of 3 in the loop keeps both neighbours within the row.
      letters += !isLight(x, y) && isLight(x - 3, y) && isLight(x + 3, y);
    }
  }
  EXPECT_GT(light, 3000);
  EXPECT_GT(letters, 100);
}

TEST_F(OutsideModels, SkinnedModelBendsAsItsAnimationPlays) {
  // The bundles are loaded here and not by LoadModel, because the clip has to come from the same
  // bundle as the model.
  const auto bundles = LoadBundles(SourcesOf(kModels / "glTF2/simple_skin/simple_skin.gltf"));
  const auto model = Instantiate(bundles.at("m")->LoadAsset<SceneObject>("simple_skin.gltf"));
  ASSERT_TRUE(model->GetComponentInChildren<SkinnedRenderer>());
  const auto animation = model->AddComponent<SimpleAnimation>();
  animation->defaultClip = bundles.at("m")->LoadAsset<AnimationClip>("simple_skin@0.anim");
  ASSERT_TRUE(animation->defaultClip);
  model->GetTransform()->SetPosition({-0.5f, -1, 0});
  // The component was added to an active object before it had a clip. Switching the object off and
  // on enables it anew with the clip in place.
  model->SetActive(false);
  model->SetActive(true);

  const Bitmap rest = View(4);
  Save("simple_skin_rest");
  // 30 frames of 0.05 seconds move the animation on by 1.5 seconds.
  RunFrames(30, 0.05);
  const Bitmap bent = View(4);
  Save("simple_skin_bent");
  const auto lit = [](const Bitmap& screen) {
    return std::ranges::count_if(screen.pixels, [](const Color32& c) { return c.r + c.g + c.b > 30; });
  };
  // The two counts rule out an empty picture, which would also differ from the other one and so
  // satisfy the last check.
  EXPECT_GT(lit(rest), 300);
  EXPECT_GT(lit(bent), 300);
  EXPECT_NE(rest.pixels, bent.pixels);
}

}  // namespace
}  // namespace tavrine
