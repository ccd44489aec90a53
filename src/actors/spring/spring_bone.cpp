/*
 * Makes chains of bones swing behind a character by simulating a particle for each bone.
 * SetupParticles builds the chains from the root bones, with parents ahead of their children, an
 * order the later passes rely on. OnFrame puts the bones back to their recorded pose, and
 * OnLateFrame reads the pose they have by then, advances the particles by fixed steps and writes
 * the result to the bones. Between frames the motion lives in the present and previous position of
 * a particle, so the particles are reset from the bones whenever the simulation resumes after a
 * pause.
 */
#include "actors/spring/spring_bone.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>

#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"
#include "engine/scene/transform.h"

namespace tavrine {

TAVRINE_DEFINE(SpringBone, "SpringBone") {
  type.Field("CurRole", &Self::CurRole)
      .Field("manBoneRoots", &Self::manBoneRoots)
      .Field("womanBoneRoots", &Self::womanBoneRoots)
      .Field("manCJBoneRoots", &Self::manCJBoneRoots)
      .Field("womanCJBoneRoots", &Self::womanCJBoneRoots)
      .Field("m_BoneRoots", &Self::m_BoneRoots)
      .Field("m_UpdateRate", &Self::m_UpdateRate)
      .Field("m_Damping", &Self::m_Damping)
      .Field("m_DampingDistrib", &Self::m_DampingDistrib)
      .Field("m_Elasticity", &Self::m_Elasticity)
      .Field("m_ElasticityDistrib", &Self::m_ElasticityDistrib)
      .Field("m_Stiffness", &Self::m_Stiffness)
      .Field("m_StiffnessDistrib", &Self::m_StiffnessDistrib)
      .Field("m_Inert", &Self::m_Inert)
      .Field("m_InertDistrib", &Self::m_InertDistrib)
      .Field("m_Radius", &Self::m_Radius)
      .Field("m_RadiusDistrib", &Self::m_RadiusDistrib)
      .Field("Gravity", &Self::Gravity)
      .Field("Force", &Self::Force)
      .Field("m_EndLength", &Self::m_EndLength)
      .Field("m_EndOffset", &Self::m_EndOffset)
      .Field("Colliders", &Self::Colliders)
      .Field("Exclusions", &Self::Exclusions)
      .Field("m_FreezeAxis", &Self::m_FreezeAxis)
      .Field("isChuangJue", &Self::isChuangJue)
      .Field("m_DistantDisable", &Self::m_DistantDisable)
      .Field("m_ReferenceObject", &Self::m_ReferenceObject)
      .Field("m_DistanceToObject", &Self::m_DistanceToObject)
      .Field("LThighSpringBoneCollider", &Self::LThighSpringBoneCollider)
      .Field("RThighSpringBoneCollider", &Self::RThighSpringBoneCollider);
}

namespace {

using Particle = SpringBone::Particle;

// Bounds the work of a slow frame, which would otherwise add steps and become slower still.
constexpr int kMaxStepsPerFrame = 3;
constexpr std::string_view kSkeletonRoot = "Bip001";
constexpr std::string_view kThighPaths[] = {"Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 L Thigh",
                                            "Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 R Thigh"};

/// What the particle's rest place is, in its parent bone's space.
const Vector3& RestLocal(const Particle& particle) {
  return particle.hasBone ? particle.m_Transform->GetLocalPosition() : particle.m_EndOffset;
}

// Measured in world space from the current pose, so a scaled character gets longer segments.
float RestLength(const Particle& particle, const Transform& parentBone) {
  if (particle.hasBone) return glm::distance(parentBone.GetPosition(), particle.m_Transform->GetPosition());
  return glm::length(MultiplyVector(parentBone.GetLocalToWorld(), particle.m_EndOffset));
}

/// Where the animation would have the particle, hung from where its parent particle is now.
Vector3 RestPosition(const Particle& particle, const Vector3& parentPosition) {
  // Rotation and scale come from the parent bone, but the translation column is replaced by the
  // parent particle, so a bend higher up carries the rest place along.
  Matrix4 matrix = particle.parentMatrix;
  matrix[3] = Vector4(parentPosition, 1);
  return MultiplyPoint(matrix, particle.restLocal);
}

float StiffnessShare(const Particle& particle, float weight) {
  // Weight 1 gives the particle's own stiffness and weight 0 gives 1, which is fully stiff.
  // Stiffness 0.2 at weight 0.5 gives 1 - 0.8 × 0.5 = 0.6.
  return 1 + (particle.m_Stiffness - 1) * Clamp01(weight);
}

/// Pulls the particle to within 2 × length × (1 - s) of its rest place.
void LimitToRest(Vector3& position, const Vector3& rest, float length, float s) {
  const Vector3 offset = rest - position;
  // With length 0.1 and s 0.75 the particle may stray 0.05. At s = 1 it is pinned to the rest
  // place; at s = 0 the limit is twice the length, the full width of the circle it can swing on.
  const float distance = glm::length(offset), allowed = 2 * length * (1 - s);
  if (distance > allowed) position += offset * ((distance - allowed) / distance);
}

void KeepLength(Vector3& position, const Vector3& parentPosition, float length) {
  const Vector3 offset = parentPosition - position;
  const float distance = glm::length(offset);
  // At distance 0.25 and length 0.2 it moves a fifth of the way to the parent. A particle that is
  // too close gives a negative factor and is pushed out; one exactly on the parent has no
  // direction and stays.
  if (distance > 0) position += offset * ((distance - length) / distance);
}

Vector3 Direction(const Transform& transform, int axis) {
  return axis == 0 ? transform.GetRight() : axis == 1 ? transform.GetUp() : transform.GetForward();
}

/// A root is not simulated: it goes where the animation put its bone, and keeps where it was for the next step.
void FollowBone(Particle& particle) {
  particle.m_PrevPosition = particle.m_Position;
  particle.m_Position = particle.m_Transform->GetPosition();
}

/// The axes along which the character, or what holds it, is mirrored: a bone turns the mirrored way about each.
int MirroredAxes(const Transform& self, Vector3 (&mirrors)[3]) {
  const Ref<Transform> holder = self.GetParent();
  int count = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // An axis adds at most one mirror, so the three places suffice; if both are mirrored on the
    // same axis index, the character's own counts.
    if (self.GetLocalScale()[axis] < 0) {
      mirrors[count++] = Direction(self, axis);
    } else if (holder && holder->GetLocalScale()[axis] < 0) {
      mirrors[count++] = Direction(*holder, axis);
    }
  }
  return count;
}

}  // namespace

