/*
 * Lays three timed looks over a character, a dissolve, a fade and a rim flash, by writing into the
 * first cloned material of each renderer. Dissolve and flash make the clones when they start, and
 * afterwards step or stop only clones that exist. The fade writes its alpha through the
 * clone-making path at each step and hands the shared materials back when it stops. All three
 * write into the same clones, so blend factors or a queue set by one can still be there when the
 * next begins.
 */
#include "actors/render/actor_render_effects.h"

#include "assets/materials/material_mgr.h"
#include "engine/base/clock.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/shading/render_state.h"
#include "features/quality/optimize_shader_keyword_asset.h"

namespace tavrine {
namespace {

using Table = OptimizeShaderKeywordAsset;

// The character shaders' names, looked up once.
struct Names {
  PropertyId srcBlend{"_SrcBlend"}, dstBlend{"_DstBlend"}, zWrite{"_ZWrite"}, cullMode{"_CullMode"};
  PropertyId postEffectParam{"_PostEffectParam"}, postEffectTex{"_PostEffectTex"}, keywordParams2{"_KeywordParams2"};
  PropertyId mainColor{"_MainColor"}, color{"_Color"};
};

const Names& GetNames() {
  static const Names names;
  return names;
}

constexpr int kDissolveQueue = 2400;
constexpr float kBlinkSeconds = 0.15f;

/// Calls `write` with the first clone of every renderer of the list, made on first use.
template <class Write>
void ForEachClone(const ActorRender::RenderList* items, Write write) {
  if (!items) return;
  for (const ActorRender::RenderItem& item : *items) {
    if (!item.renderer) continue;
    if (const Ref<Material> clone = MaterialMgr::Instance().GetClonedMaterial(item.renderer)) write(clone);
  }
}

/// The same for renderers that have clones already: stopping or stepping an effect makes none.
template <class Write>
void ForEachPresentClone(const ActorRender::RenderList* items, Write write) {
  if (!items) return;
  for (const ActorRender::RenderItem& item : *items) {
    const MaterialMgr::Materials* clones = MaterialMgr::Instance().TryGetClonedMaterials(item.renderer);
    if (item.renderer && clones && !clones->empty() && clones->front()) write(clones->front());
  }
}

void SetAlphaBlend(Material& clone) {
  clone.SetInt(GetNames().srcBlend, static_cast<int>(BlendFactor::SrcAlpha));
  clone.SetInt(GetNames().dstBlend, static_cast<int>(BlendFactor::OneMinusSrcAlpha));
}

/// The step grows with the progress, except in the last fifth.
float GetDissolveStep(float progress) {
  // Progress 0 needs about 60 frames to reach 1: some 21 steps of 0.01, 13 of 0.015, 10 of 0.02, 5
  // of 0.04 and 10 of 0.02. The pace follows the frame count, not the clock.
  if (progress <= 0.2f) return 0.01f;
  if (progress <= 0.4f) return 0.015f;
  if (progress <= 0.6f) return 0.02f;
  if (progress <= 0.8f) return 0.04f;
  return 0.02f;
}

}  // namespace

void ActorRenderDissolveEffect::PlayEffect() {
  if (isPlaying || !renderList || !dissolveTexture) return;
  isPlaying = true;
  const Names& names = GetNames();
  ForEachClone(renderList.get(), [&](const Ref<Material>& clone) {
    clone->SetRenderQueue(kDissolveQueue);
    SetAlphaBlend(*clone);
    Table::EnableKeyword(clone, "Dissolve", true);
    // The x component holds the progress. Clones outlive a stop, so a second run would otherwise
    // go on from where the first one ended.
    clone->SetVector(names.postEffectParam, Vector4(0));
    clone->SetTexture(names.postEffectTex, dissolveTexture);
    clone->SetTextureScale(names.postEffectTex, Vector2(1));
  });
}

void ActorRenderDissolveEffect::StopEffect() {
  if (!std::exchange(isPlaying, false)) return;
  // Only the keyword goes; queue, blend factors and texture stay in the clones.
  ForEachPresentClone(renderList.get(), [](const Ref<Material>& clone) { Table::DisableKeyword(clone, "Dissolve"); });
}

void ActorRenderDissolveEffect::UpdateEffect() {
  if (!isPlaying) return;
  const PropertyId& param = GetNames().postEffectParam;
  ForEachPresentClone(renderList.get(), [&](const Ref<Material>& clone) {
    // The material is the only store of the progress, so each clone advances on its own. The last
    // step is cut at 1: 0.99 + 0.02 gives 1.
    const float progress = clone->GetVector(param).x;
    if (progress >= 1) return;
    clone->SetVector(param, Vector4(std::min(progress + GetDissolveStep(progress), 1.0f), 0, 0, 0));
  });
}

void ActorRenderDissolveEffect::SetTexture(const Ref<Texture>& texture) {
  // Stopping clears isPlaying; with it still set, the next PlayEffect would return early and never
  // show the new texture.
  StopEffect();
  dissolveTexture = texture;
}

void ActorRenderFadeEffect::PlayEffect(bool isFadeIn, float time, Action callback) {
  isPlaying = true;
  // Counted before either direction starts, for EndFade compares this number to learn whether its
  // callback began a new fade.
  ++startCount_;
  if (isFadeIn) return PlayFadeIn(time, std::move(callback));
  PlayFadeout(time, std::move(callback));
}

// The other direction's callback is taken before it runs, so a fade that it starts keeps its own.
void ActorRenderFadeEffect::PlayFadeIn(float time, Action callback) {
  // The new fade is set up completely before the replaced one's callback runs, so a fade started
  // inside that callback finds valid times and can replace this one in turn.
  fadeinCallback = std::move(callback);
  fadein = fadeinTotal = time;
  if (fadeout <= 0) return;
  fadeout = fadeoutTotal = -1;
  SetAlpha(0);
  std::exchange(fadeoutCallback, nullptr)();
}

void ActorRenderFadeEffect::PlayFadeout(float time, Action callback) {
  fadeoutCallback = std::move(callback);
  fadeout = fadeoutTotal = time;
  if (fadein <= 0) return;
  fadein = fadeinTotal = -1;
  std::exchange(fadeinCallback, nullptr)();
}

void ActorRenderFadeEffect::StopEffect() {
  if (!isPlaying) return;
  fadeout = fadeoutTotal = fadein = fadeinTotal = -1;
  fadeoutCallback = fadeinCallback = nullptr;
  if (!renderList) return;
  for (const ActorRender::RenderItem& item : *renderList) MaterialMgr::Instance().ResumeSharedMaterials(item.renderer);
}

void ActorRenderFadeEffect::UpdateEffect() {
  // With a total of 1 s and frames of 0.25 s, a fade-out shows alpha 1, 0.75, 0.5 and 0.25; the
  // fourth step brings the time to 0 and ends it.
  if (isPlaying) StepOpposedFades(*this);
}

// A fade that lands exactly on 0 ends too; otherwise it would stay translucent and never call back.
void ActorRenderFadeEffect::EndFade(float& time, float& total, Action& callback) {
  // These refer to this direction's fields. They go idle first, so a callback that starts the
  // opposite fade does not take this one for running and end it twice.
  time = total = -1;
  const uint64_t starts = startCount_;
  std::exchange(callback, nullptr)();
  // Stopping after the callback began another fade would drop that fade and its callback.
  if (startCount_ == starts) StopEffect();
}

void ActorRenderFadeEffect::SetAlpha(float alpha) {
  const Names& names = GetNames();
  ForEachClone(renderList.get(), [&](const Ref<Material>& clone) {
    SetAlphaBlend(*clone);
    clone->SetInt(names.zWrite, 1);
    clone->SetInt(names.cullMode, static_cast<int>(CullMode::Back));
    clone->SetRenderQueue(RenderQueue::kTransparent);
    if (clone->HasProperty(names.keywordParams2)) {
      Vector4 params = clone->GetVector(names.keywordParams2);
      params.w = 1;
      clone->SetVector(names.keywordParams2, params);
    }
    const PropertyId& colorName = clone->HasProperty(names.mainColor) ? names.mainColor : names.color;
    Color color = clone->GetColor(colorName);
    color.a = alpha;
    clone->SetColor(colorName, color);
  });
}

void ActorRenderBlinkEffect::PlayEffect() {
  if (isPlaying || !renderList) return;
  isPlaying = true;
  // With the first two timers at 0, UpdateEffect goes straight to the last one. At frames of
  // 0.0625 s it runs 0.15, 0.0875, 0.025, then falls below 0 in the third frame, where the flash
  // stops.
  blinkTime = blinkHoldTime = blinkFadeInTotalTime = 0;
  blinkOutTime = blinkFadeOutTotalTime = kBlinkSeconds;
  ForEachClone(renderList.get(), [](const Ref<Material>& clone) { Table::EnableKeyword(clone, "Mask_Rim", true); });
}

void ActorRenderBlinkEffect::StopEffect() {
  if (!std::exchange(isPlaying, false)) return;
  ForEachPresentClone(renderList.get(), [](const Ref<Material>& clone) { Table::DisableKeyword(clone, "Mask_Rim"); });
}

void ActorRenderBlinkEffect::UpdateEffect() {
  if (!isPlaying) return;
  const float delta = Time::GetDeltaTime();
  if (blinkTime > 0) {
    blinkTime -= delta;
  } else if (blinkHoldTime > 0) {
    blinkHoldTime -= delta;
  } else if (blinkOutTime > 0) {
    blinkOutTime -= delta;
    if (blinkOutTime <= 0) StopEffect();
  }
}

}  // namespace tavrine
