/*
 * Lays frozen copies of a character's "Body" mesh along its path and fades them out. ShowGhost
 * only records the settings and end time of a trail; OnLateFrame then does the work: it ends the
 * trail, places the next afterimage once the interval has passed, and fades those already placed.
 * ghostList is a pool that outlives a trail, and curGhostIdx tells how much of it the running
 * trail has used. The instance of an item comes through a callback, so the item keeps its state,
 * place and show time itself and OnLoaded applies them.
 */
#include "actors/render/character_ghost.h"

#include "actors/render/actor_render.h"
#include "actors/render/skin_actor_render.h"
#include "assets/attach/material_attach.h"
#include "assets/loading/scene_objects.h"
#include "assets/materials/material_mgr.h"
#include "assets/pools/kept_meshes.h"
#include "core/srp_time.h"
#include "engine/base/format.h"
#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/components/skinned_renderer.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

constexpr const char* kGhostBundle = "misc/roleghost_template";

// The static is built at first use, so it does not depend on the order in which globals are
// initialised.
const PropertyId& AlphaMultiplier() {
  static const PropertyId name("_AlphaMultiplier");
  return name;
}

void ShowMesh(const Ref<SceneObject>& instance, const Ref<Mesh>& mesh) {
  if (const auto filter = instance->GetComponent<MeshFilter>()) filter->SetMesh(mesh);
}

}  // namespace

TAVRINE_DEFINE(CharacterGhost, "CharacterGhost") {}

TAVRINE_DEFINE(SkinActorRender, "SkinActorRender") { type.Field("renderList", &Self::renderList); }

void SkinActorRender::RenderItem::Declare(Declaration<RenderItem>& type) {
  type.Field("highMaterial", &RenderItem::highMaterial).Field("midMaterial", &RenderItem::midMaterial);
  type.Field("lowMaterial", &RenderItem::lowMaterial).Field("uiMaterial", &RenderItem::uiMaterial);
  type.Field("notCastShadow", &RenderItem::notCastShadow);
}

Ref<CharacterGhost> CharacterGhost::Bind(const Ref<SceneObject>& sceneObject) {
  if (!sceneObject) throw Error("a scene object is expected");
  return sceneObject->GetOrAddComponent<CharacterGhost>();
}

// Looks for the renderer whose object is named exactly "Body". If there is none,
// skinnedMeshRenderer is left as it was, and while it is unset OnLateFrame returns at its first
// check.
void CharacterGhost::OnStart() {
  actorRender = GetComponent<ActorRender>();
  if (!actorRender) return;
  for (const Ref<SkinnedRenderer>& renderer : actorRender->GetSkinnedMeshRenderers()) {
    if (renderer && renderer->GetSceneObject()->GetName() == "Body") {
      skinnedMeshRenderer = renderer;
      return;
    }
  }
}

void CharacterGhost::ShowGhost(int type, int maxGhostNum, int /*maxConcurrentGhostNum*/, float timeInterval) {
  DisableAllGhosts();
  // Fewer than one is a trail of one, which ends at once; a script may pass any number.
  curMaxGhostNum = std::max(maxGhostNum, 1);
  ghostType = type;
  curGhostIdx = 0;
  // Zero makes the first afterimage due as soon as the frame clock reads at least one interval, so
  // it does not wait an interval from this call.
  ghostLastCreateTime = 0;
  ghostInterval = timeInterval;
  // With 4 ghosts 0.2 s apart, started at 10.0, the end is 10.0 + 3 × 0.2 = 10.6. Afterimages fall
  // due at about 10.0, 10.2 and 10.4.
  disableAllGhostTime = static_cast<float>(curMaxGhostNum - 1) * timeInterval + SRPTime::GetFrameTime();
}

void CharacterGhost::DisableAllGhosts() {
  // The loop runs over a copy, so a change to ghostList during a Disable call cannot invalidate
  // it.
  for (const auto& item : std::vector(ghostList)) item->Disable();
}

void CharacterGhost::OnDisable() {
  // The list is emptied before the first Destroy, so the next trail has to create its items anew.
  for (const auto& item : std::exchange(ghostList, {})) item->Destroy();
}

// The end comes before the placing, so the afterimage that would be due at the end time is never placed.
void CharacterGhost::OnLateFrame() {
  if (ghostType == -1 || !skinnedMeshRenderer) return;
  const float now = SRPTime::GetFrameTime();
  if (now >= disableAllGhostTime) {
    ghostType = -1;
    return DisableAllGhosts();
  }
  // Without an animation controller nothing new is placed, but the end check above and the fading
  // below still run.
  const bool canPlace = actorRender && actorRender->GetActorAnimController();
  if (canPlace && curGhostIdx < curMaxGhostNum && now - ghostLastCreateTime >= ghostInterval) {
    ghostLastCreateTime = now;
    // An index inside the pool reuses an item of an earlier trail; past its end a new item is
    // appended.
    if (curGhostIdx < std::ssize(ghostList)) {
      ghostList[curGhostIdx]->Enable(skinnedMeshRenderer, skinnedMeshRenderer, now);
    } else {
      const auto item = ghostList.emplace_back(std::make_shared<GhostItem>());
      item->Create(skinnedMeshRenderer, skinnedMeshRenderer, root, ghostType, now);
    }
    ++curGhostIdx;
  }
  // Both bounds are needed: the pool may hold more items than this trail has used, and OnDisable
  // empties it without resetting curGhostIdx.
  for (int i = 0; i < curGhostIdx && i < std::ssize(ghostList); ++i) ghostList[i]->FadeOut(now, speedFactor);
}