void SpringBone::InitSpringBone(RoleType roleType, float updateRate, float damping, float elasticity, float stiffness,
                                float inert, float radius, float gravityX, float gravityY, float gravityZ, float forceX,
                                float forceY, float forceZ) {
  CurRole = roleType;
  m_UpdateRate = updateRate;
  m_Damping = damping;
  m_Elasticity = elasticity;
  m_Stiffness = stiffness;
  m_Inert = inert;
  m_Radius = radius;
  Gravity = {gravityX, gravityY, gravityZ};
  Force = {forceX, forceY, forceZ};
  // InitBoneRoots only adds, so roots of an earlier role have to go first.
  m_BoneRoots.clear();
  if (roleType == RoleType::Man) {
    InitBoneRoots(isChuangJue ? manCJBoneRoots : manBoneRoots);
  } else {
    InitBoneRoots(isChuangJue ? womanCJBoneRoots : womanBoneRoots);
  }
  InitBoneCollider();
  // Comes last, because the chains are built from the roots and settings put in place above.
  SetupParticles();
}

void SpringBone::InitBoneRoots(const std::vector<std::string>& names) {
  const Ref<Transform> skeleton = GetTransform()->Find(kSkeletonRoot);
  if (!skeleton) return;
  // Depth first, the skeleton's root first, over active bones only; done once there is a root for every name.
  auto walk = [&](auto& self, Transform& bone) -> bool {
    // An inactive bone cuts off everything below it.
    if (!bone.GetSceneObject()->IsActiveInHierarchy()) return false;
    const bool listed = std::ranges::find(names, bone.GetName()) != names.end();
    if (listed && std::ranges::find(m_BoneRoots, Ref<Transform>(&bone)) == m_BoneRoots.end()) {
      m_BoneRoots.emplace_back(&bone);
    }
    // Counts bones rather than distinct names, so two bones of one listed name fill two places. An
    // empty list of names ends the walk at once.
    if (m_BoneRoots.size() >= names.size()) return true;
    for (Transform* child : bone.GetChildren()) {
      if (self(self, *child)) return true;
    }
    return false;
  };
  walk(walk, *skeleton);
}

