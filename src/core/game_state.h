#pragma once

namespace tavrine {

/// Where the player is in the game, as the scripts last told WebGLGameEngineEvent.
struct GameState {
  enum class LoginStepAction {
    None,
    LoginStep_OpenLoginView,
    LoginStep_StartGame,
    LoginStep_CloseLoginView,
    LoginStep_EnterGameScene
  };

  /// Each is -1 until a role is chosen.
  static inline int roleLevel = -1, roleProf = -1, roleSex = -1;
  static inline bool isInFullScreenView = false;
  static inline LoginStepAction loginStepAction = LoginStepAction::None;

  static void Reset() {
    roleLevel = roleProf = roleSex = -1;
    isInFullScreenView = false;
    loginStepAction = LoginStepAction::None;
  }
};

}  // namespace tavrine
