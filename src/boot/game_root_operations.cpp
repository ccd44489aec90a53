// What the boot object does for the scripts, the download layer and the profilers.

#include "assets/loading/webgl_steal_load.h"
#include "boot/game_root.h"
#include "boot/loader/webgl_loader_view.h"
#include "core/webgl_logs.h"
#include "engine/base/application.h"
#include "engine/base/crash_report.h"
#include "engine/gfx/shading/material.h"
#include "engine/gfx/shading/shader.h"
#include "engine/net/web_request.h"
#include "host/util_engine.h"
#include "host/webgl_device.h"

namespace tavrine {
namespace {

using PreloadStep = PreloadQueue::PreLoadStepType;
using DestroyType = WebGLSharedBuffers::DestroyType;

// This is the one scene id that PreDownloadGameScene serves with a fixed set of steps; any other
// id is fetched by its bundle name.
constexpr int kXinshouSceneId = 2001;
// The two timeouts go to UtilEngine with each request, and an upload is given twice as long as a
// download, 120 against 60.
constexpr int kUploadTimeout = 120;
constexpr int kDownloadTimeout = 60;

void AddSteps(PreloadQueue& preloads, std::initializer_list<PreloadStep> steps) {
  for (const PreloadStep step : steps) preloads.AddPreloadStep(step);
}

// PreDownloadLuaBundles and DownloadLuaBundles both call this, so the base steps are queued even
// when the early call never came.
void AddGameBaseSteps(PreloadQueue& preloads) {
  AddSteps(preloads, {PreloadStep::GamebaseLzma, PreloadStep::GameAttachLzma, PreloadStep::MainUIAliasSpriteAtlas,
                      PreloadStep::FontDefaultTTF});
}

// Fetches the packs and then unpacks them. The same progress callback serves both stages, while
// the completion is called once: with false when the fetch fails, or else by the unpacking.
void FetchAndUnpack(LuaPackPipeline& packs, GameRoot::LuaPackProgress progress, GameRoot::LuaPackCompletion complete,
                    bool isXinshou) {
  // The callbacks are copied into the lambda because it may run after this function has returned.
  // The pipeline is held by reference, so it must outlive the fetch.
  const auto fetched = [=, &packs](bool ok) {
    if (!ok) return complete(false);
    packs.DeCompressLuaLzmaBundles(progress, complete, isXinshou);
  };
  packs.LoadLuaLzmaBundles(progress, fetched, isXinshou);
}

/// The completion hears of the failure too: the report generator waits for it to leave its uploading state.
void FailReport(const std::string& line, const IReportService::Completion& completion) {
  WebGLLogs::LogError(line);
  completion(false, line);
}

}  // namespace

void GameRoot::PreDownloadLuaBundles() {
  // This only queues work ahead of time; the matching DownloadLuaBundles stops this step again and
  // hands the packs to the pipeline.
  GetLoader().GetPreloads().AddPreloadStep(PreloadStep::XinshouLuaLzma);
  AddGameBaseSteps(GetLoader().GetPreloads());
  WebGLStealLoad::SetIsUseProfSexXinshou0Load(true);
}

void GameRoot::DownloadLuaBundles(LuaPackProgress progress, LuaPackCompletion complete) {
  // GetLoader comes first because it throws before the start step, while scripts_ is used
  // unchecked on the next line.
  WebGLLoader& loader = GetLoader();
  scripts_->GetFileLoader().ReleaseLuaAbBuffer(LuaBundleLoader::kLoginLuaLzmaName, DestroyType::Delay);
  // The early step is taken out of the queue before the pipeline starts on the same packs, so that
  // the two do not both work on them.
  loader.GetPreloads().StopPreloadStep(PreloadStep::XinshouLuaLzma);
  AddGameBaseSteps(loader.GetPreloads());
  FetchAndUnpack(loader.GetLuaPacks(), std::move(progress), std::move(complete), true);
}

void GameRoot::PreDownloadGameLuaBundles() { GetLoader().GetPreloads().AddPreloadStep(PreloadStep::GameLuaLzma); }

void GameRoot::DownloadGameLuaBundles(LuaPackProgress progress, LuaPackCompletion complete) {
  WebGLLoader& loader = GetLoader();
  // This follows DownloadLuaBundles one phase later: the pack released is now the beginner
  // phase's, and the false at the end selects the remaining scripts. The base steps are not queued
  // here.
  scripts_->GetFileLoader().ReleaseLuaAbBuffer(LuaBundleLoader::kXinshouLuaLzmaName, DestroyType::Delay);
  loader.GetPreloads().StopPreloadStep(PreloadStep::GameLuaLzma);
  FetchAndUnpack(loader.GetLuaPacks(), std::move(progress), std::move(complete), false);
}

void GameRoot::PreDownloadGameScene(int sceneId, const std::string& bundleName) {
  PreloadQueue& preloads = GetLoader().GetPreloads();
  if (sceneId == kXinshouSceneId) {
    AddSteps(preloads, {PreloadStep::XinshouSceneLzma, PreloadStep::Xinshou0Lzma, PreloadStep::Xinshou1Lzma});
  } else {
    // The name is set before the step is added, since the step itself carries no bundle name.
    preloads.gameSceneBundleName = bundleName;
    preloads.AddPreloadStep(PreloadStep::GameSceneAB);
  }
  preloads.AddPreloadStep(PreloadStep::StealXinshou);
}

void GameRoot::RegisterGameBaseLzmaLoadSuccCallback(Action callback) {
  GetLoader().GetPreloads().RegisterGameBaseLzmaLoadSuccCallback(std::move(callback));
}

void GameRoot::OnEnterGameScene() {
  // A call that comes without a boot object or its scripts is quietly dropped, so callers need not
  // know how far the start has come.
  if (Instance && Instance->scripts_) Instance->scripts_->GetFileLoader().OnEnterGameScene();
}

void GameRoot::OnExtendedListCreateSucc() {
  if (Instance && Instance->scripts_) Instance->scripts_->GetFileLoader().OnExtendedListCreateSucc();
}

// Needs a living boot object, and throws Error before the start step through GetLoader.
std::string GameRoot::GetAssetVersion() { return Instance->GetLoader().GetAssetVersion(); }

std::string GameRoot::GetQueryContent() { return Instance->GetLoader().GetQueryContent(); }

std::string GameRoot::GetDeviceInfo() {
  return Format("model:{0} cpu:{1} memory:{2}", Device::GetModel(), Device::GetProcessorType(),
                Device::GetMemoryMegabytes());
}

void GameRoot::SetCrashReportSceneID(int sceneId) { CrashReport::SetSceneId(sceneId); }

void GameRoot::UploadCallBack(bool success, const std::string& text, const Completion& completion) {
  if (completion) completion(success, text);
}

void GameRoot::DestoryLoaderView() {
  if (loaderView_) loaderView_->DestorySdkBg();
}

void GameRoot::WarmShader(Ref<VariantCollection> collection, Ref<Material> material) {
  // A missing material gives a null shader, so the test below covers both cases.
  const Ref<Shader> shader = material ? material->GetShader() : nullptr;
  // The two values print true for what is missing. A material that is present but has no shader
  // therefore shows false for itself.
  if (!collection || !shader) return WebGLLogs::LogError(Format("WarmShader Fail,  {0} {1}", !collection, !material));
  // The set is keyed by the shader's name, so a second material or collection with the same shader
  // returns here without warming anything.
  if (!warmupSet_.insert(shader->GetName()).second) return;
  WebGLLogs::LogError(Format("WarmShader Succ {0}", shader->GetName()));
  collection->WarmUp(shader);
}

bool GameRoot::IsExistABInWxCache(const std::string& bundleName, const std::string& md5) {
  return WebGLDevice::IsExistABInWxCache(bundleName, md5);
}

bool GameRoot::IsExistLzmaDecompressInWxCache(const std::string& path, int& fileSize) {
  return WebGLDevice::IsExistLzmaDecompressInWxCache(path, fileSize);
}

Ref<Bundle> GameRoot::TryLoadABInWxCache(const std::string& bundleName, const std::string& md5,
                                         const std::string& extension, bool isLua, int size) {
  return WebGLDevice::TryLoadABInWxCache(bundleName, md5, extension, isLua, size);
}

int GameRoot::TryLoadBytesInWxCache(const std::string& path, SharedBuffer& buffer) {
  return WebGLDevice::TryLoadBytesInWxCache(path, buffer.bytes);
}

int GameRoot::TryLoadLzmaDecompressInWxCache(const std::string& path, SharedBuffer& buffer) {
  return WebGLDevice::TryLoadLzmaDecompressInWxCache(path, buffer.bytes);
}

void GameRoot::WriteDecompressLzmaBytesInWxCache(const std::string& name, const std::string& md5,
                                                 const SharedBuffer& buffer) {
  WebGLDevice::WriteDecompressLzmaBytesInWxCache(name, md5, buffer.GetUsedBytes());
}

void GameRoot::UploadFile(const std::string& fileName, const std::string& content, const std::string& mimeType,
                          Completion completion) {
  // Without an address no request is made, and the completion is called before this method returns
  // rather than later.
  if (ReportUrl.empty())
    return FailReport(Format("[GameRoot] UploadFile失败，没有指点上报地址, {0}", fileName), completion);
  WebForm form;
  form.AddFile("file", content, fileName, mimeType);
  UtilEngine::RequestPostWWWForm(Format("{0}?game_id=gi92_yd_jna", ReportUrl), form, completion, kUploadTimeout);
}

void GameRoot::DownLoadFile(const std::string& fileName, Completion completion) {
  if (ReportUrl.empty())
    return FailReport(Format("[GameRoot] DownLoadFile失败，没有指点上报地址, {0}", fileName), completion);
  // Here the file's name extends the address as a path, whereas UploadFile posts to the address
  // itself and sends the name inside the form.
  UtilEngine::RequestGet(Format("{0}/{1}", ReportUrl, fileName), completion, kDownloadTimeout);
}

}  // namespace tavrine
