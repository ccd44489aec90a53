/*
 * Runs opposed fades over a list of renderers, with color going through property blocks so that
 * the materials themselves are not written to. A time above zero marks a running direction and -1
 * an idle one. OnFrame hands the stepping to StepOpposedFades, and EndFade is the common ending
 * for both directions.
 */
#include "actors/render/actor_fadeout.h"

#include "actors/render/actor_render_effects.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/shading/material.h"
#include "engine/scene/declaration.h"
#include "features/quality/optimize_shader_keyword_asset.h"

namespace tavrine {

TAVRINE_DEFINE(ActorFadeout, "ActorFadeout") { type.Field("renderList", &Self::renderList); }

void ActorFadeout::RenderItem::Declare(Declaration<RenderItem>& type) {
  type.Field("renderer", &RenderItem::renderer).Field("materal", &RenderItem::materal);
}

void ActorFadeout::RenderItem::SetColor(const Color& color) {
  if (!propertyBlock) propertyBlock = std::make_shared<PropertyBlock>();
  propertyBlock->SetColor(ShaderProperty::MainColor(), color);
  if (renderer) renderer->SetPropertyBlock(*propertyBlock);
}

void ActorFadeout::OnWake() {
  for (RenderItem& item : renderList)
    item.orignalMaterial = item.renderer ? item.renderer->GetSharedMaterial() : nullptr;
}

// The other direction's callback is taken before it runs, so that a fade it starts keeps its own.
void ActorFadeout::Fadeout(float time, Action callback) {
  ++startCount_;
  fadeoutCallback = std::move(callback);
  fadeout = fadeoutTotal = time;
  if (fadein > 0) {
    // This must come before the loop below, since it puts the wake materials back and would
    // otherwise undo the fade materials.
    ClearCache();
    fadein = fadeinTotal = -1;
    std::exchange(fadeinCallback, nullptr)();
  }
  for (const RenderItem& item : renderList) {
    if (item.renderer) item.renderer->SetSharedMaterial(item.materal);
  }
}

void ActorFadeout::Fadein(float time, Action callback) {
  ++startCount_;
  fadeinCallback = std::move(callback);
  fadein = fadeinTotal = time;
  if (fadeout > 0) {
    ClearCache();
    fadeout = fadeoutTotal = -1;
    std::exchange(fadeoutCallback, nullptr)();
  }
  // Comes after ClearCache, which sets alpha to 1.
  SetAlpha(0);
}

void ActorFadeout::ClearCache() {
  for (RenderItem& item : renderList) {
    if (item.renderer) item.renderer->SetSharedMaterial(item.orignalMaterial);
    item.SetColor(Color(1, 1, 1, 1));
  }
}

void ActorFadeout::OnFrame() { StepOpposedFades(*this); }

void ActorFadeout::SetAlpha(float alpha) {
  for (RenderItem& item : renderList) item.SetColor(Color(1, 1, 1, alpha));
}

// Ends at 0 too, where stepping by equal parts of the time lands.
void ActorFadeout::EndFade(float& time, float& total, Action& callback) {
  time = total = -1;
  // If the count is 4 here and the callback starts a fade, it becomes 5, and the clean-up is
  // skipped because it would wipe the new fade's materials and alpha.
  const uint64_t starts = startCount_;
  std::exchange(callback, nullptr)();
  if (startCount_ == starts) ClearCache();
}

}  // namespace tavrine
