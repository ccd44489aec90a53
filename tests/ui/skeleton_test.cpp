/*
 * Plays a small skeleton built from source text and checks it by pixels and by what Lua listeners
 * hear. The fixture bundles the sources, instantiates the template and gives its SkeletonGraphic
 * to Lua as mascot; the graphic starts paused, so time moves only through Advance until a test
 * lifts the pause. Other tests take huge time steps, load the skeleton through its pool, or feed
 * the builder faulty sources.
 */
#include "assets/pools/typed_pools.h"
#include "engine/base/text.h"
#include "scripting/delegate_factory.h"
#include "support/builder/sources.h"
#include "support/client/canvas_test.h"
#include "support/client/pooled_content.h"
#include "support/engine/lua_fixture.h"
#include "ui/skeleton/skeleton_graphic.h"
#include "ui/ui_bindings.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A red body on the root bone and a blue hand on an arm to its right, from a picture whose top half is red and whose
/// bottom half is blue. "wave" lowers the hand, darkens the body and steps twice; "spin" turns the root half round;
/// "flicker" steps once in a loop far shorter than any frame.
constexpr std::string_view kSkeleton =
    R"({"picture": "mascot.png", "regions": {"red": [0, 0, 2, 2], "blue": [0, 2, 2, 2]},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "position": [16, 0]}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}, {"name": "hand", "bone": "arm", "attachment": "hand"}],
  "attachments": {"body": {"body": {"region": "red", "position": [-16, 0], "size": [16, 16]}},
                  "hand": {"hand": {"region": "blue", "size": [8, 8]}}},
  "events": {"step": {"int": 1, "string": "left"}},
  "animations": {
    "wave": {"bones": {"arm": {"translate": [{"time": 0, "by": [0, 0]}, {"time": 1, "by": [0, -16]}]}},
             "slots": {"body": {"color": [{"time": 0, "color": "#FFFFFF"}, {"time": 1, "color": "#000000"}]}},
             "events": [{"time": 0.25, "name": "step"}, {"time": 0.75, "name": "step", "int": 2}]},
    "spin": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180}]}}},
    "flicker": {"events": [{"time": 1e-30, "name": "step"}]}}})";

std::string MascotPicture() {
  // Bottom rows first.
  std::vector<Color32> pixels(8, Color32(0, 0, 255, 255));
  // Bitmap rows run from the bottom up while regions count from the top: the last four of the
  // eight pixels are the upper two rows, which the region red at y = 0 covers.
  std::fill(pixels.begin() + 4, pixels.end(), Color32(255, 0, 0, 255));
  const Bytes png = Bitmap{2, 4, pixels}.EncodePng();
  return {png.begin(), png.end()};
}

// Callers can swap the skeleton's text or the bundle's name; the file names stay, as the template
// refers to mascot.skeleton and the skeleton to mascot.png. Point filtering keeps red and blue,
// which touch in the picture, from blending when stretched.
Sources MascotSources(std::string_view skeleton = kSkeleton, const std::string& bundle = "mascot") {
  return {{bundle + "/mascot.png", MascotPicture()},
          {bundle + "/mascot.png.json", R"({"filter": "Point", "sprite": false})"},
          {bundle + "/mascot.skeleton", std::string(skeleton)},
          {bundle + "/mascot.template", R"({"components": [{"type": "Engine.RectTransform", "sizeDelta": [64, 64]},
            {"type": "Skeleton.Engine.SkeletonGraphic", "skeletonDataAsset": "mascot.skeleton",
             "animation": "wave", "loop": true, "paused": true}]})"}};
}

class SkeletonTest : public WithLua<CanvasTest> {
 protected:
  SkeletonTest() {
    BindUI(*lua);
    // So that a plain function converts only for the callback types that have constructors, as in the client.
    DelegateFactory::Init(*lua);
    const auto bundle = LoadBundles(MascotSources()).at("mascot");
    const Ref<SceneObject> made = Instantiate(bundle->LoadAsset<SceneObject>("mascot.template"));
    made->GetTransform()->SetParent(canvas->GetTransform(), false);
    mascot = made->GetComponent<SkeletonGraphic>();
    lua->SetGlobal("mascot", mascot);
  }

  Ref<SkeletonGraphic> mascot;
};

