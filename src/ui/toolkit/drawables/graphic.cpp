/*
 * Keeps the mesh, material, tint and canvas of a drawable up to date on its CanvasRenderer.
 * Changes do not rebuild at once: they record their cause as a bit and register the drawable, and
 * Rebuild later runs UpdateGeometry and UpdateMaterial for what is marked. The canvas is looked up
 * in a similar way, with SetDirty queuing the drawable and Move filing it under the canvas that
 * was found. With useOverrideCanvas a proxy, srpGraphic, draws in its place from enabling to
 * disabling.
 */
#include "ui/toolkit/drawables/graphic.h"

#include "core/utility/object_pool.h"
#include "engine/base/containers.h"
#include "engine/canvas/canvas_group.h"
#include "engine/scene/declaration.h"
#include "engine/tween/tween.h"
#include "ui/toolkit/base/canvas_renderer_visibles.h"
#include "ui/toolkit/base/canvas_update_registry.h"
#include "ui/toolkit/base/ui_startup.h"
#include "ui/toolkit/drawables/srp_graphic.h"
#include "ui/toolkit/layout/layout_mgr.h"
#include "ui/toolkit/meshes/mesh_pools.h"

namespace tavrine {
namespace {

using Reason = CanvasRendererVisibles::RenderingReason;

// Made on first request and then shared, so that a renderer's material can be compared with them
// by identity.
Ref<Material> s_DefaultWhiteUI, s_DefaultFontUI;
// One helper serves all drawables, so a mesh must be finished before the next one is begun.
VertexHelper s_VertexHelper;

DirtySet<Graphic, UIBehaviour::kCanvasQueue> s_dirtyGraphics;
// A drawable's place in its list is kept in its registryIndex_, and the two must change together.
std::unordered_map<Ref<Canvas>, std::vector<Ref<Graphic>>> graphicsByCanvas;

// Several causes fit in one int this way: the cause with value 3 is bit 8, and 0 means that
// nothing is due.
int BitOf(Graphic::GraphicDirtyType cause) { return 1 << static_cast<int>(cause); }

Ref<Material> GetOrMake(Ref<Material>& material) {
  if (!material) material = Material::Create(Canvas::GetDefaultMaterial()->GetShader());
  return material;
}

template <class Interface>
bool RunsWhenDisabled(const Interface& /*component*/) {
  return false;
}
// Overload resolution prefers this to the template, so only mesh modifiers can run while they are
// switched off.
bool RunsWhenDisabled(const IMeshModifier& modifier) { return modifier.ModifiesWhenDisabled(); }

/// Adds the components of the object that have the interface and are not switched off, or run even so.
template <class Interface>
void CollectEnabled(const SceneObject& object, std::vector<Ref<Interface>>& found) {
  // The first component is left out, so the list must not be empty.
  for (Component* component : object.GetComponentList().subspan(1)) {
    auto* match = Cast<Interface>(component);
    if (!match || component->IsDying()) continue;
    const auto* behaviour = Cast<Behaviour>(component);
    // A component that is not a Behaviour has no switch and counts as on.
    if (!behaviour || behaviour->IsEnabled() || RunsWhenDisabled(*match)) found.push_back(match);
  }
}

/// Zeroes the causes when an update ends, even by an exception, so that a failure is not tried again every frame.
struct CauseReset {
  ~CauseReset() { causes = 0; }
  int& causes;
};

}  // namespace

TAVRINE_DEFINE(Graphic, "Engine.UI.Graphic") {
  type.Requires<RectTransform>()
      .Requires<CanvasRenderer>()
      .Field("useOverrideCanvas", &Graphic::useOverrideCanvas)
      .Field("overrideCanvasOrder", &Graphic::overrideCanvasOrder)
      .Field("colorIndex", &Graphic::colorIndex)
      .Field("material", &Graphic::m_Material)
      .Field("color", &Graphic::m_Color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Operation("SetNativeSize", &Graphic::SetNativeSize);
}

Ref<Material> Graphic::GetDefaultGraphicMaterial() { return Canvas::GetDefaultMaterial(); }
Ref<Material> Graphic::GetDefaultGraphicWhiteMaterial() { return GetOrMake(s_DefaultWhiteUI); }
Ref<Material> Graphic::GetDefaultGraphicFontMaterial() { return GetOrMake(s_DefaultFontUI); }

Color Graphic::GetColor() {
  TryReadData();
  return m_Color;
}

void Graphic::SetColor(const Color& color) {
  // Compares through GetColor, so TryReadData has had its turn before the new color is written.
  if (GetColor() == color) return;
  m_Color = color;
  SetVerticesDirty(GraphicDirtyType::color);
  OnVertColorChange();
}

void Graphic::SetMaterial(Ref<Material> material) {
  if (std::exchange(m_Material, material) != material) SetMaterialDirty();
}

Ref<Material> Graphic::GetMaterialForRendering() {
  const ListPool<Ref<IMaterialModifier>>::Lease modifiers;
  CollectEnabled(*owner_, *modifiers);
  Ref<Material> material = GetMaterial();
  // Each modifier gets the result of the one before, so the order of the components matters.
  for (const auto& modifier : *modifiers) material = modifier->GetModifiedMaterial(material);
  return material;
}

Ref<Texture> Graphic::GetMainTexture() {
  if (const Ref<Texture> own = m_Material ? m_Material->GetMainTexture() : nullptr) return own;
  return Texture2D::GetWhite();
}

bool Graphic::IsUsingDefaultWhiteUI() {
  return s_DefaultWhiteUI && GetCanvasRenderer()->GetMaterial() == s_DefaultWhiteUI;
}

const Ref<CanvasRenderer>& Graphic::GetCanvasRenderer() {
  // Nothing is added to an object that is being destroyed, so the result can be null then.
  if (m_CanvasRenderer || IsDying() || owner_->IsDying()) return m_CanvasRenderer;
  return m_CanvasRenderer = owner_->GetOrAddComponent<CanvasRenderer>();
}

const Ref<Canvas>& Graphic::GetCanvas() {
  // Looks at once instead of waiting for the queue. An inactive drawable has no canvas, so it
  // looks again on each call.
  if (!m_Canvas) RefreshCanvas();
  return m_Canvas;
}

void Graphic::RefreshCanvas() {
  GraphicRegistry::Move(*this, IsActive() ? Canvas::FindAbove(*this) : nullptr);
  if (m_Canvas) OnCanvasResolved();
}

bool Graphic::Raycast(const Vector2& screenPoint, const Ref<Camera>& camera) {
  if (!IsActive() || !CanvasGroup::GetEffectOn(*this).blocksRaycasts) return false;
  const ListPool<Ref<IRaycastFilter>>::Lease filters;
  // Gathers the filters of this object and its ancestors, up to and including the first canvas
  // that overrides sorting. One refusal is enough to miss, and without filters the point counts as
  // hit.
  for (Ref<Transform> at = GetTransform(); at; at = at->GetParent()) {
    CollectEnabled(*at->GetSceneObject(), *filters);
    if (const auto canvas = at->GetComponent<Canvas>(); canvas && canvas->GetOverrideSorting()) break;
  }
  return std::ranges::all_of(*filters,
                             [&](auto& filter) { return filter->IsRaycastLocationValid(screenPoint, camera); });
}

void Graphic::SetAllDirty(GraphicDirtyType cause) {
  // The skip flags hold for one call, as the exchange clears them. The vertices are marked in any
  // case.
  if (!std::exchange(m_SkipLayoutUpdate, false)) SetLayoutDirty();
  if (!std::exchange(m_SkipMaterialUpdate, false)) SetMaterialDirty(cause);
  SetVerticesDirty(cause);
}

void Graphic::SetVerticesDirty(GraphicDirtyType cause) {
  // The cause is kept even if the drawable is inactive and cannot be registered now.
  m_VertexDirtyFlag |= BitOf(cause);
  ReisterGraphicRebuild();
  m_OnDirtyVertsCallback();
}

void Graphic::SetMaterialDirty(GraphicDirtyType cause) {
  m_MaterialDirtyFlag |= BitOf(cause);
  ReisterGraphicRebuild();
  m_OnDirtyMaterialCallback();
}

void Graphic::SetLayoutDirty() {
  if (IsActive()) LayoutMgr::SetDirty(this);
  m_OnDirtyLayoutCallback();
}

void Graphic::CheckMeshModifiers() {
  // Finds modifiers that were added, removed or reordered since the mesh was built. Without a
  // built mesh there is nothing to compare.
  if (m_MeshCalced && builtModifiers_ != HashMeshModifiers()) SetVerticesDirty(GraphicDirtyType::meshModifie);
}

void Graphic::ReisterGraphicRebuild() {
  if (IsActive()) CanvasUpdateRegistry::RegisterForGraphicRebuild(*this);
}

void Graphic::UnRegisterGraphicRebuild() { CanvasUpdateRegistry::UnRegister(*this); }

void Graphic::SetIsForceRenderingOff(bool isOff) {
  isForceRenderingOff = isOff;
  CanvasRendererVisibles::SetCull(GetCanvasRenderer(), isOff, Reason::ForceRenderingOff);
  // What was put off while it was hidden is due now.
  if (!isOff && isAlphaWithheld_) UpdateCanvasRendereAlpha();
  OnCullingChanged();
  if (!srpGraphic) return;
  srpGraphic->SetIsForceRenderingOff(isOff);
  srpGraphic->CanvasGroupDirty();
}

void Graphic::SetCanvasRendererColor(const Color& color) {
  GetCanvasRenderer()->SetColor(color);
  SetCanvasRendereAlpha(color.a);
  OnVertColorChange();
}

void Graphic::SetCanvasRendereAlpha(float alpha) {
  canvasRendererAlpha = alpha;
  UpdateCanvasRendereAlpha();
}

void Graphic::UpdateCanvasRendereAlpha() {
  // Remembers that the alpha was set while rendering was forced off, so that
  // SetIsForceRenderingOff sends it again when that ends.
  isAlphaWithheld_ = isForceRenderingOff;
  GetCanvasRenderer()->SetAlpha(GetCanvasRendereAlpha());
  if (srpGraphic) srpGraphic->CanvasGroupDirty();
}

// Takes the alpha last asked for and not the renderer's, so that a fade starts from the intended
// value.
Color Graphic::GetTint() { return GetCanvasRenderer()->GetColor().WithAlpha(canvasRendererAlpha); }

void Graphic::CrossFadeColor(const Color& to, float seconds, bool ignoreTimeScale) {
  // The running fade ends first, or two tweens would write the same color.
  if (m_ColorTweenRunner) std::exchange(m_ColorTweenRunner, {})->Kill();
  // Written as a negation so that NaN seconds also set the color at once.
  if (!(seconds > 0) || !IsActive() || GetTint() == to) return SetCanvasRendererColor(to);
  m_ColorTweenRunner = Tween::To(this, &Graphic::GetTint, &Graphic::SetCanvasRendererColor, to, seconds)
                           ->SetEase(Ease::Linear)
                           ->SetUnscaled(ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float to, float seconds, bool ignoreTimeScale) {
  // Both fades share one tween, so an alpha fade begun during a color fade keeps the color reached
  // so far.
  CrossFadeColor(GetTint().WithAlpha(to), seconds, ignoreTimeScale);
}

Ref<Graphic> Graphic::GetOverrideGraphic() { return srpGraphic ? Ref<Graphic>(srpGraphic) : this; }
Ref<Canvas> Graphic::OverrideCanvas() { return SrpGraphic::GetOverrideCanvas(overrideCanvasOrder); }

Ref<Mesh> Graphic::GetWorkerMesh() {
  if (IsDying()) {
    Log::Error("[UI] get workerMesh error! graphic isdstroyed");
    return nullptr;
  }
  // The mesh comes from the pool on first use and goes back in OnDestroy.
  if (!m_WorkerMesh) m_WorkerMesh = AllocateMesh();
  return m_WorkerMesh;
}

void Graphic::Rebuild(CanvasUpdate step) {
  // A culled drawable keeps its causes, and OnCullingChanged registers it again when it is shown.
  if (step != CanvasUpdate::PreRender || !IsActive() || GetCanvasRenderer()->IsCulled()) return;
  if (m_VertexDirtyFlag) {
    // The reset comes at the end of the block, so a vertex cause recorded during the update is
    // cleared with the rest.
    const CauseReset reset{m_VertexDirtyFlag};
    UpdateGeometry();
  }
  if (m_MaterialDirtyFlag) {
    const CauseReset reset{m_MaterialDirtyFlag};
    UpdateMaterial();
  }
}

void Graphic::OnRectChanged() {
  SetVerticesDirty(GraphicDirtyType::rectTransformDimensions);
  // The layout pass changes rectangles itself, and marking the layout again from there would ask
  // for another pass.
  if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetLayoutDirty();
}

void Graphic::OnCanvasHierarchyChanged() { GraphicRegistry::SetDirty(*this); }

void Graphic::OnCanvasGroupChanged() {
  if (srpGraphic) srpGraphic->CanvasGroupDirty();
}

void Graphic::OnCullingChanged() {
  const bool isShown = m_CanvasRenderer && !m_CanvasRenderer->IsCulled();
  if (isShown && (m_VertexDirtyFlag || m_MaterialDirtyFlag)) ReisterGraphicRebuild();
}

void Graphic::OnEnable() {
  TryReadData();
  GraphicRegistry::SetDirty(*this);
  // An earlier drawable of this object may have left the renderer hidden too.
  if (GetCanvasRenderer()->IsCulled()) CanvasRendererVisibles::SetCull(m_CanvasRenderer, false, Reason::Disable);

  // After a disabling that only hid the renderer, its mesh is still there. It is then enough to
  // check the modifiers, register causes left over and reapply the layout if that is owed.
  if (UIStartup::s_IsAssetBunlde && m_SkipSetAllDirtyInEnable) {
    CheckMeshModifiers();
    OnCullingChanged();
    if (std::exchange(owesLayout_, false)) LayoutMgr::OnReapplyDrivenProperties(GetRectTransform().Get());
  } else {
    SetAllDirty(GraphicDirtyType::active);
  }
  if (useOverrideCanvas) TakeProxy();
  // With a proxy the drawable's own mesh is built empty, so a change between having one and not
  // makes the kept mesh wrong.
  if (std::exchange(wasProxied_, static_cast<bool>(srpGraphic)) != static_cast<bool>(srpGraphic)) SetVerticesDirty();
}

void Graphic::OnDisable() {
  UnRegisterGraphicRebuild();
  if (UIStartup::s_IsAssetBunlde) {
    m_SkipSetAllDirtyInEnable = true;
    // Hiding the renderer keeps its mesh for the next enabling; the other branch drops it, and the
    // next enabling marks everything.
    CanvasRendererVisibles::SetCull(m_CanvasRenderer, true, Reason::Disable);
  } else if (m_CanvasRenderer) {
    m_CanvasRenderer->SetMesh(nullptr);
  }
  // An object that is still active means that only this component was switched off.
  owesLayout_ = owner_->IsActiveInHierarchy();
  LayoutMgr::SetDirty(this);
  GraphicRegistry::SetDirty(*this);
  // The member is cleared before the release, so that a call coming back meanwhile does not reach
  // the old proxy.
  SrpGraphic::ReleaseGraphic(std::exchange(srpGraphic, nullptr));
}

void Graphic::OnDestroy() {
  // The renderer lets go of the mesh before it returns to the pool, or it would draw what the next
  // user puts in it.
  if (m_CanvasRenderer) m_CanvasRenderer->SetMesh(nullptr);
  ReleaseMesh(std::exchange(m_WorkerMesh, nullptr));
  CanvasRendererVisibles::UnRegister(m_CanvasRenderer);
  LayoutMgr::OnDestroy(this);
  GraphicRegistry::OnDestroy(*this);
}

void Graphic::OnParentChanged() {
  if (!IsActive()) return;
  GraphicRegistry::SetDirty(*this);
  SetLayoutDirty();
  OnCanvasGroupChanged();
}

void Graphic::ReadData() { m_Color = uiData->GetColor(colorIndex); }

void Graphic::OnPopulateMesh(VertexHelper& mesh) { mesh.AddRect(GetRect(), Color32(GetColor()), {0, 0, 1, 1}); }

void Graphic::OnPopulateLegacyMesh(Mesh& mesh) {
  s_VertexHelper.Clear();
  OnPopulateMesh(s_VertexHelper);
  s_VertexHelper.FillMesh(mesh);
}

void Graphic::GetIMeshModifier(std::vector<Ref<IMeshModifier>>& modifiers) { CollectEnabled(*owner_, modifiers); }

bool Graphic::IsNeedRecalcMesh() const {
  using enum GraphicDirtyType;
  // Other causes, such as active, hand the existing mesh to the renderer without filling it again.
  return !m_MeshCalced || HasVertexCause({unknow, rectTransformDimensions, meshModifie, color});
}

void Graphic::UpdateGeometry() {
  const Ref<Mesh> mesh = GetWorkerMesh();
  if (useLegacyMeshGeneration || IsNeedRecalcMesh()) {
    s_VertexHelper.Clear();
    PopulateMesh(s_VertexHelper);
    // Recorded with the build, for CheckMeshModifiers to compare with later.
    builtModifiers_ = HashMeshModifiers();
    if (!srpGraphic) ApplyMeshModifiers(s_VertexHelper);
    s_VertexHelper.FillMesh(*mesh);
  }
  // Needed even if the mesh was not filled again, since OnDisable may have taken it from the
  // renderer.
  GetCanvasRenderer()->SetMesh(mesh);
  m_MeshCalced = true;
}

void Graphic::UpdateMaterial() {
  GetCanvasRenderer()->SetMaterial(GetMaterialForRendering());
  GetCanvasRenderer()->SetTexture(GetMainTexture());
  if (srpGraphic) srpGraphic->SetMaterialDirty();
}

Ref<Mesh> Graphic::AllocateMesh() { return UIMeshPools::MeshPool.Get(); }
void Graphic::ReleaseMesh(Ref<Mesh> mesh) { UIMeshPools::MeshPool.Release(std::move(mesh)); }

bool Graphic::HasVertexCause(std::initializer_list<GraphicDirtyType> causes) const {
  return std::ranges::any_of(causes, [&](GraphicDirtyType cause) { return m_VertexDirtyFlag & BitOf(cause); });
}

void Graphic::PopulateMesh(VertexHelper& mesh) {
  if (srpGraphic) return srpGraphic->SetDity();
  // A negative or NaN size leaves the mesh empty, while a size of zero passes.
  if (const Rect rect = GetRect(); !(rect.width >= 0 && rect.height >= 0)) return;
  if (!useLegacyMeshGeneration) return OnPopulateMesh(mesh);
  // UpdateGeometry has already fetched the worker mesh. The older way writes into that mesh,
  // possibly by way of the shared helper, so the result is loaded back for the modifiers to work
  // on.
  m_WorkerMesh->Clear();
  OnPopulateLegacyMesh(*m_WorkerMesh);
  mesh.Load(*m_WorkerMesh);
}

void Graphic::ApplyMeshModifiers(VertexHelper& mesh) {
  const ListPool<Ref<IMeshModifier>>::Lease modifiers;
  GetIMeshModifier(*modifiers);
  for (const auto& modifier : *modifiers) modifier->ModifyMesh(mesh);
}

size_t Graphic::HashMeshModifiers() {
  constexpr size_t kSpread = 1000003;
  const ListPool<Ref<IMeshModifier>>::Lease modifiers;
  GetIMeshModifier(*modifiers);
  size_t hash = 0;
  // The order counts: ids 2 and 3 give 2000009, and 3 and 2 give 3000011. Only the identity of a
  // modifier enters the hash, so one whose settings change has to mark the vertices itself.
  for (const auto& modifier : *modifiers) hash = hash * kSpread + modifier.GetId();
  return hash;
}

void Graphic::TakeProxy() {
  // Without the shared canvas it draws itself where it is.
  const Ref<Canvas> canvas = OverrideCanvas();
  if (!canvas) return;
  srpGraphic = SrpGraphic::CreateGraphic();
  srpGraphic->SetSourceGraphic(this);
  srpGraphic->SetIsForceRenderingOff(isForceRenderingOff);
  // The proxy joins the canvas last, when its source and visibility are already set.
  srpGraphic->GetTransform()->SetParent(canvas->GetTransform(), false);
}

std::span<const Ref<Graphic>> GraphicRegistry::GetGraphicsForCanvas(const Ref<Canvas>& canvas) {
  const auto* graphics = FindValue(graphicsByCanvas, canvas);
  // The span views the live list, so it must not be kept across a Move that changes that list.
  return graphics ? *graphics : std::span<const Ref<Graphic>>();
}

void GraphicRegistry::SetDirty(Graphic& graphic) { s_dirtyGraphics.Add(graphic); }

void GraphicRegistry::RefreshCanvas() {
  s_dirtyGraphics.Drain([](Graphic& graphic) { graphic.RefreshCanvas(); });
}

void GraphicRegistry::OnDestroy(Graphic& graphic) {
  // Taken out of the queue first, so that a later drain does not look for a canvas for it.
  s_dirtyGraphics.Remove(graphic);
  Move(graphic, nullptr);
}

void GraphicRegistry::Move(Graphic& graphic, const Ref<Canvas>& to) {
  const Ref<Canvas> from = std::exchange(graphic.m_Canvas, to);
  if (from == to) return;
  if (auto* old = FindValue(graphicsByCanvas, from)) {
    // The last entry fills the gap, which saves shifting the rest but does not keep their order.
    // Removing B from A, B, C, D gives D the index 1 and leaves A, D, C.
    old->back()->registryIndex_ = graphic.registryIndex_;
    (*old)[graphic.registryIndex_] = old->back();
    old->pop_back();
    // An empty list is erased, so the map holds no reference to a canvas without drawables.
    if (old->empty()) graphicsByCanvas.erase(from);
  }
  if (!to) return;
  // The size before the append is the index that the new entry gets.
  graphic.registryIndex_ = graphicsByCanvas[to].size();
  graphicsByCanvas[to].emplace_back(&graphic);
}

}  // namespace tavrine
