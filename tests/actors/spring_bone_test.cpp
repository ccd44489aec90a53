#include "actors/spring/spring_bone.h"

#include "actors/spring/spring_bone_bindings.h"
#include "engine/animation/clips/simple_animation.h"
#include "engine/scene/transform.h"
#include "support/engine/lua_fixture.h"

namespace tavrine {
namespace {

constexpr float kBoneLength = 0.1f;
constexpr std::string_view kSpine = "Bip001/Bip001 Pelvis/Bip001 Spine";

/// A biped skeleton whose spine holds a hair chain "Bone107" of ten bones along x, at 1.5 m, and a second root of the
/// same name, three bones long, beside it. Its animation turns the chain's root a quarter round x, so that gravity,
/// measured from the set-up pose, acts in full, and may move that root as well.
class SpringBoneTest : public LuaTest {
 protected:
  SpringBoneTest() {
    BindSpringBones(*lua);
    hero = SceneObject::Create("Hero");
    Ref<Transform> parent = hero->GetTransform();
    for (const char* name : {"Bip001", "Bip001 Pelvis", "Bip001 Spine"}) parent = Add(name, parent, Vector3(0));
    hair.push_back(Add("Bone107", parent, {0, 1.5f, 0}));
    for (int i = 1; i < 10; ++i) hair.push_back(Add(Format("Hair{0}", i), hair.back(), {kBoneLength, 0, 0}));
    twin.push_back(Add("Bone107", parent, {0, 1.5f, 1}));
    for (int i = 1; i < 3; ++i) twin.push_back(Add(Format("Twin{0}", i), twin.back(), {kBoneLength, 0, 0}));
    spring = hero->AddComponent<SpringBone>();
    animation = hero->AddComponent<SimpleAnimation>();
  }

  static Ref<Transform> Add(const std::string& name, const Ref<Transform>& parent, const Vector3& localPosition) {
    const Ref<Transform> bone = SceneObject::Create(name, parent)->GetTransform();
    bone->SetLocalPosition(localPosition);
    return bone;
  }

  /// Plays a clip that turns the hair's root and moves it from `from` to `to` in half a second, then holds it there
  /// for longer than any test runs.
  void Animate(const Vector3& from, const Vector3& to) {
    const auto clip = New<AnimationClip>();
    clip->length = 100;
    const std::string path = std::string(kSpine) + "/Bone107";
    const Quaternion turn = AngleAxis(90, kRight);
    const Vector4 turned(turn.x, turn.y, turn.z, turn.w);
    clip->AddChannel(
        {.path = path, .property = AnimationClip::Property::Rotation, .times = {0, 100}, .values = {turned, turned}});
    clip->AddChannel({.path = path,
                      .property = AnimationClip::Property::Position,
                      .times = {0, 0.5f, 100},
                      .values = {Vector4(from, 0), Vector4(to, 0), Vector4(to, 0)}});
    animation->AddClip(clip, "turn");
    ASSERT_TRUE(animation->Play("turn"));
  }

  /// Through the script binding, as character assembly does it.
  void Init(float damping, float gravityY) {
    RunLua(Format(R"(Engine.SceneObject.Find("Hero"):GetComponent(SpringBone):InitSpringBone(
      SpringBone.RoleType.Man, 60, {0}, 0, 0, 0, 0.02, 0, {1}, 0, 0, 0, 0))",
                  damping, gravityY));
  }

  /// Runs frames and holds, after each, what must hold in every frame: the bones show the particles, which keep their
  /// rest lengths and hang from where the animation put the roots.
  void Run(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      RunFrames(1);
      for (const auto& [name, chain] : spring->GetParticles()) {
        for (const SpringBone::Particle& particle : chain) {
          ASSERT_TRUE(particle.m_Transform);
          ASSERT_LT(glm::distance(particle.m_Transform->GetPosition(), particle.m_Position), 1e-4f) << frame;
          if (particle.m_ParentIndex < 0) continue;
          const float length = glm::distance(chain[particle.m_ParentIndex].m_Position, particle.m_Position);
          ASSERT_NEAR(length, kBoneLength, kBoneLength / 100) << frame;
        }
      }
    }
  }

  float Speed() const {
    float fastest = 0;
    for (const auto& [name, chain] : spring->GetParticles()) {
      for (const SpringBone::Particle& particle : chain) {
        fastest = std::max(fastest, glm::distance(particle.m_Position, particle.m_PrevPosition));
      }
    }
    return fastest;
  }

  Ref<SceneObject> hero;
  std::vector<Ref<Transform>> hair, twin;
  Ref<SpringBone> spring;
  Ref<SimpleAnimation> animation;
};

