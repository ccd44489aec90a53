#pragma once

#include <map>

#include "core/utility/singleton.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/scene/component.h"
#include "features/particles/particle_modules.h"

namespace tavrine {

enum class ParticlePlayState { Stop, Waiting, Playing, Pause };
enum class ParticleType { Mesh, LoopMesh, Particle };
enum class ParticleMeshTopologyType { Triangle, Quad };
enum class ShapeType { Sphere, HemiSphere, Cone, Circle, Edge };

/// The module bits of packed particle data.
struct GPUParticlePropertyID {
  static constexpr int ENABLE_COLOR_GRADIENT = 1, ENABLE_MOVE = 2, ENABLE_ROTATION = 4, ENABLE_SCALE = 8,
                       ENABLE_UVANIMATION = 16, ENABLE_UV0_ZW = 32;
};

/// The shader properties of the particle shaders.
struct GPUParticleShaderID {
  static const PropertyId colorGradientArrayID, alphaGradientArrayID, axesID, axesVelocityID, axesVelocityPowID,
      moveDistanceID, moveSquareDistanceID, moveAxesPowID, scaleAxesPowID, scaleAxesOffsetID, vertTrsID, vertColorID,
      billboardScaleID, billboardRotID, csVertDataBufferID, uvAnimationSheetID, uv0_ZWID, mulParticleTexID,
      mulParticleSizeID, animInfo1ID, animInfo2ID;
};

// One id and one value of packed module settings.
template <class Value>
struct ParticleValue {
  int id = 0;
  Value value{};
  static void Declare(Declaration<ParticleValue>& type);
};
using ParticleIntValue = ParticleValue<int>;
using ParticleFloatValue = ParticleValue<float>;
using ParticleVector4Value = ParticleValue<Vector4>;
/// Three integers, of which only x and y are read.
struct ParticleInt3 {
  int x = 0, y = 0, z = 0;
  static void Declare(Declaration<ParticleInt3>& type);
};
using ParticleVector3IntValue = ParticleValue<ParticleInt3>;
using ParticleAnimCurveValue = ParticleValue<Curve>;
using ParticleGradientValue = ParticleValue<Gradient>;

/// Animates the one mesh of its object on the processor: the transform from its modules, and tint, sheet frame, extra
/// uv values and billboard values as the renderer's shader values. It steps at most 60 times its simulation speed a
/// second, and writes only while the renderer is seen, unless forced. Its renderer is hidden only for its own reason.
class MeshParticleRenderer : public Behaviour {
  TAVRINE_OBJECT(MeshParticleRenderer, Behaviour)

 public:
  /// Starts the life again from `startTime`.
  void PlayParticle();
  /// Pausing while paused does nothing, so that resuming returns to the state before the first pause.
  void PauseParticle();
  void ResumeParticle() { playState = lastState; }
  void StopParticle();
  /// Writes the transform and the shader values of the present progress.
  void UpdateProperty();
  void MaterialDirty() {}
  ParticlePlayState GetPlayState() const { return playState; }
  const Ref<MeshRenderer>& GetMeshRenderer() const { return meshRenderer; }
  /// 1 for a life of no length.
  float Progress() const { return duration > 0 ? passTime / duration : 1; }
  /// A step of the life of that many seconds.
  void UpdateTime(float dt);
  /// Unpacks the packed arrays into modules.
  void SetSerializedData();

  float minSimulationSpeed = 1.f / 60;
  Color color = kWhite;
  Vector3 startLocalPos{0}, startLocalEuler{0}, startLocalScale{1};
  bool isLocal = false, isLoop = false, enableFollowScale = false;
  float duration = 20, startTime = 0, startDelay = 0, delayPassTime = 0, passTime = 0;
  bool enableBillBoard = false;
  float simulationSpeed = 1;
  bool forceInvisiblesUpdate = false, materialDirty = false, sharedBlock = false;
  ParticleType particleType = ParticleType::Mesh;
  ParticlePlayState playState = ParticlePlayState::Stop, lastState = ParticlePlayState::Stop;
  std::optional<ColorGradient> vertColor;
  std::optional<Move> moveParticles;
  std::optional<Rotation> rotationParticles;
  std::optional<Scale> scaleParticles;
  std::optional<UVAnimation> uvAnimation;
  std::optional<UV0ZWAnimation> uv0ZWAnimation;
  int enableParticleFunc = 0;
  std::vector<ParticleIntValue> intValueArray;
  std::vector<ParticleFloatValue> floatValueArray;
  std::vector<ParticleVector4Value> vector4ValueArray;
  std::vector<ParticleVector3IntValue> vertor3IntValueArray;
  std::vector<ParticleAnimCurveValue> animCurveValueArray;
  std::vector<ParticleGradientValue> gradientValueArray;
  Ref<MeshRenderer> meshRenderer;
  float simulationFrameRateTime = 0;
  // The values last written; they start unlike any that a module gives, so that the first update writes them all.
  Vector3 blockLocalScale{0}, blockLocalRot{0};
  Vector4 blockSheetData{0}, blockUV0_ZW{-1, 0, 0, 0};
  Color blockVertColor{0.0001f, 0, 0, 1};

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnFrame() override { UpdateParticle(Time::GetDeltaTime()); }
  void OnDestroy() override;

