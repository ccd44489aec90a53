#pragma once

#include "engine/animation/curve.h"
#include "engine/assets/asset.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/rect_transform.h"
#include "engine/gfx/components/camera.h"
#include "engine/scene/component.h"

namespace tavrine {

class Text;

/// The designer's curve from normalised distance (0 at the near bound, 1 at the far one) to a name plate's scale.
class UIFollowDistanceAnimationCurve : public Asset {
  TAVRINE_OBJECT(UIFollowDistanceAnimationCurve, Asset)
 public:
  const Curve& GetCurve() const { return curve; }

  /// From 1 down to 0, flat at both ends; also the curve of a plate that names none.
  static inline const Curve kDefaultCurve{{{0, 1, 0, 0}, {1, 0, 0, 0}}};

  Curve curve = kDefaultCurve;
};

/// Shrinks a world-anchored element, such as a name plate, with its target's distance from the main camera, fading
/// between scales; nearer elements draw above farther ones. With N enabled, each measures once every N frames, and
/// none measures while neither its target nor the camera moved.
class UIFollowDistance : public Behaviour {
  TAVRINE_OBJECT(UIFollowDistance, Behaviour)
 public:
  const Ref<Transform>& GetTargetTransform() const { return targetTransform; }
  /// Takes the new target's scale at once.
  void SetTargetTransform(Ref<Transform> target);
  float GetMinDistance() const { return minDistance; }
  void SetMinDistance(float distance);
  float GetMaxDistance() const { return maxDistance; }
  void SetMaxDistance(float distance);
  void UpdateDistance();
  void UpdateScale(bool imminently);
  bool IsVisible() const;

  static int GetTotalCount() { return totalCount; }
  /// At process end; the enabled ones count themselves out when their objects go.
  static void Reset() { totalCount = 0; }

  Ref<Transform> targetTransform;
  float minDistance = 0, maxDistance = 0;
  Ref<UIFollowDistanceAnimationCurve> animationCurve;
  float fadeTime = 0.5f;

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void SetBounds();
  float Evaluate(float share) const;

  static inline int totalCount = 0;

  /// The squares of the bounds, whatever the names say, and the span between the bounds.
  float sqrtMinDistance = 0, sqrtMaxDistance = 0, offset = 0;
  Vector3 lastTargetPos{0, 0, 0}, lastCameraPos{0, 0, 0};
  Ref<Canvas> canvas;
  int sortingOrderBegin = 0;
  Vector3 localScale{0, 0, 0};
  float timer = -1;
  float fadeTimeMultiplier = 0;
  int updateNumber = 0;
};

/// Keeps a screen-space element on the screen point of a world target.
class UIFollowTarget : public Behaviour {
  TAVRINE_OBJECT(UIFollowTarget, Behaviour)
 public:
  /// The world point on the rectangle's plane that shows at the world position's screen point; zero when none.
  static Vector3 CalculateScreenPosition(const Ref<Camera>& camera, const Ref<Canvas>& canvas,
                                         const Ref<RectTransform>& rectTransform, const Vector3& worldPosition);
  void SyncPosition();
  bool IsVisible() const;

  Ref<Transform> target;
  Ref<Camera> gameCamera;
  Ref<Canvas> canvas;

 protected:
  void OnWake() override { rectTransform = GetSceneObject()->GetComponent<RectTransform>(); }
  void OnStart() override { SyncPosition(); }
  void OnLateFrame() override { SyncPosition(); }

 private:
  Ref<RectTransform> rectTransform;
  Vector3 lastTargetPos{0, 0, 0}, lastCameraPos{0, 0, 0};
};

/// Keeps a label on its target's world position, shown while the target is, at its parent's scale.
class UIAttachName : public Behaviour {
  TAVRINE_OBJECT(UIAttachName, Behaviour)
 public:
  void UpdateTransform();

  Ref<Transform> target;
  Ref<Transform> parent;

 protected:
  void OnEnable() override;
  void OnLateFrame() override { UpdateTransform(); }

 private:
  Ref<Text> text;
  Vector3 lastCaclPos{-99999, -99999, -99999};
};

/// Turns its object to face the camera, fully or only about the vertical; as each camera begins to draw, it turns to
/// that one, so that every camera sees it facing it.
class Billboard : public Behaviour {
  TAVRINE_OBJECT(Billboard, Behaviour)
 public:
  enum class Axis { up, billboard };

  static Vector3 GetAxis(Axis axis, const Ref<Camera>& camera);

  Axis axis = Axis::up;
  Ref<Camera> cam;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void Face(const Ref<Camera>& camera);
  void OnBeginCamera(Ref<Camera> camera);

  bool isInRenderer = false;
};

}  // namespace tavrine
