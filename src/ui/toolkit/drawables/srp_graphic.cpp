/*
 * Shows another drawable's mesh through a proxy, and pools the proxies for reuse. A proxy takes
 * its material, texture, modifiers and vertices from its source and follows the source's place and
 * scale at each late frame step. Changes are only flagged when they arrive; OnFrame acts on the
 * flags, first the rebuild, then the alpha. A newly enabled proxy stays invisible until OnFrame
 * has a source to take the alpha from.
 */
#include "ui/toolkit/drawables/srp_graphic.h"

#include "engine/gfx/components/camera.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

constexpr size_t kMostSpareProxies = 31;

std::vector<Ref<SrpGraphic>> spareProxies;
std::unordered_map<int, Ref<Canvas>> overrideCanvasDic;

}  // namespace

TAVRINE_DEFINE(SrpGraphic, "Engine.UI.SrpGraphic") {}

SrpGraphic::SrpGraphic() {
  useLegacyMeshGeneration = false;
  // Its rectangle means nothing, and hits belong to the source.
  raycastTarget = false;
}

Ref<SrpGraphic> SrpGraphic::CreateGraphic() {
  while (!spareProxies.empty()) {
    const Ref<SrpGraphic> spare = spareProxies.back();
    spareProxies.pop_back();
    // An entry can have gone empty while pooled; it is dropped and the next one tried.
    if (!spare) continue;
    spare->SetEnabled(true);
    spare->SetDity();
    return spare;
  }
  return SceneObject::Create("SrpGraphic")->AddComponent<SrpGraphic>();
}

void SrpGraphic::ReleaseGraphic(Ref<SrpGraphic> graphic) {
  if (!graphic) return;
  // The next user must not inherit this one's clip rectangle or forced hiding.
  graphic->GetCanvasRenderer()->SetClipRect({});
  graphic->SetIsForceRenderingOff(false);
  graphic->SetEnabled(false);
  graphic->sourceGraphic = nullptr;
  if (spareProxies.size() >= kMostSpareProxies) return Destroy(graphic->GetSceneObject());
  spareProxies.push_back(graphic);
}

Ref<Canvas> SrpGraphic::GetOverrideCanvas(int order) {
  // The lookup adds an empty entry, which counts as unknown, so a call that fails for want of the
  // scene objects is tried afresh next time.
  if (const Ref<Canvas>& known = overrideCanvasDic[order]) return known;
  const auto layer = SceneObject::Find("GameRoot/UILayer"), cameraObject = SceneObject::Find("GameRoot/UICamera");
  if (!layer || !cameraObject || !CanvasTemplate || !CanvasTemplate->GetComponent<Canvas>()) return nullptr;

  const auto canvas = Instantiate(CanvasTemplate, layer->GetTransform())->GetComponent<Canvas>();
  canvas->SetName(Format("GraphicCanvas_{0}", order));
  if (const auto rectangle = canvas->GetTransform().As<RectTransform>()) {
    rectangle->Stretch();
    rectangle->SetAnchoredPosition3D({});
  }
  canvas->SetWorldCamera(cameraObject->GetComponent<Camera>());
  canvas->SetOverrideSorting(true);
  canvas->sortingOrder = order;
  // Stored before the callback runs, so a callback that asks for the same order gets this canvas.
  overrideCanvasDic[order] = canvas;
  createOverrideCanvasCallback(canvas);
  return canvas;
}

void SrpGraphic::SetSourceGraphic(Ref<Graphic> source) {
  sourceGraphic = source;
  source ? CanvasGroupDirty() : SetCanvasRendereAlpha(0);
}

Ref<Material> SrpGraphic::GetMaterial() { return sourceGraphic ? sourceGraphic->GetMaterial() : Base::GetMaterial(); }

Ref<Texture> SrpGraphic::GetMainTexture() {
  if (sourceGraphic) return sourceGraphic->GetMainTexture();
  return Texture2D::GetWhite();
}

void SrpGraphic::OnEnable() {
  Base::OnEnable();
  UpdateTransform();
  // It may still hold the mesh of its last source.
  SetCanvasRendereAlpha(0);
}

void SrpGraphic::OnFrame() {
  if (std::exchange(isDirty, false)) SetAllDirty();
  // Without a source the flag stays set, as the exchange is not reached. A source alpha of 0.5
  // under an inherited 0.5 gives 0.25.
  if (sourceGraphic && std::exchange(canvasGroupDirty, false)) {
    SetCanvasRendereAlpha(sourceGraphic->GetCanvasRendereAlpha() *
                          sourceGraphic->GetCanvasRenderer()->GetInheritedAlpha());
  }
}

void SrpGraphic::GetIMeshModifier(std::vector<Ref<IMeshModifier>>& modifiers) {
  if (sourceGraphic) sourceGraphic->GetIMeshModifier(modifiers);
}

void SrpGraphic::OnPopulateMesh(VertexHelper& mesh) {
  if (!sourceGraphic) return;
  CanvasGroupDirty();
  sourceGraphic->OnPopulateMesh(mesh);
}

void SrpGraphic::UpdateTransform() {
  Transform& own = *GetTransform();
  const Ref<Transform> canvas = own.GetParent();
  if (!sourceGraphic || !canvas) return;

  const Transform& source = *sourceGraphic->GetTransform();
  const float canvasScale = canvas->GetLossyScale().x;
  // An inactive source, or a canvas scale of 0, gives scale zero, which hides the proxy and avoids
  // the division. Otherwise a source at 0.02 in a canvas at 0.01 gets scale 2.
  const bool isShown = source.GetSceneObject()->IsActiveInHierarchy() && canvasScale != 0;
  const Vector3 position = canvas->InverseTransformPoint(source.GetPosition());
  const Vector3 scale = isShown ? source.GetLossyScale() / canvasScale : Vector3();
  // Every write would have the canvas merged again.
  if (position != own.GetLocalPosition() || scale != own.GetLocalScale()) own.SetLocalPose(position, {}, scale);
}

}  // namespace tavrine
