/*
 * Fires projectiles at a moving target and checks when they arrive, which callbacks run and what
 * reaches Lua through EventDispatcher. The walker takes 0.05 m a frame whatever the frame's
 * length, and it walks during loading too, so each flight test first puts it back 1 m in front.
 * Hear builds callbacks that append to one Lua string, and Heard returns and empties it, so a
 * later read shows only newer calls. The last test feeds the dispatcher directly, without a
 * flight.
 */
#include "actors/effects/projectile.h"
#include "actors/effects/event_dispatcher.h"
#include "actors/render/scene_object_attach.h"
#include "engine/scene/transform.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::IsEmpty;

/// A bolt that leaves a spark where it hits, a volley of two, and a target that walks along x, 1 m in front.
class Projectiles : public ClientTest {
 protected:
  // With a speedMultiplier of 0 both parts of the volley fly at a steady 10 m/s. The second sets
  // off 0.2 s after the first and is the only one with a moveYMultiplier above 0.
  Projectiles() {
    Boot({{"bolt/bolt.template", R"({"components": [{"type": "ProjectileSingle", "bundleName": "spark",
             "assetName": "spark.template"}, {"type": "Tavrine.EffectControl", "duration": 100}]})"},
          {"spark/spark.template", R"({"components": [{"type": "Tavrine.EffectControl"}]})"},
          {"volley/volley.template", R"({"components": [{"type": "ProjectileMulitiply", "projectileObjects": [
             {"speedBase": 10, "speedMultiplier": 0, "moveXMultiplier": 0, "moveYMultiplier": 0, "effect": "#A"},
             {"delay": 0.2, "speedBase": 10, "speedMultiplier": 0, "moveYMultiplier": 0.5, "effect": "#B"}]}],
             "children": [{"name": "A", "components": [{"type": "Tavrine.EffectControl"}]},
                          {"name": "B", "components": [{"type": "Tavrine.EffectControl"}]}]})"},
          {"lua/login/lib/startup.lua", R"(
            heard = ""
            function Hear(what) return function() heard = heard .. what .. " " end end
            function GameUpdate()
              if walker and not stopped then walker.transform.position = walker.transform.position + Engine.Vector3.New(0.05, 0, 0) end
            end
            function Spawn(name)
              SceneObjects.Create(name, name .. ".template", true, function(_, made) made.name = name _G[name] = made end,
                                  LoadPriority.Normal)
            end)"}});
    // The dispatcher has to exist before a bolt lands, because the hit effect is handed over
    // through its ProjectileSingleEffectFunc. The global hit stays nil until that call, so a test
    // can wait for it.
    Lua(R"(
      walker = Engine.SceneObject.New("Walker") walker.transform.position = Engine.Vector3.New(0, 0, 1)
      Engine.SceneObject.New("Events"):AddComponent(EventDispatcher)
      EventDispatcher.Instance.ProjectileSingleEffectFunc = function(control, position, rotation, withRotation, scale, layer)
        hit = {control = control, at = position, withRotation = withRotation, scale = scale, layer = layer}
      end
      Spawn("bolt") Spawn("volley"))");
    if (!RunUntilLua("bolt and volley")) throw Error("the projectiles do not arrive");
  }
  std::string Heard() { return Lua("local was = heard heard = '' return was"); }
};

