/*
 * Registers passes that redraw the main camera's image through a material, and feeds a stream of
 * bubbles for underwater scenes. Startup components build their passes on waking, add them when
 * enabled and take them out by the same pointer when disabled. Each pass ends in one shared
 * helper, which filters the current image with pass 0. The water body's component is itself the
 * feature and its own trigger, so it decides for each camera whether its pass applies.
 */
#include "features/weather/full_screen_passes.h"

#include "engine/base/clock.h"
#include "engine/math/random.h"
#include "engine/scene/declaration.h"
#include "features/weather/bubbles.h"
#include "render/cameras.h"
#include "render/features.h"
#include "render/pipeline/pipeline_context.h"
#include "render/pipeline/render_target.h"
#include "render/utility/render_pipeline_util.h"

namespace tavrine {
namespace {

using PassEvent = IFeature::PassEvent;

constexpr std::string_view kHightFogName = "HightFog";
/// The ray that finds the water's surface starts this far above the camera.
constexpr float kRayHeight = 1000, kRayReach = 10000;
const Vector3 kBubbleScale(0.06f);

/// Nothing without a material, or while the camera has no image to read: going on in a texture with nothing copied
/// into it would lose the picture.
void CopyThrough(PipelineContext& context, const Ref<Material>& material, std::string_view label,
                 const RenderBufferAction& colorAction) {
  if (!material || !RenderTarget::Instance().HasIntermediate()) return;
  RenderPipelineUtil::FilterIntermediate(context, *CommandBuffer::Get(label), material, 0, colorAction);
}

}  // namespace

void FullScreenPass::Execute(PassEvent, PipelineContext& context) {
  CopyThrough(context, m_material, label_, colorAction_);
}

TAVRINE_DEFINE(HightFogStartup, "HightFogStartup") {
  type.Field("material1", &Self::material1).Field("material2", &Self::material2);
}

void HightFogStartup::OnWake() {
  hightFog1 = std::make_shared<HightFog>(material1);
  hightFog2 = std::make_shared<HightFog>(material2);
}

void HightFogStartup::OnEnable() {
  Features& features = Features::Instance();
  // Both fogs share one feature name and differ in their material and in their place around the
  // transparent objects.
  features.AddFeature(hightFog1.get(), CameraTagFlag::MainCamera, PassEvent::BeforeRenderingTransparents, kHightFogName,
                      true, nullptr);
  features.AddFeature(hightFog2.get(), CameraTagFlag::MainCamera, PassEvent::AfterRenderingTransparents, kHightFogName,
                      true, nullptr);
}

void HightFogStartup::OnDisable() {
  Features::Instance().RemoveFeature(hightFog1.get());
  Features::Instance().RemoveFeature(hightFog2.get());
}

TAVRINE_DEFINE(UnderWaterStartup, "UnderWaterStartup") {
  type.Field("material", &Self::material)
      .Field("maximumBubbleCount", &Self::maximumBubbleCount)
      .Field("spawnBubbles", &Self::spawnBubbles)
      .Field("bubble", &Self::bubble)
      .Field("waterLevel", &Self::waterLevel);
}

void UnderWaterStartup::OnWake() {
  underWater = std::make_shared<UnderWater>(material);
  if (bubble) bubbleBehaviour = bubble->GetComponent<QVBubbleBehaviour>();
  // Halving is done in integers: a maximum of 10 asks for a number between 5 and 10, a maximum of
  // 5 for one between 2 and 5.
  maxBubbleCount = Random::Range(maximumBubbleCount / 2, maximumBubbleCount);
}

void UnderWaterStartup::OnEnable() {
  Features::Instance().AddFeature(underWater.get(), Cameras::MainCamera(), PassEvent::AfterRenderingTransparents, true);
}

void UnderWaterStartup::OnDisable() { Features::Instance().RemoveFeature(underWater.get()); }

// `t2` is the total time spent spawning and `bubbleSpawnTimer` the moment the next bubble is due;
// neither is reset. At most one bubble comes per frame, so after a long frame the backlog is
// worked off over the following ones. While spawning is off the clock stands still, and no backlog
// builds up.
void UnderWaterStartup::OnFrame() {
  if (!spawnBubbles) return;
  if (!bubbleContainer) bubbleContainer = SceneObject::Create("Bubble Container");
  t2 += Time::GetDeltaTime();
  if (t2 > bubbleSpawnTimer) SpawnBubble();
}

void UnderWaterStartup::SpawnBubble() {
  // A template that is missing, or was destroyed, gives no bubbles.
  if (!bubble || !bubbleBehaviour) return;
  const float a = Random::Range(0.0f, 0.06f);
  bubbleBehaviour->waterLevel = waterLevel;
  bubbleBehaviour->averageUpdrift = 1 + Random::Range(-0.3f, 0.3f);
  const bool isWide = bubbleCount < maxBubbleCount;
  // The first `maxBubbleCount` bubbles spread up to 3 units to each side, later ones only 0.5 and
  // with gaps of up to 0.2 seconds instead of 0.1.
  const float s = isWide ? 3 : 0.5f;
  const Ref<Transform>& shape = bubble->GetTransform();
  shape->SetLocalScale(shape->GetLocalScale() + Vector3(a));
  const Vector3 at = GetTransform()->GetPosition();
  const float x = Random::Range(-s, s), z = Random::Range(-s, s);
  Instantiate(bubble, {at.x + x, at.y - 0.4f, at.z + z}, Quaternion(), bubbleContainer->GetTransform());
  if (isWide) {
    bubbleSpawnTimer += Random::Range(0.02f, 0.1f);
    ++bubbleCount;
  } else {
    bubbleSpawnTimer += Random::Range(0.02f, 0.2f);
  }
  // Undoes the random growth, which would otherwise add up on the shared template from bubble to
  // bubble. From the second bubble on, sizes therefore lie between 0.06 and 0.12.
  shape->SetLocalScale(kBubbleScale);
}

TAVRINE_DEFINE(SrpUnderWaterSetting, "SrpEngine.Terrain.SrpUnderWaterSetting") {}

TAVRINE_DEFINE(SrpUnderWaterFeature, "SrpEngine.Terrain.SrpUnderWaterFeature") {
  type.Field("material", &Self::material).Field("triggerCollider", &Self::triggerCollider);
}

void SrpUnderWaterFeature::OnEnable() {
  Features::Instance().AddFeature(this, CameraTagFlag::MainCamera, PassEvent::BeforeRenderingPostProcessing, true,
                                  this);
  WriteHeight();
}

void SrpUnderWaterFeature::OnDisable() { Features::Instance().RemoveFeature(this); }

// Called on enabling and again before each draw, so the material follows water that moves.
void SrpUnderWaterFeature::WriteHeight() {
  if (material) material->SetFloat(waterID, GetTransform()->GetPosition().y);
}

bool SrpUnderWaterFeature::OnCheckTrigger(PipelineContext& context) {
  if (!triggerCollider || !context.camera) return false;
  const Vector3 camera = context.camera->GetTransform()->GetPosition();
  // The ray runs from 1000 above the camera to 9000 below it, so a hit only says that the collider
  // lies on the camera's vertical line. The height comparison that follows decides whether the
  // camera is under water.
  const Ray down{camera + kUp * kRayHeight, -kUp};
  return triggerCollider->Raycast(down, kRayReach) && camera.y < GetTransform()->GetPosition().y;
}

void SrpUnderWaterFeature::Execute(PassEvent, PipelineContext& context) {
  WriteHeight();
  CopyThrough(context, material, "Under Water2", RenderBufferAction::ColorOnlyStoreClearAll);
}

}  // namespace tavrine
