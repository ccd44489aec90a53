/*
 * Tests the players that draw characters from baked bone textures while an ordinary animator runs
 * on placeholder clips. A set of sources written in code gives a villager with three states, their
 * textures and one attach-point track. The data tests need no engine and check names, lengths and
 * track sampling by themselves. The fixture tests spawn villagers through the object pool, wait
 * for their assets, and follow the path from animator state to layer to property block. They also
 * count pool references, which must return to zero with the last user.
 */
#include "actors/gpuskin/gpu_skin_player.h"
#include "actors/render/bones.h"
#include "assets/loading/scene_objects.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/pools/typed_pools.h"
#include "engine/base/text.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "support/client/pooled_content.h"

namespace tavrine {
namespace {

// These hashes fill the `nameHash` fields in the sources and are what a layer's current clip is
// compared with. The layer name "Base" is part of the hashed path.
const int kIdle = NameHash("Base.idle"), kWave = NameHash("Base.wave"), kBow = NameHash("Base.bow");

/// A villager of one mesh whose animator runs on placeholders: "idle" and "bow" loop for 30 frames, so they share
/// one placeholder, and "wave" plays 45 frames once and then returns to "idle" by itself. Its hand holds a sword at
/// the attach point 3, whose track moves it 1 cm a frame along x while it idles.
Sources MakeSources() {
  // The identity matrix given for the body is what a later test finds again, row by row, in the
  // renderer's property block.
  constexpr std::string_view kVillager = R"({"components": [
      {"type": "Engine.Animator", "controller": "villager.controller"},
      {"type": "GPUSkinRenderers", "meshRenderers": ["#Body"], "worldToLocalMatrixs": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]]},
      {"type": "ActorGPUSkinPlayer", "animController": "villager.asset", "attachPointController": "points.asset",
       "attachPointTrsArray": [{"transform": "#Sword", "firstIndex": 3}]}],
    "children": [{"name": "Body", "components": [{"type": "Engine.MeshRenderer"}]}, {"name": "Sword"}]})";
  // The transitions repeat those of the animator controller below, and the two must agree: the
  // animator decides when a state changes, while the layer times its blend from this data. The one
  // to "wave" lasts a fixed 0.3 s. The one back is relative to the clip of 45 / 30 = 1.5 s, so it
  // starts at 0.75 * 1.5 = 1.125 s and lasts 0.25 * 1.5 = 0.375 s.
  constexpr std::string_view kStates = R"({"layerControllers": [{"animClipDatas": [
      {"stateName": "idle", "frameLength": 30, "isLooping": true, "boneCount": 2, "nameHash": $IDLE,
       "abName": "bonetex", "assetName": "idle.png", "overrideClipNames": ["idle"],
       "transitionDatas": [{"destNameHash": $WAVE, "duration": 0.3, "hasFixedDuration": true, "hasComditions": true}]},
      {"stateName": "wave", "frameLength": 45, "boneCount": 2, "nameHash": $WAVE,
       "abName": "bonetex", "assetName": "wave.png", "overrideClipNames": ["wave"],
       "transitionDatas": [{"destNameHash": $IDLE, "exitTime": 0.75, "duration": 0.25}]},
      {"stateName": "bow", "frameLength": 30, "isLooping": true, "boneCount": 2, "nameHash": $BOW,
       "abName": "bonetex", "assetName": "bow.png", "overrideClipNames": ["bow"]}]}],
    "bindPosesABName": "bonetex", "bindPosesAssetName": "binds.png", "overrideController": "villager.controller"})";
  // Frame n stands at x = n / 100, so a position read from the sword tells which frame was
  // sampled.
  std::string track;
  for (int frame = 0; frame < 30; ++frame) {
    track += Format(R"({0}{"localPosition": [{1}, 0, 0], "localScale": [1, 1, 1]})", frame ? ", " : "", frame / 100.f);
  }
  // The text stops inside the open "transitions" list. Whoever uses it appends the transitions, if
  // there are any, and closes both the list and the state.
  constexpr std::string_view kState = R"({"name": "$", "clip": "$.anim",
      "behaviours": [{"type": "ActorAnimStateMachineBehaviour"}], "transitions": [)";
  // `substr(1)` below drops the opening brace of the state data so that the type can be put in
  // front of it. The two placeholder files carry the names the player derives from frame count and
  // looping: 30 frames looping is 301, and 45 frames once is 450.
  Sources sources = {
      {"crowd/villager.template", std::string(kVillager)},
      {"crowd/base.controller",
       "{\"parameters\": [{\"name\": \"wave\", \"type\": \"Trigger\"}], \"layers\": [{\"states\": [" +
           Replace(kState, "$", "idle") + R"({"to": "wave", "when": ["wave"], "duration": 0.3}]},)" +
           Replace(kState, "$", "wave") + R"({"to": "idle", "exitTime": 0.75, "duration": 0.25}]},)" +
           Replace(kState, "$", "bow") + "]}]}]}"},
      {"crowd/villager.controller", R"({"type": "Engine.OverrideController", "base": "base.controller"})"},
      {"crowd/villager.asset",
       "{\"type\": \"ActorGPUSkinAnimController\", " +
           Replace(Replace(Replace(std::string(kStates).substr(1), "$IDLE", ToText(kIdle)), "$WAVE", ToText(kWave)),
                   "$BOW", ToText(kBow))},
      {"crowd/points.asset",
       Format(R"({"type": "ActorAttachPointController", "layerControllers": [{"attachPointABInfos": [
          {"nameHash": {0}, "abName": "points", "assetName": "idle.asset"}]}]})",
              kIdle)},
      {"points/idle.asset", Format(R"({"type": "AnimAttachPointData", "nameHash": {0}, "trsDataArray": [
          {"indexs": [3], "isLooping": true, "attachPointArray": [{1}]}]})",
                                   kIdle, track)},
      {"anims/gpuskinanim/gpuskin_301.anim", R"({"length": 1, "loop": true})"},
      {"anims/gpuskinanim/gpuskin_450.anim", R"({"length": 1.5})"}};
  for (const char* clip : {"idle", "wave", "bow"}) {
    sources[Format("crowd/{0}.anim", clip)] = R"({"length": 1, "loop": true})";
    sources[Format("bonetex/{0}.png", clip)] = MakePng(Color(1, 1, 1), 6);
  }
  sources["bonetex/binds.png"] = MakePng(Color(1, 1, 1), 2);
  return sources;
}

