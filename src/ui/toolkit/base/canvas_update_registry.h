#pragma once

#include <string_view>

#include "ui/toolkit/base/ui_behaviour.h"

namespace tavrine {

/// Where an external profiler can attach to the canvas update.
class UIProfilings {
 public:
  static void Begin(std::string_view name) { profileBeginFun(name); }
  static void End() { profileEndFun(); }
  /// A sample without length.
  static void Mark(std::string_view name) { Begin(name), End(); }

  static inline Callback<void(std::string_view)> profileBeginFun;
  static inline Action profileEndFun;
};

/// Carries out the requests of a frame just before canvases are drawn: layout first, then masks, then meshes.
class CanvasUpdateRegistry {
 public:
  /// For the three layout steps, parents before children.
  static void RegisterForLayoutRebuild(UIBehaviour& element);
  /// For the two pre-render steps.
  static void RegisterForGraphicRebuild(UIBehaviour& element);
  static void UnRegister(UIBehaviour& element);

  static bool IsRebuildingLayout();
  static bool IsRebuildingGraphics();

  /// A call from inside the update does nothing.
  static void PerformUpdate();

 private:
  static void PerformLayout();
  static void PerforGraphic();
};

}  // namespace tavrine