 private:
  /// The modules that `enableParticleFunc` names, each replaced by one with its defaults.
  void EnableFlaggedModules();
  /// Each copies the entries of the packed arrays, by their ids, into the enabled modules; the others are ignored.
  void ReadPackedValues();
  void ReadPackedCurves();
  void UpdateParticle(float dt);
  void UpdateTransform(float p);
  void UpdateColor(float p);
  void UpdateUV(float p);
};

/// Gives its object a shared mesh of many quads or triangles, each marked with its index in the vertex colour, and its
/// material the texture, size, animation values and start time once at each play; the shader does the rest.
class MulParticleRenderer : public Behaviour {
  TAVRINE_OBJECT(MulParticleRenderer, Behaviour)

 public:
  void PlayParticle();
  void PauseParticle();
  void ResumeParticle() { playState = lastState; }
  void StopParticle();
  ParticlePlayState GetPlayState() const { return playState; }
  const Ref<MeshRenderer>& GetMeshRenderer() const { return meshRenderer; }

  ParticleMeshTopologyType meshType = ParticleMeshTopologyType::Quad;
  ShapeType shape = ShapeType::Cone;
  float emitterRadius = 1, emitterAngle = 25;
  int maxParticleCount = 10;
  Vector3 startLocalPos{0}, startLocalEuler{0}, startLocalScale{1};
  bool isLocal = false, isLoop = false;
  float duration = 5, particleDuration = 1, startTime = 0, startDelay = 0;
  int rateOverTime = 10;
  float delayPassTime = 0, passTime = 0, simulationSpeed = 1;
  bool forceInvisiblesUpdate = false;
  ParticleType particleType = ParticleType::Mesh;
  ParticlePlayState playState = ParticlePlayState::Stop, lastState = ParticlePlayState::Stop;
  bool enableVertColor = false, enableMatrix = false;
  std::optional<ColorGradient> vertColor;
  std::optional<Move> moveParticles;
  std::optional<Rotation> rotationParticles;
  std::optional<Scale> scaleParticles;
  std::optional<UVAnimation> uvAnimation;
  std::optional<UV0ZWAnimation> uv0ZWAnimation;
  Ref<MeshFilter> meshFilter;
  Ref<MeshRenderer> meshRenderer;
  float simulationFrameRateTime = 0;
  Vector3 blockLocalScale{0};
  Vector4 blockSheetData{0}, blockUV0_ZW{-1, 0, 0, 0};
  Color blockVertColor{0, 0, 0, 1};
  Ref<Texture2D> mulParticleTex;
  Vector4 mulParticleSize{0}, animInfo1{0}, animInfo2{0};

 protected:
  void OnEnable() override;
  void OnDestroy() override;
};

/// A plain particle clock with modules, which does nothing by itself.
class GPUParticle : public Behaviour {
  TAVRINE_OBJECT(GPUParticle, Behaviour)

 public:
  virtual void PlayParticle();
  virtual void PauseParticle() { playState = ParticlePlayState::Pause; }
  virtual void StopParticle();
  /// The life's step, without hiding or showing anything.
  void UpdateTime(float dt);
  ParticlePlayState GetPlayState() const { return playState; }
  float GetProgress() const { return duration > 0 ? passTime / duration : 1; }

  ParticleType particleType = ParticleType::Mesh;
  ParticlePlayState playState = ParticlePlayState::Stop;
  bool isLocal = false, isLoop = false;
  float duration = 20, startTime = 0, startDelay = 0, startSpeed = 1, delayPassTime = 0, passTime = 0;
  ColorGradient vertColor;
  Rotation rotationParticles;
  Move moveParticles;
  Scale scaleParticles;
};

/// The meshes of MulParticleRenderer, one for each topology and count; they are kept for the process.
class ParticleMeshPool : public Singleton<ParticleMeshPool> {
 public:
  Ref<Mesh> CreateParticleMesh(ParticleMeshTopologyType type, int count);

 private:
  std::map<int, Ref<Mesh>> quadDic_, triangleDic_;
};

}  // namespace tavrine