void SpringBone::InitBoneCollider() {
  const bool isMan = CurRole == RoleType::Man;
  for (const std::string_view path : kThighPaths) {
    const Ref<Transform> thigh = GetTransform()->Find(path);
    if (!thigh) continue;
    // Reuses a collider that is already on the thigh, so initialising again only rewrites its
    // figures.
    const Ref<SpringBoneCollider> collider = thigh->GetSceneObject()->GetOrAddComponent<SpringBoneCollider>();
    collider->m_Center = {-0.42f, -0.03f, 0.05f};
    collider->m_Height = 0.88f;
    collider->m_Radius = isMan ? 0.18f : 0.15f;
    (path == kThighPaths[0] ? LThighSpringBoneCollider : RThighSpringBoneCollider) = collider;
    // A second initialisation finds it listed already.
    if (std::ranges::find(Colliders, collider) == Colliders.end()) Colliders.push_back(collider);
  }
}

void SpringBone::SetupParticles() {
  m_ParticleDir.clear();
  gravityRoot_ = nullptr;
  if (m_BoneRoots.empty()) return;
  // Roots may be null; the first that is not gives the frame in which gravity is remembered.
  const auto first = std::ranges::find_if(m_BoneRoots, [](const Ref<Transform>& root) { return bool(root); });
  if (first == m_BoneRoots.end()) return;
  gravityRoot_ = *first;
  const Transform& self = *GetTransform();
  // Gravity as that root sees it now. Integrate turns it back to world space to learn how far the
  // root has tilted since.
  m_LocalGravity = gravityRoot_->InverseTransformDirection(Gravity);
  m_ObjectScale = self.GetLossyScale().x;
  m_ObjectPrevPosition = self.GetPosition();
  m_ObjectMove = Vector3(0);
  m_BoneTotalLength = 0;
  // Two roots of one name share one chain; each of them begins with parent -1.
  for (const Ref<Transform>& root : m_BoneRoots) {
    if (root) AppendParticles(root, -1, 0, m_ParticleDir[root->GetName()]);
  }
  // Runs after all chains are built, because it divides by the longest bone length found in any of
  // them.
  for (auto& [name, chain] : m_ParticleDir) {
    for (Particle& particle : chain) Distribute(particle);
  }
}

// Walks the bones depth first and adds a particle for each. A null bone stands for an extra end
// particle behind a leaf; nothing is appended below it, so the parent of a particle has a bone.
void SpringBone::AppendParticles(const Ref<Transform>& bone, int parentIndex, float boneLength,
                                 std::vector<Particle>& chain) {
  Particle particle;
  particle.m_Transform = bone;
  particle.m_ParentIndex = parentIndex;
  particle.hasBone = bool(bone);
  if (bone) {
    particle.m_Position = particle.m_PrevPosition = bone->GetPosition();
    particle.m_InitLocalPosition = bone->GetLocalPosition();
    particle.m_InitLocalRotation = bone->GetLocalRotation();
  } else {
    const Transform& leaf = *chain[parentIndex].m_Transform;
    if (m_EndLength > 0) {
      const Ref<Transform> above = leaf.GetParent();
      // Continues the last segment in a straight line: with the bone above at x = 2 and the leaf
      // at x = 3 the point is 4, and m_EndLength scales the offset to it in the leaf's space.
      particle.m_EndOffset =
          above ? leaf.InverseTransformPoint(leaf.GetPosition() * 2.0f - above->GetPosition()) * m_EndLength
                : Vector3(m_EndLength, 0, 0);
    } else {
      // The offset is given along the axes of this component's object and stored in the leaf's
      // space, so it turns with the leaf.
      particle.m_EndOffset =
          leaf.InverseTransformPoint(leaf.GetPosition() + GetTransform()->TransformDirection(m_EndOffset));
    }
    particle.m_Position = particle.m_PrevPosition = leaf.TransformPoint(particle.m_EndOffset);
  }
  if (parentIndex >= 0) {
    // Adds up along the path from the root: segments of 0.1 and 0.2 give lengths of 0.1 and 0.3.
    boneLength += glm::distance(chain[parentIndex].m_Transform->GetPosition(), particle.m_Position);
    particle.m_BoneLength = boneLength;
    m_BoneTotalLength = std::max(m_BoneTotalLength, boneLength);
  }
  // Children are given the index, since a reference into the vector would not survive its growth.
  const int index = static_cast<int>(chain.size());
  chain.push_back(particle);
  if (!bone) return;
  for (Transform* child : bone->GetChildren()) {
    const Ref<Transform> next(child);
    // An excluded bone takes its whole subtree out of the simulation.
    if (std::ranges::find(Exclusions, next) == Exclusions.end()) AppendParticles(next, index, boneLength, chain);
  }
  const bool wantsEnd = m_EndLength > 0 || glm::dot(m_EndOffset, m_EndOffset) >= 1e-10f;
  // Asks the bone itself for its child count, so a bone whose children are all excluded gets no
  // end particle.
  if (bone->GetChildCount() == 0 && wantsEnd) AppendParticles(nullptr, index, boneLength, chain);
}

