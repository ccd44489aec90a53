// The order in which the client's managers start, take their turn in a frame, and stop. Each manager has one line in
// each list that concerns it, and later lines rely on earlier ones.

#include "assets/asset_layer.h"
#include "assets/materials/material_mgr.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/webgl_actors.h"
#include "audio/backends/host_audio.h"
#include "audio/backends/webgl_web_audio.h"
#include "boot/bindings/lua_binder.h"
#include "boot/game_root.h"
#include "boot/webgl_game_engine_event.h"
#include "content/cache/encrypt_mgr.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_disk_cache.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "content/scene_loads.h"
#include "core/scheduling/scheduler.h"
#include "core/srp_engine.h"
#include "core/system_infos.h"
#include "core/webgl_jsgc.h"
#include "core/webgl_logs.h"
#include "core/webgl_memory.h"
#include "diagnostics/webgl_profiles.h"
#include "engine/assets/resources.h"
#include "engine/gfx/shading/material.h"
#include "engine/text/font.h"
#include "host/page/js_to_engine.h"
#include "host/page/mini_game_hosts.h"
#include "host/page/webgl_js_utility.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_local_prefs.h"
#include "host/webgl_touch.h"
#include "render/executers.h"
#include "ui/pictures/image_attach.h"
#include "ui/pictures/ui_lods.h"
#include "ui/toolkit/base/ui_startup.h"
#include "ui/toolkit/drawables/graphic.h"
#include "ui/views/ui_base_view.h"
#include "ui/views/ui_view_steal_load.h"

