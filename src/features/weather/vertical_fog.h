#pragma once

#include <list>
#include <optional>

#include "engine/gfx/components/camera.h"
#include "engine/physics/collider.h"

namespace tavrine {

class AreaAtmosphere;

/// A height fog for the camera it sits on, given to shaders as globals around that camera's drawing. Trigger volumes
/// with an AreaAtmosphere fade it to their own values while something is inside; the one entered last wins, and once
/// the last is left it fades back to the values it had before the first was entered.
class VerticalFog : public Behaviour, public CameraListener {
  TAVRINE_OBJECT(VerticalFog, Behaviour)

 public:
  using Stack = std::list<Ref<AreaAtmosphere>>;
  using Node = Stack::iterator;

  Node AddAreaAtmosphere(Ref<AreaAtmosphere> atmosphere);
  /// `node` must be one that AddAreaAtmosphere gave and that was not removed yet.
  void RemoveAreaAtmosphere(Node node);

  /// Writes the globals while this is enabled.
  void OnPreRender();
  /// Switches the fog's keyword off, enabled or not.
  static void OnPostRender();
  void OnBeforeRender() override { OnPreRender(); }
  void OnAfterRender() override { OnPostRender(); }
  void OnFrame() override;

  const Color& GetColor() const { return color; }
  void SetColor(const Color& value) { color = value; }
  float GetDensity() const { return density; }
  void SetDensity(float value) { density = value; }
  float GetStartHeight() const { return top; }
  void SetStartHeight(float value) { top = value; }
  float GetEndHeight() const { return bottom; }
  void SetEndHeight(float value) { bottom = value; }

  Color color{0.35f, 0.35f, 0.65f, 1};
  float density = 0.5f, top = 0, bottom = -5;
  Color vfogColorKeeper{0, 0, 0, 0};
  float vfogDensityKeeper = 0, vfogStartHeightKeeper = 0, vfogEndHeightKeeper = 0;
  Color vfogColorFrom{0, 0, 0, 0};
  float vfogDensityFrom = 0, vfogStartHeightFrom = 0, vfogEndHeightFrom = 0;
  Color vfogColorTo{0, 0, 0, 0};
  float vfogDensityTo = 0, vfogStartHeightTo = 0, vfogEndHeightTo = 0;
  /// Below 0 no fade runs.
  float transmitLeftTime = -1, transmitTotalTime = -1;
  /// Oldest first.
  Stack atmosphereStack;

 private:
  /// Fades from the present values to the newest volume's, or back to the kept ones.
  void Retarget(bool wasAdded);
  /// Volumes destroyed while inside leave the stack, and the fog retargets.
  void DropDestroyed();
};

/// A trigger volume with fog values of its own. It counts the bodies inside, and is on the fog's stack while any is.
class AreaAtmosphere : public Behaviour {
  TAVRINE_OBJECT(AreaAtmosphere, Behaviour)

 public:
  void OnStart() override;
  void OnEnter(Ref<Collider> body);
  void OnExit(Ref<Collider> body);

  const Color& GetVFogColor() const { return vfogColor; }
  float GetVFogDensity() const { return vfogDensity; }
  float GetVFogStartHeight() const { return vfogStartHeight; }
  float GetVFogEndHeight() const { return vfogEndHeight; }
  float GetTransmitTime() const { return transmitTime; }

  Ref<VerticalFog> verticalFog;
  Color vfogColor{0.35f, 0.35f, 0.65f, 1};
  float vfogDensity = 0.5f, vfogStartHeight = 0, vfogEndHeight = -5;
  float transmitTime = 0.5f;
  /// Bodies inside; never below 0.
  int enterCount = 0;
  std::optional<VerticalFog::Node> node;

 protected:
  void OnDestroy() override;

 private:
  Ref<Collider> trigger_;
};

/// Has the scene's one vertical fog write its globals around the drawing of this object's camera too.
class VerticalFogAttach : public Behaviour, public CameraListener {
  TAVRINE_OBJECT(VerticalFogAttach, Behaviour)

 public:
  void OnStart() override;
  void OnBeforeRender() override;
  void OnAfterRender() override;

  Ref<VerticalFog> vertical_fog;
};

}  // namespace tavrine
