/*
 * Keeps an effect's texture across frames and tells in which frames to redraw it. HeldTexture
 * releases its old texture before it takes another, and RefreshTimer gathers frame time in
 * passTime until a full period has passed.
 */
#include "render/utility/lasting_results.h"

#include "engine/base/clock.h"
#include "render/pipeline/pipeline_context.h"
#include "render/render_textures.h"

namespace tavrine {

const Ref<RenderTexture>& HeldTexture::Renew(const TargetDescription& description) {
  if (!texture_ || texture_->GetDescription() != description) Hold(RenderTexture::GetTemporary(description));
  return texture_;
}

void HeldTexture::Hold(Ref<RenderTexture> texture) {
  Release();
  texture_ = std::move(texture);
}

void HeldTexture::Release() {
  if (!texture_) return;
  PropertyBlock& globals = ShaderGlobals::GetValues();
  // The global may have been given another texture since, which must stay in place.
  if (texture_ == globals.FindTexture(global_)) globals.SetTexture(global_, nullptr);
  RenderTextures::ReleaseTemporary(std::exchange(texture_, nullptr));
}

bool RefreshTimer::IsDue(const PipelineContext& context, int frameRate, std::string_view rateName) {
  // A rate that RequireDivisor does not hand back unchanged means no limit, and the division below
  // is not reached.
  if (!context.setting->enableLimitFrameRate || context.RequireDivisor(frameRate, rateName) != frameRate) return true;
  const float period = 1.f / frameRate;
  // At a rate of 30, a frame of 0.5 s adds only 1/30 s, so no backlog builds up.
  passTime += std::min(Time::GetDeltaTime(), period);
  if (passTime < period) return false;
  // The remainder carries over: with frames of 0.02 s at a rate of 30, 0.04 s leaves about 0.007
  // s.
  passTime -= period;
  return true;
}

void RefreshTimer::Reset(const PipelineContext& context) { passTime = context.setting->resetFrameTime; }

}  // namespace tavrine