void SpringBone::Distribute(Particle& particle) const {
  particle.m_Damping = m_Damping;
  particle.m_Elasticity = m_Elasticity;
  particle.m_Stiffness = m_Stiffness;
  particle.m_Inert = m_Inert;
  particle.m_Radius = m_Radius;
  if (m_BoneTotalLength > 0) {
    const float along = particle.m_BoneLength / m_BoneTotalLength;
    auto scale = [along](float& value, const Curve& curve) {
      // A particle at 0.3 of a total of 0.6 reads the curve at 0.5. If the curve gives 0.4 there,
      // a base value of 0.5 becomes 0.2. An empty curve leaves the base value.
      if (!curve.keys.empty()) value *= curve.Evaluate(along);
    };
    scale(particle.m_Damping, m_DampingDistrib);
    scale(particle.m_Elasticity, m_ElasticityDistrib);
    scale(particle.m_Stiffness, m_StiffnessDistrib);
    scale(particle.m_Inert, m_InertDistrib);
    scale(particle.m_Radius, m_RadiusDistrib);
  }
  // Curves and settings may go beyond the range, while the solver takes these four as shares of
  // one.
  particle.m_Damping = Clamp01(particle.m_Damping);
  particle.m_Elasticity = Clamp01(particle.m_Elasticity);
  particle.m_Stiffness = Clamp01(particle.m_Stiffness);
  particle.m_Inert = Clamp01(particle.m_Inert);
  particle.m_Radius = std::max(particle.m_Radius, 0.0f);
}

// At weight 0 the frame calls leave the bones alone, so they are put back once on the way in. On
// the way out the particles are stale and start again from the bones.
void SpringBone::SetWeight(float w) {
  if (w == m_Weight) return;
  if (w == 0) {
    InitTransforms();
  } else if (m_Weight == 0) {
    ResetParticlesPosition();
  }
  m_Weight = w;
}

void SpringBone::OnEnable() { ResetParticlesPosition(); }
void SpringBone::OnDisable() { InitTransforms(); }

void SpringBone::OnDestroy() {
  Destroy(LThighSpringBoneCollider);
  Destroy(RThighSpringBoneCollider);
  Colliders.clear();
}

void SpringBone::OnFrame() {
  // Takes back what the last late frame wrote, so that the next simulation does not read its own
  // output as the rest pose.
  if (m_Weight > 0 && !m_DistantDisabled) InitTransforms();
}

void SpringBone::OnLateFrame() {
  // Checked first, so a character that comes into or goes out of range is handled in the same
  // frame.
  if (m_DistantDisable) UpdateDistance();
  if (m_Weight > 0 && !m_DistantDisabled) UpdateSpringBones(Time::GetDeltaTime());
}