class GPUSkin : public EngineTest {
 protected:
  // Creation is asynchronous: the callback fills `made` in some later frame, so frames are run
  // until it is set. The object can be there before its textures are, hence the separate waits
  // below.
  Ref<ActorGPUSkinPlayer> Spawn() {
    Ref<SceneObject> made;
    SceneObjects::Create(
        "crowd", "villager.template", true, [&](int, Ref<SceneObject> object) { made = object; }, LoadPriority::High);
    if (!RunUntil([&] { return static_cast<bool>(made); })) throw Error("the villager does not arrive");
    return made->GetComponent<ActorGPUSkinPlayer>();
  }
  /// Until the player draws the state with its texture and bind poses.
  bool AwaitDrawn(const Ref<ActorGPUSkinPlayer>& player) {
    return RunUntil([&] {
      // The layer has to exist as soon as the object has arrived, because `at(0)` throws on an
      // empty list instead of waiting.
      const GPUSkinLayerController& layer = *player->GetLayers().at(0);
      return layer.canRender && layer.materialData.bindPosesTex;
    });
  }
  /// Until the attach-point track of the state is in hand: till then the sword keeps its authored pose, whose
  /// scale is 1 as well, and the pool counts no user of the track.
  bool AwaitTrack(const Ref<ActorGPUSkinPlayer>& player) {
    const ActorAttachPointLayerController& points = player->attachPointController->layerControllers.at(0);
    return RunUntil([&] { return points.isAttachPointFinish(); });
  }
  // The number of holders the texture pool counts for one asset of a bundle. Users of the same
  // state share a single entry.
  int References(std::string_view bundle, std::string_view asset) const {
    return TexturePools::Instance().GetRefCount(bundle, asset);
  }
  static int ClipReferences(std::string_view asset) {
    return AnimationClipPools::Instance().GetRefCount(ActorGPUSkinAnimController::SHARED_AB_PATH, asset);
  }

