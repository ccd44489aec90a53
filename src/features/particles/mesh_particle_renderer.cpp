/*
 * Drives particle effects that are drawn as meshes, and builds the shared meshes that hold many
 * particles. A play resets the life through Restart; StepLife then carries it through waiting,
 * playing and stopping, and tells its caller when to show or hide. MeshParticleRenderer steps
 * itself from its frame callback, turns its progress into a pose and shader values through its
 * modules, and remembers the values last written so that equal ones are skipped.
 * MulParticleRenderer does its work at the moment of playing. Renderer and mesh filter have to be
 * looked up before a play, and packed modules unpacked before their values are read.
 */
#include "features/particles/mesh_particle_renderer.h"

#include "assets/materials/material_property_blocks.h"
#include "assets/renderer_visibles.h"
#include "core/system_infos.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

using Reason = RendererVisibles::RenderingReason;
// Compared with a squared length, so vectors closer than about 0.00001 count as equal. A change of
// 0.001 in one component gives 0.000001, which is above the limit and gets written.
constexpr float kSameSquared = 9.99999944e-11f;

// Measures the difference as one length over all components. No square root is needed, since the
// limit is squared as well.
template <class V>
bool IsSame(const V& a, const V& b) {
  const V difference = a - b;
  return glm::dot(difference, difference) < kSameSquared;
}

// A missing renderer is passed over, so callers need no test of their own.
void Hide(const Ref<MeshRenderer>& renderer, bool isHidden) {
  if (renderer) RendererVisibles::SetForceRenderingOff(renderer, isHidden, Reason::MeshParticle);
}

/// Takes the object's renderer, with shadows and probes off, unless one is set.
void TakeRenderer(Behaviour& owner, Ref<MeshRenderer>& renderer) {
  // A renderer that was set beforehand keeps its own shadow and probe settings; they are changed
  // just for one found here.
  if (renderer) return;
  renderer = owner.GetComponent<MeshRenderer>();
  if (!renderer) return;
  renderer->shadowMode = Renderer::ShadowMode::Off;
  renderer->receiveShadows = renderer->useLightProbes = renderer->useReflectionProbes = false;
}

/// The steps of a play that both renderers share.
template <class Particle>
void Restart(Particle& particle, const Ref<MeshRenderer>& renderer) {
  particle.delayPassTime = 0;
  particle.simulationFrameRateTime = 0;
  // A start time past the end wraps round: 25 in a life of 20 starts at 5. A duration of 0 is kept
  // away from fmod, which would give NaN.
  particle.passTime = particle.duration > 0 ? std::fmod(particle.startTime, particle.duration) : 0;
  particle.simulationSpeed = 1;
  // Without isLocal the declared start pose gives way to the one the transform has now. This must
  // come before UpdateProperty, which applies the modules on top of these values.
  if (!particle.isLocal) {
    const Ref<Transform>& transform = particle.GetTransform();
    particle.startLocalPos = transform->GetPosition();
    particle.startLocalEuler = transform->GetEulerAngles();
    particle.startLocalScale = transform->GetLossyScale();
  }
  // With a delay the renderer stays hidden until StepLife ends the wait. Without one it is shown
  // here, which undoes the hiding done in OnEnable or Stop.
  const bool waits = particle.startDelay > 0;
  particle.playState = waits ? ParticlePlayState::Waiting : ParticlePlayState::Playing;
  Hide(renderer, waits);
}

/// The life's step. `show(false)` comes at the end of a life that does not loop, `show(true)` at the end of the delay.
template <class Particle, class Show>
void StepLife(Particle& particle, float dt, Show show) {
  // One call handles one state, so the step that ends a delay does not advance passTime too, and
  // what is left of that step is dropped. Pause and Stop match neither branch, which freezes both
  // clocks.
  if (particle.playState == ParticlePlayState::Playing) {
    particle.passTime += dt;
    if (particle.passTime < particle.duration) return;
    // A loop keeps the overrun, so 20.2 in a life of 20 goes on from 0.2. A life of no length
    // cannot wrap and ends at once, even when it loops.
    if (particle.isLoop && particle.duration > 0) {
      particle.passTime = std::fmod(particle.passTime, particle.duration);
    } else {
      // Held at the full duration, so that progress reads exactly 1 after a natural end, whereas
      // Stop puts it back to 0.
      particle.passTime = particle.duration;
      particle.playState = ParticlePlayState::Stop;
      show(false);
    }
  } else if (particle.playState == ParticlePlayState::Waiting) {
    particle.delayPassTime += dt;
    if (particle.delayPassTime < particle.startDelay) return;
    particle.playState = ParticlePlayState::Playing;
    show(true);
  }
}

