/*
 * Tests how a separately made weapon is fitted to a character's skeleton, how the next animation
 * clip is drawn by weight, and how an object turns to its target. AttachSkin replaces the bones of
 * a skinned renderer with the hero's bones of the same names and makes effects follow them;
 * ClearMeshes gives the renderer its own bones back. The fixture builds both skeletons by hand,
 * with a repeated name, unknown names and an empty slot among them.
 */
#include "actors/attach/attach_skin.h"
#include "actors/animation/animation_switcher.h"
#include "actors/attach/actor_attachment.h"
#include "actors/render/scene_object_attach.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/scene/transform.h"
#include "support/engine/engine_test.h"

namespace tavrine {
namespace {

using testing::Contains;
using testing::HasSubstr;

Ref<Transform> Add(std::string_view name, const Ref<Transform>& parent) {
  return SceneObject::Create(std::string(name), parent)->GetTransform();
}

/// A character whose skeleton has two bones named "Hand", the second with a "Finger", and a sword skinned to bones
/// of its own with the character's names: "Hand", "Finger", one the character lacks, and an empty slot.
class AttachSkinTest : public EngineTest {
 protected:
  AttachSkinTest() {
    hero = SceneObject::Create("Hero");
    const Ref<Transform> chest = Add("Chest", hero->GetTransform());
    hand = Add("Hand", chest);
    head = Add("Head", chest);
    Add("Finger", Add("Hand", head));
    skin = hero->AddComponent<AttachSkin>();

    sword = SceneObject::Create("Sword");
    const Ref<Transform> own = Add("Hand", sword->GetTransform());
    renderer = sword->AddComponent<SkinnedRenderer>();
    renderer->bones = {own, Add("Finger", own), Add("Tail", own), nullptr};
    renderer->rootBone = own;
    // The effect hangs from the sword's own Hand, so it needs a follower to move with the hero's.
    SceneObject::Create("Sparks", own)->AddComponent<SceneObjectAttach>();
    recorded = sword->AddComponent<AttachSkinObject>();
  }

