#pragma once

#include <array>
#include <string>
#include <vector>

#include "boot/loader/lua_pack_pipeline.h"

namespace tavrine {

/// Fetches what the next phase of the game will need. Steps run one at a time, the lowest waiting one first, each at
/// most once a boot. A step that fails is as complete as one that succeeds.
class PreloadQueue {
 public:
  enum class PreLoadStepType {
    LoginBaseLzma,
    LoginCgAB,
    XinshouLuaLzma,
    GameLuaLzma,
    GamebaseLzma,
    FontDefaultTTF,
    GameAttachLzma,
    MainUIAliasSpriteAtlas,
    XinshouSceneLzma,
    GameSceneAB,
    Xinshou0Lzma,
    Xinshou1Lzma,
    StealXinshou,
    Max
  };

  PreloadQueue(LoadSession& session, LuaPackPipeline& luaPacks) : session_(session), luaPacks_(luaPacks) {}

  /// What GameSceneAB fetches.
  std::string gameSceneBundleName;
  /// Bundles of the cutscenes that LoginCgAB preloads, in order. Each holds a template named after its last part.
  std::vector<std::string> loginCgs;

  void AddPreloadStep(PreLoadStepType step);
  /// Cancels a waiting or running step.
  void StopPreloadStep(PreLoadStepType step);
  /// Called once, as soon as the two game packs and the main UI's atlas are through.
  void RegisterGameBaseLzmaLoadSuccCallback(Action callback);
  void UpdatePreloadStep();

 private:
  enum class State { None, WaitLoad, Loading, LoadSucc, LoadCancel };

  State& StateOf(PreLoadStepType step) { return preloadStepDic_.at(static_cast<size_t>(step)); }
  void Run(PreLoadStepType step);
  /// One cutscene after the other, until the list is empty or the step is cancelled.
  void PreloadNextLoginCg(Action done);
  void OnCompletePreloadStep(PreLoadStepType step);
  void TryCallGameBaseCallback();

  LoadSession& session_;
  LuaPackPipeline& luaPacks_;
  std::array<State, static_cast<size_t>(PreLoadStepType::Max)> preloadStepDic_{};
  float nextPreloadTime_ = 0;
  Action gameBaseLzmaLoadSuccCallback_;
};

}  // namespace tavrine
