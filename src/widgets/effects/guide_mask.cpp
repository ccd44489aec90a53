/*
 * Shrinks a hole in a mask material down to a target rectangle, frame by frame. OnStart finds the
 * material, and ChangeEffect then writes radius and centres into it, taking the final radius from
 * RadiusAround and the centres from PlaceHole. The material's own radius property is the loop's
 * state, so two routines on one material would both shrink it.
 */
#include "widgets/effects/guide_mask.h"

#include <cmath>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/canvas/screen_points.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/drawables/graphic.h"

namespace tavrine {

TAVRINE_DEFINE(GuideMask, "Tavrine.GuideMask") {
  type.Field("ma", &Self::ma)
      .Field("ChangeSpeed", &Self::ChangeSpeed)
      .Field("Acceleration", &Self::Acceleration)
      .Field("waitTime", &Self::waitTime)
      .Field("uiRect", &Self::uiRect)
      .Field("cam", &Self::cam)
      .Field("rootRect", &Self::rootRect)
      .Field("isPlay", &Self::isPlay);
}

namespace {

const PropertyId kRadius("_Radius"), kCenterX("_Center_X"), kCenterY("_Center_Y"), kCenterXR("_Center_XR"),
    kCenterYR("_Center_YR");

}  // namespace

void GuideMask::OnStart() {
  if (!ma) {
    const auto graphic = GetSceneObject()->GetComponent<Graphic>();
    if (graphic) ma = graphic->GetOwnMaterial();
    if (!ma) return Log::Error("Can not find GuideMaskShader!");
  }
  if (std::exchange(isPlay, false)) StartRoutine(ChangeEffect());
}

void GuideMask::DoChangeEffect() {
  if (ma) {
    StartRoutine(ChangeEffect());
  } else {
    // Leaves the request for OnStart, which clears the flag as it starts the routine.
    isPlay = true;
  }
}

Routine GuideMask::ChangeEffect() {
  if (!rootRect || !uiRect || !cam) {
    ma->SetFloat(kRadius, radius);
    co_await NextFrame();
    co_await NextFrame();
    co_return;
  }
  ma->SetFloat(kRadius, radius);
  for (const PropertyId& centre : {kCenterX, kCenterY, kCenterXR, kCenterYR}) ma->SetFloat(centre, 0.5f);
  const Vector2 root = rootRect->GetRect().GetSize();
  const float waitUntil = Time::GetRealtimeSinceStartup() + waitTime;
  co_await Until([waitUntil] { return Time::GetRealtimeSinceStartup() >= waitUntil; });

  float speed = ChangeSpeed;
  const Vector2 ui = uiRect->GetRect().GetSize();
  // Both sizes are measured once, after the wait; in the loop just the target's position is
  // followed.
  const float minRadius = RadiusAround(root, ui);
  count = radius;
  while (ma && rootRect && uiRect && ma->GetFloat(kRadius) > minRadius) {
    PlaceHole(root, ui);
    // Within 0.25 of the goal, speed is multiplied every frame but kept at 0.05 or more, so the
    // hole still closes. An Acceleration of 0 drops it to 0.05 at once.
    if (count - minRadius <= 0.25f) speed = std::max(speed * Acceleration, 0.05f);
    const float r = ma->GetFloat(kRadius) - speed * std::min(Time::fixedDeltaTime, 0.03f);
    count = r;
    // The clamp makes the last write equal minRadius, which ends the loop; count keeps the
    // unclamped value.
    ma->SetFloat(kRadius, std::max(r, minRadius));
    co_await NextFrame();
  }
  co_await NextFrame();
}

// Adds the distances from a corner of the target to the two hole centres, the nearer one first.
// For a 400 by 200 target in a 1000 by 1000 root, a is 0.2 and b is 0.4, giving 0.141 + 0.316 =
// 0.457.
float GuideMask::RadiusAround(Vector2 root, Vector2 ui) {
  const float uiW = ui.x / root.x, uiH = ui.y / root.y;
  const float a = ui.x > ui.y ? uiH : uiW, b = ui.x > ui.y ? uiW : uiH;
  return std::sqrt(a * a / 2) + std::sqrt(a * a / 2 + b * b - a * b);
}

void GuideMask::PlaceHole(Vector2 root, Vector2 ui) {
  const Vector2 screen(cam->WorldToScreenPoint(uiRect->GetPosition()));
  const Vector2 local = ScreenPoints::ToLocal(*rootRect, screen, cam).value_or(Vector2(0));
  const Vector2 pivot = uiRect->GetPivot();
  // Moves from the pivot to the target's middle, then to a 0 to 1 range across the root: local
  // 100, pivot 0, width 200 and root 1000 give 0.7.
  const float cx = (local.x + (0.5f - pivot.x) * ui.x + root.x / 2) / root.x;
  const float cy = (local.y + (0.5f - pivot.y) * ui.y + root.y / 2) / root.y;
  const float uiW = ui.x / root.x, uiH = ui.y / root.y, pro = root.x / root.y;
  if (ui.x > ui.y) {
    // Dividing by pro turns a fraction of the root's height into one of its width: 200 high in a
    // 2000 by 1000 root is 0.2, and half of it over 2 is 0.05, or 100 of 2000.
    ma->SetFloat(kCenterX, cx - uiW / 2 + (uiH / 2) / pro);
    ma->SetFloat(kCenterXR, cx + uiW / 2 - (uiH / 2) / pro);
    ma->SetFloat(kCenterY, cy);
    ma->SetFloat(kCenterYR, cy);
  } else {
    ma->SetFloat(kCenterX, cx);
    ma->SetFloat(kCenterXR, cx);
    ma->SetFloat(kCenterY, cy - uiH / 2 + pro * uiW / 2);
    ma->SetFloat(kCenterYR, cy + uiH / 2 - pro * uiW / 2);
  }
}

void GuideMask::OnImage(Ref<RenderTexture> source, Ref<RenderTexture> destination) {
  Graphics::Blit(source, destination, ma);
}

}  // namespace tavrine