  Ref<SceneObject> hero, sword;
  Ref<Transform> hand, head;
  Ref<AttachSkin> skin;
  Ref<SkinnedRenderer> renderer;
  Ref<AttachSkinObject> recorded;
};

TEST_F(AttachSkinTest, MapsBonesByTheFirstNameMetAndPinsEffectsToThem) {
  const std::vector<Ref<Transform>> own = renderer->bones;
  skin->headBone = head;
  skin->attachRootBone = hand;
  skin->AttachMesh(sword);
  // A bone that is not found leaves null in its slot instead of shortening the array, so the slot
  // numbers of the others still hold.
  EXPECT_EQ(renderer->bones, (std::vector<Ref<Transform>>{hand, nullptr, nullptr, nullptr}))
      << "the second Hand and its Finger are not in the map";
  EXPECT_EQ(renderer->rootBone, head) << "the head bone, outside a cutscene";
  const std::vector<std::string> log = TakeLog(LogLevel::Warning);
  EXPECT_THAT(log, Contains(HasSubstr("Can not find the bone: Finger")));
  EXPECT_THAT(log, Contains(HasSubstr("Can not find the bone: Tail")));
  EXPECT_THAT(log, Contains(HasSubstr("The skinned mesh missing a bone at index: 3")));
  const auto follower = sword->GetTransform()->Find("Hand/Sparks")->GetComponent<AttachTransform>();
  ASSERT_TRUE(follower);
  EXPECT_EQ(follower->target, hand);

  skin->ResetRootBone();
  EXPECT_EQ(renderer->rootBone, hero->GetTransform());
  // Unlike ResetRootBone, which puts the hero's transform in as the root, this brings back the
  // sword's own Hand.
  skin->ClearMeshes(sword);
  EXPECT_EQ(renderer->bones, own);
  EXPECT_EQ(renderer->rootBone, own[0]);

  // An effect under a bone that the character lacks is named, and those after it are left.
  SceneObject::Create("Smoke", own[2])->AddComponent<SceneObjectAttach>();
  // The hero has a Hand, so Glint would get a follower had Smoke, met before it, not ended the
  // work.
  SceneObject::Create("Glint", own[0])->AddComponent<SceneObjectAttach>();
  skin->AttachObj(sword);
  EXPECT_THAT(TakeErrors(), Contains(HasSubstr("Error bone name: Tail")));
  EXPECT_FALSE(own[0]->Find("Glint")->GetComponent<AttachTransform>());
}

TEST_F(AttachSkinTest, ACutsceneMakesItsOwnWeaponWhileEnabled) {
  skin->attachTemplate = sword;
  skin->attachRootBone = hand;
  skin->isCG = true;
  // The component was enabled before its fields were set, so it is switched off and on to make the
  // weapon from them.
  hero->SetActive(false);
  hero->SetActive(true);
  // The clone lacks the same bones as the sword in the test above; this takes those warnings out
  // of the log.
  TakeLog(LogLevel::Warning);
  const Ref<SceneObject> first = SceneObject::Find("Sword(Clone)");
  ASSERT_TRUE(first);
  // In a cutscene the root is attachRootBone, not the head bone.
  EXPECT_EQ(first->GetComponentInChildren<SkinnedRenderer>()->rootBone, hand);
  hero->SetActive(false);
  // The clone is gone once a frame has run, and the Ref to it then turns false.
  RunFrames();
  EXPECT_FALSE(first);
  hero->SetActive(true);
  TakeLog(LogLevel::Warning);
  EXPECT_TRUE(SceneObject::Find("Sword(Clone)"));
}

TEST(AnimationSwitcherChoice, FollowsTheRunningSumsOfTheWeights) {
  AnimationSwitcher switcher;
  switcher.weights = {1, 0, 3};
  // The sums are 1, 1 and 4, and the first index whose sum exceeds the draw is chosen: a draw of 1
  // passes index 0 and the weightless index 1 and lands on 2.
  for (const auto& [draw, index] : {std::pair(0.f, 0), {0.99f, 0}, {1.f, 2}, {3.99f, 2}}) {
    EXPECT_EQ(switcher.Choose(draw), index) << draw;
  }
  switcher.weights = {0, 0};
  // Both sums are 0, and a draw of 0 is not below either.
  EXPECT_EQ(switcher.Choose(0), -1) << "no weight: the chain stops";
  switcher.weights.clear();
  EXPECT_EQ(switcher.Choose(0), -1);
}

TEST_F(AttachSkinTest, TheSwitcherPlaysTheNextClipOnceOneHasPlayedAndALookerFacesItsTarget) {
  const auto animation = hero->AddComponent<SimpleAnimation>();
  for (const char* name : {"0", "1", "2"}) {
    const auto clip = New<AnimationClip>();
    clip->length = 0.5f;
    animation->AddClip(clip, name);
  }
  const auto switcher = hero->AddComponent<AnimationSwitcher>();
  switcher->animationCom = animation;
  // Only index 2 has a weight, so clip 2 follows clip 1 whatever is drawn.
  switcher->weights = {0, 0, 1};
  switcher->Play(1);
  RunFrames(20);
  EXPECT_EQ(animation->GetStates()[1].weight, 1);
  RunFrames(30);
  EXPECT_EQ(animation->GetStates()[2].weight, 1) << "half a second of clip 1, and the fade";

  const auto looker = SceneObject::Create("Looker")->AddComponent<LookTarget>();
  looker->target = hand;
  // The looker stands at the origin, so its direction to (3, 0, 0) has the unit vector (1, 0, 0).
  hand->SetPosition({3, 0, 0});
  RunFrames();
  EXPECT_NEAR(glm::distance(looker->GetTransform()->GetForward(), Vector3(1, 0, 0)), 0, 1e-5f);
}

}  // namespace
}  // namespace tavrine
