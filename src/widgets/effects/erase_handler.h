#pragma once

#include "engine/gfx/components/camera.h"
#include "engine/gfx/resources/texture.h"
#include "ui/toolkit/drawables/image.h"
#include "ui/toolkit/events/event_handlers.h"

namespace tavrine {

/// A scratch card: the player rubs the raw image on its object away with a round brush. It counts the pixels it
/// cleared and finishes, hiding the image and raising `eraseFinishEvent` once, when enough are gone or when a fade
/// that `FixErase` started has run out.
class EraseHandler : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
  TAVRINE_OBJECT(EraseHandler, Behaviour)
 public:
  /// Copies the image's texture; a texture whose pixels cannot be read leaves the card inert, with an error line.
  void Init();
  void ErasePoint(const Vector2& screenPosition);
  /// Erases every point on one read of the pixels, and uploads them once.
  void EraseMulPoint(std::span<const Vector2> screenPositions);
  void RefreshErasePercent();
  /// Shows the untouched card again, in the colour it had before any fade.
  void ResetShow();
  void FixErase(float speed);

  void OnPointerDown(PointerEventData& event) override { OnPress(event); }
  void OnPointerUp(PointerEventData& event) override { OnPress(event); }
  void OnDrag(PointerEventData& event) override;

  bool IsFinish() const { return isFinish; }
  float GetPercent() const { return tempPercent; }
  const Ref<Texture2D>& GetEraseTexture() const { return eraseTexture; }

  Action eraseFinishEvent;
  Ref<Camera> mainCamera;
  int brushRadius = 50;
  float finishPercent = 0.9f;
  float drawOffset = 10;
  int planeDistance = 100;
  float fadeSpeed = 1.5f;
  Color eraseColor{0, 0, 0, 0};
  bool onlyErase = true;

 protected:
  void OnWake() override { eraseImage = GetSceneObject()->GetComponent<RawImage>(); }
  void OnStart() override { Init(); }
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnPress(const PointerEventData& event);
  /// The texture pixel under a screen point, or none outside the texture.
  std::optional<Vector2Int> PixelAt(const Vector2& screenPosition);
  /// Paints the brush around a pixel into the working bytes; returns whether it changed any.
  void Brush(std::span<uint8_t> pixels, const Vector2Int& centre);
  void Finish();

  bool isFinish = false;
  Ref<RawImage> eraseImage;
  Ref<Texture2D> eraseTexture, oriEraseTexture;
  int textureWidth = 0, textureHeight = 0;
  float textureLength = 0;
  float eraseLength = 0;
  bool isDragFlush = false;
  bool isNeedFade = false;
  Color fadeColor{0, 0, 0, 1};
  std::optional<Color> colorBeforeFade_;
  Vector2 tempLastPoint{0, 0};
  float tempPercent = 0;
};

}  // namespace tavrine
