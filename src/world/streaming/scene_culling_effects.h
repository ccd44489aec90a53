#pragma once

#include <vector>

#include "world/streaming/culling_sweep.h"

namespace tavrine {

/// Switches a scene's placed effects on and off by their distance from a centre, three in a frame. An effect loads its
/// instance while it is on.
class SceneCullingEffects {
 public:
  SceneCullingEffects();

  /// The attach components below "Effects", active or not, in the order of the class table. It also works on a stored
  /// scene.
  static std::vector<Ref<Behaviour>> GetAllEffects(const SceneObject& root);
  /// The class for something `size` metres across, shifted by the object's layer.
  static CameraCullingDisType CalcCullDistanceInEditor(const SceneObject& object, float size);

  /// With downloaded content, switches every effect off; those beyond the table stay so. The table must outlive it.
  void Initialize(std::vector<Ref<Behaviour>> effects, std::span<const int> cullingDisTypes);
  /// The effects stay as they are.
  void Destroy() { isInitialized_ = false; }
  void Update();
  /// Logs a table that does not fit the scene.
  void CheckWarming(std::string_view bundleName) const;

  void SetCenterPoint(const Ref<Transform>& centerPoint) { sweep_.centerPoint = centerPoint; }
  void SetCullingDistanceFactor(float factor) { sweep_.cullingDistanceFactor = factor; }

 private:
  std::span<const int> cullingDisTypes_;
  std::vector<Ref<Behaviour>> effectList_;
  CullingSweep sweep_;
  bool isInitialized_ = false;
};

}  // namespace tavrine
