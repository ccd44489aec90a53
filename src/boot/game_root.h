#pragma once

#include <memory>

#include "boot/loader/webgl_loader.h"
#include "content/download/webgl_load.h"
#include "diagnostics/profile_window.h"
#include "engine/base/containers.h"
#include "engine/scene/component.h"
#include "render/execute.h"
#include "scripting/game_scripts.h"

namespace tavrine {

class Material;
class Shader;
class VariantCollection;
class WebGLLoaderView;

/// The boot object: the one component of the first scene that starts every manager, loads the content, runs the
/// scripts, drives every frame and takes it all down again for a soft restart. The managers that it starts, steps and
/// stops, and their orders, are declared in lifetimes.cpp.
class GameRoot final : public Behaviour, public IWebGLLoad, public IExecute {
  TAVRINE_OBJECT(GameRoot, Behaviour)

 public:
  using LuaPackProgress = LuaPackPipeline::Progress;
  using LuaPackCompletion = LuaPackPipeline::Completion;

  static constexpr std::string_view kFirstScene = "boot";

  static inline Ref<GameRoot> Instance;
  /// The scene that the scripts are to try on its own, from the command line; empty for the game.
  static inline std::string sceneTest;
  /// Where profiles and timelines go; empty until the boot load starts.
  static inline std::string ReportUrl;

  /// Starts the client: the folders' hooks, the packaged pipeline and first scene, and the engine layer. Throws Error
  /// without that scene.
  static void Launch();

  GameRoot();
  ~GameRoot() override;

  /// Stops everything now, and loads the first scene again in the next frame. It may be called from any callback, and
  /// does nothing a second time.
  void Restart();
  /// From the entry file to the restart.
  bool IsLuaStateOpening() const { return scripts_ && scripts_->IsRunning(); }
  /// Null before the start step and from the restart on.
  LuaState* GetLuaState() const;
  /// The functions that the scripts offer. One that they lack, or any before the game starts, does nothing and gives
  /// zero.
  const ScriptEntries& GetScriptEntries() const;
  /// Throws Error before the start step.
  WebGLLoader& GetLoader() const;

  // Content for the next phases of the game. A completion hears whether the scripts are there to be required.
  void PreDownloadLuaBundles();
  /// The beginner phase's scripts.
  void DownloadLuaBundles(LuaPackProgress progress, LuaPackCompletion complete);
  void PreDownloadGameLuaBundles();
  /// All the remaining scripts.
  void DownloadGameLuaBundles(LuaPackProgress progress, LuaPackCompletion complete);
  void PreDownloadGameScene(int sceneId, const std::string& bundleName);
  void RegisterGameBaseLzmaLoadSuccCallback(Action callback);
  static void OnEnterGameScene();
  static void OnExtendedListCreateSucc();

  static int GetPackageVersion() { return 20240508; }
  static std::string GetBuildVersoin() { return std::string(WebGLLoader::buildVersion); }
  static std::string GetAssetVersion();
  /// The text of the query's answer, the first time; empty after.
  static std::string GetQueryContent();
  static std::string GetDeviceInfo();

  /// Hands a console command to the scripts' command handler, when they have one.
  void ExecuteGm(const std::string& command) const { GetScriptEntries().luaExecuteGm(command); }
  /// Frees the loading view's channel picture.
  void DestoryLoaderView();
  /// True while scripts are not read from the packs, so that a script must be required by its full path.
  bool RequieNeedUseFullPath() const { return !LuaBundleLoader::ReadLuaFileInBundle(); }
  /// The scene that a crash report names.
  void SetCrashReportSceneID(int sceneId);
  /// Hands a report's outcome to its completion, if there is one.
  static void UploadCallBack(bool success, const std::string& text, const Completion& completion);
  /// Nothing in the client reads the two switches.
  static void SetIsCollectGraphicMem(bool value) { isCollectGraphicMem = isShowGraphicWindow = value; }
  static inline bool isCollectGraphicMem = false, isShowGraphicWindow = false;

  // Questions that other builds of the client answer otherwise.
  static bool IsLuaFileExist(std::string_view /*path*/) { return true; }
  bool IsReleasableCfg(int /*luaNameId*/) const { return false; }
  bool IsLua53() const { return false; }
  static bool IsUseAndroid64() { return true; }
  static double GetEditorTimeStamp() { return 0; }
  /// Compiles the collection's variants of the material's shader, once for each shader.
  void WarmShader(Ref<VariantCollection> collection, Ref<Material> material);

  // IWebGLLoad
  bool IsExistABInWxCache(const std::string& bundleName, const std::string& md5) override;
  bool IsExistLzmaDecompressInWxCache(const std::string& path, int& fileSize) override;
  Ref<Bundle> TryLoadABInWxCache(const std::string& bundleName, const std::string& md5, const std::string& extension,
                                 bool isLua, int size) override;
  int TryLoadBytesInWxCache(const std::string& path, SharedBuffer& buffer) override;
  int TryLoadLzmaDecompressInWxCache(const std::string& path, SharedBuffer& buffer) override;
  void WriteDecompressLzmaBytesInWxCache(const std::string& name, const std::string& md5,
                                         const SharedBuffer& buffer) override;
  void UploadFile(const std::string& fileName, const std::string& content, const std::string& mimeType,
                  Completion completion) override;
  void DownLoadFile(const std::string& fileName, Completion completion) override;
  std::string GetReportTitle() override { return GetScriptEntries().luaGetLuaProfileName(); }

  void Execute(ProcessStep processStep, PipelineContext& context) override;

  // The boot object's own places in the lifetime declaration.
  /// The UI toolkit's default materials, canvas template and font.
  void ApplyUIDefaults();
  void ListenToPipeline();
  /// Makes this object the download layer's host and the report service, and gives the caches the host's calls.
  void InstallHostInterfaces();
  /// The boot loader, the Lua file loader and the Lua state.
  void CreateLoaders();
  void UpdateScripts();
  void UpdateFileLoader();

  /// Raised by the restart, after the scripts' "GameStop".
  Action StopEvent;
  /// For those that would run with the boot object's frame; nothing raises it.
  Action UpdateEvent;

  Ref<SceneObject> loadingTemplate;
  Ref<Shader> defaultUIShader, defaultWhiteUIShader, defaultWhiteUIFontShader;
  Ref<SceneObject> CanvasTemplate;
  /// The profiler panel's root, shown only when profiling is switched on.
  Ref<SceneObject> profileViewGo;

 private:
  void OnWake() override;
  void OnStart() override;
  void OnFocus(bool hasFocus) override { GetScriptEntries().luaFocus(hasFocus); }
  void OnPause(bool isPaused) override { GetScriptEntries().luaPause(isPaused); }
  void OnDestroy() override;

  void StartupWebGLLoad();
  void OnLoadComplete(const WebGLLoader::LoadResult& result);
  void StartGame();
  void OpenProfileWindow();
  void StopLoading();
  void StopGame();
  static Routine FinishRestart(Ref<GameRoot> root);

  // These three outlive the restart's first half, which any of them may be calling from.
  std::unique_ptr<GameScripts> scripts_;
  std::unique_ptr<WebGLLoader> webGLLoader_;
  std::unique_ptr<WebGLLoaderView> loaderView_;
  /// Guards the restart: false from its first half on, after which this object lives for one more frame at most.
  bool restartDone_ = true;
  StringSet warmupSet_;
  ProfileWindow profileWindow_;
};

}  // namespace tavrine