namespace tavrine {

void GameRoot::StartManagers() {
  SystemInfos::SetIsAssetBundle(true);
  // Nothing that is queued on the framework's scheduler runs until its object exists.
  Scheduler::Instance();
  // The shared materials, the canvas template and the font are filled in before scripts_ is
  // created below, so no script can build UI without them.
  Graphic::GetDefaultGraphicMaterial()->SetShader(defaultUIShader);
  Graphic::GetDefaultGraphicWhiteMaterial()->SetShader(defaultWhiteUIShader);
  Graphic::GetDefaultGraphicFontMaterial()->SetShader(defaultWhiteUIFontShader);
  Graphic::CanvasTemplate = CanvasTemplate;
  FontData::defaultFont = Resources::Load<Font>("default.font");

  WebGLLocalPrefs::Initialize();
  WebGLChannelAgent::Initialize();
  WebGLDevice::Initialize();
  Executers::Instance().AddExecuter(this, true);
  // These values are copied from the channel's settings and the device, so both must have been
  // initialized above. A later change to the settings does not reach them by itself.
  SystemInfos::SetIsDebugMode(WebGLChannelAgent::GetSetting().isDebug);
  SystemInfos::SetIsIosWeb(WebGLDevice::IsIosWeb());
  UIStartup::Initialize(WebGLDevice::IsLowMem(), SystemInfos::GetIsAssetBundle());

  WebGLMemory::Initialize();
  WebGLSharedBuffers::Initialize();
  WebGLLzmaBundles::Initialize();
  WebGLBundleCache::Initialize();

  AssetLayer::Initialize();
  SceneLoads::Initialize();

  WebGLWXAudio::Initialize();
  WebGLWebAudio::Initialize();
  WebGLActors::Initialize();
  MainCamerCullUIs::Initialize();
  WebGLByteGameAudio::Initialize();
  WxInputFieldKeyboard::Initialize();
  JsToEngine::Initialize();

  // This object is itself the report service and the load interface. Both are in place before the
  // loader is created.
  IReportService::instance = this;
  WebGLLoadUtility::SetWebGlLoadInterface(this);
  WebGLLoadUtility::SetDelDiskCacheFileAction(&WebGLDevice::DelFile);
  WebGLDiskCache::setDiskCacheMode = &WebGLChannelAgent::SetDiskCacheMode;
  // UpdateManagers calls WebGLJSGC::Update on every host, so that method has to cope with this
  // step having been skipped.
  if (WebGLChannelAgent::IsWeb()) {
    WebGLJSGC::Initialize(&WebGLJSUtility::WebJS_StartAutoTriggerGC, &WebGLJSUtility::WebJS_GC);
  }
  // The loading view reads encrypted package files through EncryptMgr, so the key has to be ready
  // before the boot gets that far.
  EncryptMgr::InitEncryptKey();

  // The scripts come first because the loader is constructed with their file loader.
  scripts_ = std::make_unique<GameScripts>();
  ScriptReRegister::Register(scripts_->GetState());
  webGLLoader_ = std::make_unique<WebGLLoader>(scripts_->GetFileLoader());
  // Both functions must be set before the query is answered: the loader calls the first and passes
  // on the second without checking either.
  webGLLoader_->saveFallbackUrlCallback = &WebGLChannelAgent::SaveFallbackUrl;
  webGLLoader_->setDataCDNFunc = &WebGLDevice::SetDataCDN;
  WebGLTouch::Initialize();
}

// Any line may run a script that restarts the client, so a manager's Update must be harmless after its OnGameStop.
void GameRoot::UpdateManagers() {
  // The Begin and End calls enclose the list, so a manager's line belongs between them.
  WebGLProfiles::OnGameUpdateBegin();
  SRPEngine::ExecuteUpdate();
  if (scripts_) scripts_->Update();

  MaterialMgr::Instance().Update();
  WebGLMemory::Update();
  WebGLWXAudio::Update();
  WebGLWebAudio::Update();
  // This runs from the first frame, but the addresses are set only once the query has been
  // answered, so it must manage without them.
  WebGLUpdateUrl::Update();
  WebGLJSGC::Update();
  WebGLActors::Update();
  MaterialPropertyBlocks::Update();
  UILods::Update();
  UIViewStealLoad::Update();
  WebGLLzmaBundles::Update();
  WebGLByteGameAudio::Update();
  // Tested again rather than relying on the check above, since a script run in between may have
  // restarted the client.
  if (scripts_) scripts_->GetFileLoader().Update();

  // The asset layer has two turns: requests go ahead of the bundle cache and the scene loads, and
  // pools follow the image attachments. Merging them would change what each finds done in the same
  // frame.
  AssetLayer::UpdateRequests();
  WebGLBundleCache::Update();
  SceneLoads::Update();
  WebGLSharedBuffers::Update();
  ImageAttachs::Update();
  RawImageAttachs::Update();
  AssetLayer::UpdatePools();

  // What was requested above reaches the download pump in this frame.
  if (webGLLoader_) webGLLoader_->Update();
  WebGLProfiles::Update();
  UIBaseViews::Update();
  WebGLProfiles::OnGameUpdateEnd();
}

// This is not the start order reversed, so a new line needs its own place. The scripts and the
// loader are not released here.
void GameRoot::StopManagers() {
  AssetLayer::StopMaterials();
  UILods::OnGameStop();
  UIViewStealLoad::OnGameStop();
  ImageAttachs::OnGameStop();
  RawImageAttachs::OnGameStop();
  WebGLWXAudio::OnGameStop();
  WebGLWebAudio::OnGameStop();
  // Managers on the lines below stop when the shared buffers have already stopped, so their
  // OnGameStop must not count on them.
  WebGLSharedBuffers::OnGameStop();
  WebGLUpdateUrl::OnGameStop();
  WebGLByteGameAudio::OnGameStop();
  WxInputFieldKeyboard::OnGameStop();
  SceneLoads::OnGameStop();
  // The asset layer stops in three parts: materials before everything else, the layer itself here,
  // and its renderers after the bundles and memory. The bundle managers, which started before it,
  // stop after it.
  AssetLayer::OnGameStop();
  WebGLLzmaBundles::OnGameStop();
  WebGLBundleCache::OnGameStop();
  WebGLMemory::OnGameStop();
  AssetLayer::ForgetRenderers();
  MainCamerCullUIs::OnGameStop();
  WebGLGameEngineEvent::OnGameStop();
  WebGLProfiles::OnGameStop();
  // The two UI lines below run after the logs have stopped.
  WebGLLogs::OnGameStop();
  UIBaseViews::OnGameStop();
  UIStartup::OnGameStop();
}

}  // namespace tavrine