void SpringBone::UpdateDistance() {
  Ref<Transform> reference = m_ReferenceObject;
  if (!reference) {
    const Ref<Camera> camera = Camera::GetMain();
    if (!camera) return;
    reference = camera->GetTransform();
  }
  const Vector3 offset = reference->GetPosition() - GetTransform()->GetPosition();
  // Squares are compared, which saves the root.
  const bool stopped = glm::dot(offset, offset) > m_DistanceToObject * m_DistanceToObject;
  // Coming back into range, the particles would otherwise be flung from where they were left.
  if (!stopped && m_DistantDisabled) ResetParticlesPosition();
  m_DistantDisabled = stopped;
}

bool SpringBone::ChainsLost() const {
  for (const auto& [name, chain] : m_ParticleDir) {
    for (const Particle& particle : chain) {
      // End particles have no bone by design; hasBone tells them from a bone that has been
      // destroyed.
      if (particle.hasBone && !particle.m_Transform) return true;
    }
  }
  return false;
}

void SpringBone::UpdateSpringBones(float t) {
  if (m_BoneRoots.empty()) return;
  // A bone destroyed under the chains: go on with what is left, from the present pose.
  if (ChainsLost()) SetupParticles();
  const Transform& self = *GetTransform();
  m_ObjectScale = std::abs(self.GetLossyScale().x);
  // Taken before the previous position is overwritten on the next line.
  m_ObjectMove = self.GetPosition() - m_ObjectPrevPosition;
  m_ObjectPrevPosition = self.GetPosition();

  // Without an update rate a frame makes one step, however long it was.
  int steps = 1;
  if (m_UpdateRate > 0) {
    const float dt = 1 / m_UpdateRate;
    m_Time += t;
    steps = 0;
    // At 60 steps a second a frame of 0.04 s makes 2 steps and keeps about 0.0067 s for the next
    // frame.
    while (m_Time >= dt) {
      m_Time -= dt;
      if (++steps == kMaxStepsPerFrame) {
        m_Time = 0;  // A long frame drops what it could not catch up on.
        break;
      }
    }
  }
  // Once is enough for the steps of a frame, since the bones are not written until the end.
  ReadBones();
  if (steps == 0) SkipUpdate();
  for (int step = 0; step < steps; ++step) {
    Integrate();
    Constrain();
    m_ObjectMove = Vector3(0);  // Only the first step of a frame carries the character's movement.
  }
  ApplyParticlesToTransforms();
}

void SpringBone::ReadBones() {
  for (auto& [name, chain] : m_ParticleDir) {
    for (Particle& particle : chain) {
      if (particle.m_ParentIndex < 0) continue;
      const Transform& parentBone = *chain[particle.m_ParentIndex].m_Transform;
      particle.parentMatrix = parentBone.GetLocalToWorld();
      particle.restLocal = RestLocal(particle);
      particle.restLength = RestLength(particle, parentBone);
      if (m_FreezeAxis != FreezeAxis::None) {
        // The enum counts the axes from 1, as None comes first, while Direction counts from 0.
        particle.freezeNormal = Direction(parentBone, static_cast<int>(m_FreezeAxis) - 1);
      }
    }
  }
}

void SpringBone::Integrate() {
  const Vector3 g = Gravity;
  const float strength = glm::length(g);
  // Without gravity there is no direction, and dividing by its length must be avoided.
  const Vector3 down = strength > 1e-5f ? g / strength : Vector3(0);
  const Vector3 restDown = gravityRoot_ ? gravityRoot_->TransformDirection(m_LocalGravity) : Vector3(0);
  // Takes off the share of gravity that the rest pose already bears. Upright, gravity of 0.01
  // cancels out and only Force remains; turned on its side, the projection is 0 and the full 0.01
  // pulls. The lower bound of 0 keeps a root hanging upside down from getting 0.02.
  const Vector3 force = (g - down * std::max(glm::dot(restDown, down), 0.0f) + Force) * m_ObjectScale;
  for (auto& [name, chain] : m_ParticleDir) {
    for (Particle& particle : chain) {
      if (particle.m_ParentIndex < 0) {
        FollowBone(particle);
        continue;
      }
      const Vector3 velocity = particle.m_Position - particle.m_PrevPosition;
      const Vector3 move = m_ObjectMove * particle.m_Inert;
      // The shift goes into both positions, so it does not count as speed in the next step. With
      // an inertia of 0.25, a move of 1 carries the particle 0.25 and the rest shows as lag.
      particle.m_PrevPosition = particle.m_Position + move;
      // The velocity is the way covered in the last step, and the force is added as a distance per
      // step, without a time factor.
      particle.m_Position += velocity * (1 - particle.m_Damping) + force + move;
    }
  }
}