// Resets the life but writes no pose or shader value, so the object stays where the last update
// left it. delayPassTime is left for Restart to clear.
template <class Particle>
void Stop(Particle& particle) {
  particle.playState = ParticlePlayState::Stop;
  Hide(particle.meshRenderer, true);
  particle.passTime = 0;
}

// Saves the state so that ResumeParticle can bring back Waiting as well as Playing. The clocks and
// the renderer are untouched, and the life goes on from the same point.
template <class Particle>
void Pause(Particle& particle) {
  if (particle.playState == ParticlePlayState::Pause) return;
  particle.lastState = particle.playState;
  particle.playState = ParticlePlayState::Pause;
}

Vector3 Xyz(const Vector4& value) { return Vector3(value); }

}  // namespace

// These strings have to match the property names that the particle shaders declare.
const PropertyId GPUParticleShaderID::colorGradientArrayID = "_ColorGradientArray",
                 GPUParticleShaderID::alphaGradientArrayID = "_AlphaGradientArray",
                 GPUParticleShaderID::axesID = "_Axes", GPUParticleShaderID::axesVelocityID = "_AxesVelocity",
                 GPUParticleShaderID::axesVelocityPowID = "_AxesVelocityPow",
                 GPUParticleShaderID::moveDistanceID = "_MoveDistance",
                 GPUParticleShaderID::moveSquareDistanceID = "_MoveSquareDistance",
                 GPUParticleShaderID::moveAxesPowID = "_MoveAxesPow",
                 GPUParticleShaderID::scaleAxesPowID = "_ScaleAxesPow",
                 GPUParticleShaderID::scaleAxesOffsetID = "_ScaleAxesOffset",
                 GPUParticleShaderID::vertTrsID = "_VertTrs", GPUParticleShaderID::vertColorID = "_VertColor",
                 GPUParticleShaderID::billboardScaleID = "_BillboardScale",
                 GPUParticleShaderID::billboardRotID = "_BillboardRot",
                 GPUParticleShaderID::csVertDataBufferID = "_CSVertDataBuffer",
                 GPUParticleShaderID::uvAnimationSheetID = "_UVAnimationSheet",
                 GPUParticleShaderID::uv0_ZWID = "_UV0_ZW", GPUParticleShaderID::mulParticleTexID = "_MulParticleTex",
                 GPUParticleShaderID::mulParticleSizeID = "_MulParticleSize",
                 GPUParticleShaderID::animInfo1ID = "_AnimInfo1", GPUParticleShaderID::animInfo2ID = "_AnimInfo2";

void ParticleInt3::Declare(Declaration<ParticleInt3>& type) {
  type.Field("x", &ParticleInt3::x).Field("y", &ParticleInt3::y).Field("z", &ParticleInt3::z);
}

// The body is visible to this file alone, so it is instantiated for the value types declared here.
// Another source file that needs it for a new type would not link unless the body moves to the
// header.
template <class Value>
void ParticleValue<Value>::Declare(Declaration<ParticleValue>& type) {
  type.Field("id", &ParticleValue::id).Field("value", &ParticleValue::value);
}

