#pragma once

#include <cstdint>

#include "engine/base/callback.h"

namespace tavrine {

/// Asks a web host's page to collect garbage after much graphics memory was uploaded. Idle on other hosts.
class WebGLJSGC {
 public:
  static void Initialize(Action startAction, Callback<void(int)> triggerGCAction);
  static void OnRecordGLBufferData(int glBufferDataSize) { allocateMem_ += glBufferDataSize; }
  /// Starts the page's automatic collection on a device with little memory.
  static void OnEnterGameScene();
  static void Update();

 private:
  static inline Action startAction_;
  static inline Callback<void(int)> triggerGCAction_;
  static inline int64_t allocateMem_ = 0;
  static inline float lastGCTime_ = 0;
};

}  // namespace tavrine
