#pragma once

#include <string>

namespace tavrine {

/// The scripts say here where the player is in the game. The values go to GameState, and the managers whose work
/// depends on them are told.
class WebGLGameEngineEvent {
 public:
  /// Takes the name of a login step, and ignores any other text.
  static void OnExcute(const std::string& action);
  static void OnSetNowRole(int level, int prof, int sex);
  static void OnReqRoleLogin(int level, int prof, int sex);
  static void OnRoleInfoAck(int level);
  static void OnRoleLevelUp(int level);
  static void OnRequireGameLuaBegin();
  static void OnRequireGameLuaEnd() {}
  /// Behind a loading view nobody sees a long frame, so the per-frame budgets are off until it closes.
  static void OnOpenLoadingSceneView();
  static void OnCloseLoadingSceneView();
  static void SetIsInFullScreenView(bool isInFullScreenView);
  static void OnOtherEvent(const std::string& eventName);
  /// A line for the start-up timeline.
  static void LogStep(const std::string& step);
  static void OnGameStop();

 private:
  static void OnEnterGameScene();
  static void SetUseBudgetLimits(bool isUse);
};

}  // namespace tavrine
