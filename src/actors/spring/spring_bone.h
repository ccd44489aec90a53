#pragma once

#include <map>
#include <string>
#include <vector>

#include "actors/spring/spring_bone_collider.h"
#include "engine/animation/curve.h"

namespace tavrine {

/// Secondary motion for hair, skirts, ribbons and cloth: the bones below chosen roots of a biped skeleton ("Bip001"
/// and below) are simulated as chains of point masses, kept at their rest lengths, pushed by the colliders, and
/// written back to the bones in the late step, after the animation has posed the skeleton. In the frame step the
/// bones get their set-up pose back, so that the animation always poses from rest.
///
/// Nothing happens until InitSpringBone has built the chains.
class SpringBone : public Behaviour {
  TAVRINE_OBJECT(SpringBone, Behaviour)
 public:
  enum class RoleType { Man, Woman };
  enum class FreezeAxis { None, X, Y, Z };

  /// One point mass. A virtual end particle, behind a leaf bone, has no bone of its own.
  struct Particle {
    Ref<Transform> m_Transform;
    /// In the same chain; below 0 for a root.
    int32_t m_ParentIndex = -1;
    float m_Damping = 0, m_Elasticity = 0, m_Stiffness = 0, m_Inert = 0, m_Radius = 0;
    /// Along the chain from its root.
    float m_BoneLength = 0;
    Vector3 m_Position{0}, m_PrevPosition{0};
    /// A virtual end particle's place in its parent bone's space.
    Vector3 m_EndOffset{0};
    Vector3 m_InitLocalPosition{0};
    Quaternion m_InitLocalRotation{1, 0, 0, 0};
    /// Whether it was made with a bone, so that one destroyed since is told from a virtual end.
    bool hasBone = false;
    /// Read from the bones once a frame, since the steps of the frame do not move them: the parent bone's matrix, the
    /// rest place in its space, the rest length and the normal of the frozen axis.
    Matrix4 parentMatrix{1};
    Vector3 restLocal{0}, freezeNormal{0};
    float restLength = 0;
  };

  /// Stores the values, finds the roots by the role's name list (the character-creation one with `isChuangJue`),
  /// gives both thighs a capsule collider and builds the chains from the present pose.
  void InitSpringBone(RoleType roleType, float updateRate, float damping, float elasticity, float stiffness,
                      float inert, float radius, float gravityX, float gravityY, float gravityZ, float forceX,
                      float forceY, float forceZ);
  /// 0 gives the bones their set-up pose back and stops; leaving 0 restarts the chains from the present pose.
  void SetWeight(float w);
  float GetWeight() const { return m_Weight; }
  static Vector3 MirrorVector(const Vector3& v, const Vector3& axis) { return v - axis * (2 * glm::dot(v, axis)); }

  /// Rebuilds the chains from the roots and the present pose; the values and curves take effect here.
  void SetupParticles();
  const std::map<std::string, std::vector<Particle>>& GetParticles() const { return m_ParticleDir; }

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;

  RoleType CurRole = RoleType::Man;
  std::vector<std::string> manBoneRoots{"Bone107", "Bone091", "Bone095", "Bone099", "Bone071",
                                        "Bone078", "Bone082", "Bone086", "Bone075", "Bone110"};
  std::vector<std::string> womanBoneRoots{"Bone109", "Bone076", "Bone071", "Bone085", "Bone096", "Bone081", "Bone090"};
  std::vector<std::string> manCJBoneRoots{"Bone107", "Bone091", "Bone095", "Bone099", "Bone071",
                                          "Bone078", "Bone082", "Bone086", "Bone074", "Bone110"};
  std::vector<std::string> womanCJBoneRoots{"Bone109", "Bone076", "Bone071", "Bone087",
                                            "Bone097", "Bone082", "Bone092"};
  std::vector<Ref<Transform>> m_BoneRoots;
  /// Steps per second; 0 or less is one step a frame.
  float m_UpdateRate = 60;
  // From 0 to 1, each scaled along the chain by its curve (a curve without keys leaves it alone).
  float m_Damping = 0;
  Curve m_DampingDistrib;
  float m_Elasticity = 0;
  Curve m_ElasticityDistrib;
  float m_Stiffness = 0;
  Curve m_StiffnessDistrib;
  float m_Inert = 0;
  Curve m_InertDistrib;
  /// Metres, for the colliders.
  float m_Radius = 0;
  Curve m_RadiusDistrib;
  /// World accelerations per step. The share of gravity that the rest pose already hangs along is left out.
  Vector3 Gravity{0}, Force{0};
  /// A virtual end particle lies this many of the leaf bone's own lengths beyond it; when 0, at `m_EndOffset` (in
  /// this object's space) from it, and with neither there is none.
  float m_EndLength = 0;
  Vector3 m_EndOffset{0};
  std::vector<Ref<SpringBoneCollider>> Colliders;
  /// Left out with their descendants.
  std::vector<Ref<Transform>> Exclusions;
  /// Keeps each particle in a plane of its parent bone.
  FreezeAxis m_FreezeAxis = FreezeAxis::None;
  bool isChuangJue = false;
  /// Stops beyond `m_DistanceToObject` from the reference, or else the main camera.
  bool m_DistantDisable = false;
  Ref<Transform> m_ReferenceObject;
  float m_DistanceToObject = 20;
  Ref<SpringBoneCollider> LThighSpringBoneCollider, RThighSpringBoneCollider;

 protected:
  void OnDestroy() override;

 private:
  void InitBoneRoots(const std::vector<std::string>& names);
  void InitBoneCollider();
  void AppendParticles(const Ref<Transform>& bone, int parentIndex, float boneLength, std::vector<Particle>& chain);
  void Distribute(Particle& particle) const;
  bool ChainsLost() const;
  void UpdateDistance();
  void UpdateSpringBones(float t);
  /// Fills each particle's values from the bones.
  void ReadBones();
  void Integrate();
  void Constrain();
  void SkipUpdate();
  void ApplyParticlesToTransforms();
  /// The world pose of the particle's bone as the writes so far leave it, worked out from its parent's rather than
  /// through the bone, whose world values every write makes stale.
  struct Pose {
    Matrix4 parentWorld{1};
    Quaternion parentRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
    Matrix4 world{1};
    bool hasParent = false, hasWorld = false;
  };
  void ApplyChain(std::vector<Particle>& chain, std::span<const Vector3> mirrors);
  Pose& PoseOf(std::vector<Particle>& chain, int index);
  void InitTransforms();
  void ResetParticlesPosition();

  // Worked out at set-up and while simulating.
  /// The first root that existed at set-up: gravity is measured against its turn since.
  Ref<Transform> gravityRoot_;
  Vector3 m_LocalGravity{0}, m_ObjectMove{0}, m_ObjectPrevPosition{0};
  float m_BoneTotalLength = 0;
  float m_ObjectScale = 1;
  float m_Time = 0;
  float m_Weight = 1;
  bool m_DistantDisabled = false;
  std::map<std::string, std::vector<Particle>> m_ParticleDir;
  /// One for each particle of the chain being written.
  std::vector<Pose> poses_;
};

}  // namespace tavrine
