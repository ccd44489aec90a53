/*
 * Checks ray queries and trigger volumes against points, distances and event strings worked out
 * beforehand. Colliders are placed in the scene and hit by a ray dropped from above or cast along
 * a row. The two trigger tests share one scenario that takes a visitor and a crate through a zone,
 * once in space and once in the plane. Queries answer right after a change, while entries and
 * exits are told as frames run, so those tests step frames before they look. The last test does
 * the same from Lua.
 */
#include "engine/physics/physics.h"

#include "engine/physics/collider_2d.h"

#include "engine/math/random.h"
#include "engine/scene/transform.h"
#include "support/builder/sources.h"
#include "support/engine/lua_fixture.h"
#include "support/engine/terrain.h"

namespace tavrine {
namespace {

// Leaves room for the rounding of rotated and scaled results. A NaN still fails, since its
// distance compares false.
MATCHER_P(IsNear, expected, ToText(expected)) {
  *result_listener << ToText(arg);
  return glm::distance(arg, expected) < 1e-3f;
}

class PhysicsTest : public EngineTest {
 protected:
  template <class T>
  static Ref<T> Add(std::string_view name, const Vector3& position = {}) {
    const auto object = SceneObject::Create(name);
    object->GetTransform()->SetPosition(position);
    return object->AddComponent<T>();
  }
  static std::string GetNames(std::span<const RayHit> hits) {
    std::string names;
    for (const RayHit& hit : hits) names += hit.collider->GetName();
    return names;
  }
  // Starts 10000 up and looks straight down, so the topmost surface at (x, z) is reported, or
  // nothing if none lies there.
  static std::optional<RayHit> Drop(float x, float z) { return Physics::Raycast({{x, 10000, z}, -kUp}); }

