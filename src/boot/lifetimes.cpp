// The one declaration of every manager's lifetime: what each one's calls are, the rows of the frame that its steps fill
// (engine/scene/frame_loop.h), and the orders in which the boot object starts them, stops them for a soft restart and
// starts the engine layer's modules. A manager added later gets a row here and its places in the orders that concern
// it; the checks at the end of this file refuse to compile a row that an order misses, an order that names a call the
// row lacks, or a row of the frame filled twice. The folders' hooks and frame steps are connected from their rows too,
// at launch, and the process end disconnects them.

#include "boot/lifetimes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "actors/render/webgl_actors.h"
#include "assets/attach/avatar_attach.h"
#include "assets/attach/template_attachs.h"
#include "assets/loading/asset_load_pools.h"
#include "assets/loading/scene_objects.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_mgr.h"
#include "assets/materials/material_pools.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/pools/attach_point_pools.h"
#include "assets/pools/kept_meshes.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "assets/pools/webgl_alias_atlas.h"
#include "assets/renderer_visibles.h"
#include "assets/webgl_base_res.h"
#include "audio/backends/host_audio.h"
#include "audio/backends/webgl_web_audio.h"
#include "boot/game_root.h"
#include "boot/loader/report_mgr.h"
#include "boot/webgl_game_engine_event.h"
#include "content/cache/encrypt_mgr.h"
#include "content/cache/webgl_bundle_cache.h"
#include "content/cache/webgl_disk_cache.h"
#include "content/cache/webgl_load_cache.h"
#include "content/download/download_queue.h"
#include "content/download/sub_package_steal_download.h"
#include "content/download/webgl_load_utility.h"
#include "content/download/webgl_steal_download.h"
#include "content/download/webgl_update_url.h"
#include "content/packs/string_pool.h"
#include "content/packs/webgl_asset_bundle_manifest.h"
#include "content/packs/webgl_database.h"
#include "content/packs/webgl_init_cfg_lzma_bundle.h"
#include "content/packs/webgl_lua_confuse.h"
#include "content/packs/webgl_lzma_bundles.h"
#include "content/scene_loads.h"
#include "core/game_state.h"
#include "core/profiling/webgl_profiles.h"
#include "core/query_answer.h"
#include "core/scheduling/scheduler.h"
#include "core/scheduling/srp_scheduler.h"
#include "core/scheduling/webgl_jobs.h"
#include "core/srp_engine.h"
#include "core/srp_time.h"
#include "core/system_infos.h"
#include "core/webgl_jsgc.h"
#include "core/webgl_login_log.h"
#include "core/webgl_logs.h"
#include "core/webgl_memory.h"
#include "diagnostics/tools/developer_gm.h"
#include "diagnostics/tools/developer_hotupdate.h"
#include "diagnostics/tools/show_fps.h"
#include "diagnostics/webgl_profile_kinds.h"
#include "engine/audio/timeline_sound.h"
#include "engine/scene/frame_loop.h"
#include "features/effects/effects.h"
#include "features/quality/quality_config.h"
#include "features/sky/volum_light_sys.h"
#include "host/bridge/sdk_scheduler.h"
#include "host/page/js_to_engine.h"
#include "host/page/mini_game_hosts.h"
#include "host/page/webgl_js_utility.h"
#include "host/webgl_channel_agent.h"
#include "host/webgl_device.h"
#include "host/webgl_local_prefs.h"
#include "host/webgl_touch.h"
#include "render/cameras.h"
#include "render/culling/webgl_bounds_cullings.h"
#include "render/executers.h"
#include "render/features.h"
#include "render/instancing/gpu_instances.h"
#include "render/pipeline/kel_render_pipeline_asset.h"
#include "render/render_textures.h"
#include "render/settings/named_shaders.h"
#include "ui/emoji/emoji_texts.h"
#include "ui/fonts/font_attachs.h"
#include "ui/fonts/text_warmup.h"
#include "ui/lists/node_template_list.h"
#include "ui/ordering/override_order_group_mgr.h"
#include "ui/pictures/image_attach.h"
#include "ui/pictures/ui_attach_targets.h"
#include "ui/pictures/ui_lods.h"
#include "ui/toolkit/base/ui_startup.h"
#include "ui/views/ui_base_view.h"
#include "ui/views/ui_view_steal_load.h"
#include "widgets/buttons/buttons.h"
#include "widgets/follow/ui_follow.h"
#include "widgets/layout/safe_area.h"
#include "widgets/tweens/ui_tweeners.h"
#include "world/camera/camera_shake.h"
#include "world/camera/depth_camera.h"