  // As a member it is built after the engine of the base class and destroyed before it, so the
  // content never outlives the engine.
  PooledContent content{MakeSources()};
};

TEST(GPUSkinData, PlaceholderNamesAndLengthsFollowTheFrameCountAt30PerSecond) {
  // `seconds` comes from the raw frame count and rate, while the name uses the count converted to
  // 30 a second. 61 frames at 60 a second last 61 / 60 = 1.0167 s but are named as 30, the half
  // frame being cut off. The last digit is 1 for a loop and 0 otherwise. No frames at all are
  // named as one frame, though their length stays 0.
  struct Case {
    int frames;
    bool is60, isLooping;
    const char* name;
    float seconds;
  };
  for (const Case& c :
       {Case{30, false, true, "gpuskin_301.anim", 1}, Case{61, true, false, "gpuskin_300.anim", 1.0166669f},
        Case{61, true, true, "gpuskin_301.anim", 1.0166669f}, Case{1, false, false, "gpuskin_10.anim", 0.0333333f},
        Case{0, false, true, "gpuskin_11.anim", 0}}) {
    const AnimClipData data{.isFrameRate60 = c.is60, .frameLength = c.frames, .isLooping = c.isLooping};
    EXPECT_EQ(ActorGPUSkinAnimController::GetSharedAssetName(data.FrameLength(), data.isLooping), c.name) << c.frames;
    EXPECT_NEAR(data.ConsistentAnimLength(), c.seconds, 1e-5f) << c.frames;
  }
}

TEST(GPUSkinData, AttachTracksHoldFramesWithoutBlending) {
  AnimAttachPointTrsData track{.isLooping = true};
  for (int frame = 0; frame < 60; ++frame) track.attachPointArray.push_back({.localPosition = Vector3(frame)});
  track.attachPointArray.resize(30);
  // 1.25 s * 30 = 37.5, and a loop of 30 frames leaves 7.5. The fraction is dropped, so frame 7 is
  // held rather than mixed with frame 8.
  EXPECT_EQ(track.GetLocalPosition(1.25f).localPosition.x, 7);
  track.isLooping = false;
  // Without looping a time past the end holds the last frame, 29, and a negative time gives the
  // first.
  EXPECT_EQ(track.GetLocalPosition(1.25f).localPosition.x, 29);
  EXPECT_EQ(track.GetLocalPosition(-1).localPosition.x, 0);
  for (int frame = 30; frame < 60; ++frame) track.attachPointArray.push_back({.localPosition = Vector3(frame)});
  track.isFrameRate60 = true;
  // At 60 frames a second 0.5 s is frame 30. The track had to grow back to 60 entries for that
  // frame to exist.
  EXPECT_EQ(track.GetLocalPosition(0.5f).localPosition.x, 30);
  // A stopped track gives its stop pose whatever the time.
  track.isStop = true;
  track.stopData.localScale = Vector3(2);
  EXPECT_EQ(track.GetLocalPosition(0.7f).localScale, Vector3(2));

  const auto data = New<AnimAttachPointData>();
  data->trsDataArray = {track};
  data->trsDataArray[0].indexs = {3};
  // Points are looked up by their number in `indexs`, not by their place in the array. The copied
  // track is still stopped, so its stop pose with scale 2 comes back.
  EXPECT_EQ(data->GetAttachPointData(3, 0).localScale, Vector3(2));
  // An unknown point gives zeros throughout, so applying the result unchecked would shrink the
  // attached object to nothing.
  const AttachPointData none = data->GetAttachPointData(4, 0);
  EXPECT_EQ(none.localScale, Vector3(0)) << "a zero scale, not one";
  EXPECT_EQ(none.localPosition, Vector3(0));
}