void SpringBone::Constrain() {
  for (auto& [name, chain] : m_ParticleDir) {
    for (Particle& particle : chain) {
      if (particle.m_ParentIndex < 0) continue;  // Every root, the later ones of a shared chain too.
      // Parents come first in the chain, so this position is already final for the step.
      const Particle& parent = chain[particle.m_ParentIndex];
      const float length = particle.restLength;
      const float s = StiffnessShare(particle, m_Weight);
      if (s > 0 || particle.m_Elasticity > 0) {
        const Vector3 rest = RestPosition(particle, parent.m_Position);
        // An elasticity of 0.1 closes a tenth of the gap in each step.
        particle.m_Position += (rest - particle.m_Position) * particle.m_Elasticity;
        if (s > 0) LimitToRest(particle.m_Position, rest, length, s);
      }
      const float radius = particle.m_Radius * m_ObjectScale;
      for (const Ref<SpringBoneCollider>& collider : Colliders) {
        if (collider && collider->IsEnabled()) collider->Collide(particle.m_Position, radius);
      }
      if (m_FreezeAxis != FreezeAxis::None) {
        const Vector3& normal = particle.freezeNormal;
        // Removes the part along the frozen axis, which leaves the particle in the plane through
        // its parent.
        particle.m_Position -= normal * glm::dot(particle.m_Position - parent.m_Position, normal);
      }
      // Stands last so that the segment ends at its exact length, whatever the corrections above
      // did to it.
      KeepLength(particle.m_Position, parent.m_Position, length);
    }
  }
}

void SpringBone::SkipUpdate() {
  for (auto& [name, chain] : m_ParticleDir) {
    for (Particle& particle : chain) {
      if (particle.m_ParentIndex < 0) {
        FollowBone(particle);
        continue;
      }
      // Here the whole move is applied, without inertia, and to both positions: the particle
      // travels with the character and its velocity is unchanged.
      particle.m_Position += m_ObjectMove;
      particle.m_PrevPosition += m_ObjectMove;
      const Particle& parent = chain[particle.m_ParentIndex];
      const float s = StiffnessShare(particle, m_Weight);
      // The character may have turned without a step being due, so the stiffness limit and the
      // length are still enforced.
      if (s > 0) LimitToRest(particle.m_Position, RestPosition(particle, parent.m_Position), particle.restLength, s);
      KeepLength(particle.m_Position, parent.m_Position, particle.restLength);
    }
  }
}

void SpringBone::ApplyParticlesToTransforms() {
  Vector3 mirrors[3];
  const int mirrorCount = MirroredAxes(*GetTransform(), mirrors);
  for (auto& [name, chain] : m_ParticleDir) ApplyChain(chain, std::span(mirrors, mirrorCount));
}

