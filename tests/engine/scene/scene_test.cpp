/*
 * Pins down the order of component callbacks, the life of references, cloning, transforms and
 * routines. A probe component appends each callback it receives to one shared string and then runs
 * an action the test may have set, which lets a test create, destroy or throw from inside a
 * callback. Tests take the string, which empties it, and compare it with the exact sequence
 * expected.
 */
#include "engine/math/color.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Outlives the single test, so the fixture clears it before each one.
std::string events;

std::string TakeEvents() { return std::exchange(events, {}); }

/// Notes each callback as "name.callback ", and then runs what the test has set for it.
class Probe : public Behaviour {
  TAVRINE_OBJECT(Probe, Behaviour)
 public:
  void OnWake() override { Note("wake"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

  std::map<std::string, Action> on;
  Ref<SceneObject> target;

 private:
  // The note is written before the action runs, so whatever the action causes appears after it. A
  // callback without an action gets an empty one from the map, and calling that does nothing.
  void Note(const std::string& callback) {
    events += Format("{0}.{1} ", GetName(), callback);
    on[callback]();
  }
};

TAVRINE_DEFINE(Probe, "Test.Probe") { type.Field("target", &Probe::target); }

class SceneTest : public EngineTest {
 protected:
  SceneTest() { events.clear(); }

  static Ref<Probe> Add(std::string_view name, const Ref<Component>& parent = nullptr) {
    return SceneObject::Create(name, parent ? parent->GetTransform() : nullptr)->AddComponent<Probe>();
  }
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_LT(glm::distance(actual, expected), 1e-3f) << ToText(actual) << " is not " << ToText(expected);
}

TEST_F(SceneTest, CallbacksComeInOrder) {
  const auto a = Add("a"), b = Add("b", a);
  EXPECT_EQ(TakeEvents(), "a.wake a.enable b.wake b.enable ");
  // An object made during the frame callbacks still starts and gets its late callback in that
  // frame, but its first frame callback has to wait for the next.
  a->on["frame"] = [&] { Add("c"); };
  RunFrames();
  EXPECT_EQ(TakeEvents(), "a.start b.start a.frame c.wake c.enable b.frame c.start a.late b.late c.late ");

  a->on.clear();
  DestroyImmediate(SceneObject::Find("c"));
  TakeEvents();
  // This destruction waits for the end of the frame: both probes still run it, then parent and
  // child are disabled before either is destroyed.
  Destroy(a->GetSceneObject());
  EXPECT_TRUE(b);
  RunFrames();
  EXPECT_EQ(TakeEvents(), "a.frame b.frame a.late b.late a.disable b.disable a.destroy b.destroy ");
  EXPECT_FALSE(b);
}

TEST_F(SceneTest, ReparentingAndSwitchingCallBackAtOnce) {
  const auto pool = SceneObject::Create("pool");
  pool->SetActive(false);
  const auto a = Add("a");
  // Made under an inactive parent, it never wakes, so destroying it below is silent too.
  const auto asleep = SceneObject::Create("z", pool->GetTransform())->AddComponent<Probe>();
  TakeEvents();
  a->GetTransform()->SetParent(pool->GetTransform());
  // Already inactive through the pool, the probe is not disabled a second time, and leaving the
  // pool does not enable it while it is switched off.
  a->SetEnabled(false);
  a->GetTransform()->SetParent(nullptr);
  a->SetEnabled(true);
  DestroyImmediate(asleep);
  EXPECT_EQ(TakeEvents(), "a.disable a.enable ");
  EXPECT_THROW(pool->GetTransform()->SetParent(pool->GetTransform()), Error);
}

TEST_F(SceneTest, CallbackMayThrowOrDestroyAnything) {
  const auto a = Add("a"), b = Add("b", a), c = Add("c"), d = Add("d");
  RunFrames();
  TakeEvents();
  b->on["frame"] = [&] { DestroyImmediate(b->GetSceneObject()); };
  // Destroys the parent while the child is halfway through its own destruction. The child must not
  // be disabled or destroyed twice, and its destroy callback comes last, after those nested inside
  // it.
  b->on["disable"] = [&] { DestroyImmediate(a->GetSceneObject()); };
  a->on["destroy"] = [&] { DestroyImmediate(c); };
  d->on["frame"] = [] { throw Error("tripped"); };
  RunFrames();
  EXPECT_EQ(TakeEvents(),
            "a.frame b.frame b.disable a.disable a.destroy c.disable c.destroy b.destroy d.frame d.late ");
  EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("tripped")));
}

