/*
 * Runs tweens in steps of a quarter second, which fall exactly on the values expected, and records
 * what their setters receive. The tests cover easing, delays and loops, and what happens when a
 * callback or the target's destruction ends a tween early.
 */
#include "engine/tween/tween.h"

#include "engine/base/clock.h"
#include "engine/scene/transform.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;

class TweenTest : public EngineTest {
 protected:
  Tween::Handle Record(float duration) {
    return Tween::To(0.f, 8.f, duration, [this](float value) { values.push_back(value); })->SetEase(Ease::Linear);
  }
  void Frames(int count) { RunFrames(count, 0.25); }

  std::vector<float> values;
  int completions = 0;
};

TEST_F(TweenTest, EveryEaseRunsFromZeroToOneWithoutJumps) {
  for (const auto& [name, value] : EnumOf<Ease>().GetEntries()) {
    const auto ease = static_cast<Ease>(value);
    EXPECT_EQ(Evaluate(ease, 0), 0) << name;
    EXPECT_EQ(Evaluate(ease, 1), 1) << name;
    // Steps of a thousandth may not move the value by more than 0.05, so a break between two
    // pieces of a curve shows up.
    for (float t = 0; t < 1; t += 0.001f) ASSERT_NEAR(Evaluate(ease, t), Evaluate(ease, t + 0.001f), 0.05f) << name;
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutCirc, 0.4f), 0.8f);
}

TEST_F(TweenTest, WaitsLoopsBackAndCompletesOnce) {
  Record(0.5f)->SetDelay(0.5f)->SetLoops(2, Tween::LoopType::BackAndForth)->OnComplete([&] { ++completions; });
  Frames(10);
  // The delay writes nothing; 0, 4, 8 go out and 4, 0 come back, with the turning point told once.
  EXPECT_THAT(values, ElementsAre(0, 4, 8, 4, 0));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, OnlyUnscaledTweensRunWhileTimeStands) {
  Time::timeScale = 0;
  const auto scaled = Record(0.5f), unscaled = Record(0.5f)->SetUnscaled();
  Frames(3);
  EXPECT_TRUE(scaled->IsActive());
  EXPECT_FALSE(unscaled->IsActive());
}

TEST_F(TweenTest, AnEndlessLoopOfNoLengthStepsOnceAFrame) {
  Record(0)->SetLoops(Tween::kForever, Tween::LoopType::BackAndForth);
  Frames(3);
  EXPECT_EQ(values.size(), 3u);
}

TEST_F(TweenTest, CallbacksMayKillAndCompleteTweens) {
  const auto first = Record(0.25f), second = Record(1);
  // The first tween completes from inside its own update and must not write 8 again. Its
  // completion then kills the second before that has written anything, so completing the second
  // later has no effect.
  first->OnUpdate([first] { first->Complete(); })->OnComplete([&] {
    first->Kill();
    Tween::KillAll();
  });
  second->OnComplete([&] { ++completions; });
  Frames(6);
  second->Complete();
  EXPECT_THAT(values, ElementsAre(8));
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, EndsWithItsTarget) {
  const Ref<Transform> target = SceneObject::Create("target")->GetTransform();
  const auto tween = Tween::To(target.Get(), &Transform::GetLocalScale, &Transform::SetLocalScale, Vector3(5), 1);
  tween->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
  Frames(1);
  // The scale starts from what the getter returns, 1, and a quarter of the way to 5 is 2.
  EXPECT_EQ(target->GetLocalScale(), Vector3(2));
  DestroyImmediate(target->GetSceneObject());
  Frames(5);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace tavrine