void SpringBone::ApplyChain(std::vector<Particle>& chain, std::span<const Vector3> mirrors) {
  // The same writes as turning each parent bone with SetRotation and placing each bone with SetPosition, in chain
  // order, with each bone's world pose worked out once from its parent's, as the bone would work it out itself.
  poses_.assign(chain.size(), {});
  for (int index = 0; index < std::ssize(chain); ++index) {
    const Particle& particle = chain[index];
    if (particle.m_ParentIndex < 0) {
      if (particle.hasBone) {
        const Ref<Transform> above = particle.m_Transform->GetParent();
        Pose& pose = poses_[index];
        pose.hasParent = bool(above);
        if (above) pose.parentWorld = above->GetLocalToWorld(), pose.parentRotation = above->GetRotation();
        // hasWorld stays unset, so PoseOf works out the matrix when a child first asks for it.
        pose.rotation = particle.m_Transform->GetRotation();
      }
      continue;
    }
    const Particle& parent = chain[particle.m_ParentIndex];
    Transform& parentBone = *parent.m_Transform;
    Pose& parentPose = poses_[particle.m_ParentIndex];
    // A bone with several children cannot point at them all, so it keeps its rotation and its
    // children are just placed.
    if (parentBone.GetChildCount() <= 1) {
      // The child has not been placed yet, so its local position still gives the rest direction.
      // Placing it before this turn would lose that.
      const Vector3 from = parentPose.rotation * RestLocal(particle);
      Vector3 to = particle.m_Position - parent.m_Position;
      // The rest direction is built from rotations alone, which carry no mirroring, so the target
      // is mirrored to match.
      for (const Vector3& mirror : mirrors) to = MirrorVector(to, mirror);
      const Quaternion turned = FromToRotation(from, to) * parentPose.rotation;
      // The conjugate is the inverse of a unit rotation and brings the world rotation into the
      // parent's space.
      parentBone.SetLocalRotation(parentPose.hasParent ? glm::conjugate(parentPose.parentRotation) * turned : turned);
      const Quaternion& local = parentBone.GetLocalRotation();
      parentPose.rotation = parentPose.hasParent ? parentPose.parentRotation * local : local;
      // The matrix depends on the rotation just changed, so PoseOf has to build it again before
      // the child is placed.
      parentPose.hasWorld = false;
    }
    // An end particle has done its part by turning the leaf.
    if (!particle.hasBone) continue;
    Transform& bone = *particle.m_Transform;
    const Ref<Transform> above = bone.GetParent();
    Pose& pose = poses_[index];
    pose.hasParent = bool(above);
    if (above.Get() == &parentBone) {
      pose.parentWorld = PoseOf(chain, particle.m_ParentIndex).world;
      pose.parentRotation = parentPose.rotation;
    } else if (above) {
      pose.parentWorld = above->GetLocalToWorld();
      pose.parentRotation = above->GetRotation();
    }
    // The particle is in world space, and the inverse of the parent's matrix turns it into a local
    // position.
    bone.SetLocalPosition(above ? MultiplyPoint(glm::affineInverse(pose.parentWorld), particle.m_Position)
                                : particle.m_Position);
    pose.rotation = above ? pose.parentRotation * bone.GetLocalRotation() : bone.GetLocalRotation();
  }
}

SpringBone::Pose& SpringBone::PoseOf(std::vector<Particle>& chain, int index) {
  Pose& pose = poses_[index];
  if (pose.hasWorld) return pose;
  const Transform& bone = *chain[index].m_Transform;
  const Matrix4 local = Compose(bone.GetLocalPosition(), bone.GetLocalRotation(), bone.GetLocalScale());
  // The parent's pose and the bone's local position were filled in when the bone had its own turn,
  // so this may be called only for an index already passed.
  pose.world = pose.hasParent ? pose.parentWorld * local : local;
  pose.hasWorld = true;
  return pose;
}

void SpringBone::InitTransforms() {
  for (const auto& [name, chain] : m_ParticleDir) {
    for (const Particle& particle : chain) {
      // Passes over end particles and destroyed bones alike.
      if (!particle.m_Transform) continue;
      particle.m_Transform->SetLocalPosition(particle.m_InitLocalPosition);
      particle.m_Transform->SetLocalRotation(particle.m_InitLocalRotation);
    }
  }
}

void SpringBone::ResetParticlesPosition() {
  for (auto& [name, chain] : m_ParticleDir) {
    for (Particle& particle : chain) {
      if (particle.hasBone) {
        if (!particle.m_Transform) continue;
        particle.m_Position = particle.m_Transform->GetPosition();
      } else if (const Ref<Transform>& leaf = chain[particle.m_ParentIndex].m_Transform) {
        particle.m_Position = leaf->TransformPoint(particle.m_EndOffset);
      }
      // Equal positions mean no velocity, so the chain starts at rest.
      particle.m_PrevPosition = particle.m_Position;
    }
  }
  // Without this the way covered during the pause would count as one large move in the next
  // update.
  m_ObjectPrevPosition = GetTransform()->GetPosition();
}

}  // namespace tavrine