TEST_F(SkeletonTest, ItDrawsItsBonesAsTheTracksPlayAndTellsScriptsWhatHappens) {
  // Listeners are set before Play, so they also hear the end of the wave that the template had
  // started. Play replaces it at once, while Queue lets the new wave run for 1.5 seconds before
  // spin.
  RunLua(R"(
    heard, vertices, posed = {}, 0, 0
    local state = mascot.AnimationState
    local function Note(what) return function(entry) heard[#heard + 1] = what .. " " .. entry.Animation end end
    state.Started = Note("start")
    state.Ended = Note("end")
    state.Completed = function(entry)
      heard[#heard + 1] = "complete " .. entry.Animation
      if entry.Animation == "spin" then error("a listener's mistake") end
    end
    state.Fired = function(entry, event)
      heard[#heard + 1] = event.Name .. " " .. event.Int .. " " .. event.String .. " in " .. entry.Animation
    end
    mascot.BonesPosed = function(graphic) posed = posed + 1 end
    mascot.VerticesBuilt = function(buffers) vertices = buffers.VertexCount end
    state:Play(0, "wave", true)
    state:Queue(0, "spin", false, 1.5)
  )");
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor({1, 0, 0})) << "the body from the top of the picture";
  EXPECT_THAT(Pixel(48, 32), IsColor({0, 0, 1})) << "the hand from its bottom";
  EXPECT_EQ(RunLua<int>("return vertices"), 8);

  // Half of the wave: the hand's 16 down become 8, from y = 32 to 24, and the step at 0.25 has
  // fired. The hand is 8 high, so its old place at 32 is clear again.
  mascot->Advance(0.5f);
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor({0.5f, 0, 0}, 4)) << "halfway to black";
  EXPECT_THAT(Pixel(48, 24), IsColor({0, 0, 1})) << "halfway down";
  EXPECT_THAT(Pixel(48, 32), IsColor({0, 0, 0}));

  // The times reached are 1.1, 1.6 and 2.6. The first passes the step at 0.75 and the end of the
  // wave, the second the step at 1.25 and the change at 1.5, the third the end of spin, which then
  // holds its half turn.
  for (const float step : {0.6f, 0.5f, 1.f}) mascot->Advance(step);
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(48, 32), IsColor({1, 0, 0})) << "the body turned round the root, at the colour of its setup";
  EXPECT_THAT(Pixel(16, 32), IsColor({0, 0, 1})) << "and the arm with it";
  EXPECT_THAT(RunLua<std::vector<std::string>>("return heard"),
              ElementsAre("end wave", "start wave", "step 1 left in wave", "step 2 left in wave", "complete wave",
                          "step 1 left in wave", "end wave", "start spin", "complete spin"));
  // The listener fails after noting the completion; the error is collected, and posing and drawing
  // go on.
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("a listener's mistake")));
  EXPECT_GE(RunLua<int>("return posed"), 4);

  EXPECT_THAT(GetLuaError("mascot.AnimationState:Play(0, 'nope', false)"), HasSubstr("there is no animation \"nope\""));
  // The failed Play left spin on its track. Though spin is finished, its time still runs on, so
  // the frames can be measured by it.
  const float before = RunLua<float>("return mascot.AnimationState:GetPlaying(0).Time");
  RunLua("mascot.paused = false");
  RunFrames(3);
  EXPECT_GT(RunLua<float>("return mascot.AnimationState:GetPlaying(0).Time"), before) << "the frame plays it";

  RunLua("rebuilt = false mascot.Built = function(graphic) rebuilt = graphic == mascot end mascot:Rebuild()");
  EXPECT_TRUE(RunLua<bool>("return rebuilt"));
  // Rebuild drops spin and starts again with the animation named in the template.
  EXPECT_EQ(RunLua<std::string>("return mascot.AnimationState:GetPlaying(0).Animation"), "wave") << "from the start";
}