  /// Walks "a" to `inside` the trigger as the crate "b" appears in it at `crateAt`, then walks "a" out, switches the
  /// trigger off and on, destroys "b", and lets an entry destroy the trigger. Each entry and exit must be told once, a
  /// destroyed visitor's exit as "gone".
  template <class Visitor, class Crate, class Zone>
  void ExpectEachEntryAndExitOnce(const Ref<Zone>& zone, const Ref<Transform>& walker, const Vector3& inside,
                                  const Vector3& crateAt) {
    std::string told;
    zone->entered = [&](Ref<Visitor> visitor) { told += "+" + visitor->GetName(); };
    zone->exited = [&](Ref<Visitor> visitor) { told += "-" + (visitor ? visitor->GetName() : "gone"); };
    // Hands over the notes and empties them, so each expectation sees just what was told since the
    // step before.
    const auto step = [&] { return RunFrames(5), std::exchange(told, {}); };

    EXPECT_EQ(step(), "");
    walker->SetPosition(inside);
    const auto crate = Add<Crate>("b", crateAt);
    EXPECT_EQ(step(), "+a+b");
    walker->SetPosition({9, 0, 0});
    EXPECT_EQ(step(), "-a");
    // No frame runs between the two switches, yet the crate still inside must be told out and in
    // again.
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    EXPECT_EQ(step(), "-b+b");
    Destroy(crate->GetSceneObject());
    EXPECT_EQ(step(), "-gone");

    // The first handler has noted "+c" before this one destroys the zone. That tells the exit of
    // c, which is alive and so has its name, and d goes unmentioned although it stands at the same
    // place.
    zone->entered += [&](Ref<Visitor>) { DestroyImmediate(zone->GetSceneObject()); };
    Add<Crate>("c");
    Add<Crate>("d");
    EXPECT_EQ(step(), "+c-c");
  }
};

TEST_F(PhysicsTest, ARayFromHighAboveHitsTheGroundToTheMillimetre) {
  constexpr int kCells = 100;
  const Vector3 corner(-700, 30, 400);
  Add<MeshCollider>("Ground", corner)->SetMesh(Terrain::MakeMesh(kCells));
  for (int i = 0; i < 2000; ++i) {
    // Sixteenths, so that many rays fall exactly on edges and corners.
    const int x = Random::Range(0, kCells), z = Random::Range(0, kCells);
    const float u = Random::Range(0, 17) / 16.f, v = Random::Range(0, 17) / 16.f;
    // The diagonal from (x, z) to (x + 1, z + 1) splits the cell, and u > v picks the triangle
    // with the corner (x + 1, z). The weights add up to 1: u = 0.75, v = 0.25 gives 0.25, 0.5 and
    // 0.25. On the diagonal the middle weight is 0, so either choice is right.
    const float middle = u > v ? Terrain::GetCornerHeight(x + 1, z) : Terrain::GetCornerHeight(x, z + 1);
    const float height = Terrain::GetCornerHeight(x, z) * (1 - std::max(u, v)) + middle * std::abs(u - v) +
                         Terrain::GetCornerHeight(x + 1, z + 1) * std::min(u, v);
    const Vector3 expected = corner + Vector3(x + u, height, z + v);

    const auto hit = Drop(expected.x, expected.z);
    ASSERT_TRUE(hit) << ToText(expected);
    // Floats near 10000 lie about 0.001 apart, which is the leeway the distance gets. The height
    // must be ten times closer, so it cannot come from a rounded distance.
    ASSERT_NEAR(hit->point.y, expected.y, 1e-4);
    ASSERT_NEAR(hit->distance, 10000 - expected.y, 1e-3);
    ASSERT_GT(hit->normal.y, 0);
  }
  // From below the ray meets the backs of the triangles, which do not count.
  EXPECT_FALSE(Physics::Raycast({corner + Vector3(5, -100, 5), kUp}));
}

TEST_F(PhysicsTest, ShapesFollowTheirCentreScaleAndRotation) {
  const float half = std::sqrt(0.5f);
  // The first box has its middle at 1 * 3 and its top 1.5 higher, at 4.5. The sphere takes the
  // largest scale without its sign, so its radius of 0.5 becomes 5 and x = 3 meets it at y = 4.
  // The tall capsule's upper cap is centred at 1.5, and x = 0.3 adds 0.4.
  const struct {
    std::string_view source;
    float x;
    Vector3 point, normal;
  } cases[] = {
      {R"("scale": [1, 3, 1], "components": [{"type": "Engine.BoxCollider", "center": [0, 1, 0]}])",
       0.49f,
       {0.49f, 4.5f, 0},
       kUp},
      {R"("rotation": [0, 0, 45], "components": [{"type": "Engine.BoxCollider", "size": [2, 2, 2]}])",
       half,
       {half, half, 0},
       {half, half, 0}},
      {R"("scale": [1, 1, -10], "components": [{"type": "Engine.SphereCollider"}])", 3, {3, 4, 0}, {0.6f, 0.8f, 0}},
      {R"("components": [{"type": "Engine.CapsuleCollider", "height": 4}])", 0.3f, {0.3f, 1.9f, 0}, {0.6f, 0.8f, 0}},
      {R"("rotation": [0, 0, 90], "components": [{"type": "Engine.CapsuleCollider"}])", 0.3f, {0.3f, 0.5f, 0}, kUp},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.source);
    const auto object = InstantiateSource(Format("{{{0}}}", test.source));
    const auto hit = Drop(test.x, 0);
    ASSERT_TRUE(hit);
    EXPECT_THAT(hit->point, IsNear(test.point));
    EXPECT_THAT(hit->normal, IsNear(test.normal));
    EXPECT_FALSE(Physics::Raycast({test.point - test.normal * 0.1f, -kUp})) << "from inside";
    // Left standing, this object would be in the way of the next case's ray.
    DestroyImmediate(object);
  }

