/*
 * Masks by stencil bits. A mask gives its drawable a material copy that sets the mask's own bit
 * where the bits of all outer masks are set, and gives the renderer a second copy that clears the
 * bit again. CountAbove picks the bit, so a mask that is switched on or off shifts the masks below
 * it; ReportSwitch therefore queues it, and MaskMgr::Mask has the drawables below recalculate.
 * StencilMaterial shares the copies and counts their holders, so each Add needs one Remove.
 */
#include "ui/toolkit/masks/mask.h"

#include "engine/canvas/screen_points.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// The base and the settings are the key. The holders are the Adds not yet matched by a Remove, and
// the entry is dropped when they reach zero.
struct StencilCopy {
  Ref<Material> base, copy;
  StencilMaterial::Settings settings;
  int holders;
};

std::vector<StencilCopy> stencilCopies;
DirtySet<Mask, UIBehaviour::kMaskQueue> dirtyMasks;

void TellDrawablesBelow(const Mask& mask) {
  // Inactive ones too, since they keep their materials while hidden.
  for (const auto& graphic : mask.GetComponentsInChildren<MaskableGraphic>(true)) {
    if (graphic) graphic->RecalculateMasking();
  }
}

Ref<Material> MakeStencilCopy(const Material& base, const StencilMaterial::Settings& settings) {
  const Ref<Material> copy = Material::Copy(base);
  copy->SetInt("_Stencil", settings.reference);
  copy->SetInt("_StencilOp", static_cast<int>(settings.operation));
  copy->SetInt("_StencilComp", static_cast<int>(settings.comparison));
  copy->SetInt("_StencilReadMask", settings.readMask);
  copy->SetInt("_StencilWriteMask", settings.writeMask);
  copy->SetInt("_ColorMask", settings.colorMask);
  // The transparent parts of a mask must not reach the stencil.
  copy->SetKeyword("UI_ALPHA_CLIP", settings.operation != StencilOperation::Keep && settings.writeMask != 0);
  return copy;
}

}  // namespace

TAVRINE_DEFINE(Mask, "Engine.UI.Mask") {
  type.Requires<RectTransform>().Field("showMaskGraphic", &Mask::showMaskGraphic_);
}

int Mask::CountAbove(const Component& component) {
  int count = 0;
  // The callback answers false to keep the search going up. A mask that is not masking adds 0 and
  // so takes up no bit.
  SearchMasksAbove<Mask>(component, [&](const Mask& mask) { return count += mask.IsMasking(), false; });
  return count;
}

bool Mask::IsMasking() const {
  const Ref<Graphic> graphic = GetGraphic();
  return IsActive() && graphic && graphic->IsActive();
}

void Mask::SetShowMaskGraphic(bool shows) {
  // The flag ends up in the material's colour mask, so a real change needs the material again.
  if (std::exchange(showMaskGraphic_, shows) != shows && GetGraphic()) GetGraphic()->SetMaterialDirty();
}

Ref<Material> Mask::GetModifiedMaterial(Ref<Material> base) {
  const int depth = CountAbove(*this);
  if (depth >= kDeepest) Log::Warning(Format("[Mask] {0}: at most {1} masks can be nested", GetName(), kDeepest));
  // In either case the mask lets go of its copies and the drawable keeps its plain material.
  if (!IsMasking() || depth >= kDeepest) {
    ReleaseMaterials();
    return base;
  }

  // At depth 2 the bit is 4, the outer bits are 3 and the reference is 7. Reading through 3 passes
  // only where both outer masks have drawn, and writing through 4 leaves their bits alone. At
  // depth 0 the read mask is 0, so the test passes everywhere.
  const int bit = 1 << depth, outerBits = bit - 1;
  StencilMaterial::Settings settings{.reference = outerBits | bit,
                                     .operation = StencilOperation::Replace,
                                     .comparison = Comparison::Equal,
                                     .readMask = outerBits,
                                     .writeMask = bit};
  // The stencil is still written, but no colour is.
  if (!showMaskGraphic_) settings.colorMask = 0;
  // Add runs before Remove. With unchanged settings the holders go from 1 to 2 and back, so the
  // copy survives; the other order would destroy it and make it anew.
  StencilMaterial::Remove(std::exchange(maskMaterial_, StencilMaterial::Add(base, settings)));

  // The same test and write mask now clear just this mask's bit, and outer masks stay in force.
  settings.operation = StencilOperation::Zero;
  settings.colorMask = 0;
  StencilMaterial::Remove(std::exchange(unmaskMaterial_, StencilMaterial::Add(base, settings)));
  // Add answers with the base itself when it makes no copy. No bit was set then, so there is
  // nothing to clear.
  GetGraphic()->GetCanvasRenderer()->SetPopMaterial(unmaskMaterial_ != base ? unmaskMaterial_ : nullptr);
  return maskMaterial_;
}

