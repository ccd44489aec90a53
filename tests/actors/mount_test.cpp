/*
 * Boots a client with a rider and a horse built from in-memory sources and checks where mounting
 * puts the rider. Lua loads the actors, drives ActorAttachment and reads the animators back, while
 * C++ runs the frames and compares world positions after them. Because the horse moves in each
 * GameUpdate, a position check holds only if the rider was placed later in that same frame.
 * Animator flags and the current mount are also read before a frame runs, which shows that those
 * calls take effect at once.
 */
#include "actors/attach/actor_attachment.h"
#include "engine/animation/animator/animator.h"
#include "engine/scene/transform.h"
#include "support/client/client_test.h"

namespace tavrine {
namespace {

using testing::IsEmpty;

/// A rider whose seat is 0.8 m above its feet and whose fight seat is 0.3 m, and a horse whose saddle is 1.5 m up.
/// The horse is walked by the scripts' frame step, so only a late step can keep the rider on it.
Sources MakeSources() {
  // An entry's place in attachPoints is the number that GetAttachPoint takes: 0 is Hand, 5 is Low,
  // 8 is Seat, and the others are null. The two ride layers start at weight 1, so a weight of 0 in
  // a test proves that something lowered it.
  return {{"rider/rider.template", R"({"components": [{"type": "Engine.Animator", "controller": "rider.controller"},
        {"type": "ActorAttachment", "prof": 3,
         "attachPoints": ["#Hand", null, null, null, null, "#Low", null, null, "#Seat"]}],
        "children": [{"name": "Hand", "position": [0.4, 1, 0], "children": [{"name": "Sword",
          "components": [{"type": "AttachObject", "physiqueConfig": [{"Prof": 3, "Position": [0, 0.5, 0]}]}]}]},
          {"name": "Low", "position": [0, 0.3, 0]}, {"name": "Seat", "position": [0, 0.8, 0]}]})"},
          {"rider/rider.controller", R"({"parameters": [{"name": "status", "type": "Int"}, {"name": "speed"},
        {"name": "mount", "type": "Bool"}, {"name": "MountDown", "type": "Trigger"}], "layers": [
        {"states": [{"name": "idle"}]}, {"name": "Arms", "states": [{"name": "Empty"}]},
        {"name": "Ride", "weight": 1, "states": [{"name": "Empty"}]}, {"name": "RideArms", "weight": 1, "states": [{"name": "Empty"}]}]})"},
          {"horse/horse.template", R"({"components": [{"type": "Engine.Animator", "controller": "horse.controller"}],
        "children": [{"name": "Body", "children": [{"name": "Saddle", "position": [0, 1.5, 0.2]}]}]})"},
          {"horse/horse.controller", R"({"parameters": [{"name": "status", "type": "Int"}, {"name": "speed"}],
        "layers": [{"states": [{"name": "idle"}]}]})"},
          {"lua/login/lib/startup.lua", R"(
        walked = 0
        function GameUpdate()
          if horse then walked = walked + 1 horse.transform.position = Engine.Vector3.New(walked * 0.1, 0, 2) end
        end
        function Spawn(name)
          SceneObjects.Create(name, name .. ".template", true, function(_, made) made.name = name _G[name] = made end,
                              LoadPriority.Normal)
        end)"}};
}

// Keeps both actors loaded, with C++ handles to the transforms that the checks compare and Lua
// globals for the components that the tests drive.
class Mounts : public ClientTest {
 protected:
  Mounts() {
    Boot(MakeSources());
    // Spawn answers through a callback that sets a global of the actor's name, so the wait below
    // must end before a component is fetched. GoogleTest's ASSERT macros cannot be used in a
    // constructor, so a failed wait throws.
    Lua("Spawn('rider') Spawn('horse')");
    if (!RunUntilLua("rider and horse")) throw Error("the actors do not arrive");
    Lua(R"(
      attachment = rider:GetComponent(ActorAttachment)
      riding, walking = rider:GetComponent(Engine.Animator), horse:GetComponent(Engine.Animator))");
    rider = SceneObject::Find("rider")->GetTransform();
    saddle = SceneObject::Find("horse")->GetTransform()->Find("Body/Saddle");
  }

  // Gives the world position of the rider's child of that name as it is now, so call it after the
  // frame that it should describe.
  Vector3 Seat(const char* name) const { return rider->Find(name)->GetPosition(); }

  Ref<Transform> rider, saddle;
};