void CharacterGhost::GhostItem::Create(const Ref<SkinnedRenderer>& renderer, const Ref<SkinnedRenderer>& bakeRenderer,
                                       const Ref<Transform>& root, int type, float time) {
  state = State::Enable;
  TryDestoryMesh();
  bakeId = BakeMeshPools::Instance().GetBakeMesh(bakeRenderer, bakeMesh);
  if (bakeId <= 0) return;
  orignalMesh = renderer->mesh;
  showTime = time;
  // The place is taken before the request is made, because OnLoaded puts the instance there.
  TakePlace(renderer);
  // The request holds the item, which its owner may have destroyed by the time the instance comes.
  goItemId = SceneObjects::Create(
      kGhostBundle, Format("roleghost_{0}.template", type), true,
      [self = this->shared_from_this()](int id, Ref<SceneObject> instance) { self->OnLoaded(id, instance); },
      LoadPriority::Sync, root);
}

// Without an instance the item stays empty, and the later calls skip what needs sceneObj or
// material.
void CharacterGhost::GhostItem::OnLoaded(int id, const Ref<SceneObject>& instance) {
  if (!instance) return;
  if (state == State::Destory) {
    TryDestoryMesh();
    return SceneObjects::Release(id, {}, false);
  }
  sceneObj = instance;
  ShowMesh(instance, bakeMesh);
  material = MaterialMgr::Instance().GetClonedMaterial(instance->GetComponent<Renderer>());
  if (const auto attach = instance->GetComponent<MaterialAttach>()) attach->SetLoadPriority(LoadPriority::Sync);
  // The trail may have ended while the request was open, so the state decides whether the instance
  // shows on arrival.
  if (state == State::Enable || state == State::Disable) instance->SetActive(state == State::Enable);
  UpdateTransform();
}

void CharacterGhost::GhostItem::Enable(const Ref<SkinnedRenderer>& renderer, const Ref<SkinnedRenderer>& bakeRenderer,
                                       float time) {
  state = State::Enable;
  showTime = time;
  // The last trail may have left the alpha near zero, so it goes back to full before the instance
  // is shown.
  if (material) material->SetFloat(AlphaMultiplier(), 1);
  if (sceneObj) sceneObj->SetActive(true);
  TakePlace(renderer);
  TryUpdateMesh(renderer, bakeRenderer);
  UpdateTransform();
}

void CharacterGhost::GhostItem::TakePlace(const Ref<SkinnedRenderer>& renderer) {
  position = renderer->GetTransform()->GetPosition();
  rotation = renderer->GetTransform()->GetRotation();
}

void CharacterGhost::GhostItem::TryUpdateMesh(const Ref<SkinnedRenderer>& renderer,
                                              const Ref<SkinnedRenderer>& bakeRenderer) {
  if (!sceneObj || renderer->mesh == orignalMesh) return;
  // The old bake is given back first, since the next line overwrites the id that is needed to
  // release it.
  TryDestoryMesh();
  bakeId = BakeMeshPools::Instance().GetBakeMesh(bakeRenderer, bakeMesh);
  if (bakeId <= 0) return;
  // Recorded only after a successful bake, so while the meshes differ a failed one is tried again
  // at the next Enable.
  orignalMesh = renderer->mesh;
  ShowMesh(sceneObj, bakeMesh);
}

void CharacterGhost::GhostItem::UpdateTransform() {
  if (sceneObj) sceneObj->GetTransform()->SetPositionAndRotation(position, rotation);
}

void CharacterGhost::GhostItem::FadeOut(float nowTime, float speedFactor) {
  if (!material) return;
  // At a speed factor of 2.5 an afterimage shown at 10.0 has alpha 0.5 at 10.2 and reaches zero at
  // 10.4, where it is hidden.
  const float alpha = 1 - (nowTime - showTime) * speedFactor;
  if (alpha > 0) {
    material->SetFloat(AlphaMultiplier(), std::min(alpha, 1.0f));
  } else if (sceneObj) {
    sceneObj->SetActive(false);
  }
}

void CharacterGhost::GhostItem::Disable() {
  state = State::Disable;
  if (sceneObj) sceneObj->SetActive(false);
}

void CharacterGhost::GhostItem::Destroy() {
  if (state == State::None) return;
  // Set before anything is released, so that an instance arriving later is turned away in
  // OnLoaded.
  state = State::Destory;
  if (sceneObj) MaterialMgr::Instance().ResumeSharedMaterials(sceneObj->GetComponent<Renderer>());
  TryDestoryMesh();
  SceneObjects::Release(std::exchange(goItemId, 0), {}, false);
}

void CharacterGhost::GhostItem::TryDestoryMesh() {
  if (bakeId <= 0) return;
  // The id is zeroed as it is handed over, so a repeated call releases nothing twice.
  BakeMeshPools::Instance().ReleaseBakeMesh(std::exchange(bakeId, 0));
  bakeMesh = nullptr;
}

}  // namespace tavrine