/// The schedule of blends, on a clock that the test moves.
TEST_F(GPUSkin, BlendsStartAndLastAsTheirTransitionsSay) {
  // The state is handed the addresses of these clips and reads them through a pointer, so they are
  // declared before it and outlive it.
  const AnimClipData looping{.frameLength = 30, .isLooping = true, .nameHash = 1};
  const AnimClipData twoSeconds{.frameLength = 60, .nameHash = 2};
  // Moving the clock away from zero makes a time counted from the start of the clock differ from
  // one counted from the state's own start.
  AdvanceClock(10);
  RunFrames();
  const float now = GPUSkinUtil::Time();
  GPUSkinAnimState state;
  state.SetAnimData(&looping);
  // With no exit time the blend begins at once, and a fixed duration is taken in seconds: it ends
  // at now + 0.3.
  state.SetBlend({.destNameHash = 2, .duration = 0.3f, .hasFixedDuration = true}, looping.isLooping);
  EXPECT_FLOAT_EQ(state.blendStartTime, now);
  EXPECT_FLOAT_EQ(state.stateExitTime, now + 0.3f);

  state.SetAnimData(&twoSeconds);
  // Here both numbers are fractions of the clip. 60 frames at 30 a second are 2 s, so the blend
  // starts after 0.75 * 2 = 1.5 s and lasts 0.25 * 2 = 0.5 s.
  state.SetBlend({.destNameHash = 1, .duration = 0.25f, .exitTime = 0.75f}, twoSeconds.isLooping);
  EXPECT_NEAR(state.blendStartTime, now + 1.5f, 1e-4f);
  EXPECT_NEAR(state.blendDurationTime, 0.5f, 1e-4f) << "a quarter of a state of 60 frames at 30 a second";
  EXPECT_TRUE(state.isWillStreamState);
  state.Clear();
  EXPECT_TRUE(state.isNone());
}