// Settings are declared and running state is not: passTime, playState and the block values are
// left out because Restart, OnEnable or the first update sets them.
TAVRINE_DEFINE(MeshParticleRenderer, "MeshParticleRenderer") {
  type.Field("minSimulationSpeed", &Self::minSimulationSpeed)
      .Field("color", &Self::color)
      .Field("startLocalPos", &Self::startLocalPos)
      .Field("startLocalEuler", &Self::startLocalEuler)
      .Field("startLocalScale", &Self::startLocalScale)
      .Field("isLocal", &Self::isLocal)
      .Field("isLoop", &Self::isLoop)
      .Field("enableFollowScale", &Self::enableFollowScale)
      .Field("duration", &Self::duration)
      .Field("startTime", &Self::startTime)
      .Field("startDelay", &Self::startDelay)
      .Field("enableBillBoard", &Self::enableBillBoard)
      .Field("forceInvisiblesUpdate", &Self::forceInvisiblesUpdate)
      .Field("vertColor", &Self::vertColor)
      .Field("moveParticles", &Self::moveParticles)
      .Field("rotationParticles", &Self::rotationParticles)
      .Field("scaleParticles", &Self::scaleParticles)
      .Field("uvAnimation", &Self::uvAnimation)
      .Field("uv0ZWAnimation", &Self::uv0ZWAnimation)
      .Field("enableParticleFunc", &Self::enableParticleFunc)
      .Field("intValueArray", &Self::intValueArray)
      .Field("floatValueArray", &Self::floatValueArray)
      .Field("vector4ValueArray", &Self::vector4ValueArray)
      .Field("vertor3IntValueArray", &Self::vertor3IntValueArray)
      .Field("animCurveValueArray", &Self::animCurveValueArray)
      .Field("gradientValueArray", &Self::gradientValueArray)
      .Field("meshRenderer", &Self::meshRenderer);
}

// The packed arrays are read just for asset bundles; otherwise the modules stay as they were
// declared and loaded.
void MeshParticleRenderer::OnWake() {
  if (SystemInfos::GetIsAssetBundle()) SetSerializedData();
}

// The modules come first, because both readers skip an entry whose module does not exist.
void MeshParticleRenderer::SetSerializedData() {
  EnableFlaggedModules();
  ReadPackedValues();
  ReadPackedCurves();
}

// The flags are a bit set: 10 is 2 + 8 and enables move and scale. A module whose bit is clear is
// not touched, so one that was already there stays.
void MeshParticleRenderer::EnableFlaggedModules() {
  const auto replace = [&](int bit, auto& module) {
    if (!(enableParticleFunc & bit)) return;
    // emplace discards the old module with its values, so whatever it should hold must come from
    // the packed arrays afterwards.
    module.emplace();
    module->enable = true;
  };
  replace(GPUParticlePropertyID::ENABLE_COLOR_GRADIENT, vertColor);
  replace(GPUParticlePropertyID::ENABLE_MOVE, moveParticles);
  replace(GPUParticlePropertyID::ENABLE_ROTATION, rotationParticles);
  replace(GPUParticlePropertyID::ENABLE_SCALE, scaleParticles);
  replace(GPUParticlePropertyID::ENABLE_UVANIMATION, uvAnimation);
  replace(GPUParticlePropertyID::ENABLE_UV0_ZW, uv0ZWAnimation);
}

// Apart from the gradient's id 1, the hundreds of an id name the module: 1 move, 2 rotation, 3
// scale, 4 sheet. Entries are applied in array order, so the last of two with the same id wins,
// and unknown ids do nothing.
void MeshParticleRenderer::ReadPackedValues() {
  for (const auto& [id, value] : intValueArray) {
    if (moveParticles && id == 101) moveParticles->type = static_cast<MoveType>(value);
    if (moveParticles && id == 105) moveParticles->squareMoveDir = static_cast<SquareMoveDir>(value);
    if (rotationParticles && id == 201) rotationParticles->type = static_cast<ParticleRotationType>(value);
    if (scaleParticles && id == 301) scaleParticles->type = static_cast<ParticleScaleType>(value);
    // A flag packed as an integer: 1 turns it on and any other value turns it off.
    if (scaleParticles && id == 305) scaleParticles->enableFollowCurveX = value == 1;
    if (uvAnimation && id == 401) uvAnimation->count = value;
  }
  for (const auto& [id, value] : floatValueArray) {
    if (uvAnimation && id == 402) uvAnimation->cycles = value;
  }
  for (const auto& [id, value] : vector4ValueArray) {
    if (moveParticles && id == 102) moveParticles->moveAxesPow = Xyz(value);
    if (moveParticles && id == 103) moveParticles->moveDistance = Xyz(value);
    // This module value has two components, so z and w of the packed vector are dropped.
    if (moveParticles && id == 104) moveParticles->moveSquareDistance = Vector2(value);
    if (moveParticles && id == 109) moveParticles->curveDisScale = Xyz(value);
    if (rotationParticles && id == 202) rotationParticles->axesVelocityPow = Xyz(value);
    if (rotationParticles && id == 203) rotationParticles->axesVelocity = Xyz(value);
    if (rotationParticles && id == 207) rotationParticles->curveScale = Xyz(value);
    if (scaleParticles && id == 309) scaleParticles->curveScale = Xyz(value);
    if (scaleParticles && id == 310) scaleParticles->scaleAxesOffset = Xyz(value);
  }
  for (const auto& [id, value] : vertor3IntValueArray) {
    if (uvAnimation && id == 403) uvAnimation->tiles = {value.x, value.y};
  }
  for (const auto& [id, value] : gradientValueArray) {
    if (vertColor && id == 1) vertColor->gradient = value;
  }
}

