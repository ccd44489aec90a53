/*
 * Routes engine, asset and web-page events to one profile object per kind, held in a table indexed
 * by the enum. Lifecycle and frame hooks go through Tell, which drops them while profiling is
 * closed; page messages and the inline hooks' forwarders go through Send, which skips that test.
 * OpenProfile fills the table from the registered makers, GetProfile fills a single slot on
 * demand, and OnGameStop empties it. The rest relays requests to callbacks that the host installs,
 * and moves report files to and from the report service.
 */
#include "core/profiling/webgl_profiles.h"

#include <array>

#include "core/profiling/webgl_base_profile.h"
#include "core/report_service.h"
#include "core/scheduling/srp_scheduler.h"
#include "engine/base/format.h"
#include "engine/base/text.h"
#include "engine/net/web_request.h"

namespace tavrine {
namespace {

using Type = WebGLProfileType;
using Profile = WebGLBaseProfile;

// MaxCount follows 22 kinds numbered from 0, so it is 22 and doubles as the table size. A kind
// given an explicit number or placed after MaxCount would break the indexing.
constexpr size_t kKindCount = static_cast<size_t>(Type::MaxCount);
constexpr int kDownloadTimeout = 60;

// Gates Tell and the report generator's per-frame and scene hooks. It is separate from the
// recording flags, which say whether a single kind has started.
bool isOpen = false;
std::string reportUrl;
std::string gameId;
std::string fileTitle;
Callback<void(WebGLProfiles::BatteryAnswer)> getBatteryAsyncAction;
WebGLProfiles::GetPixelRatioAction getPixelRatioAction;
WebGLProfiles::LuaCollectgarbageAction luaCollectgarbageAction;
Callback<void(float)> setPixelRatioAction;
// Makers outlive OnGameStop, so profiling can be opened again without registering the kinds anew.
std::array<WebGLProfiles::Maker, kKindCount> makers;
std::array<std::shared_ptr<Profile>, kKindCount> profileList;
WebGLProfiles::ReportHooks reportHooks;

// The argument types are deduced from the method pointer alone; type_identity_t keeps the call's
// arguments out of deduction, so a string literal can be passed where the notice takes a
// string_view.
template <class... Args>
void Tell(Type type, void (Profile::*notice)(Args...), std::type_identity_t<Args>... args) {
  // GetProfile returns a shared_ptr by value, and that temporary keeps the profile alive until the
  // notice returns, even if the notice empties its slot.
  if (isOpen) ((*WebGLProfiles::GetProfile(type)).*notice)(args...);
}

/// Whether profiling is open or not: the kind's instance is made on first use.
template <class... Args>
void Send(Type type, void (Profile::*notice)(Args...), std::type_identity_t<Args>... args) {
  ((*WebGLProfiles::GetProfile(type)).*notice)(args...);
}

template <class... Args>
void TellAll(void (Profile::*notice)(Args...), std::type_identity_t<Args>... args) {
  // Kinds hear the notice in enum order. The flag is tested again in each round, so if a notice
  // closes profiling, the kinds after it are not told.
  for (size_t i = 0; isOpen && i < kKindCount; ++i) Tell(static_cast<Type>(i), notice, args...);
}

// Particle, skin and effect kinds all receive the same effect pointer; none of them is chosen by
// the effect's type here.
void TellEffect(void (Profile::*notice)(SRPEffect*), SRPEffect* effect) {
  for (Type type : {Type::WebGLParticleSystemProfile, Type::WebGLSkinProfile, Type::WebGLEffectProfile}) {
    Tell(type, notice, effect);
  }
}

// Opens a section in two kinds at once, so it must be matched by EndLuaSection. End carries no
// section name, which leaves the order of calls as the only link between a Begin and its End.
void BeginLuaSection(std::string_view section) {
  Tell(Type::WebGLFpsProfile, &Profile::BeginModuleCall, Profile::FPSModuleType::Lua);
  Tell(Type::WebGLCpuProfile, &Profile::Begin, section);
}

void EndLuaSection() {
  Tell(Type::WebGLFpsProfile, &Profile::EndModuleCall, Profile::FPSModuleType::Lua);
  Tell(Type::WebGLCpuProfile, &Profile::End);
}

constexpr int kNotFound = 404;

// The url and callback are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first co_await.
Routine RoutineDownloadFile(std::string url, WebGLProfiles::DownloadAnswer callback) {
  const auto request = WebRequest::Get(url, kDownloadTimeout);
  co_await Until([&] { return request->IsDone(); });
  // Separates an absent file from other failures: a 404 reports (false, true), while a failure
  // with status 500 reports (false, false).
  const bool isMissing = !request->IsSuccess() && request->GetStatus() == kNotFound;
  callback(request->IsSuccess(), isMissing, request->GetText());
}

}  // namespace

void WebGLProfiles::OnGameUpdateBegin() { Tell(Type::WebGLCpuProfile, &Profile::Begin, "GameRoot_Update"); }
void WebGLProfiles::OnGameUpdateEnd() { Tell(Type::WebGLCpuProfile, &Profile::End); }
void WebGLProfiles::OnLuaUpdateBegin() { BeginLuaSection("LuaLooper_Update"); }
void WebGLProfiles::OnLuaUpdateEnd() { EndLuaSection(); }
void WebGLProfiles::OnNetClientProcessReadBufferBegin() { BeginLuaSection("NetClient_Update"); }
void WebGLProfiles::OnNetClientProcessReadBufferEnd() { EndLuaSection(); }

void WebGLProfiles::OnPipelineMonitorRenderBegin() {
  Tell(Type::WebGLCpuProfile, &Profile::Begin, "KelRenderPipeline_Render");
  Tell(Type::WebGLFrameDebugProfile, &Profile::OnPipelineMonitorRenderBegin);
}

void WebGLProfiles::OnPipelineMonitorRenderEnd() {
  Tell(Type::WebGLCpuProfile, &Profile::End);
  Tell(Type::WebGLFrameDebugProfile, &Profile::OnPipelineMonitorRenderEnd);
}

void WebGLProfiles::OnCameraRenderBegin(Camera* camera) {
  Tell(Type::WebGLFrameDebugProfile, &Profile::OnCameraRenderBegin, camera);
}

void WebGLProfiles::OnEffectEnable(SRPEffect* effect) { TellEffect(&Profile::OnEffectEnable, effect); }
void WebGLProfiles::OnEffectDisable(SRPEffect* effect) { TellEffect(&Profile::OnEffectDisable, effect); }
void WebGLProfiles::OnEffectDestroy(SRPEffect* effect) { TellEffect(&Profile::OnEffectDestroy, effect); }

void WebGLProfiles::OnActorEnable(IActorRender* actorRender) {
  Tell(Type::WebGLSkinProfile, &Profile::OnActorRenderEnable, actorRender);
}

void WebGLProfiles::OnActorDisable(IActorRender* actorRender) {
  Tell(Type::WebGLSkinProfile, &Profile::OnActorRenderDisable, actorRender);
}

void WebGLProfiles::OnActorDestroy(IActorRender* actorRender) {
  Tell(Type::WebGLSkinProfile, &Profile::OnActorRenderDestroy, actorRender);
}

void WebGLProfiles::OnSceneFocusTransformChange(Transform* transform) {
  Tell(Type::WebGLVerifyProfiles, &Profile::SetSceneFocusTransform, transform);
}

void WebGLProfiles::OnLoadSceneBegin(std::string_view sceneName) {
  // The test comes before Format so that no string is built while profiling is closed. The event
  // name goes to every kind, ahead of the scene kind's own notice.
  if (isOpen) OnOtherEvent(Format("OnLoadScene {0}", sceneName));
  Tell(Type::WebGLSceneProfile, &Profile::OnLoadSceneBegin, sceneName);
}

void WebGLProfiles::OnLoadSceneEnd(std::string_view sceneName) {
  Tell(Type::WebGLSceneProfile, &Profile::OnLoadSceneEnd, sceneName);
}

void WebGLProfiles::OnEnterGameScene() {
  // The report generator hears of the entry before the kinds do.
  if (isOpen && reportHooks.onEnterGameScene) reportHooks.onEnterGameScene();
  TellAll(&Profile::OnEnterGameScene);
}

void WebGLProfiles::OnRoleLevelUp(int level) {
  if (isOpen) OnOtherEvent(Format("OnRoleLevelUp {0}", level));
}

void WebGLProfiles::OnOtherEvent(std::string_view eventName) { TellAll(&Profile::AddEventName, eventName); }

// Page messages use Send, so one that arrives while profiling is closed still creates its kind's
// profile if the slot is empty.
void WebGLProfiles::ConsoleErrorLog(std::string_view errorLog) {
  Send(Type::WebGLErrorLogProfile, &Profile::ConsoleErrorLog, errorLog);
}
void WebGLProfiles::SetWebGLRenderInfo(std::string_view info) {
  Send(Type::WebGLGLRenderInfoProfile, &Profile::RecordInfo, info);
}
void WebGLProfiles::SetFrameDebugGLCmdNames(std::string_view glCmdNames) {
  Send(Type::WebGLFrameDebugProfile, &Profile::SetFrameDebugGLCmdNames, glCmdNames);
}
void WebGLProfiles::OnCaptureFrameDebugCmdData(std::string_view frameCmdData) {
  Send(Type::WebGLFrameDebugProfile, &Profile::OnCaptureFrameDebugCmdData, frameCmdData);
}

// The forwarders of the inline hooks, reached only while the kind records.

void WebGLProfiles::CacheAssetBundle(std::string_view bundleName, int size) {
  // Send suffices here and below because the inline hook has already tested the recording flag,
  // which CreateProfile and OnGameStop clear.
  Send(Type::WebGLABProfile, &Profile::OnCacheAssetBundle, bundleName, size);
}
void WebGLProfiles::UseBundle(std::string_view bundleName) {
  Send(Type::WebGLABProfile, &Profile::OnUseBundle, bundleName);
}
void WebGLProfiles::UnloadAssetBundle(std::string_view bundleName) {
  Send(Type::WebGLABProfile, &Profile::OnUnloadAssetBundle, bundleName);
}
void WebGLProfiles::LoadAsset(std::string_view bundleName, std::string_view assetName, const Object& asset,
                              int64_t mem) {
  // The deduced parameter type is const Object&, so the asset is passed on by reference and not
  // copied.
  Send(Type::WebGLAssetProfile, &Profile::OnLoadAsset, bundleName, assetName, asset, mem);
}
void WebGLProfiles::UnloadAsset(std::string_view bundleName, std::string_view assetName) {
  Send(Type::WebGLAssetProfile, &Profile::OnUnloadAsset, bundleName, assetName);
}
void WebGLProfiles::UseAsset(std::string_view bundleName, std::string_view assetName) {
  Send(Type::WebGLAssetProfile, &Profile::OnUseAsset, bundleName, assetName);
}
void WebGLProfiles::CreateSceneObject(std::string_view bundleName, std::string_view assetName,
                                      const Ref<SceneObject>& go, int loadPriority) {
  Send(Type::WebGLGoProfile, &Profile::OnCreateSceneObject, bundleName, assetName, go, loadPriority);
}
void WebGLProfiles::DownloadStart(std::string_view name, int waitFrameInQueue, int loadPriority) {
  Send(Type::WebGLDownloadProfile, &Profile::OnDownloadStart, name, waitFrameInQueue, loadPriority);
}
void WebGLProfiles::DownloadComplete(std::string_view name, int64_t byteSize) {
  Send(Type::WebGLDownloadProfile, &Profile::OnDownloadComplete, name, byteSize);
}
void WebGLProfiles::UnCompressLzma(std::string_view lzmaName, std::string_view name, int64_t byteSize) {
  Send(Type::WebGLDownloadProfile, &Profile::OnUnCompressLzma, lzmaName, name, byteSize);
}
void WebGLProfiles::LoadStart(std::string_view bundleName, std::string_view assetName, int loadPriority, bool isAsync) {
  Send(Type::WebGLLoadProfile, &Profile::OnLoadStart, bundleName, assetName, loadPriority, isAsync);
}
void WebGLProfiles::ChangeLoad(std::string_view bundleName, std::string_view assetName, int loadPriority) {
  Send(Type::WebGLLoadProfile, &Profile::ChangeLoadPriority, bundleName, assetName, loadPriority);
}
void WebGLProfiles::LoadComplete(std::string_view bundleName, std::string_view assetName, int waitDownloadFrame,
                                 int waitLoadFrame) {
  Send(Type::WebGLLoadProfile, &Profile::OnLoadComplete, bundleName, assetName, waitDownloadFrame, waitLoadFrame);
}

// Takes effect at the next CreateProfile of this kind; a profile already in the table stays.
// MaxCount or beyond makes at() throw.
void WebGLProfiles::RegisterKind(Type type, Maker make) { makers.at(static_cast<size_t>(type)) = std::move(make); }

void WebGLProfiles::SetReportHooks(ReportHooks hooks) { reportHooks = hooks; }

void WebGLProfiles::OpenProfile() {
  // Set before the loop, so makers already see IsOpen as true. Each slot is then replaced,
  // including one that GetProfile filled while profiling was closed.
  isOpen = true;
  for (size_t i = 0; i < kKindCount; ++i) CreateProfile(static_cast<Type>(i));
}

bool WebGLProfiles::IsOpen() { return isOpen; }

void WebGLProfiles::CreateProfile(Type type) {
  const auto i = static_cast<size_t>(type);
  // Rejects MaxCount and beyond; a negative value is caught too, since the cast to size_t makes it
  // huge.
  if (i >= kKindCount) return;
  // The new profile has not started, so a flag left from its predecessor must not let hooks
  // through. Clearing it before the maker runs keeps a flag that the maker itself sets.
  recording[i] = false;
  profileList[i] = makers[i] ? makers[i]() : std::make_shared<Profile>();
}

std::shared_ptr<WebGLBaseProfile> WebGLProfiles::GetProfile(Type type) {
  // The slot is a reference into the table, so after CreateProfile it shows the new profile. An
  // out-of-range kind throws here, before CreateProfile could ignore it.
  const auto& slot = profileList.at(static_cast<size_t>(type));
  if (!slot) CreateProfile(type);
  return slot;
}

void WebGLProfiles::Update() {
  if (isOpen && reportHooks.update) reportHooks.update();
  TellAll(&Profile::Update);
}

void WebGLProfiles::OnGameStop() {
  // Closed first, so that hooks fired by a kind's own OnGameStop are dropped by Tell.
  isOpen = false;
  for (const auto& profile : profileList) {
    if (profile) profile->OnGameStop();
  }
  // Emptied only after every existing profile has been told. A profile that someone else still
  // shares lives on, but hooks no longer reach it.
  profileList = {};
  recording = {};
  // Runs last and without an isOpen test, so the generator is told even if profiling was never
  // opened.
  if (reportHooks.onGameStop) reportHooks.onGameStop();
}

void WebGLProfiles::SetPixelRatioAction(GetPixelRatioAction get, Callback<void(float)> set) {
  getPixelRatioAction = std::move(get);
  setPixelRatioAction = std::move(set);
}

void WebGLProfiles::SetLuaCollectgarbageAction(LuaCollectgarbageAction action) {
  luaCollectgarbageAction = std::move(action);
}

void WebGLProfiles::SetSystemBatteryAsyncAction(Callback<void(BatteryAnswer)> action) {
  getBatteryAsyncAction = std::move(action);
}

float WebGLProfiles::GetPixelRatio() { return getPixelRatioAction(); }
void WebGLProfiles::SetPixelRatio(float pixelRatio) { setPixelRatioAction(pixelRatio); }
// Takes the options of Lua's collectgarbage, where count reports the memory in use.
double WebGLProfiles::GetLuaMem() { return luaCollectgarbageAction("count"); }
// Stop halts Lua's automatic collection until restart; the returned number is not needed.
void WebGLProfiles::SetLuaGCState(bool isLuaGC) { luaCollectgarbageAction(isLuaGC ? "restart" : "stop"); }
void WebGLProfiles::GetSystemBatteryAsync(BatteryAnswer answer) { getBatteryAsyncAction(std::move(answer)); }

void WebGLProfiles::SetReportUrl(std::string url, std::string id) {
  reportUrl = std::move(url);
  gameId = std::move(id);
}

std::string WebGLProfiles::GetTitle() {
  // Asks again on each call while the title is empty, then keeps the first non-empty one.
  // OnGameStop does not clear it, so later sessions reuse it.
  if (fileTitle.empty() && IReportService::instance) fileTitle = IReportService::instance->GetReportTitle();
  return fileTitle;
}

void WebGLProfiles::UploadFile(const std::string& fileName, const std::string& content, const std::string& mimeType,
                               Completion callback) {
  // Without a service the callback runs at once, before UploadFile returns, so callers must be
  // ready for that.
  if (!IReportService::instance) return callback(false, "the client is not running");
  IReportService::instance->UploadFile(fileName, content, mimeType, std::move(callback));
}

void WebGLProfiles::DownloadFile(std::string_view fileName, DownloadAnswer callback) {
  // A report address ending in /profile/report becomes one ending in /json, followed by a slash
  // and the file name. Building it here means that the fileName view need not outlive this call.
  const std::string url = Format("{0}/{1}", Replace(reportUrl, "/profile/report", "/json"), fileName);
  SRPScheduler::RunRoutine(RoutineDownloadFile(url, std::move(callback)));
}

}  // namespace tavrine
