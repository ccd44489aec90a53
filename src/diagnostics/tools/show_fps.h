#pragma once

#include <cstdint>
#include <string>

#include "engine/base/callback.h"
#include "engine/scene/component.h"

namespace tavrine {

class Canvas;
class LuaState;
class SafeAreaAdpater;
class Text;

/// The testers' statistics panel: while switched on it rewrites, every frame, one text with the frame rate, the battery
/// drain, the memory figures and what every pool, cache, loader and effect registry holds, each with its peak.
class ShowFPS final : public Behaviour {
  TAVRINE_OBJECT(ShowFPS, Behaviour)

 public:
  /// Logs the switch and turns the panel on exactly for "true".
  static void SetSwich(const std::string& text);
  void TryStartRecording();
  void TryStopRecording();
  /// Follows the battery level `level` at the whole second `now`.
  void UpdateBattery(int level, int now);
  /// The panel's text, with the peaks raised to the current values.
  std::string BuildText();

  const Ref<Text>& GetText() const { return text; }
  void SetText(Ref<Text> value) { text = std::move(value); }

  static inline bool isShowfps = false;

  float fpsMeasuringDelta = 1;
  float timePassed = 0;
  int m_FrameCount = 0;
  float m_FPS = 0;
  Ref<Text> text;
  Ref<Canvas> canvas;
  Ref<SafeAreaAdpater> safeAreaAdpater;
  int maxBatteryLevel = 0;
  int firstCalcBatteryCostTimeStamp = 0, firstCaclBatteryCostLevel = 0;
  int avageBatteryCostTime = 0;
  int lastCalcBatteryCostTimeStamp = 0, lastCaclBatteryCostLevel = 0;
  int caclBatteryCostTime = 0, minCaclBatteryCostTime = 0;
  bool isUseShowFpsCalced = false;
  bool isUseRecored = false;
  bool isRecordering = false, isProfiling = false;
  int maxSetPass = 0, maxDC = 0, maxTriangle = 0;
  int64_t maxTotalMem = 0, maxTotalReserver = 0, maxManaged = 0, maxLuaMemory = 0, maxGraphicMem = 0;
  int maxABCount = 0, maxABSize = 0, maxAudioCount = 0, maxAudioSize = 0, maxAnimClipCount = 0, maxSkeletonCount = 0,
      maxSpriteAtlasCount = 0, maxSpriteAtlasMemSize = 0, maxTextureCount = 0, maxTextureSize = 0, maxMeshCount = 0,
      maxMeshSize = 0, maxTemplateCount = 0, maxGoCount = 0, maxOtherAssetCount = 0, maxTotalParticleCount = 0,
      maxActTotalParticleCount = 0;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void SetShown(bool shown);
};

/// Measures the average frame rate over a long period, counting no frame longer than `thresholdDeltaTime`, and hands
/// it to the scripts' callback.
class FPSSampler final : public Behaviour {
  TAVRINE_OBJECT(FPSSampler, Behaviour)

 public:
  using FPSAction = Callback<void(int fps)>;

  float GetSamplePeriod() const { return samplePeriod; }
  void SetSamplePeriod(float value) { samplePeriod = value; }
  float GetThresholdDeltaTime() const { return thresholdDeltaTime; }
  void SetThresholdDeltaTime(float value) { thresholdDeltaTime = value; }

  float samplePeriod = 60;
  float thresholdDeltaTime = 0.1f;
  float sampleTimeLeft = 0, sampleAccumTime = 0;
  int sampleFrameCount = 0;
  FPSAction FPSEvent;

 private:
  void OnWake() override { Restart(); }
  void OnFrame() override;
  void Restart();
};

/// The Lua heap and the frame rate in the corner, and a button that collects the Lua garbage. They scale with the
/// screen's height, but never below what the GUI's font needs.
class Statistics final : public Behaviour {
  TAVRINE_OBJECT(Statistics, Behaviour)

 public:
  LuaState* GetLuaState() const { return luaState; }
  void SetLuaState(LuaState* state) { luaState = state; }
  /// The frame rate shown; it changes once ten frames are counted.
  int GetFps() const { return fps; }

  static inline float itemHeight = 30, itemWidth = 120;
  /// Between the screen's edges and the box, at a screen 768 pixels high.
  static constexpr float kMargin = 10;

  LuaState* luaState = nullptr;
  float timeCount = 0;
  int frameCount = 0;
  int fps = 0;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnGui();
};

}  // namespace tavrine
