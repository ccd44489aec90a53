/*
 * Picks a mesh level for registered actors from their size on the main camera's screen. AddActor
 * makes the entry and decides once whether the actor can take part; OnEnable and OnDisable move it
 * in and out of the list that Update scans under a budget. CalcCulling does the measuring and
 * switches the mesh attach when the level changes. SetIsUseLODCulling runs it directly, so a new
 * setting need not wait for the scan. All of this shares one registry, which OnGameStop resets.
 */
#include "actors/render/webgl_actors.h"

#include "assets/attach/material_attach.h"
#include "assets/attach/mesh_attach.h"
#include "assets/pools/scan_list.h"
#include "core/profiling/webgl_profiles.h"
#include "engine/scene/transform.h"
#include "render/cameras.h"
#include "render/culling/cpu_culling_utility.h"

namespace tavrine {
namespace {

using ActorRef = WebGLActors::ActorRef;

/// The least share of the screen's height for each level. At or below the last figure an actor has no meshes.
constexpr std::array lodScreenSizes = {0.3f, 0.15f, 0.f};
constexpr float forceRenderingOffScreenSize = 0.04f;
// One past the last real level, which is 3 with the three sizes above.
constexpr int kHiddenLevel = lodScreenSizes.size();
// Compared with a squared length, so it stands for a scale change of 1e-5.
constexpr float kLeastSquaredScaleChange = 1e-10f;
// CalcCulling returns 2 for a measured actor, 1 when the component or mesh attach is gone and 0
// for one that does not take part.
constexpr int kCullingBudget = 100, kCullingCost = 2;

struct Actor {
  ActorRef actorRender;
  Ref<MeshAttach> meshAttach;
  Vector3 boundExtents, oldWScale;
  bool isVaildCulling = false, isUseCulling = false, boundsDirty = false;
  int lodLevelBias = 0;
  /// Set while it is enabled.
  ListHandle cullingEntry;
};

struct Registry {
  bool isInitialized = false;
  std::unordered_map<ActorRef, Actor> actorDic;
  // Holds pointers into actorDic. Its nodes keep their address when the map grows, but an actor
  // must leave this list before it is erased.
  ScanList<Actor*> cullingActorList;
} registry;

int ChooseLevel(float screenSize, int bias) {
  if (screenSize <= forceRenderingOffScreenSize) return kHiddenLevel;
  // Counts the figures that the size falls short of: 0.5 gives 0, 0.2 gives 1 and 0.1 gives 2.
  const int64_t level = std::ranges::count_if(lodScreenSizes, [&](float least) { return screenSize < least; });
  // A bias cannot hide an actor or pass the first level: size 0.1 with bias 1 makes 3, which is
  // clamped to 2. The sum is 64 bits wide, so a large bias does not overflow.
  return static_cast<int>(std::clamp<int64_t>(level + bias, 0, kHiddenLevel - 1));
}

/// Returns what it cost.
int CalcCulling(Actor* actor) {
  if (!actor->isUseCulling || !actor->isVaildCulling || !actor->cullingEntry) return 0;
  const auto component = actor->actorRender.As<Component>();
  if (!component || !actor->meshAttach) return 1;

  const Transform& transform = *component->GetTransform();
  const Vector3 scale = transform.GetLossyScale(), change = scale - actor->oldWScale;
  // The flag stands first so that it is cleared even when the scale has changed too. The scale is
  // compared with the one last measured, so slow growth adds up until it counts.
  if (std::exchange(actor->boundsDirty, false) || glm::dot(change, change) >= kLeastSquaredScaleChange) {
    actor->oldWScale = scale;
    actor->boundExtents = actor->actorRender->GetBoundExtents();
  }
  const float screenSize = CPUCullingUtility::CalcEvaluteSize(Cameras::MainCameraPosition(), Cameras::MainCameraFOV(),
                                                              {transform.GetPosition(), actor->boundExtents});
  const int level = ChooseLevel(screenSize, actor->lodLevelBias);
  if (actor->meshAttach->GetUseLodLevel() != level) actor->meshAttach->TryDynamicEnable(level);
  return kCullingCost;
}

void StopCulling(const ActorRef& actorRender) {
  Actor* actor = FindValue(registry.actorDic, actorRender);
  // The actor stays registered with an empty handle, which lets OnEnable list it again.
  if (actor) registry.cullingActorList.Remove(std::exchange(actor->cullingEntry, {}));
}

}  // namespace

const std::vector<Ref<SkinnedRenderer>>& IActorRender::GetSkinnedMeshRenderers() {
  static const std::vector<Ref<SkinnedRenderer>> none;
  return none;
}

void WebGLActors::Initialize() { registry.isInitialized = true; }

void WebGLActors::Update() {
  if (registry.isInitialized) registry.cullingActorList.Scan(kCullingBudget, &CalcCulling);
}

void WebGLActors::OnGameStop() { registry = {}; }

void WebGLActors::AddActor(const ActorRef& actorRender) {
  // A second call for the same actor finds the entry and changes nothing.
  const auto [entry, isNew] = registry.actorDic.try_emplace(actorRender, Actor{actorRender});
  if (!isNew) return;
  Actor& actor = entry->second;
  Ref<MaterialAttach> materialAttach;
  actorRender->GetAttach(actor.meshAttach, materialAttach);
  actor.boundExtents = actorRender->GetBoundExtents();
  actor.isVaildCulling = actor.meshAttach && materialAttach && glm::dot(actor.boundExtents, actor.boundExtents) > 0;
}

void WebGLActors::RemoveActor(const ActorRef& actorRender) {
  // Must come before the erase, or the scan list would keep a pointer to a dead entry.
  StopCulling(actorRender);
  registry.actorDic.erase(actorRender);
}

void WebGLActors::OnEnable(const ActorRef& actorRender) {
  WebGLProfiles::OnActorEnable(actorRender.Get());
  Actor* actor = FindValue(registry.actorDic, actorRender);
  // The handle test keeps a repeated enable from listing the actor twice.
  if (actor && !actor->cullingEntry) actor->cullingEntry = registry.cullingActorList.Add(actor);
}

void WebGLActors::OnDisable(const ActorRef& actorRender) {
  WebGLProfiles::OnActorDisable(actorRender.Get());
  StopCulling(actorRender);
}

void WebGLActors::OnDestroy(const ActorRef& actorRender) {
  WebGLProfiles::OnActorDestroy(actorRender.Get());
  StopCulling(actorRender);
}

void WebGLActors::SetBoundsDirty(const ActorRef& actorRender) {
  if (Actor* actor = FindValue(registry.actorDic, actorRender)) actor->boundsDirty = true;
}

void WebGLActors::SetIsUseLODCulling(const ActorRef& actorRender, bool useCulling, int lodLevelBias) {
  Actor* actor = FindValue(registry.actorDic, actorRender);
  if (!actor || (actor->isUseCulling == useCulling && actor->lodLevelBias == lodLevelBias)) return;
  actor->isUseCulling = useCulling;
  actor->lodLevelBias = lodLevelBias;
  // With culling switched off, or the actor disabled, this returns at once and the level chosen
  // last stays.
  CalcCulling(actor);
}

}  // namespace tavrine