  const auto stretched = Add<MeshCollider>("Stretched");
  stretched->SetMesh(Mesh::Create({.positions = {{0, 0, 0}, {0, 0, 1}, {1, 1, 0}}, .indices = {0, 1, 2}}));
  // The negative x reverses the winding: the cross product of the edges turns from (-1, 1, 0) to
  // (-3, -4, 0). The hit has to allow for this to report the normal that faces up.
  stretched->GetTransform()->SetLocalScale({-4, 3, 1});
  EXPECT_THAT(Drop(-2, 0.1f).value().point, IsNear(Vector3(-2, 1.5f, 0.1f)));
  EXPECT_THAT(Drop(-2, 0.1f).value().normal, IsNear(Vector3(0.6f, 0.8f, 0)));
}

TEST_F(PhysicsTest, QueriesFilterByLayerAndLengthAndKeepTheNearest) {
  std::map<char, Ref<Collider>> row;
  // Made out of order, so that sorted results cannot come from the order of creation. The boxes
  // stand at 10 for a up to 50 for e, with near faces half a unit closer.
  for (const char name : std::string("ecadb")) row[name] = Add<BoxCollider>({&name, 1}, {0, 0, (name - 'a' + 1) * 10});
  row['b']->GetSceneObject()->SetLayer(31);
  // The direction is 7 long, but distances must come out in world units: 19.5 to b, not 19.5 / 7.
  const Ray ray{{}, {0, 0, 7}};

  EXPECT_EQ(GetNames(Physics::RaycastAll(ray)), "abcde");
  // The limit of 39 falls just short of d at 39.5, and the mask 1 leaves out b on layer 31.
  EXPECT_EQ(GetNames(Physics::RaycastAll(ray, 39, 1)), "ac");
  EXPECT_FLOAT_EQ(Physics::Raycast(ray, kInfinity, Layers::Bit(31)).value().distance, 19.5f);
  EXPECT_FLOAT_EQ(row['d']->Raycast(ray).value().distance, 39.5f);
  std::array<RayHit, 3> slots;
  // With fewer slots than hits the nearest three must stay, whichever were found first.
  EXPECT_EQ(Physics::RaycastInto(ray, slots), 3);
  EXPECT_EQ(GetNames(slots), "abc");
  EXPECT_FALSE(Physics::Raycast({{}, {}}));
  EXPECT_FALSE(Physics::Raycast({{std::nanf(""), 0, 0}, kForward}));
}

TEST_F(PhysicsTest, ChangesShowInTheNextQuery) {
  const auto parent = SceneObject::Create("Parent")->GetTransform();
  const auto ground = Add<MeshCollider>("Ground");
  ground->GetTransform()->SetParent(parent);
  EXPECT_FALSE(Drop(0, 0));
  // A mesh of its own, because its vertices are edited below.
  const auto mesh = Mesh::Create(Mesh::GetCube()->GetData());
  ground->SetMesh(mesh);
  // The cube reaches from x - 0.5 to x + 0.5, so 3.4 is met when the parent stands at 3. The NaN
  // comes just before, to show that the collider recovers from it.
  for (const float x : {0.f, 0.1f, 50.f, std::nanf(""), 3.f}) {
    parent->SetLocalPosition({x, 0, 0});
    EXPECT_EQ(Drop(3.4f, 0).has_value(), x == 3) << x;
  }

  // An edit in place does not reach the collider by itself: the top stays at 0.5 until switching
  // off and on takes the mesh in again, and is then at 1.5.
  for (Vector3& position : mesh->Edit().positions) position.y += 1;
  EXPECT_FLOAT_EQ(Drop(3, 0).value().point.y, 0.5f);
  ground->SetEnabled(false);
  EXPECT_FALSE(Drop(3, 0));
  ground->SetEnabled(true);
  EXPECT_FLOAT_EQ(Drop(3, 0).value().point.y, 1.5f);
  ground->SetMesh(nullptr);
  EXPECT_FALSE(Drop(3, 0));
}

TEST_F(PhysicsTest, ATriggerTellsOfEachEntryAndExitOnce) {
  const auto zone = Add<SphereCollider>("Zone");
  zone->SetRadius(2);
  zone->SetTrigger(true);
  zone->noticedLayers = 1;
  Add<BoxCollider>("OtherLayer")->GetSceneObject()->SetLayer(4);
  Add<BoxCollider>("OtherTrigger")->SetTrigger(true);
  // Their boxes overlap here, but the shapes do not.
  const auto walker = Add<CapsuleCollider>("a", {1.8f, 0, 1.8f});
  // The walker starts 1.8 * sqrt(2) = 2.55 from the middle, just beyond the radii 2 + 0.5. At 1.7
  // it is 2.40 away and inside.
  ExpectEachEntryAndExitOnce<Collider, BoxCollider>(zone, walker->GetTransform(), {1.7f, 0, 1.7f}, {});
}

TEST_F(PhysicsTest, FlatShapesMeetInTheirPlaneWhateverTheirDepth) {
  struct Case {
    const char* name;
    Vector3 position, rotation, scale;
    bool isCircle, meets;
  };
  // Against a unit square at the origin.
  const Case cases[] = {
      {"square beside", {1.05f, 0, 0}, {}, Vector3(1), false, false},
      {"square at the edge, far behind", {1, 0, 40}, {}, Vector3(1), false, true},
      // Unturned, it would stay clear.
      {"turned square reaching in by its corner", {1.15f, 0, 0}, {0, 0, 45}, Vector3(1), false, true},
      {"turned square short of the side", {1.25f, 0, 0}, {0, 0, 45}, Vector3(1), false, false},
      {"long thin square", {2.4f, 0, 0}, {}, {4, 0.1f, 1}, false, true},
      {"circle off the corner", {0.9f, 0.9f, 0}, {}, Vector3(1), true, false},
      {"circle at the side", {0.95f, 0, 0}, {}, Vector3(1), true, true},
      {"circle grown by its larger scale", {0.9f, 0.9f, 0}, {}, {0.2f, 1.5f, 1}, true, true},
  };
  // The square reaches 0.5 and a corner turned by 45 degrees 0.707, so the turned one meets it up
  // to 1.207: 1.15 does, 1.25 does not. A circle at (0.9, 0.9) is 0.566 from the corner, too far
  // for radius 0.5 but not for 0.75.
  const auto square = Add<BoxCollider2D>("Square");
  for (const Case& test : cases) {
    const Ref<Collider2D> other =
        test.isCircle ? Ref<Collider2D>(Add<CircleCollider2D>("Other")) : Ref<Collider2D>(Add<BoxCollider2D>("Other"));
    other->GetTransform()->SetPosition(test.position);
    other->GetTransform()->SetEulerAngles(test.rotation);
    other->GetTransform()->SetLocalScale(test.scale);
    // Asked both ways, since the answer must not depend on which shape is asked.
    EXPECT_EQ(square->Overlaps(*other), test.meets) << test.name;
    EXPECT_EQ(other->Overlaps(*square), test.meets) << test.name;
    DestroyImmediate(other->GetSceneObject());
  }
}

TEST_F(PhysicsTest, AFlatTriggerTellsOfEachFlatEntryAndExitOnce) {
  const auto zone = Add<BoxCollider2D>("Zone");
  zone->size = {4, 4};
  zone->SetTrigger(true);
  Add<CircleCollider2D>("OtherTrigger")->SetTrigger(true);
  // Colliders of space are another world.
  Add<BoxCollider>("Solid");
  const auto ball = Add<CircleCollider2D>("a", {3, 0, 0});
  // It comes in far in front of the zone, which only its place in the plane decides.
  ExpectEachEntryAndExitOnce<Collider2D, BoxCollider2D>(zone, ball->GetTransform(), {2.4f, 0, 5}, {-1, -1, 0});
}

TEST_F(LuaTest, ScriptsCastRaysAndHearOfVisitors) {
  // The ray of length 5 ends at y = 5, above both shapes. The mask 2 ^ 31 does not fit a signed
  // 32-bit integer, so the top layer shows whether it arrives whole. The names visitor and capsule
  // are globals so that the second script can read them.
  RunLua(R"(
    local V = Engine.Vector3.New
    local zone = Engine.SceneObject.New():AddComponent(Engine.BoxCollider)
    zone.center, zone.isTrigger = V(0, 1, 0), true
    zone.sceneObject.layer = 31
    local physics = Engine.Physics
    physics.contactEvent = physics.contactEvent + function(scene, pairs) visitor = pairs[1].otherCollider end
    capsule = Engine.SceneObject.New():AddComponent(require("Engine.CapsuleCollider"))
    local ray = Engine.Ray.New(V(0, 10, 0), V(0, -1, 0))
    assert(#Engine.Physics.RaycastAll(ray) == 2 and Engine.Physics.Raycast(ray, 5) == nil)
    assert(Engine.Physics.Raycast(ray, math.huge, 2 ^ 31).point.y == 1.5)
    assert(Engine.Physics.Raycast(ray, math.huge, 1).collider == capsule))");
  RunFrames(3);
  RunLua("assert(visitor == capsule)");
}

}  // namespace
}  // namespace tavrine
