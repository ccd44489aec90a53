/*
 * Fits the UI to the shape of the screen. SafeAreaAdpater insets its rectangle to the safe area,
 * converted from device pixels to the canvas's reference units; ResolutionAdapter sets the
 * scaler's match from the screen's proportions; ResolutionImageAdapter scales a picture until it
 * covers its own rectangle. The safe area figures are static, so what one adapter measures also
 * lays out those that wake later.
 */
#include "widgets/layout/safe_area.h"

#include <cmath>

#include "engine/base/application.h"
#include "engine/canvas/canvas.h"
#include "engine/scene/declaration.h"
#include "host/webgl_device.h"
#include "ui/toolkit/base/canvas_scaler.h"
#include "ui/toolkit/drawables/image.h"

namespace tavrine {

TAVRINE_DEFINE(SafeAreaAdpater, "Tavrine.SafeAreaAdpater") {}
TAVRINE_DEFINE(ResolutionAdapter, "Tavrine.ResolutionAdapter") {
  type.Field("canvas", &Self::canvas).Field("scaler", &Self::scaler);
}
TAVRINE_DEFINE(ResolutionImageAdapter, "Tavrine.ResolutionImageAdapter") {
  type.Field("rawimage", &Self::rawimage).Field("is_limit_scale", &Self::is_limit_scale);
}

SafeAreaAdpater::Kept SafeAreaAdpater::kept;

Ref<SafeAreaAdpater> SafeAreaAdpater::Bind(const Ref<SceneObject>& sceneObject) {
  return sceneObject ? sceneObject->GetOrAddComponent<SafeAreaAdpater>() : nullptr;
}

void SafeAreaAdpater::SetSafeAreaChangeCallBack(Action callback) {
  hasSafeAeraCallBack = std::move(callback);
  // A callback set after the area was applied runs at once, so a late listener does not miss it.
  if (kept.hasSafeArea && hasSafeAeraCallBack) hasSafeAeraCallBack();
}

void SafeAreaAdpater::Reset() {
  OnGameStop();
  kept = {};
  safeAreaSource = nullptr;
}

void SafeAreaAdpater::OnWake() {
  rectTransform = GetSceneObject()->GetComponent<RectTransform>();
  if (!rectTransform) return;
  // Stretched over the parent, so that the offsets act as insets from its edges.
  rectTransform->SetAnchors({0, 0}, {1, 1});
  const Vector2& reference = kept.referenceResolution;
  // A squared length near zero means that no reference is known yet. The first scaler found sets
  // it, and later adapters keep that value.
  if (glm::dot(reference, reference) < 9.9999994e-11f) {
    if (const auto scaler = GetSceneObject()->GetComponentInParent<CanvasScaler>()) {
      kept.referenceResolution = scaler->referenceResolution;
    }
  }
  // Uses the figures of an earlier measurement; before there is one, it changes nothing.
  AdjustLayout();
}

void SafeAreaAdpater::OnEnable() {
  if (WebGLDevice::IsInitialized()) AdjustSafeArea();
}

// The order matters: the check also computes the referenceSafeArea that AdjustLayout applies, from
// the figures read just before it. The callback comes last and sees the finished layout.
void SafeAreaAdpater::AdjustSafeArea() {
  TryGetSafeAreaInfo();
  if (!CheckSafeAreaChange()) return;
  AdjustLayout();
  kept.hasSafeArea = true;
  if (hasSafeAeraCallBack) hasSafeAeraCallBack();
}

void SafeAreaAdpater::TryGetSafeAreaInfo() {
  const ScreenSafeArea found = safeAreaSource ? safeAreaSource() : WebGLDevice::GetScreenSafeArea();
  kept.safe_area = found.area;
  // A resolution of 0 means the source gave none, and the screen's own size stands in.
  kept.resolution_width = found.resolutionWidth != 0 ? found.resolutionWidth : Screen::width;
  kept.resolution_height = found.resolutionHeight != 0 ? found.resolutionHeight : Screen::height;
}

bool SafeAreaAdpater::CheckSafeAreaChange() {
  if (!rectTransform || rectTransform->GetOffsetMin().x < 0) return false;
  if (kept.resolution_width <= 0 || kept.resolution_height <= 0) return false;
  const Rect& safe = kept.safe_area;
  // A safe area as large as the screen needs no inset.
  if (safe.width == static_cast<float>(Screen::width) && safe.height == static_cast<float>(Screen::height))
    return false;
  const float refW = kept.referenceResolution.x, refH = kept.referenceResolution.y;
  const float toX = refW / static_cast<float>(kept.resolution_width);
  const float toY = refH / static_cast<float>(kept.resolution_height);
  // With a reference of 1280x720 on a 2560x1440 device both factors are 0.5, so a safe area at x
  // 100 and 2360 wide becomes x 50 and width 1180.
  kept.referenceSafeArea = {std::floor(toX * safe.x), std::floor(toY * safe.y), std::floor(toX * safe.width),
                            std::floor(toY * safe.height)};
  const Rect& ref = kept.referenceSafeArea;
  // The same sums as in AdjustLayout, and they must stay the same, or a finished layout would be
  // reported as changed again.
  return rectTransform->GetOffsetMin() != Vector2(ref.x, ref.y) ||
         rectTransform->GetOffsetMax() != Vector2(ref.x + ref.width - refW, ref.y + ref.height - refH);
}

void SafeAreaAdpater::AdjustLayout() {
  const Rect& ref = kept.referenceSafeArea;
  if (!rectTransform || ref.width == 0 || ref.height == 0) return;
  const Vector2 reference = kept.referenceResolution;
  // The upper offset is measured from the parent's far edge, so an inset there is negative: 50 +
  // 1180 - 1280 gives -50.
  rectTransform->SetOffsets({ref.x, ref.y}, {ref.x + ref.width - reference.x, ref.y + ref.height - reference.y});
}

void ResolutionAdapter::OnStart() {
  canvas = GetSceneObject()->GetComponent<Canvas>();
  if (canvas && canvas->IsRootCanvas()) AdaptResolution();
}

void ResolutionAdapter::AdaptResolution() {
  if (!scaler) scaler = GetSceneObject()->GetComponent<CanvasScaler>();
  if (!scaler || Screen::height == 0 || scaler->referenceResolution.y == 0) return;
  const float screen = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
  const float reference = scaler->referenceResolution.x / scaler->referenceResolution.y;
  // A 2400x1080 screen has a ratio of 2.22 against 1.78 for a 1920x1080 reference and gets 1; a
  // 1024x768 one has 1.33 and gets 0, as do equal ratios.
  scaler->matchWidthOrHeight = screen > reference ? 1.f : 0.f;
}

void ResolutionImageAdapter::OnStart() {
  if (rawimage) {
    const auto image = rawimage->GetSceneObject()->GetComponent<RectTransform>();
    image->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    image->SetPivot({0.5f, 0.5f});
    rawimage->SetNativeSize();
  }
  // Stretched before AdaptResolution runs, since the picture is measured against this rectangle.
  if (const auto own = GetSceneObject()->GetComponent<RectTransform>()) {
    own->SetAnchors({0, 0}, {1, 1});
    own->SetPivot({0.5f, 0.5f});
  }
  AdaptResolution();
}

void ResolutionImageAdapter::AdaptResolution() {
  if (!rawimage) return;
  if (rawimage->GetTexture()) rawimage->SetNativeSize();
  const auto image = rawimage->GetSceneObject()->GetComponent<RectTransform>();
  const auto own = GetSceneObject()->GetComponent<RectTransform>();
  if (!image || !own) return;
  const Vector2 imageSize = image->GetRect().GetSize(), ownSize = own->GetRect().GetSize();
  if (imageSize.x == 0 || imageSize.y == 0 || ownSize.x == 0 || ownSize.y == 0) return;
  // The scale that fills one axis. Without is_limit_scale it never drops below 1, so a large
  // picture is not shrunk.
  const auto cover = [&](int axis) {
    if (is_limit_scale || imageSize[axis] < ownSize[axis]) return ownSize[axis] / imageSize[axis];
    return 1.f;
  };
  // The larger scale covers both axes and lets the other overflow. A 2000x1000 picture in 1000x800
  // with is_limit_scale gives 0.5 and 0.8, so 0.8 makes it 1600x800.
  const float scale = std::max(cover(0), cover(1));
  const Vector3 now = image->GetLocalScale();
  if (now.x != scale || now.y != scale) image->SetLocalScale(Vector3(scale));
}

}  // namespace tavrine
