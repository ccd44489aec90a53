/*
 * Builds a skinned glTF figure in memory and checks its animation both on the bones and in
 * rendered pixels. Accessors packs the numbers into one binary buffer, and MakeSources wraps them
 * with a model, controller, templates and a timeline. One test fades between two clips through the
 * Animator; the other lets a timeline pose the figure and switch a particle effect. Sample points
 * are chosen where the body part or effect is expected, or where it must be gone.
 */
#include "engine/animation/animator/animator.h"
#include "engine/base/text.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/gpu_test.h"

namespace tavrine {
namespace {

/// Gathers the numbers of a glTF file.
class Accessors {
 public:
  // Takes the offset before appending, so it is the start of this block. The count is in elements,
  // so the numbers must be a multiple of the width. The index returned is the position in the
  // order of calls; 5126 is glTF's code for 32-bit floats.
  int Add(std::string_view type, int width, const std::vector<float>& numbers) {
    entries_.push_back(
        Format(R"({{"bufferView": 0, "byteOffset": {0}, "componentType": 5126, "type": "{1}", "count": {2}}})",
               bytes.size(), type, numbers.size() / width));
    bytes.append(reinterpret_cast<const char*>(numbers.data()), numbers.size() * sizeof(float));
    return static_cast<int>(entries_.size()) - 1;
  }
  // Uses the final byte count, so it is called after the last Add.
  std::string ToJson() const {
    return Format(R"("accessors": [{0}], "bufferViews": [{{"buffer": 0, "byteLength": {1}}}],
                     "buffers": [{{"uri": "hero.bin", "byteLength": {1}}}])",
                  Join(entries_, ","), bytes.size());
  }

  std::string bytes;

 private:
  std::vector<std::string> entries_;
};

/// A flat figure in the xy plane: a body on the hips at height 1, and a leg that hangs from them. In "run" the leg
/// swings about z from 0 to 90 degrees within a second while the hips move 1 along x. In "idle" the hips rise by 0.2.
Sources MakeSources() {
  std::vector<float> positions, joints, weights;
  for (const auto& [bone, bottom, halfWidth] : {std::tuple(0.f, 1.f, 0.25f), {1.f, 0.f, 0.1f}}) {
    // Two triangles per rectangle. The body spans x from -0.25 to 0.25 and y from 1 to 2, the leg
    // x from -0.1 to 0.1 and y from 0 to 1.
    for (const Vector2& corner : {Vector2(-1, 0), {1, 0}, {1, 1}, {1, 1}, {-1, 1}, {-1, 0}}) {
      positions.insert(positions.end(), {corner.x * halfWidth, bottom + corner.y, 0});
      joints.insert(joints.end(), {bone, 0, 0, 0});
      weights.insert(weights.end(), {1, 0, 0, 0});
    }
  }
  // Sine and cosine of 45 degrees, which make the quaternion for a turn of 90.
  const float half = std::sqrt(0.5f);
  Accessors data;
  // The model below refers to these blocks by number, 0 to 7, so the order of the calls must stay
  // as it is.
  data.Add("VEC3", 3, positions);
  data.Add("VEC4", 4, joints);
  data.Add("VEC4", 4, weights);
  // Both joints rest at height 1, so both inverse matrices move by -1 along y. They are stored by
  // column, with the translation in the last four numbers.
  data.Add("MAT4", 16,
           {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});
  data.Add("SCALAR", 1, {0, 1});
  // A cubic spline stores an incoming tangent, a value and an outgoing tangent for each key. All
  // tangents are zero here, so the hips ease from 1 to 1.2.
  data.Add("VEC3", 3, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1.2f, 0, 0, 0, 0});
  data.Add("VEC3", 3, {0, 1, 0, 1, 1, 0});
  data.Add("VEC4", 4, {0, 0, 0, 1, 0, 0, half, half});