// Goes by the rectangle, not by which parts of the drawable are transparent.
bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) {
  return ScreenPoints::IsInside(*GetRectTransform(), screenPoint, camera);
}

// The mask's own drawable is marked at once, while those below wait for MaskMgr::Mask.
void Mask::ReportSwitch() {
  if (const Ref<Graphic> graphic = GetGraphic()) graphic->SetMaterialDirty(Graphic::GraphicDirtyType::maskStencil);
  MaskMgr::SetDirty(*this);
}

void Mask::OnDisable() {
  ReleaseMaterials();
  ReportSwitch();
}

void Mask::OnDestroy() { MaskMgr::OnDestroy(*this); }

void Mask::ReleaseMaterials() {
  // The renderer must let go first, because the last Remove destroys the copy.
  if (const auto renderer = GetComponent<CanvasRenderer>()) renderer->SetPopMaterial(nullptr);
  StencilMaterial::Remove(std::exchange(maskMaterial_, nullptr));
  StencilMaterial::Remove(std::exchange(unmaskMaterial_, nullptr));
}

void MaskMgr::SetDirty(tavrine::Mask& mask) { dirtyMasks.Add(mask); }

void MaskMgr::SetDirty(MaskableGraphic& graphic) {
  if (const auto mask = graphic.GetComponent<tavrine::Mask>()) SetDirty(*mask);
}

void MaskMgr::OnDestroy(tavrine::Mask& mask) {
  // Told right away, since the mask leaves the queue here and no later drain would reach them.
  if (mask.GetSceneObject()->IsActiveInHierarchy()) TellDrawablesBelow(mask);
  dirtyMasks.Remove(mask);
}

void MaskMgr::Mask() { dirtyMasks.Drain(TellDrawablesBelow); }

Ref<Material> StencilMaterial::Add(const Ref<Material>& base, const Settings& settings) {
  if (!base) return base;
  if (!base->HasProperty("_Stencil")) {
    Log::Warning(Format("[StencilMaterial] {0} cannot be masked: its shader has no _Stencil", base->GetName()));
    return base;
  }
  // Entries whose copy is gone are swept out first, so that the search cannot hand out a dead one.
  std::erase_if(stencilCopies, [](const StencilCopy& entry) { return !entry.copy; });
  auto entry =
      std::ranges::find_if(stencilCopies, [&](const auto& e) { return e.base == base && e.settings == settings; });
  if (entry == stencilCopies.end())
    entry = stencilCopies.insert(entry, {base, MakeStencilCopy(*base, settings), settings, 0});
  ++entry->holders;
  return entry->copy;
}

void StencilMaterial::Remove(const Ref<Material>& material) {
  const auto entry = std::ranges::find(stencilCopies, material, &StencilCopy::copy);
  if (entry == stencilCopies.end() || --entry->holders > 0) return;
  // A canvas may draw with it until the next canvas update.
  Destroy(entry->copy);
  stencilCopies.erase(entry);
}

}  // namespace tavrine