TEST_F(GPUSkin, TheAnimatorsStatesDriveTheLayerAndItsPropertyBlocks) {
  const Ref<ActorGPUSkinPlayer> player = Spawn();
  ASSERT_TRUE(AwaitDrawn(player));
  const GPUSkinLayerController& layer = *player->GetLayers().at(0);
  const Ref<Renderer> body = player->skinRenderers->meshRenderers.at(0);
  // The blocks reach the renderers when the pipeline begins to draw.
  const auto Block = [&]() -> const PropertyBlock& {
    MaterialPropertyBlocks::OnPipelineMonitorRenderBegin();
    return body->GetPropertyBlock();
  };
  // The reference stays bound to the renderer's own block, so later reads through `block` see new
  // values once `Block()` has handed them over.
  const PropertyBlock& block = Block();
  EXPECT_EQ(layer.animState.animClipData->nameHash, kIdle);
  EXPECT_EQ(block.GetTexture(GPUSkinShaderID::boneTexID), layer.materialData.boneTex);
  // The state's start time goes to the shader, which can then work out the frame itself, so a
  // state that merely plays on needs no new block. The second number is the frame count of idle,
  // 30.
  EXPECT_EQ(block.GetVector(GPUSkinShaderID::skinInfo2ID), Vector4(layer.animState.setStateTime, 30, 6, 1));
  EXPECT_EQ(block.GetVector(GPUSkinShaderID::skinInfo1ID), Vector4(2, 0, 2, 0));
  EXPECT_EQ(block.GetVector(GPUSkinShaderID::worldToLocalMatrixs1ID), Vector4(0, 1, 0, 0));
  EXPECT_EQ(player->animator->GetCurrentClip(0)->length, 1) << "the placeholder plays";
  // 45 frames at 30 a second are 1.5 s. A name that no state has gives 1 rather than 0 or an
  // error.
  EXPECT_FLOAT_EQ(player->GetAnimLength("wave"), 1.5f);
  EXPECT_EQ(player->GetAnimLength("sleep"), 1);

  // Nothing changed, so nothing is written.
  const uint64_t version = block.GetVersion();
  player->skinRenderers->PlayState(layer.materialData);
  // A difference in `isFrameRate60` alone does not count as a change either, so the block keeps
  // its version.
  GPUSkinMaterialData same = layer.materialData;
  same.isFrameRate60 = !same.isFrameRate60;
  player->skinRenderers->PlayState(same);
  EXPECT_EQ(Block().GetVersion(), version);

  // The trigger goes to the animator, not to the player: the state change has to find its way to
  // the layer through the animator's state behaviours.
  player->animator->SetTrigger("wave");
  ASSERT_TRUE(RunUntil([&] { return layer.materialData.isBlend; }));
  const float blendStart = layer.animState.blendStartTime;
  // The call to `Block()` must come first, as it hands the blend values over; the next line reads
  // them through the older reference.
  EXPECT_EQ(Block().GetTexture(GPUSkinShaderID::blendBoneTexID), layer.materialData.blendBoneTex);
  EXPECT_EQ(block.GetVector(GPUSkinShaderID::skinInfo3ID).y, 45);
  RunFrames(9);
  // While blending, y holds the share of the 0.3 s already passed: 0.15 s after the start it would
  // be 0.5. Outside a blend it was 0.
  EXPECT_NEAR(Block().GetVector(GPUSkinShaderID::skinInfo1ID).y, (GPUSkinUtil::Time() - blendStart) / 0.3f, 1e-4f);
  RunFrames(12);
  EXPECT_EQ(layer.animState.animClipData->nameHash, kWave);
  EXPECT_FALSE(layer.materialData.isBlend);
  EXPECT_FLOAT_EQ(layer.animState.setStateTime, blendStart) << "the wave has played since its blend began";
  // The wave's way back is counted from the start of the blend into it, not from its end: 1.5 *
  // 0.75 = 1.125 s after `blendStart`.
  EXPECT_NEAR(layer.animState.blendStartTime, blendStart + 1.5f * 0.75f, 1e-4f);

  // Back in idle, by the wave's own transition; the empty state ends the layer.
  ASSERT_TRUE(RunUntil([&] { return layer.animState.animClipData->nameHash == kIdle; }));
  // An unknown state is refused and leaves the layer drawing what it had, while the empty state's
  // hash clears the layer and stops the drawing.
  EXPECT_FALSE(const_cast<GPUSkinLayerController&>(layer).PlayState(NameHash("Base.sleep")));
  EXPECT_TRUE(layer.canRender);
  const_cast<GPUSkinLayerController&>(layer).PlayState(kEmptyStateHash);
  EXPECT_FALSE(layer.canRender);
  EXPECT_TRUE(layer.animState.isNone());
}

TEST_F(GPUSkin, TheSwordFollowsTheAttachPointTrackOfTheState) {
  const Ref<ActorGPUSkinPlayer> player = Spawn();
  ASSERT_TRUE(AwaitDrawn(player));
  const Ref<Transform> sword = player->GetTransform()->Find("Sword");
  // Without this wait the first frames would compare the authored pose with the track.
  ASSERT_TRUE(AwaitTrack(player));
  for (int frame = 0; frame < 40; ++frame) {
    RunFrames();
    // The time runs from the start the layer recorded, the same one the track is sampled with.
    // Half a second in, the frame is 0.5 * 30 = 15 and the sword should be at x = 0.15.
    const float passTime = GPUSkinUtil::Time() - player->GetLayers()[0]->animState.setStateTime;
    // The loop is a little longer than its 30 frames, and the last one holds for the rest.
    const int expected = std::min(static_cast<int>(std::fmod(passTime, 30 * 0.03333334f) * 30), 29);
    ASSERT_NEAR(sword->GetLocalPosition().x, expected / 100.f, 1e-3f) << frame;
  }
}