void MeshParticleRenderer::ReadPackedCurves() {
  for (const auto& [id, value] : animCurveValueArray) {
    // Three curves each for move, rotation and scale, in x, y, z order; the index sums below
    // depend on that order. An absent module leaves null in its three places.
    Curve* const curves[] = {moveParticles ? &moveParticles->curveX : nullptr,
                             moveParticles ? &moveParticles->curveY : nullptr,
                             moveParticles ? &moveParticles->curveZ : nullptr,
                             rotationParticles ? &rotationParticles->curveX : nullptr,
                             rotationParticles ? &rotationParticles->curveY : nullptr,
                             rotationParticles ? &rotationParticles->curveZ : nullptr,
                             scaleParticles ? &scaleParticles->curveX : nullptr,
                             scaleParticles ? &scaleParticles->curveY : nullptr,
                             scaleParticles ? &scaleParticles->curveZ : nullptr};
    // The range tests keep the index within the nine places. Id 205 gives 3 + 205 - 204 = 4, the
    // rotation's curveY, and id 308 gives 8, the scale's curveZ. A null place means the entry is
    // skipped.
    if (id >= 106 && id <= 108) {
      if (Curve* curve = curves[id - 106]) *curve = value;
    } else if (id >= 204 && id <= 206) {
      if (Curve* curve = curves[3 + id - 204]) *curve = value;
    } else if (id >= 306 && id <= 308) {
      if (Curve* curve = curves[6 + id - 306]) *curve = value;
    } else if (uvAnimation && id == 404) {
      uvAnimation->lifeCurve = value;
    } else if (uv0ZWAnimation && id == 501) {
      uv0ZWAnimation->uvZCurve = value;
    } else if (uv0ZWAnimation && id == 502) {
      uv0ZWAnimation->uvWCurve = value;
    }
  }
}

void MeshParticleRenderer::OnEnable() {
  particleType = ParticleType::Mesh;
  playState = ParticlePlayState::Stop;
  // Must be set before PlayParticle, whose first update already passes it on. Billboards turn it
  // off, as their values include the id of their own renderer.
  sharedBlock = !enableBillBoard;
  TakeRenderer(*this, meshRenderer);
  // Starts hidden, and Restart then shows the renderer unless there is a delay.
  Hide(meshRenderer, true);
  PlayParticle();
}

// Both registries are given up, since this class hides through the one and writes shader values
// through the other.
void MeshParticleRenderer::OnDestroy() {
  if (!meshRenderer) return;
  RendererVisibles::UnRegister(meshRenderer);
  MaterialPropertyBlocks::UnRegister(meshRenderer);
}

// Writes the first pose and shader values at once, even while waiting, so that the renderer does
// not appear with old ones.
void MeshParticleRenderer::PlayParticle() {
  Restart(*this, meshRenderer);
  UpdateProperty();
}

void MeshParticleRenderer::PauseParticle() { Pause(*this); }

void MeshParticleRenderer::StopParticle() { Stop(*this); }

