/*
 * Blends a camera's height fog between its own values and those of the trigger volumes that bodies
 * enter, and publishes the result as shader globals. A volume puts itself on the fog's stack at
 * its first entry and leaves at its last exit; each change of the stack picks a new target and
 * restarts the fade. The frame update moves the live values toward that target, and the render
 * callbacks write them and switch the keyword on and off. A second component passes the same
 * callbacks on from another camera.
 */
#include "features/weather/vertical_fog.h"

#include "core/game_layers.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/scene/declaration.h"
#include "engine/scene/scenes.h"

namespace tavrine {
namespace {

const Keyword kVerticalFog = "ENABLE_VERTICAL_FOG";
const PropertyId kVerticalFogColor = "_VerticalFogColor", kVerticalFogParam = "_VerticalFogParam";

}  // namespace

TAVRINE_DEFINE(VerticalFog, "Tavrine.VerticalFog") {
  type.Field("color", &Self::color)
      .Field("density", &Self::density)
      .Field("top", &Self::top)
      .Field("bottom", &Self::bottom);
}

VerticalFog::Node VerticalFog::AddAreaAtmosphere(Ref<AreaAtmosphere> atmosphere) {
  atmosphereStack.push_back(std::move(atmosphere));
  // The iterator serves as the volume's ticket for leaving. A list keeps it valid while other
  // entries come and go, which a vector would not.
  const Node node = std::prev(atmosphereStack.end());
  Retarget(true);
  return node;
}

void VerticalFog::RemoveAreaAtmosphere(Node node) {
  atmosphereStack.erase(node);
  Retarget(false);
}

void VerticalFog::Retarget(bool wasAdded) {
  // A volume destroyed while inside is never read again.
  std::erase_if(atmosphereStack, [](const Ref<AreaAtmosphere>& atmosphere) { return !atmosphere; });
  // Only the first volume keeps what to return to; on the way down from two the values are the inner fog's.
  if (wasAdded && atmosphereStack.size() == 1) {
    vfogColorKeeper = color;
    vfogDensityKeeper = density;
    vfogStartHeightKeeper = top;
    vfogEndHeightKeeper = bottom;
  }
  // Each fade starts from the values as they are now, so a change in the middle of a fade causes
  // no jump.
  vfogColorFrom = color;
  vfogDensityFrom = density;
  vfogStartHeightFrom = top;
  vfogEndHeightFrom = bottom;
  if (atmosphereStack.empty()) {
    vfogColorTo = vfogColorKeeper;
    vfogDensityTo = vfogDensityKeeper;
    vfogStartHeightTo = vfogStartHeightKeeper;
    vfogEndHeightTo = vfogEndHeightKeeper;
    // No volume is left to give a duration, so the way back takes as long as the last fade set.
    transmitLeftTime = transmitTotalTime;
    return;
  }
  const AreaAtmosphere& last = *atmosphereStack.back();
  vfogColorTo = last.vfogColor;
  vfogDensityTo = last.vfogDensity;
  vfogStartHeightTo = last.vfogStartHeight;
  vfogEndHeightTo = last.vfogEndHeight;
  transmitLeftTime = transmitTotalTime = last.transmitTime;
}

void VerticalFog::DropDestroyed() {
  // Retargeting restarts the fade, so it must happen only when an entry really is gone; done every
  // frame, it would keep the fade from finishing.
  if (std::ranges::any_of(atmosphereStack, [](const Ref<AreaAtmosphere>& atmosphere) { return !atmosphere; })) {
    Retarget(false);
  }
}

void VerticalFog::OnFrame() {
  DropDestroyed();
  if (transmitLeftTime < 0) return;
  transmitLeftTime -= Time::GetDeltaTime();
  // With a total of 0.5 and 0.3 seconds left, t is 0.4. Once the time has run out t is exactly 1,
  // so the fog lands on its target; a total of 0 also gives 1 and avoids the division.
  const float t =
      transmitLeftTime < 0 || transmitTotalTime <= 0 ? 1 : Clamp01(1 - transmitLeftTime / transmitTotalTime);
  color = Lerp(vfogColorFrom, vfogColorTo, t);
  density = Lerp(vfogDensityFrom, vfogDensityTo, t);
  top = Lerp(vfogStartHeightFrom, vfogStartHeightTo, t);
  bottom = Lerp(vfogEndHeightFrom, vfogEndHeightTo, t);
}

void VerticalFog::OnPreRender() {
  // Checked here because the attached camera's component calls this directly, whether or not the
  // fog is enabled.
  if (!IsEnabled()) return;
  ShaderGlobals::SetKeyword(kVerticalFog, true);
  PropertyBlock& globals = ShaderGlobals::GetValues();
  globals.SetColor(kVerticalFogColor, color);
  globals.SetVector(kVerticalFogParam, {density, top, bottom, 0});
}

// Clears the keyword alone; colour and parameters keep their last values.
void VerticalFog::OnPostRender() { ShaderGlobals::SetKeyword(kVerticalFog, false); }

TAVRINE_DEFINE(AreaAtmosphere, "AreaAtmosphere") {
  type.Field("verticalFog", &Self::verticalFog)
      .Field("vfogColor", &Self::vfogColor)
      .Field("vfogDensity", &Self::vfogDensity)
      .Field("vfogStartHeight", &Self::vfogStartHeight)
      .Field("vfogEndHeight", &Self::vfogEndHeight)
      .Field("transmitTime", &Self::transmitTime);
}

void AreaAtmosphere::OnStart() {
  GetSceneObject()->SetLayer(GameLayers::AreaAtmosphere());
  if (!verticalFog) {
    if (const Ref<Camera> camera = Camera::GetMain()) verticalFog = camera->GetComponent<VerticalFog>();
  }
  trigger_ = GetComponent<Collider>();
  if (!trigger_) return;
  trigger_->entered += BindMethod(this, &AreaAtmosphere::OnEnter);
  trigger_->exited += BindMethod(this, &AreaAtmosphere::OnExit);
}

// Only the handlers are unhooked here. An entry still on the stack is dropped by the fog in its
// next frame update.
void AreaAtmosphere::OnDestroy() {
  if (!trigger_) return;
  trigger_->entered -= BindMethod(this, &AreaAtmosphere::OnEnter);
  trigger_->exited -= BindMethod(this, &AreaAtmosphere::OnExit);
}

void AreaAtmosphere::OnEnter(Ref<Collider>) {
  // Only the step from 0 to 1 adds the volume; a second body just raises the count.
  if (enterCount++ == 0 && verticalFog) node = verticalFog->AddAreaAtmosphere(this);
}

void AreaAtmosphere::OnExit(Ref<Collider>) {
  // An exit without an entry changes nothing, and the node leaves the stack once.
  enterCount = std::max(enterCount - 1, 0);
  if (enterCount > 0 || !node) return;
  if (verticalFog) verticalFog->RemoveAreaAtmosphere(*node);
  node.reset();
}

TAVRINE_DEFINE(VerticalFogAttach, "VerticalFogAttach") { type.Field("vertical_fog", &Self::vertical_fog); }

void VerticalFogAttach::OnStart() {
  const std::vector<Ref<VerticalFog>> fogs = Scenes::FindComponents<VerticalFog>();
  // The fog is used only if it is the single one found. With none or several the reference is
  // null, and both render callbacks do nothing.
  vertical_fog = fogs.size() == 1 ? fogs[0] : nullptr;
  if (fogs.size() < 2) return;
  for (const Ref<VerticalFog>& fog : fogs) {
    Log::Error(Format("Single VerticalFog Expected! Multi In{0}", fog->GetName()));
  }
}

void VerticalFogAttach::OnBeforeRender() {
  if (vertical_fog) vertical_fog->OnPreRender();
}

void VerticalFogAttach::OnAfterRender() {
  if (vertical_fog) vertical_fog->OnPostRender();
}

}  // namespace tavrine