TEST_F(Projectiles, ABoltReachesAWalkingTargetCallsBackOnceEachAndHandsOverItsHitEffect) {
  Lua(R"(
    walker.transform.position = Engine.Vector3.New(0, 0, 1)
    projectile = bolt:GetComponent(Projectile)
    projectile:Play(Engine.Vector3.New(2, 2, 2), walker.transform, 5, Hear("hit"), Hear("done")))");
  // Covering 0.6 m in 0.1 s means 6 m/s in this frame, against 7 in the next, so the bolt gains
  // speed as it flies.
  RunFrames(1, 0.1);
  EXPECT_NEAR(glm::distance(SceneObject::Find("bolt")->GetTransform()->GetPosition(), Vector3(0)), 0.6f, 1e-4f);
  EXPECT_EQ(Heard(), "");
  RunFrames(1, 0.1);
  EXPECT_EQ(Heard(), "hit done ") << "speed 7 in the second frame covers the 0.4 m left";
  const Vector3 reached = SceneObject::Find("Walker")->GetTransform()->GetPosition();
  EXPECT_GT(reached.x, 0.05f) << "it walked on";
  // The bound is one walker step of 0.05 m plus a little for rounding.
  EXPECT_LT(glm::distance(SceneObject::Find("bolt")->GetTransform()->GetPosition(), reached), 0.051f)
      << "where it was at the bolt's step, before or after its own";
  // The spark has to load first, so the dispatcher's call may come frames after the callbacks.
  ASSERT_TRUE(RunUntilLua("hit"));
  EXPECT_EQ(Lua("return hit.control.sceneObject.transform.parent == bolt.transform, hit.control.sceneObject ~= bolt, "
                "hit.layer, hit.scale.x, hit.withRotation"),
            "true true 5 2 true");
  // Ten more frames would bring out a callback that runs twice.
  RunFrames(10, 0.1);
  EXPECT_EQ(Heard(), "");
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

// The hit callback starts a new flight while the old one is still arriving. The old flight still
// owes its done callback, and its closing steps must not cancel the new flight.
TEST_F(Projectiles, AHitThatThrowsAgainKeepsItsNewFlightAndALostTargetIsStillReached) {
  // The walker walked on while the bolt arrived, for as long as the download took.
  Lua(R"(
    walker.transform.position = Engine.Vector3.New(0, 0, 1)
    projectile = bolt:GetComponent(Projectile)
    projectile:Play(Engine.Vector3.New(1, 1, 1), walker.transform, 0, function()
      Hear("first")()
      projectile:Play(Engine.Vector3.New(1, 1, 1), walker.transform, 0, Hear("second"), Hear("second done"))
    end, Hear("first done")))");
  RunFrames(2, 0.1);
  EXPECT_EQ(Heard(), "first first done ");
  // Setting stopped also keeps GameUpdate away from the walker once it is destroyed, as the global
  // still refers to it. The frame before Destroy lets the bolt see the target at z = 3, which is
  // where it must end.
  Lua("stopped = true walker.transform.position = Engine.Vector3.New(0, 0, 3)");
  RunFrames(1, 0.1);
  Lua("Engine.Object.Destroy(walker)");
  std::string heard;
  // The loop stops at the first callback, so the position checked below is the one at arrival. The
  // limit of 20 frames keeps a lost flight from hanging the test.
  for (int frame = 0; frame < 20 && heard.empty(); ++frame) {
    RunFrames(1, 0.1);
    heard = Heard();
  }
  EXPECT_EQ(heard, "second second done ");
  EXPECT_LT(glm::distance(SceneObject::Find("bolt")->GetTransform()->GetPosition(), Vector3(0, 0, 3)), 1e-4f);
}

TEST_F(Projectiles, AVolleyHitsAtTheFirstArrivalCompletesAtTheLastAndRefusesAReplayMeanwhile) {
  // The second Play comes while the volley is in flight and is turned down: its done callback runs
  // inside the call, before a frame, and its hit callback does not run.
  Lua(R"(
    walker.transform.position = Engine.Vector3.New(0, 0, 1)
    volleyed = volley:GetComponent(Projectile)
    volleyed:Play(Engine.Vector3.New(1, 1, 1), walker.transform, 0, Hear("hit"), Hear("done"))
    volleyed:Play(Engine.Vector3.New(1, 1, 1), walker.transform, 0, Hear("again"), Hear("refused")))");
  EXPECT_EQ(Heard(), "refused ");
  std::string heard;
  float highest = 0;
  // A frame covers 0.5 m, but the walker's steps aside make the way slightly longer than 1 m, so
  // the first projectile needs three frames and lands in frame 2. The second waits four frames, 0
  // to 3, and needs three more, so it lands in frame 6.
  for (int frame = 0; frame < 10; ++frame) {
    RunFrames(1, 0.05);
    heard += std::to_string(frame) + ":" + Heard();
    highest = std::max(highest, SceneObject::Find("volley/B")->GetTransform()->GetPosition().y);
  }
  EXPECT_EQ(heard, "0:1:2:hit 3:4:5:6:done 7:8:9:");
  EXPECT_NEAR(highest, 0.5f, 1e-4f) << "the second rises by its curve; the first flies straight";
}

TEST_F(Projectiles, TheDispatcherHandsOverDisablesBeforeEnablesAndKeepsABatchUntilItsFunctionIsSet) {
  const Ref<SceneObjectAttach> attach = SceneObject::Create("Lamp")->AddComponent<SceneObjectAttach>();
  EventDispatcher& dispatcher = *EventDispatcher::Instance;
  // No Lua function is set yet, so these calls are held in one batch for each kind. They do not
  // cancel out: the same object disabled twice counts as 2, and its enable is still reported,
  // though it was made first and arrives last.
  dispatcher.OnSceneObjAttachEnable(attach);
  dispatcher.OnSceneObjAttachDisable(attach);
  dispatcher.OnSceneObjAttachDisable(attach);
  dispatcher.OnSceneObjAttachDestroyed(*attach);
  Lua(R"(
    local events = EventDispatcher.Instance
    events.EnableSceneObjAttachFunc = function(list) heard = heard .. "on" .. list.Count .. " " end
    events.DisableSceneObjAttachFunc = function(list) heard = heard .. "off" .. list.Count .. list[0].sceneObject.name .. " " end)");
  RunFrames();
  EXPECT_EQ(Heard(), "off2Lamp on1 ");
  RunFrames();
  EXPECT_EQ(Heard(), "");
  // By now the batch of destroyed objects has outlived two frames with no function to take it.
  Lua("EventDispatcher.Instance.DestroySceneObjAttachFunc = function(ids) heard = heard .. ids.Count end");
  RunFrames();
  EXPECT_EQ(Heard(), "1") << "kept until a function was set";
}

}  // namespace
}  // namespace tavrine