TEST_F(GPUSkin, TheLastUserGivesEveryTextureClipAndTrackBack) {
  const Ref<ActorGPUSkinPlayer> first = Spawn(), second = Spawn();
  ASSERT_TRUE(AwaitDrawn(first) && AwaitDrawn(second) && AwaitTrack(first));
  // Preloading tells at once whether the state exists, and a true result does not mean that its
  // texture has arrived.
  ASSERT_TRUE(first->PreLoadState("wave"));
  EXPECT_FALSE(first->PreLoadState("sleep"));
  // The request is repeated every step until the texture is in. However often it is made, it must
  // hold one reference, or the count would pass 1 and the wait would fail.
  ASSERT_TRUE(RunUntil([&] {
    first->PreLoadState(kWave);
    return References("bonetex", "wave.png") == 1;
  }));
  // Holding the controller here keeps it readable after both players are gone, when its own count
  // is checked.
  const Ref<ActorGPUSkinAnimController> states = first->animController;
  ASSERT_TRUE(RunUntil([&] {
    states->TryLoadAllClip();
    return ClipReferences("gpuskin_301.anim") == 1 && ClipReferences("gpuskin_450.anim") == 1;
  })) << "idle and bow share one placeholder, and hold one reference on it";
  // Two players use the one controller, and it holds the textures and clips for them, so those
  // count 1 while it counts 2.
  EXPECT_EQ(states->GetRefCount(), 2);
  EXPECT_EQ(References("bonetex", "idle.png"), 1) << "the actors of a kind share their textures";
  EXPECT_EQ(AttachPointPools::Instance().GetRefCount("points", "idle.asset"), 1);

  // The first player to leave must not take the shared clips away from the second; the last one
  // releases them.
  DestroyImmediate(first->GetSceneObject());
  EXPECT_EQ(ClipReferences("gpuskin_301.anim"), 1);
  DestroyImmediate(second->GetSceneObject());
  for (const char* texture : {"idle.png", "wave.png", "binds.png"})
    EXPECT_EQ(References("bonetex", texture), 0) << texture;
  EXPECT_EQ(ClipReferences("gpuskin_301.anim"), 0);
  EXPECT_EQ(ClipReferences("gpuskin_450.anim"), 0);
  EXPECT_EQ(AttachPointPools::Instance().GetRefCount("points", "idle.asset"), 0);
  EXPECT_EQ(states->GetRefCount(), 0);

  // Used again, the kind loads afresh.
  EXPECT_TRUE(AwaitDrawn(Spawn()));
  EXPECT_EQ(References("bonetex", "idle.png"), 1);
}

TEST_F(GPUSkin, APartBoundToTheSkeletonIsDrawnByItsPlayer) {
  const Ref<ActorGPUSkinPlayer> player = Spawn();
  const auto skeleton = player->GetSceneObject()->AddComponent<BindBones>();
  const auto part = SceneObject::Create("Cape")->AddComponent<Bones>();
  part->isGPUSkin = true;
  part->skinRenderers = part->GetSceneObject()->AddComponent<GPUSkinRenderers>();
  // A GPU-skinned part needs the skeleton's skin player. The failed bind must leave nothing
  // registered, which the next check confirms.
  EXPECT_THROW(part->Bind(*skeleton), Error) << "no skin player yet";
  EXPECT_TRUE(player->GetRenderers().empty());
  skeleton->skinPlayer = player;
  part->Bind(*skeleton);
  // The list holds the bound parts and not the player's own `skinRenderers`, which is why it was
  // empty before and is empty again after unbinding.
  EXPECT_EQ(player->GetRenderers(), std::vector{part->skinRenderers});
  part->UnBindBones();
  EXPECT_TRUE(player->GetRenderers().empty());
  // Takes the errors reported along the way without checking them.
  TakeErrors();
}

}  // namespace
}  // namespace tavrine
