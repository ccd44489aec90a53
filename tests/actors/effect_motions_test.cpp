/*
 * Checks small effect components that move, scale, time or show scene objects. Each test builds
 * its component on a fresh object and calls it from Lua or C++. It then steps frames where the
 * motion needs them and compares the transform, the animator or the active flag with values worked
 * out by hand.
 */
#include "actors/effects/effect_motions.h"
#include "actors/character_bindings.h"
#include "engine/animation/animator/animator.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

class EffectMotions : public LuaTest {
 protected:
  // The character bindings have to be in the Lua state before a script can call methods on the
  // components below.
  EffectMotions() { BindCharacters(*lua); }

  // Puts the component on a new object and makes it a Lua global under that object's name, so
  // scripts and C++ work on the same instance.
  template <class T>
  Ref<T> Add(const char* name) {
    const Ref<T> component = SceneObject::Create(name)->AddComponent<T>();
    lua->SetGlobal(name, component);
    return component;
  }
};

TEST_F(EffectMotions, AFollowerFliesAtItsCurvesSpeedAndCallsBackEveryFrameOnceThere) {
  const auto follower = Add<FollowTarget>("follower");
  follower->speedCurve = Curve::Constant(0, 1, 10);
  const Ref<Transform> goal = SceneObject::Create("Goal")->GetTransform();
  goal->SetPosition({0, 0, 3});
  lua->SetGlobal("goal", goal);
  RunLua("calls = 0 follower:Follow(goal, function() calls = calls + 1 end)");
  // At 10 m a second a frame of 0.1 s covers 1 m, so two frames end at z = 2 and the third lands
  // on the goal at 3. Frames three, four and five each call back, which makes 3 calls.
  RunFrames(2, 0.1);
  EXPECT_NEAR(follower->GetTransform()->GetPosition().z, 2, 1e-4) << "10 m a second, beyond the curve's keys too";
  RunFrames(3, 0.1);
  EXPECT_EQ(follower->GetTransform()->GetPosition(), goal->GetPosition());
  EXPECT_EQ(RunLua<int>("return calls"), 3) << "from the third frame, whose step reached the goal";
  follower->SetEnabled(false);
  follower->SetEnabled(true);
  RunFrames(3, 0.1);
  EXPECT_EQ(RunLua<int>("return calls"), 3) << "disabling dropped the callback";
}

TEST_F(EffectMotions, AMagicCircleFitsItsSizeAndItsAnimationToTheGivenTime) {
  const auto circle = Add<Fazhen>("circle");
  RunLua("circle:SetSize(1, 1)");
  EXPECT_EQ(circle->GetTransform()->GetLocalScale(), Vector3(1)) << "it has no size of its own";
  circle->originalSize = {2, 4};
  // A requested size of zero leaves the scale as it was instead of shrinking the circle to
  // nothing.
  RunLua("circle:SetSize(0, 0)");
  EXPECT_EQ(circle->GetTransform()->GetLocalScale(), Vector3(1));
  // The scale is the wanted size over the original: 1 / 2 = 0.5 for x and 1 / 4 = 0.25 for y, and
  // z takes the same factor as y.
  RunLua("circle:SetSize(1, 1) circle:SetRotateY(90)");
  EXPECT_EQ(circle->GetTransform()->GetLocalScale(), Vector3(0.5f, 0.25f, 0.25f));
  EXPECT_NEAR(circle->GetTransform()->GetEulerAngles().y, 90, 1e-3);

  // The circle's `originalTime` comes from the clip its animator plays, here 4 s long.
  const Sources sources = {
      {"a/spin.anim", R"({"length": 4, "loop": true})"},
      {"a/c.controller", R"({"layers": [{"states": [{"name": "spin", "clip": "spin.anim"}]}]})"},
      {"a/c.template", R"({"components": [{"type": "Engine.Animator", "controller": "c.controller"},
                              {"type": "Fazhen", "animator": "#"}]})"}};
  const auto timed = Instantiate(LoadSource<SceneObject>("a/c.template", sources))->GetComponent<Fazhen>();
  EXPECT_FLOAT_EQ(timed->originalTime, 4);
  // Fitting the 4 s clip into 2 s needs speed 4 / 2 = 2, and starting 1 s into those 2 s means a
  // normalized time of 1 / 2 = 0.5.
  timed->Play(1, 2);
  EXPECT_FLOAT_EQ(timed->animator->speed, 2);
  EXPECT_FLOAT_EQ(timed->animator->GetCurrentState(0).normalizedTime, 0.5f);
}

TEST_F(EffectMotions, CurvesMoveByTheSizeOfTheWayAndObjectsShowWithinTheirDistance) {
  const auto mover = Add<CurveMove>("mover");
  // The offset gives just the distance, 2, and its sign is lost: the curve decides the direction,
  // so the object ends at +2. Five frames make 1.25 s, enough to complete a move of 1 s.
  mover->MoveTo({0, -2, 0}, 1, {});
  RunFrames(5, 0.25);
  EXPECT_EQ(mover->GetTransform()->GetLocalPosition(), Vector3(0, 2, 0)) << "up, as the curve goes";
  EXPECT_FALSE(mover->IsMoveing());

  const auto eye = SceneObject::Create("Eye");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  const auto shower = Add<ObjActiveDis>("shower");
  // The pair straddles the limit of 30 from the camera at the origin: exactly 30 still shows,
  // 30.01 is hidden.
  for (const float z : {30.0f, 30.01f}) {
    const auto shown = SceneObject::Create("Shown");
    shown->GetTransform()->SetPosition({0, 0, z});
    shower->renderList.push_back({shown, 30});
  }
  RunFrames();
  EXPECT_TRUE(shower->renderList[0].obj->IsActiveSelf());
  EXPECT_FALSE(shower->renderList[1].obj->IsActiveSelf());
}

}  // namespace
}  // namespace tavrine