TEST_F(SceneTest, DeadRefKeepsItsIdentity) {
  const auto first = SceneObject::Create("first");
  std::unordered_map<Ref<SceneObject>, int> map{{first, 1}};
  DestroyImmediate(first);
  RunFrames();
  const auto second = SceneObject::Create("second");
  EXPECT_FALSE(first);
  EXPECT_THROW(first->GetName(), Error);
  // A dead reference must hash and compare as before, or containers keyed by it would lose their
  // entries.
  EXPECT_TRUE(map.contains(first));
  EXPECT_FALSE(map.contains(second));
}

TEST_F(SceneTest, CloneRemapsInnerReferencesAndSharesOuterOnes) {
  const auto outside = SceneObject::Create("outside");
  const auto a = Add("a"), b = Add("b", a);
  a->target = b->GetSceneObject();
  b->target = outside;
  a->GetTransform()->SetLocalScale({2, 2, 2});
  TakeEvents();

  const auto copy = Instantiate(a, Vector3(1, 2, 3), Quaternion());
  EXPECT_EQ(TakeEvents(), "a(Clone).wake a(Clone).enable b.wake b.enable ");
  EXPECT_EQ(copy->target->GetTransform()->GetParent(), copy->GetTransform());
  EXPECT_EQ(copy->target->GetComponent<Probe>()->target, outside);
  // The copy stands at (1, 2, 3) with scale 2, so one unit up in the child becomes two: 2 + 2 = 4.
  ExpectNear(copy->target->GetTransform()->TransformPoint(kUp), {1, 4, 3});
}

TEST_F(SceneTest, WorldPoseFollowsTheConventions) {
  const auto parent = SceneObject::Create("parent")->GetTransform();
  const auto child = SceneObject::Create("child", parent)->GetTransform();
  child->SetLocalPosition(kForward);
  ExpectNear(child->GetPosition(), kForward);
  parent->SetEulerAngles({30, -90, 0});
  // A pitch of 30 tips forward down to (0, -0.5, 0.866), and the yaw of -90 swings that to -x.
  ExpectNear(child->GetPosition(), {-std::sqrt(0.75f), -0.5f, 0});
  ExpectNear(child->GetEulerAngles(), {30, 270, 0});

  const Vector3 position = child->GetPosition();
  child->SetParent(nullptr);
  ExpectNear(child->GetLocalPosition(), position);
  // The child looks at its own place, which gives no direction, so it keeps its rotation. Its
  // forward equals its position because it sits one unit ahead of the origin.
  child->LookAt(position);
  ExpectNear(child->GetForward(), position);
  child->LookAt(position + kUp);
  ExpectNear(child->GetForward(), kUp);
  ExpectNear(FromToRotation(kUp, -kUp) * kUp, -kUp);
  // Halves go to the even neighbour: 2 + 4 = 6, where rounding up would give 7.
  EXPECT_EQ(RoundToInt(2.5) + RoundToInt(3.5), 6);
}

Routine Count(std::shared_ptr<int> counter, float seconds) {
  ++*counter;
  co_await Seconds(seconds);
  ++*counter;
}

Routine CountTwice(std::shared_ptr<int> counter) {
  co_await Count(counter, 0.25f);
  co_await Count(counter, 10);
}

TEST_F(SceneTest, RoutineRunsToItsFirstWaitAndEndsWithItsOwner) {
  const auto owner = Add("owner");
  const auto counter = std::make_shared<int>();
  owner->StartRoutine(CountTwice(counter));
  EXPECT_EQ(*counter, 1);
  RunFrames(2, 0.1);
  EXPECT_EQ(*counter, 1);
  // At 0.3 seconds the wait of 0.25 is over: the first count ends and the second begins in the
  // same frame, which adds two.
  RunFrames(1, 0.1);
  EXPECT_EQ(*counter, 3);
  DestroyImmediate(owner);
  // The suspended routines hold copies of the pointer, so a count of 1 proves that they were
  // released.
  EXPECT_EQ(counter.use_count(), 1);
}

}  // namespace
}  // namespace tavrine