  // The text ends with a comma and an open brace, which ToJson and the "}" appended below
  // complete.
  const std::string model = R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 2]}],
    "nodes": [{"name": "Hips", "translation": [0, 1, 0], "children": [1]}, {"name": "Leg"}, {"name": "Body", "mesh": 0, "skin": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}}]}],
    "skins": [{"joints": [0, 1], "inverseBindMatrices": 3}],
    "animations": [
      {"name": "idle", "samplers": [{"input": 4, "output": 5, "interpolation": "CUBICSPLINE"}],
       "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]},
      {"name": "run", "samplers": [{"input": 4, "output": 6}, {"input": 4, "output": 7}],
       "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}},
                    {"sampler": 1, "target": {"node": 1, "path": "rotation"}}]}],)";
  return {
      {"a/hero.gltf", model + data.ToJson() + "}"},
      {"a/hero.bin", data.bytes},
      {"a/hero.gltf.json", R"({"materials": {"*": "skin.mat"}, "clips": {"idle": {"loop": true}}})"},
      {"a/skin.mat", R"({"shader": "Engine/Unlit", "floats": {"_CullMode": 0}, "colors": {"_Color": "#FF0000"}})"},
      {"a/spark.mat", R"({"shader": "Engine/Unlit"})"},
      {"a/hero.controller", R"({"layers": [{"states": [{"name": "idle", "clip": "hero@idle.anim"},
                                                       {"name": "run", "clip": "hero@run.anim"}]}]})"},
      {"a/hero.template", R"({"base": "hero.gltf", "position": [0, -1, 0], "components": [{"type": "Engine.Animator",
          "controller": "hero.controller", "avatar": "hero.gltf", "cullingMode": "CullCompletely"}]})"},
      {"a/show.timeline", R"({"tracks": [
          {"name": "Hero", "clips": [{"duration": 2, "animation": "hero@run.anim", "speed": 2}]},
          {"name": "Sparks", "kind": "Activation", "clips": [{"start": 0.25, "duration": 1}]}]})"},
      {"a/show.template",
       R"({"components": [{"type": "Engine.TimelineDirector", "timeline": "show.timeline", "bindings": [
          {"track": "show@hero.track", "object": "#Hero"}, {"track": "show@sparks.track", "object": "#Sparks"}]}],
        "children": [{"name": "Hero", "base": "hero.template"},
          {"name": "Sparks", "active": false, "position": [1, -1, 0], "rotation": [-90, 0, 0], "components": [
            {"type": "Engine.ParticleSystem", "rate": 300, "speed": [1, 5], "size": [0.1, 0.15], "startColor": "#FFFF00"},
            {"type": "Engine.ParticleRenderer", "materials": ["spark.mat"]}]}]})"}};
}

class CharacterTest : public GpuTest {
 protected:
  CharacterTest() {
    // An orthographic size of 2 shows 4 units in 256 pixels, hence the 64 pixels per unit and the
    // centre at 128 in At.
    SetScreenSize(256, 256);
    AddCamera()->orthographicSize = 2;
  }

  Color32 At(float x, float y) { return Pixel(RoundToInt(128 + x * 64), RoundToInt(128 + y * 64)); }
  void Wait(double seconds) { RunFrames(RoundToInt(seconds * 8), 0.125); }

  Ref<Bundle> bundle = LoadBundles(MakeSources()).at("a");
};

TEST_F(CharacterTest, CrossFadesFromIdleToRun) {
  const auto hero = Instantiate(bundle->LoadAsset<SceneObject>("hero.template"));
  const auto hips = hero->GetTransform()->Find("Hips"), leg = hips->Find("Leg");
  // It waits until it has been seen.
  RunFrames(1, 0.5);
  Wait(1.25);
  // The spline at a quarter: 3 / 16 - 2 / 64 of the way.
  EXPECT_NEAR(hips->GetLocalPosition().y, 1 + 0.2f * 0.15625f, 1e-5);

  hero->GetComponent<Animator>()->CrossFade("run", 1);
  Wait(0.5);
  // Half of idle at three quarters, and half of run at its middle. The file's x, and so its turn about z, is mirrored.
  EXPECT_NEAR(hips->GetLocalPosition().x, -0.25f, 1e-5);
  // Idle at 0.75 is 27 / 16 - 54 / 64 = 0.84375 of its 0.2 rise, and run holds the height at 1, so
  // half the rise remains.
  EXPECT_NEAR(hips->GetLocalPosition().y, 1 + 0.1f * 0.84375f, 1e-5);
  // Run is at 45 degrees by then; half of that is 22.5, and mirroring turns it the other way.
  EXPECT_NEAR(leg->GetLocalEulerAngles().z, 360 - 22.5f, 1e-2);
  // A point 0.9 down the leg: 0.383 and 0.924 are the sine and cosine of 22.5 degrees. The
  // template lowers the figure by 1, so the hips are at 0.084.
  EXPECT_THAT(At(-0.25f - 0.9f * 0.383f, 0.084f - 0.9f * 0.924f), IsColor(Color(1, 0, 0)));
  // Straight below the hips, where the leg would hang had it not swung.
  EXPECT_THAT(At(-0.25f, -0.8f), IsColor(kBlack));
}

TEST_F(CharacterTest, ATimelinePosesItAndStartsAnEffect) {
  Instantiate(bundle->LoadAsset<SceneObject>("show.template"));
  Wait(0.125);
  EXPECT_THAT(At(1, -0.8f), IsColor(kBlack));
  Wait(0.75);
  // At double speed the run clip is past its end and does not loop. The hips stay at x = -1 and
  // the leg points along negative x, so it covers -1 to -2.
  EXPECT_THAT(At(-1.9f, 0), IsColor(Color(1, 0, 0)));
  EXPECT_THAT(At(1, -0.8f), IsColor(Color(1, 1, 0)));
  Wait(0.5);
  // At 1.375 seconds the effect's span from 0.25 to 1.25 is over.
  EXPECT_THAT(At(1, -0.8f), IsColor(kBlack));
}

}  // namespace
}  // namespace tavrine
