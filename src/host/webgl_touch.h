#pragma once

#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/component.h"

namespace tavrine {

/// While enabled, gives the UI the host's touches in place of the engine's own. A touch reads Began for one frame,
/// Moved until its next message, and is dropped at the late step after its end.
class WebGLTouchInputOverride : public Behaviour, public InputSource {
  TAVRINE_OBJECT(WebGLTouchInputOverride, Behaviour)

 public:
  int GetTouchCount() const override { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const override;

  /// A move of an unknown finger makes a touch; its end or cancellation changes nothing.
  void OnTouch(TouchPhase phase, int identifier, const Vector2& position);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

 private:
  std::vector<Touch> touches_;
};

/// The touches of a host whose page delivers them itself, as texts of comma-separated triples: identifier, x, y.
/// Main thread only.
class WebGLTouch {
 public:
  using Handler = Callback<void(int figureIndex, const Vector2& position)>;

  static bool IsUseWebGLTouch();
  /// On such a host, puts the override on the boot object's event system.
  static void Initialize();
  /// A soft restart leaves the subscriptions in place.
  static void Dispose() {}

  // Each throws DataError, before any event, when a token is no 32-bit integer.
  static void OnWebTouchStart(std::string_view info);
  static void OnWebTouchMove(std::string_view info);
  static void OnWebTouchEnd(std::string_view info);
  static void OnWebTouchCancel(std::string_view info);

  static int GetTouchCount();
  /// Stationary when there is no such touch.
  static TouchPhase GetTouchPhase(int index);

  /// On_TouchDown is raised for moves.
  static inline Handler On_TouchStart, On_TouchDown, On_TouchUp, On_TouchCancel;
  /// Told of a finger's end or cancellation before anyone else; the UI's start-up connects its swipe stop here.
  static inline void (*onTouchOver)(int fingerId) = nullptr;
};

}  // namespace tavrine