TEST_F(SkeletonTest, AStepOverCountlessPassesFiresTheEventsOfTheLastOnesOnly) {
  RunLua(R"(
    state = mascot.AnimationState
    state.Fired = function() fired = fired + 1 end
    function Fire(chunk)
      fired = 0
      load(chunk)()
      return fired
    end)");
  // The counts are upper bounds: 101 passes, at one event each for flicker and two for wave, give
  // 101 and 202. The last case runs backwards, which fires nothing, so only the step passed in its
  // first half second is left. Speed and time scale are put back to 1 for the check that follows.
  const std::pair<const char*, int> cases[] = {
      {"state:Play(0, 'flicker', true) mascot:Advance(1 / 60)", 101},
      {"state:Play(0, 'wave', true) mascot:Advance(1e30)", 202},
      {"state:Play(0, 'wave', true) mascot.timeScale = 1e30 mascot:Advance(1 / 60) mascot.timeScale = 1", 202},
      {"state:Play(0, 'wave', true) mascot:Advance(0.5) state.Speed = -1e30 mascot:Advance(1) state.Speed = 1", 1},
  };
  for (const auto& [chunk, most] : cases) {
    SCOPED_TRACE(chunk);
    EXPECT_THAT(RunLua<int>(Format("return Fire([[{0}]])", chunk)), testing::AllOf(testing::Ge(1), testing::Le(most)));
    // An exact count after each huge step shows that the track still works: half a second of wave
    // passes the step at 0.25 only.
    EXPECT_EQ(RunLua<int>("return Fire([[state:Play(0, 'wave', false) mascot:Advance(0.5)]])"), 1) << "and plays on";
  }
}

TEST_F(SkeletonTest, ASkeletonFromItsPoolDrawsOnceAScriptGivesIt) {
  PooledContent content(MascotSources(kSkeleton, "pooled"));
  SkeletonDataAssetPools& skeletons = SkeletonDataAssetPools::Instance();
  AssetLease<SkeletonData> lease;
  // Loading may take several rounds: each asks again and takes the lease once it is there. The
  // lease stays in scope to the end, while other still draws from its data.
  ASSERT_TRUE(RunUntil([&] {
    skeletons.TryLoadSkeleton("pooled", "mascot.skeleton", LoadPriority::High, false);
    return bool(lease = skeletons.TryGetSkeleton("pooled", "mascot.skeleton"));
  }));
  // Both graphics would draw in the same place, so the first is hidden to leave the pixels to
  // other.
  mascot->GetSceneObject()->SetActive(false);
  lua->SetGlobal("other", AddAt<SkeletonGraphic>(canvas, {0, 0, 64, 64}));
  lua->SetGlobal("data", lease.Get());
  EXPECT_FALSE(RunLua<bool>("return other.HasSkeleton"));
  RunLua("other.skeletonDataAsset = data other:Rebuild()");
  RunFrames();
  Render();
  EXPECT_THAT(Pixel(16, 32), IsColor({1, 0, 0}));
  EXPECT_THAT(Pixel(48, 32), IsColor({0, 0, 1}));
}

TEST(SkeletonSourceTest, AMistakeNamesItsFileAndField) {
  // Most messages are the path to the fault, with places in lists counted from 0: rotate: 1 is the
  // second key, whose 0.5 comes before 1. Names that refer to a bone, region, attachment or event
  // are looked up, so an undeclared one is a fault too.
  const std::pair<std::string, std::string> cases[] = {
      {R"("bones": [{"name": "arm", "parent": "root"}])", R"(bones: 0: parent: no bone before it is called "root")"},
      {R"("bones": [{"name": "root", "angel": 5}])", "angel"},
      {R"("bones": [{"name": "root"}], "slots": [{"bone": "root"}])", "slots: 0: name: a slot needs one"},
      {R"("bones": [{"name": "root"}], "slots": [{"name": "body", "bone": "leg"}])",
       R"(slots: 0: bone: there is no bone "leg")"},
      {R"("bones": [{"name": "root"}], "slots": [{"name": "body", "bone": "root"}],
          "attachments": {"body": {"body": {"region": "green"}}})",
       R"(attachments: body: body: region: the atlas has no "green")"},
      {R"("bones": [{"name": "root"}], "slots": [{"name": "body", "bone": "root", "attachment": "head"}])",
       R"(slots: 0: attachment: the slot has no "head")"},
      {R"("bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})",
       "animations: a: bones: root: rotate: 1: time: it comes before the key before it"},
      {R"("bones": [{"name": "root"}], "animations": {"a": {"events": [{"time": 0, "name": "jump"}]}})",
       R"(animations: a: events: 0: name: no event "jump" is declared)"},
  };
  for (const auto& [fields, message] : cases) {
    const std::string source = Format(R"({"picture": "mascot.png", "regions": {"red": [0, 0, 2, 2]}, {0}})", fields);
    try {
      BuildBundles(MascotSources(source));
      ADD_FAILURE() << "built " << fields;
    } catch (const Error& error) {
      EXPECT_THAT(error.what(), HasSubstr("mascot.skeleton")) << fields;
      EXPECT_THAT(error.what(), HasSubstr(message));
    }
  }
}

}  // namespace
}  // namespace tavrine