void MeshParticleRenderer::UpdateParticle(float dt) {
  if (playState != ParticlePlayState::Waiting && playState != ParticlePlayState::Playing) return;
  // Keeps the divisor below from reaching zero as long as the minimum is positive. With the
  // default minimum of 1/60 the longest interval is one second.
  simulationSpeed = std::max(simulationSpeed, minSimulationSpeed);
  simulationFrameRateTime += dt;
  // The speed sets how often a step is made, not how fast the life passes. At speed 1 the interval
  // is 1/60 s: frames of 0.01 s return once, then step by the whole 0.02 s.
  if (simulationFrameRateTime < 1 / (simulationSpeed * 60)) return;
  UpdateTime(simulationFrameRateTime);
  simulationFrameRateTime = 0;
  // The clock has already moved on, so an unseen particle skips the writing but shows the right
  // progress when it is seen again. Without a renderer, updates need forceInvisiblesUpdate.
  const bool isVisible = forceInvisiblesUpdate || (meshRenderer && meshRenderer->IsVisible());
  const bool isOff = meshRenderer && meshRenderer->forceRenderingOff;
  // Tested after UpdateTime, so the step that ends a delay also writes, while the step that ends
  // the life does not.
  if (playState == ParticlePlayState::Playing && !isOff && isVisible) UpdateProperty();
}

void MeshParticleRenderer::UpdateTime(float dt) {
  StepLife(*this, dt, [&](bool isShown) { Hide(meshRenderer, !isShown); });
}

// The transform is animated even without a renderer; colour and uv values need one to be written
// to.
void MeshParticleRenderer::UpdateProperty() {
  const float p = Progress();
  UpdateTransform(p);
  if (!meshRenderer) return;
  UpdateColor(p);
  UpdateUV(p);
}

void MeshParticleRenderer::UpdateTransform(float p) {
  const Vector3 r = rotationParticles ? rotationParticles->GetTrsRotation(p) : Vector3(0);
  const Vector3 m = moveParticles ? moveParticles->GetTrsMove(p) : Vector3(0);
  const Vector3 s = scaleParticles ? scaleParticles->GetTrsScale(p) : Vector3(1);
  const Ref<Transform>& transform = GetTransform();
  // Rotation and move add to the start pose, while scale multiplies it, so the neutral values for
  // missing modules are 0, 0 and 1.
  const Vector3 euler = r + startLocalEuler, scale = s * startLocalScale;
  // One write, so that the children and colliders are told once.
  transform->SetLocalPose(m + startLocalPos, FromEuler(euler), enableFollowScale ? transform->GetLocalScale() : scale);
  if (!enableBillBoard || !meshRenderer) return;
  // With enableFollowScale the values are always written, because a parent's scale can change the
  // result while both compared values stay the same.
  if (IsSame(scale, blockLocalScale) && IsSame(euler, blockLocalRot) && !enableFollowScale) return;

  // With enableFollowScale the transform keeps its own scale, so the module's scale reaches the
  // shader here, multiplied by the world scale.
  const Vector3 shown = enableFollowScale ? scale * transform->GetLossyScale() : scale;
  // Whole turns are removed and the sign is kept: 380 becomes 20 and -380 becomes -20.
  const Vector3 angles(std::fmod(euler.x, 360.f), std::fmod(euler.y, 360.f), std::fmod(euler.z, 360.f));
  // The w component carries the renderer's id along with the scale.
  MaterialPropertyBlocks::SetPropertyBlockVector(meshRenderer, GPUParticleShaderID::billboardScaleID,
                                                 Vector4(shown, static_cast<float>(meshRenderer.GetId())), sharedBlock);
  MaterialPropertyBlocks::SetPropertyBlockVector(meshRenderer, GPUParticleShaderID::billboardRotID, Vector4(angles, 0),
                                                 sharedBlock);
  blockLocalRot = angles;
  // Stores the scale before the world scale goes in, since that is what the test above compares.
  blockLocalScale = scale;
}

// The gradient is multiplied by color, so an alpha of 0.5 in both gives 0.25. The comparison uses
// the final tint, so a change of color at run time is picked up by the next update.
void MeshParticleRenderer::UpdateColor(float p) {
  Color tint = color;
  if (vertColor && vertColor->enable && vertColor->gradient) tint = vertColor->gradient->Evaluate(p) * color;
  if (IsSame(tint.ToVector(), blockVertColor.ToVector())) return;
  MaterialPropertyBlocks::SetPropertyBlockColor(meshRenderer, GPUParticleShaderID::vertColorID, tint, sharedBlock);
  blockVertColor = tint;
}