TEST_F(Mounts, TheSeatFollowsTheMountsPointInTheSameFrameAndTheRidersParametersGoToTheMount) {
  Lua("attachment:AddMount(horse, false, 'Saddle') riding:SetInteger('status', 2) riding:SetFloat('speed', 3.5)");
  EXPECT_EQ(Lua("return riding:GetBool('mount'), attachment:GetMount() == horse"), "true true");
  // The horse moves 0.1 m a frame, so a rider placed one frame late would miss the tolerance ten
  // thousandfold.
  for (int frame = 0; frame < 3; ++frame) {
    RunFrames();
    EXPECT_LT(glm::distance(Seat("Seat"), saddle->GetPosition()), 1e-5f) << frame;
  }
  EXPECT_EQ(Lua("return walking:GetInteger('status'), walking:GetFloat('speed')"), "2 3.5");

  // This AddMount comes with no RemoveMount before it. Its second argument is now true, so the
  // horse keeps the status 2 that it got in the first ride although the rider's is 1.
  Lua("riding:SetInteger('status', 1) attachment:AddMount(horse, true, 'Saddle')");
  EXPECT_EQ(Lua("return riding:GetBool('mount'), riding:GetLayerWeight(2), riding:GetLayerWeight(3)"), "true 0 0")
      << "the old ride ended first";
  RunFrames();
  EXPECT_EQ(Lua("return walking:GetInteger('status')"), "2") << "a partner's parameters stay its own";

  // After a fight mount it is the rider's root, not its Seat child, that must lie on the saddle.
  Lua("attachment:AddFightMount(horse, false, 'Saddle')");
  RunFrames();
  EXPECT_LT(glm::distance(rider->GetPosition(), saddle->GetPosition()), 1e-5f);

  // The parameters and the mount change inside the call, while the return to the origin is checked
  // after a frame.
  Lua("attachment:RemoveMount()");
  EXPECT_EQ(Lua("return riding:GetBool('mount'), riding:GetBool('MountDown'), attachment:GetMount()"),
            "false true nil");
  RunFrames();
  EXPECT_EQ(rider->GetPosition(), Vector3(0));
  EXPECT_THROW(Lua("attachment:AddMount(nil, false, 'Saddle')"), Error);
  EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(Mounts, AMissingPointFallsBackAndAJumpMoveActsForOneStep) {
  // The numbers 100, 50 and -1 lie outside the nine entries and give the rider's root, whereas 1
  // is in range and its null comes back as nil.
  EXPECT_EQ(Lua(R"(
    local root = rider.transform
    return attachment:GetAttachPoint(100) == root, attachment:GetAttachPoint(50) == root,
           attachment:GetAttachPoint(-1) == root, attachment:GetAttachPoint(1), attachment:GetAttachPoint(8).name,
           attachment.Prof)"),
            "true true true nil Seat 3");
  Lua("attachment:AddMount(horse, false, 'Stirrup')");
  RunFrames();
  EXPECT_LT(glm::distance(Seat("Seat"), SceneObject::Find("horse")->GetTransform()->GetPosition()), 1e-5f)
      << "on the horse itself";

  Lua("attachment:AddMount(horse, false, 'Saddle')");
  RunFrames();
  rider->GetSceneObject()->SendMessage("JumpUp", 2.0f);
  // The jump has to win over the seat in the next frame only; the frame after that puts the seat
  // back on the saddle.
  const Vector3 before = rider->GetLocalPosition();
  RunFrames();
  EXPECT_NE(rider->GetLocalPosition(), before);
  EXPECT_GT(glm::distance(Seat("Seat"), saddle->GetPosition()), 0.01f) << "the jump, not the seat, moved it";
  RunFrames();
  EXPECT_LT(glm::distance(Seat("Seat"), saddle->GetPosition()), 1e-5f);
}

TEST_F(Mounts, AnAttachedObjectTakesItsProfessionsPoseAndFollowsItsPointInTheSameFrame) {
  // Without a parent the sword can follow the hand only through SetAttached. SetTransform(3) picks
  // the Prof 3 entry, 0.5 m up. The rider itself is placed late in the frame, so the sword has to
  // be placed after it to match.
  Lua(R"(
    sword = rider.transform:Find("Hand/Sword"):GetComponent(AttachObject)
    sword.transform.parent = nil
    sword:SetTransform(3) sword:SetAttached(attachment:GetAttachPoint(0))
    attachment:AddMount(horse, false, 'Saddle'))");
  RunFrames();
  EXPECT_LT(glm::distance(SceneObject::Find("Sword")->GetTransform()->GetPosition(), Seat("Hand") + kUp * 0.5f), 1e-5f);
  Lua("sword:CleanAttached()");
  // The horse carries the rider on in the next frame, so an unchanged position shows that the tie
  // to the hand is gone.
  const Vector3 left = SceneObject::Find("Sword")->GetTransform()->GetPosition();
  RunFrames();
  EXPECT_EQ(SceneObject::Find("Sword")->GetTransform()->GetPosition(), left);
}

}  // namespace
}  // namespace tavrine