namespace tavrine {
namespace {

using Call = Lifetime::Call;

/// A typed pool: one shared instance of its family.
template <class Pools>
constexpr Lifetime Pool(std::string_view name, FrameStep step) {
  // The lambdas capture nothing, so they can serve as plain calls in a constant table, and each
  // looks up the shared instance only when it runs. Stop and exit make the same call, so
  // OnGameStop can run at a restart and again at the process end, and must bear that.
  return {.name = name,
          .slice = Slice::Assets,
          .start = [] { Pools::Instance().Initialize(); },
          .frame = {step, [] { Pools::Instance().Update(); }},
          .stop = [] { Pools::Instance().OnGameStop(); },
          .exit = [] { Pools::Instance().OnGameStop(); }};
}

/// An engine-layer module: a singleton that the engine layer starts and disposes.
template <class Module>
constexpr Lifetime EngineModule(std::string_view name, Call exit = nullptr) {
  // These rows are started and stopped through kEngineModules and not by the boot object's own
  // orders. The exit is optional: a module without one is only disposed, which the SRPEngine row
  // does at the process end if the engine layer is still running.
  return {.name = name,
          .slice = Slice::Content,
          .start = [] { Module::Instance().Initialize(); },
          .stop = [] { Module::Instance().Dispose(); },
          .exit = exit};
}

// Dereferences the instance unchecked, so it may be used only while the boot object exists. The
// frame steps that call it are kept to that by RunInRun, which does nothing before Start or after
// EndRun.
GameRoot& Root() { return *GameRoot::Instance; }

// The engine layer starts, steps and disposes its modules from this declaration.
void ConnectEngineModules() {
  // The engine layer gets function pointers instead of including this table, so it can start and
  // dispose modules from folders that it does not know. They are set at launch and stay set
  // through a restart.
  SRPEngine::startModules = &Lifetimes::StartEngineModules;
  SRPEngine::disposeModules = &Lifetimes::DisposeEngineModules;
}

// Called at the end of the SRPEngine row's exit, after the modules have been disposed, so the
// engine layer keeps no way back into this table.
void DisconnectEngineModules() { SRPEngine::startModules = SRPEngine::disposeModules = {}; }

using Section = WebGLInitCfgLzmaBundle::Section;

/// Hands a section of the init configuration to the later folder that owns it.
template <Section section, auto read>
void ReadSection() {
  // Both the section and the reader are template arguments, so that each use is a function without
  // parameters whose address fits a row's connect. For example, the MaterialDatas row names
  // ReadSection with Section::Materials and its own ReadDataInBuffer.
  WebGLInitCfgLzmaBundle::SetSectionReader(section, read);
}

template <Section section>
void ForgetSection() {
  // A null reader undoes ReadSection. Each row that connects a section must forget the same one in
  // its exit; the compile-time checks see only that an exit exists, not which section it names.
  WebGLInitCfgLzmaBundle::SetSectionReader(section, nullptr);
}

// The client's managers forget the run and what it kept once the engine has let go of its objects.
void ConnectExit() { FrameLoop::Connect(FrameStep::ClientManagers, &Lifetimes::Exit); }
// This runs from inside Lifetimes::Exit, as the exit of the ProcessEnd row, so it removes the very
// connection through which Exit was called. A later launch has to connect it again through
// Lifetimes::Connect.
void DisconnectExit() { FrameLoop::Disconnect(FrameStep::ClientManagers, &Lifetimes::Exit); }

// Short forms for the rows below. A row that names no slice keeps the default of Lifetime.
constexpr auto C = Slice::Content;
constexpr auto A = Slice::Assets;

// Every manager, in the folders' order, which is also the order of the process end.
constexpr Lifetime kAll[] = {
    // core
    EngineModule<SRPScheduler>("SRPScheduler", [] { SRPScheduler::Instance().Clear(); }),
    {.name = "Scheduler",  // Nothing that is queued on the framework's scheduler runs until its object exists.
     .start = [] { Scheduler::Instance(); },
     .exit = &Scheduler::Clear,
     .outlivesRestart = true},
    {.name = "SRPTime", .exit = &SRPTime::Update},
    {.name = "WebGLLogs", .stop = &WebGLLogs::OnGameStop, .exit = &WebGLLogs::OnGameStop},
    {.name = "WebGLLoginLog", .exit = &WebGLLoginLog::OnGameStop},
    {.name = "WebGLMemory",
     .slice = A,
     .start = &WebGLMemory::Initialize,
     .frame = {FrameStep::WebGLMemory, &WebGLMemory::Update},
     .stop = &WebGLMemory::OnGameStop,
     .exit = &WebGLMemory::OnGameStop},
    {.name = "GameState", .exit = &GameState::Reset},
    {.name = "QueryAnswer", .exit = [] { QueryAnswer::current = nullptr; }},
    {.name = "SystemInfos",
     .slice = C,
     .start = [] { SystemInfos::SetIsAssetBundle(true); },
     .exit =
         [] {
           // This also takes back the debug switch, which the HostFlags row sets and for which
           // that row has no exit of its own.
           SystemInfos::SetIsAssetBundle(false);
           SystemInfos::SetIsDebugMode(false);
           SystemInfos::SetIsOpenProfile(false);
         },
     .outlivesRestart = true},
    {.name = "WebGLJSGC",  // Only a web page has a collector to drive.
     .start =
         [] {
           // IsWeb is asked when the start runs, so WebGLChannelAgent must stand before this row
           // in kStartOrder, as it does. Elsewhere the collector's calls are never handed over,
           // although the frame step is connected all the same.
           if (WebGLChannelAgent::IsWeb()) {
             WebGLJSGC::Initialize(&WebGLJSUtility::WebJS_StartAutoTriggerGC, &WebGLJSUtility::WebJS_GC);
           }
         },
     .frame = {FrameStep::WebGLJSGC, &WebGLJSGC::Update},
     .outlivesRestart = true},
    EngineModule<WebGLJobs>("WebGLJobs"),
    {.name = "SRPEngine",
     .connect = &ConnectEngineModules,
     .frame = {FrameStep::SRPEngine, &SRPEngine::ExecuteUpdate},
     .exit =
         [] {
           // The flag is cleared as it is read, so the modules are disposed only if the engine
           // layer was still running. The exits go in table order, so the modules listed further
           // down, such as GPUInstances and Effects, are disposed here before their own exits run.
           if (std::exchange(SRPEngine::isEngineRunning, false)) Lifetimes::DisposeEngineModules();
           SRPEngine::UnloadAllAssets();
           SRPEngine::isAutoUpdate = true;
           // This comes last because the engine layer may need its hooks until its modules and
           // assets are gone.
           DisconnectEngineModules();
         },
     .outlivesRestart = true},

    // host: what it holds describes the device and the player's settings.
    {.name = "WebGLLocalPrefs", .start = &WebGLLocalPrefs::Initialize, .outlivesRestart = true},
    {.name = "WebGLChannelAgent", .start = &WebGLChannelAgent::Initialize, .outlivesRestart = true},
    {.name = "WebGLDevice", .start = &WebGLDevice::Initialize, .outlivesRestart = true},
    {.name = "HostFlags",
     .start =
         [] {
           // Both values are read from managers of the host folder, so this row must start after
           // WebGLChannelAgent and WebGLDevice. In kStartOrder it comes after both, with only the
           // GameRoot row in between.
           SystemInfos::SetIsDebugMode(WebGLChannelAgent::GetSetting().isDebug);
           SystemInfos::SetIsIosWeb(WebGLDevice::IsIosWeb());
         },
     .outlivesRestart = true},
    {.name = "WxInputFieldKeyboard",
     .start = &WxInputFieldKeyboard::Initialize,
     .stop = &WxInputFieldKeyboard::OnGameStop},
    {.name = "JsToEngine", .start = &JsToEngine::Initialize, .outlivesRestart = true},
    {.name = "WebGLTouch", .start = &WebGLTouch::Initialize, .stop = &WebGLTouch::Dispose},

    // content
    {.name = "SceneLoads",
     .slice = C,
     .start = &SceneLoads::Initialize,
     .frame = {FrameStep::SceneLoads, &SceneLoads::Update},
     .stop = &SceneLoads::OnGameStop,
     .exit = &SceneLoads::OnGameStop},
    {.name = "WebGLStealDownload",
     .slice = C,
     .frame = {FrameStep::WebGLStealDownload, &WebGLStealDownload::Update},
     .stop = &WebGLStealDownload::Clear,
     .exit = &WebGLStealDownload::Clear},
    {.name = "SubPackageStealDownload",
     .slice = C,
     .frame = {FrameStep::SubPackageStealDownload, &SubPackageStealDownload::Update},
     .stop = &SubPackageStealDownload::Clear,
     .exit = &SubPackageStealDownload::Clear},
    {.name = "WebGLLoadUtility",
     .slice = C,
     .frame = {FrameStep::WebGLLoadUtility, &WebGLLoadUtility::Update},
     .stop = &WebGLLoadUtility::Clear,
     .exit =
         [] {
           // The restart's hook calls Clear alone. The interface, which is the boot object, is
           // dropped just at the process end, so that no pointer to it is left behind.
           WebGLLoadUtility::Clear();
           WebGLLoadUtility::SetWebGlLoadInterface(nullptr);
         }},
    {.name = "DownloadQueue", .exit = [] { DownloadQueue::settings = {}; }},
    {.name = "WebGLUpdateUrl",
     .slice = C,
     .frame = {FrameStep::WebGLUpdateUrl, &WebGLUpdateUrl::Update},
     .stop = &WebGLUpdateUrl::OnGameStop,
     .exit = &WebGLUpdateUrl::Reset},
    {.name = "WebGLLoadCache",
     .slice = C,
     .frame = {FrameStep::WebGLLoadCache, &WebGLLoadCache::Update},
     .stop = &WebGLLoadCache::Clear,
     .exit = &WebGLLoadCache::Reset},
    {.name = "WebGLDiskCache", .exit = &WebGLDiskCache::Reset},
    {.name = "WebGLBundleCache",
     .slice = C,
     .start = &WebGLBundleCache::Initialize,
     .frame = {FrameStep::WebGLBundleCache, &WebGLBundleCache::Update},
     .stop = &WebGLBundleCache::OnGameStop,
     .exit = &WebGLBundleCache::OnGameStop},
    {.name = "EncryptMgr",
     .start = [] { EncryptMgr::InitEncryptKey(); },
     .exit = [] { EncryptMgr::InitEncryptKey(); },
     .outlivesRestart = true},
    {.name = "WebGLLzmaBundles",
     .slice = C,
     .start = &WebGLLzmaBundles::Initialize,
     .frame = {FrameStep::WebGLLzmaBundles, &WebGLLzmaBundles::Update},
     .stop = &WebGLLzmaBundles::OnGameStop,
     .exit = &WebGLLzmaBundles::OnGameStop},
    {.name = "WebGLAssetBundleManifest",
     .exit =
         [] {
           // The list of Lua bundles is emptied in a call of its own beside Clear. The row has no
           // stop, so a restart does not pass through here.
           WebGLAssetBundleManifest::Clear();
           WebGLAssetBundleManifest::luaAbList.clear();
         }},
    {.name = "WebGLDatabase", .exit = &WebGLDatabase::Reset},
    {.name = "WebGLLuaConfuse",
     .exit =
         [] {
           // Handing the reader an empty buffer takes the place of a reset call. The profiling
           // switch is not part of that data and is put back separately.
           WebGLLuaConfuse::ReadDataInBuffer({});
           WebGLLuaConfuse::isOpenProfile = false;
         }},
    {.name = "StringPool", .exit = &StringPool::Reset},
    {.name = "WebGLSharedBuffers",
     .slice = C,
     .start = &WebGLSharedBuffers::Initialize,
     .frame = {FrameStep::WebGLSharedBuffers, &WebGLSharedBuffers::Update},
     .stop = &WebGLSharedBuffers::OnGameStop,
     .exit = &WebGLSharedBuffers::OnGameStop},

    // assets
    {.name = "TemplateAttachs",
     .slice = A,
     .start = &TemplateAttachs::Connect,
     .exit = &TemplateAttachs::Disconnect,
     .outlivesRestart = true},
    {.name = "MaterialMgr",
     .slice = A,
     .frame = {FrameStep::MaterialMgr, [] { MaterialMgr::Instance().Update(); }},
     .stop = [] { MaterialMgr::Instance().OnGameStop(); },
     .exit = [] { MaterialMgr::Instance().OnGameStop(); }},
    {.name = "MaterialDatas",
     .slice = A,
     .connect = &ReadSection<Section::Materials, &MaterialDatas::ReadDataInBuffer>,
     .frame = {FrameStep::MaterialDatas, &MaterialDatas::Update},
     .stop = &MaterialDatas::OnGameStop,
     .exit =
         [] {
           // The reader is forgotten only here and not in the stop. Connect runs once, at launch,
           // and Start does not repeat it, so a reader dropped at a restart would be missing when
           // the next boot load reads the configuration.
           MaterialDatas::OnGameStop();
           ForgetSection<Section::Materials>();
         }},
    {.name = "AvatarAttachs", .slice = A, .stop = &AvatarAttachs::OnGameStop, .exit = &AvatarAttachs::OnGameStop},
    {.name = "WebGLPreLoad",
     .slice = A,
     .start = &WebGLPreLoad::Initialize,
     .frame = {FrameStep::WebGLPreLoad, &WebGLPreLoad::Update},
     .stop = &WebGLPreLoad::OnGameStop,
     .exit = &WebGLPreLoad::OnGameStop},
    {.name = "AssetLoadPools",
     .slice = A,
     .start = &AssetLoadPools::Initialize,
     .frame = {FrameStep::AssetLoadPools, &AssetLoadPools::Update},
     .stop = &AssetLoadPools::OnGameStop,
     .exit = &AssetLoadPools::OnGameStop},
    {.name = "SceneObjects",
     .slice = A,
     .start = &SceneObjects::Initialize,
     .frame = {FrameStep::SceneObjects, &SceneObjects::Update},
     .stop = &SceneObjects::OnGameStop,
     .exit =
         [] {
           // The exit does what the restart does and then puts the budget switch back to true. A
           // restart leaves the switch as it was last set.
           SceneObjects::OnGameStop();
           SceneObjects::isUseBudgetLimit = true;
         }},
    Pool<AnimationClipPools>("AnimationClipPools", FrameStep::AnimationClipPools),
    Pool<AttachPointPools>("AttachPointPools", FrameStep::AttachPointPools),
    Pool<SkeletonDataAssetPools>("SkeletonDataAssetPools", FrameStep::SkeletonDataAssetPools),
    Pool<TemplatePools>("TemplatePools", FrameStep::TemplatePools),
    Pool<TexturePools>("TexturePools", FrameStep::TexturePools),
    Pool<SpriteAtlasPools>("SpriteAtlasPools", FrameStep::SpriteAtlasPools),
    Pool<SpritePools>("SpritePools", FrameStep::SpritePools),
    Pool<MaterialPools>("MaterialPools", FrameStep::MaterialPools),
    Pool<MeshPools>("MeshPools", FrameStep::MeshPools),
    Pool<BakeMeshPools>("BakeMeshPools", FrameStep::BakeMeshPools),
    Pool<SceneMeshPools>("SceneMeshPools", FrameStep::SceneMeshPools),
    {.name = "Renderers", .slice = A, .stop = &Renderers::OnGameStop, .exit = &Renderers::OnGameStop},
    {.name = "RendererVisibles",
     .slice = A,
     .stop = &RendererVisibles::OnGameStop,
     .exit = &RendererVisibles::OnGameStop},
    {.name = "WebGLActors",
     .slice = A,
     .start = &WebGLActors::Initialize,
     .frame = {FrameStep::WebGLActors, &WebGLActors::Update},
     .stop = &WebGLActors::OnGameStop,
     .exit = &WebGLActors::OnGameStop},
    {.name = "MaterialPropertyBlocks",
     .slice = A,
     .frame = {FrameStep::MaterialPropertyBlocks, &MaterialPropertyBlocks::Update},
     .stop = &MaterialPropertyBlocks::OnGameStop,
     .exit =
         [] {
           // As with SceneObjects, the switch returns to true only at the process end, while the
           // restart's hook runs OnGameStop alone.
           MaterialPropertyBlocks::OnGameStop();
           MaterialPropertyBlocks::isUseSharedProperytBlock = true;
         }},
    {.name = "WebGLBaseRes",
     .slice = A,
     .frame = {FrameStep::WebGLBaseRes, &WebGLBaseRes::Update},
     .stop = &WebGLBaseRes::Dispose,
     .exit = &WebGLBaseRes::Dispose},
    {.name = "ShaderWarmup",
     .slice = A,
     .frame = {FrameStep::ShaderWarmup, &ShaderWarmup::Update},
     .stop = &ShaderWarmup::Clear,
     .exit = &ShaderWarmup::Clear},
    {.name = "TextWarmup",
     .slice = A,
     .frame = {FrameStep::TextWarmup, &TextWarmup::Update},
     .stop = &TextWarmup::Clear,
     .exit = &TextWarmup::Clear},
    {.name = "WebGLStealLoad",
     .slice = A,
     .connect = &ReadSection<Section::StealLoads, &WebGLStealLoad::ReadDataInBuffer>,
     .frame = {FrameStep::WebGLStealLoad, &WebGLStealLoad::Update},
     .stop = &WebGLStealLoad::Clear,
     .exit =
         [] {
           // PreDownloadLuaBundles turns this switch on. The stop calls only Clear, so the
           // explicit false belongs to the process end, as does forgetting the section's reader.
           WebGLStealLoad::Clear();
           WebGLStealLoad::SetIsUseProfSexXinshou0Load(false);
           ForgetSection<Section::StealLoads>();
         }},
    {.name = "WebGLAssetPools",
     .slice = A,
     .frame = {FrameStep::WebGLAssetPools, &WebGLAssetPools::ClearInEveryFrame},
     .stop = &WebGLAssetPools::DestroyGlobalPoolData,
     .exit = &WebGLAssetPools::DestroyGlobalPoolData},
    {.name = "WebGLAliasAtlas",
     .connect = &ReadSection<Section::AliasAtlases, &WebGLAliasAtlas::ReadDataInBuffer>,
     .exit =
         [] {
           // An empty buffer is read in place of a reset. The row has no stop, so the atlases'
           // data is not touched by the restart hooks, and the reader stays connected for the next
           // load.
           WebGLAliasAtlas::ReadDataInBuffer({});
           ForgetSection<Section::AliasAtlases>();
         }},

    // render
    {.name = "KelRenderPipelineAsset",
     .slice = C,
     .start = &KelRenderPipelineAsset::ConnectEngine,
     .exit = &KelRenderPipelineAsset::DisconnectEngine,
     .outlivesRestart = true},
    {.name = "Cameras", .exit = &Cameras::Reset},
    {.name = "RenderTextures",  // Its step is a row of the engine layer's step, which runs only while that layer does.
     .slice = C,
     .connect = [] { FrameLoop::Connect(FrameStep::RenderTextures, &RenderTextures::Update); },
     .start = &RenderTextures::Initialize,
     .stop = &RenderTextures::Dispose,
     .exit = [] { FrameLoop::Disconnect(FrameStep::RenderTextures, &RenderTextures::Update); }},
    EngineModule<Executers>("Executers"),
    EngineModule<Features>("Features"),
    // Its draws belong to the scenes, which outlive a restart of the engine layer.
    {.name = "GPUInstances",
     .slice = C,
     .start = [] { GPUInstances::Instance(); },
     .stop = [] { GPUInstances::Instance().Dispose(); },
     .exit = [] { GPUInstances::Instance().Clear(); }},
    EngineModule<WebGLBoundsCullings>("WebGLBoundsCullings", [] { WebGLBoundsCullings::Instance().Clear(); }),
    // What it loads is packaged, and a restart unloads only downloaded bundles: the shaders that code finds by name
    // stay for the process, and the start after a restart finds the list already loaded.
    {.name = "NamedShaders", .start = &NamedShaders::Load, .outlivesRestart = true},

    // audio
    {.name = "WebGLWXAudio",
     .start = &WebGLWXAudio::Initialize,
     .frame = {FrameStep::WebGLWXAudio, &WebGLWXAudio::Update},
     .stop = &WebGLWXAudio::OnGameStop,
     .exit = &WebGLWXAudio::Reset},
    {.name = "WebGLWebAudio",
     .start = &WebGLWebAudio::Initialize,
     .frame = {FrameStep::WebGLWebAudio, &WebGLWebAudio::Update},
     .stop = &WebGLWebAudio::OnGameStop,
     .exit = &WebGLWebAudio::Reset},
    {.name = "WebGLByteGameAudio",
     .start = &WebGLByteGameAudio::Initialize,
     .frame = {FrameStep::WebGLByteGameAudio, &WebGLByteGameAudio::Update},
     .stop = &WebGLByteGameAudio::OnGameStop},
    // The cutscenes' sounds, through the engine's sources.
    {.name = "TimelineSound", .connect = &ConnectTimelineSound, .exit = &DisconnectTimelineSound},

    // features
    EngineModule<Effects>("Effects", [] { Effects::Instance().Reset(); }),
    {.name = "QualityConfig", .exit = &QualityConfig::Reset},
    // The scene's sun is published for the whole process; a new scene publishes its own.
    {.name = "VolumLightSys", .exit = &VolumLightSys::Reset},

    // world
    {.name = "CameraShake", .slice = C, .stop = &CameraShake::OnGameStop, .exit = &CameraShake::OnGameStop},
    {.name = "CameraDepthMgr",
     .slice = C,
     .stop = [] { CameraDepthMgr::Instance().OnGameStop(); },
     .exit = [] { CameraDepthMgr::Instance().OnGameStop(); }},

    // ui
    {.name = "UIAttachTargets",
     .slice = A,
     .start = &UIAttachTargets::Connect,
     .exit = &UIAttachTargets::Disconnect,
     .outlivesRestart = true},
    {.name = "OverrideOrderGroupMgr",
     .play = [] { OverrideOrderGroupMgr::Instance().OnGameStartup(); },
     .stop = [] { OverrideOrderGroupMgr::Instance().OnGameStop(); },
     .exit = [] { OverrideOrderGroupMgr::Instance().OnGameStop(); }},
    {.name = "EffectOrderGroup", .stop = &EffectOrderGroup::OnGameStop, .exit = &EffectOrderGroup::OnGameStop},
    {.name = "NodeTemplateList", .stop = &NodeTemplateList::OnGameStop, .exit = &NodeTemplateList::OnGameStop},
    {.name = "ImageAttachs",
     .frame = {FrameStep::ImageAttachs, &ImageAttachs::Update},
     .stop = &ImageAttachs::OnGameStop,
     .exit = &ImageAttachs::OnGameStop},
    {.name = "RawImageAttachs",
     .frame = {FrameStep::RawImageAttachs, &RawImageAttachs::Update},
     .stop = &RawImageAttachs::OnGameStop,
     .exit = &RawImageAttachs::OnGameStop},
    {.name = "UILods",
     .connect = &UILods::Connect,
     .start = [] { QualityConfig::switchUILod = &UILods::SetIsUse; },
     .frame = {FrameStep::UILods, &UILods::Update},
     .stop = &UILods::OnGameStop,
     .exit =
         [] {
           // This undoes all three stages: the run's state, the connection made at launch, and the
           // switch that the start gave to QualityConfig. The switch has to be cleared from here
           // because QualityConfig, which belongs to an earlier folder, only holds the pointer.
           UILods::OnGameStop();
           UILods::Disconnect();
           QualityConfig::switchUILod = nullptr;
         }},
    {.name = "UIStartup",
     .connect = &UIStartup::Connect,
     .start = [] { UIStartup::Initialize(WebGLDevice::IsLowMem(), SystemInfos::GetIsAssetBundle()); },
     .stop = &UIStartup::OnGameStop,
     .exit =
         [] {
           // Reset is used here where the restart calls OnGameStop, and the launch's connection
           // goes after it. The row's start reads the low-memory and asset-bundle answers, so
           // WebGLDevice and SystemInfos have to come before it in kStartOrder.
           UIStartup::Reset();
           UIStartup::Disconnect();
         }},
    {.name = "UIBaseViews",
     .frame = {FrameStep::UIBaseViews, &UIBaseViews::Update},
     .stop = &UIBaseViews::OnGameStop,
     .exit = &UIBaseViews::OnGameStop},
    {.name = "MainCamerCullUIs",
     .start = &MainCamerCullUIs::Initialize,
     .stop = &MainCamerCullUIs::OnGameStop,
     .exit = &MainCamerCullUIs::OnGameStop},
    {.name = "FontAttachs", .stop = &FontAttachs::OnGameStop, .exit = &FontAttachs::OnGameStop},
    {.name = "EmojiTexts",
     .start = &EmojiTexts::Initialize,
     .stop = &EmojiTexts::OnGameStop,
     .exit = &EmojiTexts::OnGameStop},
    {.name = "UIViewStealLoad",
     .connect = &UIViewStealLoad::Connect,
     .frame = {FrameStep::UIViewStealLoad, &UIViewStealLoad::Update},
     .stop = &UIViewStealLoad::OnGameStop,
     .exit =
         [] {
           // The run's state goes first and the connection second. The stop leaves the connection
           // alone, since nothing in a new start would make it again.
           UIViewStealLoad::OnGameStop();
           UIViewStealLoad::Disconnect();
         }},

    // widgets: the click sound's way to the scripts, which the boot object sets when the game starts.
    {.name = "ClickSound",
     .stop = [] { ClickSound::OnClick = nullptr; },
     .exit = [] { ClickSound::OnClick = nullptr; }},
    // What was found about the device's safe area outlives the restart; the scripts' notice does not.
    {.name = "SafeAreaAdpater", .stop = &SafeAreaAdpater::OnGameStop, .exit = &SafeAreaAdpater::Reset},
    // The shared loops live for the process; the restart's kill of every tween ends them, and their objects go.
    {.name = "UIFollowDistance", .exit = &UIFollowDistance::Reset},
    {.name = "FloatTweens",
     .exit =
         [] {
           // Each of the two types is reset by its own call. The row has no stop, so it stands in
           // none of the orders and is reached only by the process end.
           FloatTween::Reset();
           RotateFloatTween::Reset();
         }},

    // diagnostics: the kinds behind the profiler's hooks, the hooks around the frame, and its own step.
    {.name = "WebGLProfileKinds",
     .slice = C,
     .start = &WebGLProfileKinds::Register,
     .exit = &WebGLProfileKinds::Forget,
     .outlivesRestart = true},
    {.name = "ProfileFrameBegin",
     .frame = {FrameStep::ProfileFrameBegin, &WebGLProfiles::OnGameUpdateBegin},
     .outlivesRestart = true},
    {.name = "WebGLProfiles",
     .frame = {FrameStep::WebGLProfiles, &WebGLProfiles::Update},
     .stop = &WebGLProfiles::OnGameStop},
    {.name = "ProfileFrameEnd",
     .frame = {FrameStep::ProfileFrameEnd, &WebGLProfiles::OnGameUpdateEnd},
     .outlivesRestart = true},
    // The developer's console history, the Lua files seen and the statistics switch are the process's, not the run's.
    {.name = "DeveloperTools",
     .exit =
         [] {
           // None of these is in a stop, so what a developer has typed or switched on is still
           // there after a soft restart.
           DeveloperGm::Reset();
           DeveloperHotupdate::Reset();
           ShowFPS::isShowfps = false;
         }},

    // boot: the process end, the boot object's own places, and the managers of the game's progress and the step report.
    {.name = "ProcessEnd", .connect = &ConnectExit, .exit = &DisconnectExit},
    {.name = "UIDefaults", .start = [] { Root().ApplyUIDefaults(); }, .outlivesRestart = true},
    {.name = "GameRoot", .start = [] { Root().ListenToPipeline(); }, .outlivesRestart = true},
    {.name = "HostInterfaces", .start = [] { Root().InstallHostInterfaces(); }, .outlivesRestart = true},
    // The boot object stops the loaders and the scripts itself, around the restart hooks.
    {.name = "WebGLLoader",
     .start = [] { Root().CreateLoaders(); },
     .frame = {FrameStep::WebGLLoader, [] { Root().GetLoader().UpdateLoadStep(); }},
     .outlivesRestart = true},
    {.name = "GameScripts", .frame = {FrameStep::GameScripts, [] { Root().UpdateScripts(); }}, .outlivesRestart = true},
    {.name = "LuaBundleLoader",
     .frame = {FrameStep::LuaBundleLoader, [] { Root().UpdateFileLoader(); }},
     .outlivesRestart = true},
    {.name = "PreloadQueue",
     .frame = {FrameStep::PreloadQueue, [] { Root().GetLoader().UpdatePreloads(); }},
     .outlivesRestart = true},
    {.name = "WebGLGameEngineEvent", .stop = &WebGLGameEngineEvent::OnGameStop},
    {.name = "ReportMgr", .exit = &ReportMgr::Reset},
};

/// The start step, after the waking step.
constexpr std::string_view kStartOrder[] = {
    "WebGLProfileKinds", "KelRenderPipelineAsset", "TemplateAttachs", "UIAttachTargets", "SystemInfos", "Scheduler",
    "UIDefaults", "NamedShaders", "WebGLLocalPrefs", "WebGLChannelAgent", "WebGLDevice", "GameRoot", "HostFlags",
    "UIStartup", "UILods", "WebGLMemory", "WebGLSharedBuffers", "WebGLLzmaBundles", "WebGLBundleCache",
    // The asset layer.
    "AssetLoadPools", "AnimationClipPools", "AttachPointPools", "SkeletonDataAssetPools", "TexturePools",
    "SpriteAtlasPools", "SpritePools", "MaterialPools", "MeshPools", "BakeMeshPools", "SceneMeshPools", "TemplatePools",
    "SceneObjects", "SceneLoads", "WebGLPreLoad", "WebGLWXAudio", "WebGLWebAudio", "WebGLActors", "MainCamerCullUIs",
    "WebGLByteGameAudio", "WxInputFieldKeyboard", "EmojiTexts", "JsToEngine", "HostInterfaces", "WebGLJSGC",
    "EncryptMgr", "WebGLLoader", "WebGLTouch"};

/// Game start.
constexpr std::string_view kPlayOrder[] = {"OverrideOrderGroupMgr"};

/// Stopping the boot load, and then the touch source.
constexpr std::string_view kStopLoadingOrder[] = {
    "WebGLBaseRes",       "WebGLLoadUtility",        "WebGLLoadCache", "ShaderWarmup",    "TextWarmup",
    "WebGLStealDownload", "SubPackageStealDownload", "WebGLStealLoad", "WebGLAssetPools", "WebGLTouch"};

/// The restart hooks, after the scripts have stopped.
constexpr std::string_view kStopOrder[] = {"OverrideOrderGroupMgr",
                                           "MaterialMgr",
                                           "EffectOrderGroup",
                                           "UILods",
                                           "UIViewStealLoad",
                                           "MaterialDatas",
                                           "FontAttachs",
                                           "EmojiTexts",
                                           "ImageAttachs",
                                           "RawImageAttachs",
                                           "AvatarAttachs",
                                           "WebGLWXAudio",
                                           "WebGLWebAudio",
                                           "WebGLSharedBuffers",
                                           "WebGLUpdateUrl",
                                           "WebGLByteGameAudio",
                                           "WxInputFieldKeyboard",
                                           "SceneLoads",
                                           "WebGLPreLoad",
                                           "AssetLoadPools",
                                           "SceneObjects",
                                           "AnimationClipPools",
                                           "AttachPointPools",
                                           "SkeletonDataAssetPools",
                                           "TemplatePools",
                                           "TexturePools",
                                           "SpriteAtlasPools",
                                           "SpritePools",
                                           "MaterialPools",
                                           "MeshPools",
                                           "BakeMeshPools",
                                           "SceneMeshPools",
                                           "WebGLLzmaBundles",
                                           "WebGLBundleCache",
                                           "WebGLMemory",
                                           "Renderers",
                                           "RendererVisibles",
                                           "WebGLActors",
                                           "MainCamerCullUIs",
                                           "CameraShake",
                                           "CameraDepthMgr",
                                           "WebGLGameEngineEvent",
                                           "WebGLProfiles",
                                           "NodeTemplateList",
                                           "WebGLLogs",
                                           "MaterialPropertyBlocks",
                                           "UIBaseViews",
                                           "ClickSound",
                                           "SafeAreaAdpater",
                                           "UIStartup"};

/// The engine layer's modules; they are disposed in reverse.
constexpr std::string_view kEngineModuleOrder[] = {"RenderTextures",      "Executers", "Features",
                                                   "GPUInstances",        "Effects",   "SRPScheduler",
                                                   "WebGLBoundsCullings", "WebGLJobs"};

// Looks a manager up by its exact name, at compile time only. A misspelt name gives null, which
// EachOnce later turns into a compile error. If two rows shared a name, only the first would ever
// be found, and the second would fail the checks as soon as it had a start, play or stop.
consteval const Lifetime* Find(std::string_view name) {
  for (const Lifetime& lifetime : kAll) {
    if (lifetime.name == name) return &lifetime;
  }
  return nullptr;
}

// Turns an order of names into pointers to the rows of kAll, so that no name is searched at run
// time. Unknown names are kept as null entries instead of being skipped, because the checks look
// for them.
template <size_t N>
consteval std::array<const Lifetime*, N> Resolve(const std::string_view (&order)[N]) {
  std::array<const Lifetime*, N> lifetimes{};
  for (size_t i = 0; i < N; ++i) lifetimes[i] = Find(order[i]);
  return lifetimes;
}

// Resolved once for each order. Where a start reads another manager's result, only the position in
// the order guarantees that the other one is ready; the checks count names but know nothing of
// such needs. UIStartup, for example, must stay behind WebGLDevice.
constexpr auto kStart = Resolve(kStartOrder);
constexpr auto kPlay = Resolve(kPlayOrder);
constexpr auto kStopLoading = Resolve(kStopLoadingOrder);
constexpr auto kStop = Resolve(kStopOrder);
constexpr auto kEngineModules = Resolve(kEngineModuleOrder);

// A sanitised build may not take a function's address for set at compile time, so the plain build alone runs these
// checks; every build runs the same declaration.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
/// How often the orders name the manager for the call: each one that has it exactly once, and none that lacks it.
template <class... Orders>
consteval bool EachOnce(Call Lifetime::*call, const Orders&... orders) {
  // The count is summed over all the orders given. WebGLTouch has a stop and stands once in
  // kStopLoading, so its sum is 1 + 0 + 0 = 1 and passes. Adding it to kStop as well would give 2,
  // and naming a row without a stop would give 1 where 0 is expected.
  for (const Lifetime& lifetime : kAll) {
    const size_t count = (std::ranges::count(orders, &lifetime) + ...);
    if (count != (lifetime.*call ? 1u : 0u)) return false;
  }
  // The loop above compares only real rows, so a null left by a misspelt name would slip through
  // it. This line rejects any order that holds one.
  return ((std::ranges::find(orders, nullptr) == orders.end()) && ...);
}

// The boot object's order and the engine layer's are counted together, so a manager is started by
// one of them and never by both. Walk and StartEngineModules rely on this when they call a start
// without testing it for null.
static_assert(EachOnce(&Lifetime::start, kStart, kEngineModules), "a start is missing from its order or doubled");
static_assert(EachOnce(&Lifetime::play, kPlay), "a game start is missing from its order or doubled");
/// A manager's step is a row of the boot object's frame step, and no two managers fill one row.
consteval bool EachRowOnce() {
  // One counter for each row of the frame, indexed by the step's value. Managers without a step
  // are skipped and fill nothing.
  std::array<int, static_cast<size_t>(FrameStep::Count)> fills{};
  for (const Lifetime& lifetime : kAll) {
    if (!lifetime.frame) continue;
    const FrameStep step = lifetime.frame.step;
    // The range is tested first, so a step outside the boot object's rows fails before anything is
    // counted. The increment then fails the second manager of a row: the first brings its counter
    // to 1, which passes, and the next brings it to 2.
    if (step < kBootObjectFrame.first || step > kBootObjectFrame.last || ++fills[static_cast<size_t>(step)] > 1) {
      return false;
    }
  }
  return true;
}

static_assert(EachRowOnce(), "a row of the frame is filled twice, or a manager's step is outside the boot object's");
// Three orders are counted together because a stop may belong to the boot load, to the restart
// hooks or to the engine layer, but to just one of them. Moving a manager from one to another
// therefore means deleting its name from the old order.
static_assert(EachOnce(&Lifetime::stop, kStopLoading, kStop, kEngineModules), "a stop is missing or doubled");
// Frame steps need no such check, since Lifetimes::Exit disconnects them itself. The check sees
// only that an exit exists, so the exit must really undo the connection.
static_assert(std::ranges::none_of(kAll, [](const Lifetime& lifetime) { return lifetime.connect && !lifetime.exit; }),
              "a connection is never disconnected");
#endif

// Slices are ordered, and a run takes in its own slice and those that compare lower. A run of
// Slice::Assets, for instance, includes each row marked Assets, while a row whose slice compares
// higher is neither started, stepped nor stopped by that run.
bool IsIn(const Lifetime& lifetime, Slice slice) { return lifetime.slice <= slice; }

/// The slice whose run is on, if one is.
std::optional<Slice> running;

/// A manager's step in the boot object's frame, which does nothing outside a run of its slice.
template <size_t row>
void RunInRun() {
  // The row number is a template argument because a frame step is called without arguments and
  // could not say which manager it is for. Both tests are made in every frame, so a step stays
  // connected from launch to the process end and simply falls silent between runs.
  if (running && IsIn(kAll[row], *running)) kAll[row].frame.call();
}

// Makes one RunInRun for each row number, so that the index of a step equals the index of its
// manager in kAll. Rows without a frame step get an entry too, which keeps the two aligned;
// Connect never hands those entries to the frame loop.
template <size_t... rows>
constexpr std::array<Call, sizeof...(rows)> MakeRunSteps(std::index_sequence<rows...>) {
  return {&RunInRun<rows>...};
}

constexpr auto kRunSteps = MakeRunSteps(std::make_index_sequence<std::size(kAll)>());

// Makes one kind of call along an order, leaving out managers beyond the slice. The call is not
// tested for null: the checks above ensure that a row named in an order has the call that the
// order is for. The walk does not look at running, so ending the run does not cut it short.
template <size_t N>
void Walk(const std::array<const Lifetime*, N>& order, Call Lifetime::*call, Slice slice) {
  for (const Lifetime* lifetime : order) {
    if (IsIn(*lifetime, slice)) (lifetime->*call)();
  }
}

}  // namespace

std::span<const Lifetime> Lifetimes::GetAll() { return kAll; }

// Runs once at launch, before any start. The frame loop is given the guarded step from kRunSteps
// and not the manager's own call. Otherwise a step such as the WebGLLoader row's would reach
// GetLoader before the loaders exist, and that throws.
void Lifetimes::Connect() {
  for (size_t row = 0; row < std::size(kAll); ++row) {
    const Lifetime& lifetime = kAll[row];
    if (lifetime.connect) lifetime.connect();
    if (lifetime.frame) FrameLoop::Connect(lifetime.frame.step, kRunSteps[row]);
  }
}

void Lifetimes::Start(Slice slice) {
  // A start may already end the run again.
  running = slice;
  // Only kStart is walked here. The engine layer's modules, such as Effects, have their starts in
  // kEngineModules and begin when the engine layer calls StartEngineModules.
  Walk(kStart, &Lifetime::start, slice);
}

// Silences the guarded steps at once but disconnects and stops nothing. The next Start sets the
// slice again, and the same connections carry the new run.
void Lifetimes::EndRun() { running.reset(); }

void Lifetimes::Play(Slice slice) { Walk(kPlay, &Lifetime::play, slice); }

// Covers only the managers of kStopLoading, which Stop does not name again. A full takedown
// therefore needs both calls, given the same slice as the start.
void Lifetimes::StopLoading(Slice slice) { Walk(kStopLoading, &Lifetime::stop, slice); }

// Leaves running as it is, so the frame steps are silenced by EndRun and not by this call. The
// engine layer's modules are not in this order either; DisposeEngineModules stops them.
void Lifetimes::Stop(Slice slice) { Walk(kStop, &Lifetime::stop, slice); }

void Lifetimes::Exit() {
  // The run ends first, so that no guarded step can act on a manager whose exit has already been
  // called.
  EndRun();
  for (size_t row = 0; row < std::size(kAll); ++row) {
    const Lifetime& lifetime = kAll[row];
    // Slices are not looked at here: each row with an exit has it called, even if the last run
    // left that manager out or it was never started. An exit must therefore work on a manager that
    // holds nothing, and also on one that a restart has just stopped.
    if (lifetime.exit) lifetime.exit();
    // This must name the same function that Connect registered, which is the entry of kRunSteps
    // and not the manager's own call.
    if (lifetime.frame) FrameLoop::Disconnect(lifetime.frame.step, kRunSteps[row]);
  }
}

void Lifetimes::StartEngineModules() {
  // There is no slice to pass, so all the modules start, from RenderTextures to WebGLJobs. The
  // pointers are used untested, since the checks reject a null entry or a module without a start.
  for (const Lifetime* module : kEngineModules) module->start();
}

void Lifetimes::DisposeEngineModules() {
  // Goes backwards, so that a module is disposed before those started ahead of it: WebGLJobs first
  // and RenderTextures last. A new module's place in kEngineModuleOrder thus settles both its
  // start and its disposal.
  for (auto module = kEngineModules.rbegin(); module != kEngineModules.rend(); ++module) (*module)->stop();
}

}  // namespace tavrine