void MeshParticleRenderer::UpdateUV(float p) {
  // Missing modules give the same values as disabled ones: the whole sheet with no offset, and
  // zero.
  const Vector4 sheet = uvAnimation ? uvAnimation->GetSheet(p) : Vector4(0, 0, 1, 1);
  const Vector4 zw = uv0ZWAnimation ? uv0ZWAnimation->GetUV(p) : Vector4(0);
  // The two values are compared separately, so a sheet that stays on one frame costs no write
  // while the other value moves.
  if (!IsSame(sheet, blockSheetData)) {
    MaterialPropertyBlocks::SetPropertyBlockVector(meshRenderer, GPUParticleShaderID::uvAnimationSheetID, sheet,
                                                   sharedBlock);
    blockSheetData = sheet;
  }
  if (!IsSame(zw, blockUV0_ZW)) {
    MaterialPropertyBlocks::SetPropertyBlockVector(meshRenderer, GPUParticleShaderID::uv0_ZWID, zw, sharedBlock);
    blockUV0_ZW = zw;
  }
}

TAVRINE_DEFINE(MulParticleRenderer, "MulParticleRenderer") {
  type.Field("meshType", &Self::meshType)
      .Field("shape", &Self::shape)
      .Field("emitterRadius", &Self::emitterRadius)
      .Field("emitterAngle", &Self::emitterAngle)
      .Field("maxParticleCount", &Self::maxParticleCount)
      .Field("startLocalPos", &Self::startLocalPos)
      .Field("startLocalEuler", &Self::startLocalEuler)
      .Field("startLocalScale", &Self::startLocalScale)
      .Field("isLocal", &Self::isLocal)
      .Field("isLoop", &Self::isLoop)
      .Field("duration", &Self::duration)
      .Field("particleDuration", &Self::particleDuration)
      .Field("startTime", &Self::startTime)
      .Field("startDelay", &Self::startDelay)
      .Field("rateOverTime", &Self::rateOverTime)
      .Field("simulationSpeed", &Self::simulationSpeed)
      .Field("forceInvisiblesUpdate", &Self::forceInvisiblesUpdate)
      .Field("enableVertColor", &Self::enableVertColor)
      .Field("enableMatrix", &Self::enableMatrix)
      .Field("vertColor", &Self::vertColor)
      .Field("moveParticles", &Self::moveParticles)
      .Field("rotationParticles", &Self::rotationParticles)
      .Field("scaleParticles", &Self::scaleParticles)
      .Field("uvAnimation", &Self::uvAnimation)
      .Field("uv0ZWAnimation", &Self::uv0ZWAnimation)
      .Field("meshFilter", &Self::meshFilter)
      .Field("meshRenderer", &Self::meshRenderer)
      .Field("mulParticleTex", &Self::mulParticleTex)
      .Field("mulParticleSize", &Self::mulParticleSize)
      .Field("animInfo1", &Self::animInfo1)
      .Field("animInfo2", &Self::animInfo2);
}

void MulParticleRenderer::OnEnable() {
  particleType = ParticleType::Mesh;
  playState = ParticlePlayState::Stop;
  // Looked up before PlayParticle, which hands the mesh to this filter.
  if (!meshFilter) meshFilter = GetComponent<MeshFilter>();
  TakeRenderer(*this, meshRenderer);
  Hide(meshRenderer, true);
  PlayParticle();
}

void MulParticleRenderer::OnDestroy() {
  // Lets go of the mesh without destroying it, as the pool and other particles may still hold it.
  if (meshFilter) meshFilter->SetMesh(nullptr);
  if (meshRenderer) RendererVisibles::UnRegister(meshRenderer);
}

