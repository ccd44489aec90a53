/*
 * Turns pointer positions into pixels of a working copy of the card's texture, wipes a disc around
 * them and keeps a running count of changed pixels. Presses and drags pass through PixelAt and
 * Brush, then RefreshErasePercent compares the count with the texture's area and calls Finish at
 * the threshold. FixErase takes the other way there, arming a fade that OnFrame advances. Init has
 * to make both copies first, as the later steps test for them; ResetShow writes the untouched copy
 * back.
 */
#include "widgets/effects/erase_handler.h"

#include <cmath>
#include <limits>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/declaration.h"

namespace tavrine {

TAVRINE_DEFINE(EraseHandler, "Tavrine.EraseHandler") {
  type.Field("mainCamera", &Self::mainCamera)
      .Field("brushRadius", &Self::brushRadius)
      .Field("finishPercent", &Self::finishPercent)
      .Field("drawOffset", &Self::drawOffset)
      .Field("planeDistance", &Self::planeDistance)
      .Field("fadeSpeed", &Self::fadeSpeed)
      .Field("eraseColor", &Self::eraseColor)
      .Field("onlyErase", &Self::onlyErase);
}

namespace {

constexpr int kBytes = 4;

// The first tolerance is a fraction of the value itself, so it can't admit a nonzero value; the
// denormal term admits zero. For a byte over 255, alpha 0 passes and alpha 1 (about 0.0039) does
// not.
bool IsApproximatelyZero(float value) {
  return std::abs(value) < std::max(1e-6f * std::abs(value), std::numeric_limits<float>::denorm_min() * 8);
}

/// A working copy of the texture's pixels as 8-bit RGBA, which the brush writes directly.
Ref<Texture2D> CopyOf(const Texture2D& texture) {
  const Ref<Texture2D> copy = Texture2D::Create(texture.GetWidth(), texture.GetHeight(), TextureFormat::RGBA32, false);
  copy->SetBitmap(texture.ToBitmap());
  return copy;
}

}  // namespace

void EraseHandler::Init() {
  isFinish = false;
  eraseLength = 0;
  isDragFlush = false;
  const auto source = eraseImage ? eraseImage->GetTexture().As<Texture2D>() : nullptr;
  // Leaving here on the first call keeps the textures null and textureLength 0, which PixelAt,
  // EraseMulPoint, FixErase and RefreshErasePercent test before working.
  if (!source || (source->GetFormat() != TextureFormat::RGBA32 && source->GetFormat() != TextureFormat::RGB24)) {
    return Log::Error(
        Format("[EraseHandler] {0}: the card's texture has no pixels to read", GetSceneObject()->GetName()));
  }
  // One copy is painted and shown, the other stays untouched for ResetShow. The source texture
  // itself is not written, and OnDestroy destroys just these two.
  eraseTexture = CopyOf(*source);
  oriEraseTexture = CopyOf(*source);
  textureWidth = source->GetWidth();
  textureHeight = source->GetHeight();
  Log::Info(Format("{0} - {1}", textureWidth, textureHeight));
  eraseImage->SetTexture(eraseTexture);
  textureLength = static_cast<float>(textureWidth) * static_cast<float>(textureHeight);
}

void EraseHandler::OnDestroy() {
  if (eraseTexture) Destroy(eraseTexture);
  if (oriEraseTexture) Destroy(oriEraseTexture);
}

// Runs for pointer down and pointer up alike, so a release also stamps the brush. Clearing
// isDragFlush keeps the next stroke from being joined to this one.
void EraseHandler::OnPress(const PointerEventData& event) {
  isDragFlush = false;
  if (isFinish) return;
  tempLastPoint = event.position;
  ErasePoint(event.position);
}

void EraseHandler::OnDrag(PointerEventData& event) {
  if (isFinish) return;
  int steps = 0;
  if (isDragFlush) {
    // Counts the whole brush radii between the two points: 170 pixels at radius 50 give 3 steps,
    // filled in at 50, 100 and 150. The first drag after a press takes no steps.
    steps = brushRadius == 0 ? 0 : Saturate(glm::length(event.position - tempLastPoint)) / brushRadius;
  } else {
    isDragFlush = true;
  }
  const Vector2 point = event.position;
  const Vector2 way = point - tempLastPoint;
  // A short move returns without updating tempLastPoint, so slow moves add up: with an offset of
  // 10, two moves of 6 in one direction paint on the second, at 12.
  if (glm::dot(way, way) < drawOffset * drawOffset) return;
  ErasePoint(point);
  if (steps > 0) {
    const Vector2 direction = glm::normalize(way);
    std::vector<Vector2> between;
    for (int i = 0; i < steps; ++i)
      between.push_back(tempLastPoint + direction * static_cast<float>((i + 1) * brushRadius));
    EraseMulPoint(between);
  }
  tempLastPoint = point;
}

std::optional<Vector2Int> EraseHandler::PixelAt(const Vector2& screenPosition) {
  const Ref<Camera> camera = mainCamera ? mainCamera : Camera::GetMain();
  if (!camera || !eraseTexture) return std::nullopt;
  const float depth = camera->orthographic ? 0.f : static_cast<float>(planeDistance);
  const Vector3 world = camera->ScreenToWorldPoint({screenPosition, depth});
  // Reads one local unit as one texel, with the local origin at the texture's middle: for width
  // 200, a local x of -30.7 truncates to -30 and gives column 70.
  const Vector3 local = GetTransform()->InverseTransformPoint(world);
  // A flat or far transform puts the point anywhere, beyond any int.
  const Vector2Int pixel(Saturate(std::trunc(local.x) + textureWidth / 2),
                         Saturate(std::trunc(local.y) + textureHeight / 2));
  if (pixel.x < 0 || pixel.y < 0 || pixel.x >= textureWidth || pixel.y >= textureHeight) return std::nullopt;
  return pixel;
}

void EraseHandler::Brush(std::span<uint8_t> pixels, const Vector2Int& centre) {
  const int r = brushRadius;
  const std::array<uint8_t, 4> paint = {static_cast<uint8_t>(std::lround(Clamp01(eraseColor.r) * 255)),
                                        static_cast<uint8_t>(std::lround(Clamp01(eraseColor.g) * 255)),
                                        static_cast<uint8_t>(std::lround(Clamp01(eraseColor.b) * 255)),
                                        static_cast<uint8_t>(std::lround(Clamp01(eraseColor.a) * 255))};
  // The bounds clip the disc to the texture, so the index below stays inside the bytes: a centre
  // at row 3 with radius 50 starts at j = -3.
  for (int j = std::max(-r, -centre.y); j <= std::min(r, textureHeight - 1 - centre.y); ++j) {
    for (int i = std::max(-r, -centre.x); i <= std::min(r, textureWidth - 1 - centre.x); ++i) {
      if (i * i + j * j > r * r) continue;
      uint8_t* pixel = &pixels[(static_cast<size_t>(centre.y + j) * textureWidth + (centre.x + i)) * kBytes];
      if (onlyErase) {
        // Pixels that are already transparent are skipped, so rubbing a place twice doesn't count
        // it twice.
        if (IsApproximatelyZero(pixel[3] / 255.f)) continue;
        pixel[3] = 0;
      } else {
        float distance = 0;
        for (int c = 0; c < 4; ++c) distance += std::pow((pixel[c] - paint[c]) / 255.f, 2.f);
        // One byte step in one channel gives about 0.0000154, far above this limit, so just pixels
        // equal to the paint are skipped.
        if (distance < 9.9999994e-11f) continue;
        std::copy(paint.begin(), paint.end(), pixel);
      }
      eraseLength += 1;
    }
  }
}

void EraseHandler::ErasePoint(const Vector2& screenPosition) {
  const std::optional<Vector2Int> pixel = PixelAt(screenPosition);
  if (!pixel) return;
  Brush(eraseTexture->EditBytes(), *pixel);
  RefreshErasePercent();
}

void EraseHandler::EraseMulPoint(std::span<const Vector2> screenPositions) {
  if (!eraseTexture) return;
  const std::span<uint8_t> pixels = eraseTexture->EditBytes();
  for (const Vector2& point : screenPositions) {
    if (const std::optional<Vector2Int> pixel = PixelAt(point)) Brush(pixels, *pixel);
  }
  RefreshErasePercent();
}

// The state is set and the image hidden before the event, so a handler that calls ResetShow
// doesn't have its work undone here.
void EraseHandler::Finish() {
  isFinish = true;
  isNeedFade = false;
  if (eraseImage) eraseImage->SetEnabled(false);
  if (eraseFinishEvent) eraseFinishEvent();
}

void EraseHandler::RefreshErasePercent() {
  if (isFinish || textureLength == 0) return;
  // Rounds to whole percents, so the card can finish slightly early: 896,000 of 1,000,000 pixels
  // is 89.6, becomes 0.9 and meets a threshold of 0.9.
  tempPercent = std::nearbyint(eraseLength / textureLength * 100) / 100;
  if (finishPercent <= tempPercent) Finish();
}

void EraseHandler::FixErase(float speed) {
  if (isFinish) return;
  if (!eraseImage || !eraseTexture) {
    isNeedFade = false;
    return;
  }
  isNeedFade = true;
  fadeSpeed = speed;
  // Saved at the first call only; a second call in mid-fade would otherwise store a half-faded
  // colour for ResetShow.
  if (!colorBeforeFade_) colorBeforeFade_ = eraseImage->GetColor();
  fadeColor = eraseImage->GetColor();
  fadeColor.a = 0;
}

void EraseHandler::OnFrame() {
  if (!isNeedFade || isFinish) return;
  if (!eraseImage || !eraseTexture) {
    isNeedFade = false;
    return;
  }
  const Color color = eraseImage->GetColor();
  // Each frame removes a share of the remaining alpha (at speed 1.5 and 0.02 s, 1 goes to 0.97,
  // then 0.9409), so it nears zero without landing there and needs this cut-off.
  if (color.a <= 0.05f) {
    tempPercent = 1;
    eraseLength = textureLength;
    return Finish();
  }
  const float share = Clamp01(fadeSpeed * Time::GetDeltaTime());
  eraseImage->SetColor(Color(glm::mix(color.ToVector(), fadeColor.ToVector(), share)));
}

void EraseHandler::ResetShow() {
  if (!eraseTexture || !oriEraseTexture) return;
  const ByteView original = oriEraseTexture->GetBytes();
  const std::span<uint8_t> pixels = eraseTexture->EditBytes();
  // Both copies were made alike in size and format, so the bytes fit exactly.
  std::copy(original.begin(), original.end(), pixels.begin());
  if (eraseImage) {
    eraseImage->SetEnabled(true);
    if (const auto before = std::exchange(colorBeforeFade_, std::nullopt)) eraseImage->SetColor(*before);
  }
  isFinish = false;
  tempPercent = 0;
  eraseLength = 0;
  tempLastPoint = {0, 0};
}

}  // namespace tavrine
