#pragma once

#include "engine/canvas/rect_transform.h"
#include "engine/scene/component.h"
#include "host/bridge/device_tools.h"

namespace tavrine {

class Canvas;
class CanvasScaler;
class RawImage;

/// Keeps a full-screen rectangle inside the device's safe area, free of notches and round corners, in units of the
/// canvas's reference resolution. The safe area is found once for every instance and announced once to the scripts.
class SafeAreaAdpater : public Behaviour {
  TAVRINE_OBJECT(SafeAreaAdpater, Behaviour)
 public:
  /// The object's adapter, added when missing; it wakes and is enabled before this returns on an active object.
  static Ref<SafeAreaAdpater> Bind(const Ref<SceneObject>& sceneObject);
  /// Replaces the one notice; called at once when the safe area is already known. The soft restart forgets it, and
  /// a script function whose state has gone is never called.
  static void SetSafeAreaChangeCallBack(Action callback);
  static bool IsHasSafeArea() { return kept.hasSafeArea; }
  static void TryGetSafeAreaInfo();
  bool CheckSafeAreaChange();
  void AdjustSafeArea();
  void AdjustLayout();

  static const Rect& GetReferenceSafeArea() { return kept.referenceSafeArea; }
  /// Where the safe area comes from: the host device, unless a test gives its own.
  static inline Callback<ScreenSafeArea()> safeAreaSource;
  /// The soft restart's part: the notice belongs to the scripts of the run.
  static void OnGameStop() { hasSafeAeraCallBack = nullptr; }
  /// At process end.
  static void Reset();

 protected:
  void OnWake() override;
  void OnEnable() override;

 private:
  /// The device does not change during the process, so what was found about it is shared by every instance and kept.
  struct Kept {
    Vector2 referenceResolution{0, 0};
    Rect referenceSafeArea;
    Rect safe_area;
    int resolution_width = 0, resolution_height = 0;
    bool hasSafeArea = false;
  };
  static Kept kept;
  static inline Action hasSafeAeraCallBack;

  Ref<RectTransform> rectTransform;
};

/// Makes a root canvas match the screen's height when the screen is wider than the reference, else its width.
class ResolutionAdapter : public Behaviour {
  TAVRINE_OBJECT(ResolutionAdapter, Behaviour)
 public:
  void AdaptResolution();

  Ref<Canvas> canvas;
  Ref<CanvasScaler> scaler;

 protected:
  void OnStart() override;
};

/// Scales a background picture so that it covers its stretched rectangle; without `is_limit_scale` it is never shrunk
/// below its native size.
class ResolutionImageAdapter : public Behaviour {
  TAVRINE_OBJECT(ResolutionImageAdapter, Behaviour)
 public:
  void AdaptResolution();

  Ref<RawImage> rawimage;
  bool is_limit_scale = false;

 protected:
  void OnStart() override;
  void OnFrame() override { AdaptResolution(); }
};

}  // namespace tavrine