// The mesh is set even if there is no material or texture; in that case the material keeps the
// values it had. The values go to the shared material, so other renderers that use it see them
// too.
void MulParticleRenderer::PlayParticle() {
  if (meshFilter) meshFilter->SetMesh(ParticleMeshPool::Instance().CreateParticleMesh(meshType, maxParticleCount));
  Restart(*this, meshRenderer);
  const Ref<Material> material = meshRenderer ? meshRenderer->GetSharedMaterial() : nullptr;
  if (!material || !mulParticleTex) return;
  material->SetTexture(GPUParticleShaderID::mulParticleTexID, mulParticleTex);
  material->SetVector(GPUParticleShaderID::mulParticleSizeID, mulParticleSize);
  material->SetVector(GPUParticleShaderID::animInfo1ID, animInfo1);
  // The start time goes between the two declared numbers: (3, 8) played at 12.5 s is sent as (3,
  // 12.5, 8, 0).
  material->SetVector(GPUParticleShaderID::animInfo2ID, {animInfo2.x, Time::GetRealtimeSinceStartup(), animInfo2.y, 0});
}

void MulParticleRenderer::PauseParticle() { Pause(*this); }

void MulParticleRenderer::StopParticle() { Stop(*this); }

TAVRINE_DEFINE(GPUParticle, "GPUParticle") {
  type.Field("particleType", &Self::particleType)
      .Field("isLocal", &Self::isLocal)
      .Field("isLoop", &Self::isLoop)
      .Field("duration", &Self::duration)
      .Field("startTime", &Self::startTime)
      .Field("startDelay", &Self::startDelay)
      .Field("startSpeed", &Self::startSpeed)
      .Field("vertColor", &Self::vertColor)
      .Field("rotationParticles", &Self::rotationParticles)
      .Field("moveParticles", &Self::moveParticles)
      .Field("scaleParticles", &Self::scaleParticles);
}

// Goes straight to Playing from 0, where Restart would first look at the delay and the start time.
void GPUParticle::PlayParticle() {
  delayPassTime = passTime = 0;
  playState = ParticlePlayState::Playing;
}

void GPUParticle::StopParticle() {
  playState = ParticlePlayState::Stop;
  passTime = 0;
}

// Shares the life rules above but passes an empty callback, since this class holds no renderer to
// hide.
void GPUParticle::UpdateTime(float dt) {
  StepLife(*this, dt, [](bool) {});
}

// Builds a mesh on the first request for a topology and count and returns the same one afterwards,
// so callers must not alter it.
Ref<Mesh> ParticleMeshPool::CreateParticleMesh(ParticleMeshTopologyType type, int count) {
  const bool isQuad = type == ParticleMeshTopologyType::Quad;
  // A reference to the map's own slot, created empty if absent, so the assignment at the end is
  // what fills the pool.
  Ref<Mesh>& pooled = (isQuad ? quadDic_ : triangleDic_)[count];
  if (pooled) return pooled;
  // Quads use all four corners and triangles the first three. Every particle has the same
  // positions, so the colour mark is what tells them apart.
  static constexpr Vector3 kCorners[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  const uint32_t k = isQuad ? 4 : 3;
  MeshData data;
  // A negative count is treated as 0 and gives a mesh without vertices.
  for (uint32_t i = 0; i < static_cast<uint32_t>(std::max(count, 0)); ++i) {
    const uint32_t b = i * k;
    // Dividing by 255 makes the red byte equal to the index, so particle 10 is marked 10. One byte
    // can tell 256 particles apart.
    const Color32 mark(Color(static_cast<float>(i) / 255, 0, 0, 1));
    for (uint32_t corner = 0; corner < k; ++corner) {
      data.positions.push_back(kCorners[corner]);
      data.colors.push_back(mark);
    }
    if (isQuad) {
      // Two triangles that share the edge from corner 1 to corner 3. Particle 2 starts at vertex 8
      // and gives 8, 9, 11 and 9, 10, 11.
      data.indices.insert(data.indices.end(), {b, b + 1, b + 3, b + 1, b + 2, b + 3});
    } else {
      data.indices.insert(data.indices.end(), {b, b + 1, b + 2});
    }
  }
  Log::Info(Format("生成网格 ParticleMeshTopologyType : {0}, vertices : {1}, Indices : {2}, Colors : {3}",
                   isQuad ? "Quad" : "Triangle", data.positions.size(), data.indices.size(), data.colors.size()));
  pooled = Mesh::Create(std::move(data));
  pooled->MakeUnreadable();
  return pooled;
}

}  // namespace tavrine
