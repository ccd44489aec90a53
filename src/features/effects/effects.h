#pragma once

#include <vector>

#include "core/utility/singleton.h"
#include "engine/base/containers.h"
#include "engine/scene/ref.h"
#include "render/execute.h"
#include "render/render_enums.h"

namespace tavrine {

class ModulesSetting;
class SRPEffect;

/// The effect optimiser. When the main camera begins, it brings effects in line with the quality level, their place and
/// their distance until the frame's budget is spent, and goes on from there in the next frame.
class Effects final : public IExecute, public Singleton<Effects> {
 public:
  void Initialize();
  /// Stops the walk and clears the two switches. The effects stay.
  void Dispose();
  /// Forgets what outlasts a restart: the sorting offsets, the walk's place and `isUseLodTexture`.
  void Reset();

  /// Soft particles need the depth map.
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  void UpdateScreenSizeCulling(PipelineContext& context);

  void AddEffect(SRPEffect& effect);
  void RemoveEffect(SRPEffect& effect);
  void OnEffectEnable(SRPEffect& effect);
  void OnEffectDisable(SRPEffect& effect);
  void OnEffectDestroy(SRPEffect& effect);

  /// Keeps particles at full speed while no main camera is drawn.
  void SetIsDynamicSimulationSpeedOff(bool isOff) { isDynamicSimulationSpeedOff_ = isOff; }
  bool GetIsDynamicSimulationSpeedOff() const { return isDynamicSimulationSpeedOff_; }

  /// Effects load their low-detail textures first.
  static inline bool isUseLodTexture = true;
  /// Effects that are added from now on count as shown among UI.
  bool isDisableOptimizeInUI = false;

 private:
  friend Singleton;
  Effects() { Initialize(); }
  int GetFreeSlotIndex();
  void TryUpateRendererOrder(SRPEffect& effect);
  void RenewEffects(const ModulesSetting& modules);

  std::unordered_map<Ref<SRPEffect>, int> effectDic_;
  /// A removed effect leaves an empty slot.
  std::vector<Ref<SRPEffect>> effectList_;
  std::vector<int> freeSlotIndices_;
  /// By object name, so that the instances of a template sort together.
  StringMap<int> offsetOrderDic_;
  int cullingUpdateOffset_ = 0, curOrderOffset_ = 0, softParticleEffect_ = 0;
  bool isInitialized_ = false, isDynamicSimulationSpeedOff_ = false;
};

}  // namespace tavrine