TEST_F(SpringBoneTest, TheChainHangsUnderGravityOnceTheAnimationTurnsItsRoot) {
  Init(0.1f, -0.002f);
  ASSERT_EQ(spring->m_BoneRoots.size(), 2u);
  ASSERT_EQ(spring->GetParticles().at("Bone107").size(), 13u);
  Animate({0, 1.5f, 0}, {0, 1.5f, 0});
  Run(600);
  EXPECT_LT(Speed(), 1e-4f);
  for (const auto& chain : {hair, twin}) {
    const Vector3 root = chain[0]->GetPosition(), tip = chain.back()->GetPosition();
    const float below = kBoneLength * static_cast<float>(chain.size() - 1);
    EXPECT_LT(glm::distance(tip, root - kUp * below), 0.02f) << chain[0]->GetPosition().z;
  }
}

TEST_F(SpringBoneTest, WithoutTurningTheRestPoseCancelsGravity) {
  Init(0.1f, -0.002f);
  Run(60);
  EXPECT_LT(glm::distance(hair.back()->GetPosition(), Vector3(0.9f, 1.5f, 0)), 1e-4f);
}

TEST_F(SpringBoneTest, ABoneThatChangesParentAfterSetUpStillShowsItsParticle) {
  Init(0.1f, -0.002f);
  // Between two bones of the chain, turned, so that the bone's parent is no longer its parent particle's bone, nor
  // posed like it.
  const Ref<Transform> holder = Add("Holder", hair[4], Vector3(0));
  holder->SetLocalRotation(AngleAxis(90, kForward));
  hair[5]->SetParent(holder);
  Run(60);
}

class SpringBoneDampingTest : public SpringBoneTest, public testing::WithParamInterface<float> {};

/// The root is carried a metre sideways in half a second, and stops.
TEST_P(SpringBoneDampingTest, ComesToRestWhenTheRootStops) {
  Init(GetParam(), 0);
  Animate({0, 1.5f, 0}, {0, 1.5f, 1});
  Run(30);
  EXPECT_GT(Speed(), 1e-3f);
  Run(200);
  if (GetParam() > 0) {
    EXPECT_LT(Speed(), 1e-5f);
  } else {
    EXPECT_GT(Speed(), 1e-3f);  // Without damping it swings on.
  }
}

INSTANTIATE_TEST_SUITE_P(Damping, SpringBoneDampingTest, testing::Values(0.0f, 0.05f, 0.2f));

enum class Shield { None, Sphere, Capsule };
class SpringBoneColliderTest : public SpringBoneTest, public testing::WithParamInterface<Shield> {};

/// The hair would hang through the collider's middle: a sphere, or the left thigh's capsule that the initialiser adds.
TEST_P(SpringBoneColliderTest, PushesTheChainOut) {
  const Vector3 centre(0, 1.1f, 0.05f);
  float radius = 0.15f;
  if (GetParam() == Shield::Capsule) {
    // The thigh's capsule lies along its x, 0.42 m before it.
    Add("Bip001 L Thigh", hair[0]->GetParent(), centre + Vector3(0.42f, 0.03f, -0.05f));
    radius = 0.18f;
  }
  Init(0.1f, -0.002f);
  if (GetParam() == Shield::Sphere) {
    const auto ball = SceneObject::Create("Ball")->AddComponent<SpringBoneCollider>();
    ball->GetTransform()->SetPosition(centre);
    ball->m_Radius = radius;
    spring->Colliders.push_back(ball);
  }
  EXPECT_EQ(spring->Colliders.size(), GetParam() == Shield::None ? 0u : 1u);
  Animate({0, 1.5f, 0}, {0, 1.5f, 0});
  Run(600);
  float nearest = 1;
  for (const SpringBone::Particle& particle : spring->GetParticles().at("Bone107")) {
    const Vector3 offset = particle.m_Position - centre;
    // From the capsule's axis, or the sphere's centre.
    nearest = std::min(nearest, glm::length(GetParam() == Shield::Capsule ? Vector3(0, offset.y, offset.z) : offset));
  }
  if (GetParam() == Shield::None) {
    EXPECT_LT(nearest, 0.1f);
  } else {
    EXPECT_GT(nearest, (radius + 0.02f) * 0.95f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shields, SpringBoneColliderTest,
                         testing::Values(Shield::None, Shield::Sphere, Shield::Capsule));

}  // namespace
}  // namespace tavrine
