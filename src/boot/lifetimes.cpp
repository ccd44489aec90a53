// The one declaration of every manager's lifetime: what each one's calls are, and the orders in which the boot object
// starts them, steps them in a frame, stops them for a soft restart and starts the engine layer's modules. A manager
// added later gets a row here and its places in the orders that concern it; the checks at the end of this file refuse
// to compile a row that an order misses, or an order that names a call the row lacks.

#include "boot/lifetimes.h"

#include <algorithm>
#include <array>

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
#include "engine/scene/frame_loop.h"
#include "features/effects/effects.h"
#include "features/quality/quality_config.h"
#include "features/sky/volum_light_sys.h"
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
constexpr Lifetime Pool(std::string_view name) {
  return {.name = name,
          .slice = Slice::Assets,
          .start = [] { Pools::Instance().Initialize(); },
          .frame = [] { Pools::Instance().Update(); },
          .stop = [] { Pools::Instance().OnGameStop(); },
          .exit = [] { Pools::Instance().OnGameStop(); }};
}

/// An engine-layer module: a singleton that the engine layer starts and disposes.
template <class Module>
constexpr Lifetime EngineModule(std::string_view name, Call exit = nullptr) {
  return {.name = name,
          .slice = Slice::Content,
          .start = [] { Module::Instance().Initialize(); },
          .stop = [] { Module::Instance().Dispose(); },
          .exit = exit};
}

GameRoot& Root() { return *GameRoot::Instance; }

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
     .frame = &WebGLMemory::Update,
     .stop = &WebGLMemory::OnGameStop,
     .exit = &WebGLMemory::OnGameStop},
    {.name = "GameState", .exit = &GameState::Reset},
    {.name = "QueryAnswer", .exit = [] { QueryAnswer::current = nullptr; }},
    {.name = "SystemInfos",
     .slice = C,
     .start = [] { SystemInfos::SetIsAssetBundle(true); },
     .exit =
         [] {
           SystemInfos::SetIsAssetBundle(false);
           SystemInfos::SetIsDebugMode(false);
           SystemInfos::SetIsOpenProfile(false);
         },
     .outlivesRestart = true},
    {.name = "WebGLJSGC",  // Only a web page has a collector to drive.
     .start =
         [] {
           if (WebGLChannelAgent::IsWeb()) {
             WebGLJSGC::Initialize(&WebGLJSUtility::WebJS_StartAutoTriggerGC, &WebGLJSUtility::WebJS_GC);
           }
         },
     .frame = &WebGLJSGC::Update,
     .outlivesRestart = true},
    EngineModule<WebGLJobs>("WebGLJobs"),
    {.name = "SRPEngine",
     .frame = &SRPEngine::ExecuteUpdate,
     .exit =
         [] {
           if (std::exchange(SRPEngine::isEngineRunning, false)) Lifetimes::DisposeEngineModules();
           SRPEngine::UnloadAllAssets();
           SRPEngine::isAutoUpdate = true;
         },
     .outlivesRestart = true},

    // host: what it holds describes the device and the player's settings.
    {.name = "WebGLLocalPrefs", .start = &WebGLLocalPrefs::Initialize, .outlivesRestart = true},
    {.name = "WebGLChannelAgent", .start = &WebGLChannelAgent::Initialize, .outlivesRestart = true},
    {.name = "WebGLDevice", .start = &WebGLDevice::Initialize, .outlivesRestart = true},
    {.name = "HostFlags",
     .start =
         [] {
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
     .frame = &SceneLoads::Update,
     .stop = &SceneLoads::OnGameStop,
     .exit = &SceneLoads::OnGameStop},
    {.name = "WebGLStealDownload",
     .slice = C,
     .frame = &WebGLStealDownload::Update,
     .stop = &WebGLStealDownload::Clear,
     .exit = &WebGLStealDownload::Clear},
    {.name = "SubPackageStealDownload",
     .slice = C,
     .frame = &SubPackageStealDownload::Update,
     .stop = &SubPackageStealDownload::Clear,
     .exit = &SubPackageStealDownload::Clear},
    {.name = "WebGLLoadUtility",
     .slice = C,
     .frame = &WebGLLoadUtility::Update,
     .stop = &WebGLLoadUtility::Clear,
     .exit =
         [] {
           WebGLLoadUtility::Clear();
           WebGLLoadUtility::SetWebGlLoadInterface(nullptr);
         }},
    {.name = "DownloadQueue", .exit = [] { DownloadQueue::settings = {}; }},
    {.name = "WebGLUpdateUrl",
     .slice = C,
     .frame = &WebGLUpdateUrl::Update,
     .stop = &WebGLUpdateUrl::OnGameStop,
     .exit = &WebGLUpdateUrl::Reset},
    {.name = "WebGLLoadCache",
     .slice = C,
     .frame = &WebGLLoadCache::Update,
     .stop = &WebGLLoadCache::Clear,
     .exit = &WebGLLoadCache::Reset},
    {.name = "WebGLDiskCache", .exit = &WebGLDiskCache::Reset},
    {.name = "WebGLBundleCache",
     .slice = C,
     .start = &WebGLBundleCache::Initialize,
     .frame = &WebGLBundleCache::Update,
     .stop = &WebGLBundleCache::OnGameStop,
     .exit = &WebGLBundleCache::OnGameStop},
    {.name = "EncryptMgr",
     .start = [] { EncryptMgr::InitEncryptKey(); },
     .exit = [] { EncryptMgr::InitEncryptKey(); },
     .outlivesRestart = true},
    {.name = "WebGLLzmaBundles",
     .slice = C,
     .start = &WebGLLzmaBundles::Initialize,
     .frame = &WebGLLzmaBundles::Update,
     .stop = &WebGLLzmaBundles::OnGameStop,
     .exit = &WebGLLzmaBundles::OnGameStop},
    {.name = "WebGLAssetBundleManifest",
     .exit =
         [] {
           WebGLAssetBundleManifest::Clear();
           WebGLAssetBundleManifest::luaAbList.clear();
         }},
    {.name = "WebGLDatabase", .exit = &WebGLDatabase::Reset},
    {.name = "WebGLLuaConfuse",
     .exit =
         [] {
           WebGLLuaConfuse::ReadDataInBuffer({});
           WebGLLuaConfuse::isOpenProfile = false;
         }},
    {.name = "StringPool", .exit = &StringPool::Reset},
    {.name = "WebGLSharedBuffers",
     .slice = C,
     .start = &WebGLSharedBuffers::Initialize,
     .frame = &WebGLSharedBuffers::Update,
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
     .frame = [] { MaterialMgr::Instance().Update(); },
     .stop = [] { MaterialMgr::Instance().OnGameStop(); },
     .exit = [] { MaterialMgr::Instance().OnGameStop(); }},
    {.name = "MaterialDatas",
     .slice = A,
     .frame = &MaterialDatas::Update,
     .stop = &MaterialDatas::OnGameStop,
     .exit = &MaterialDatas::OnGameStop},
    {.name = "AvatarAttachs", .slice = A, .stop = &AvatarAttachs::OnGameStop, .exit = &AvatarAttachs::OnGameStop},
    {.name = "WebGLPreLoad",
     .slice = A,
     .start = &WebGLPreLoad::Initialize,
     .frame = &WebGLPreLoad::Update,
     .stop = &WebGLPreLoad::OnGameStop,
     .exit = &WebGLPreLoad::OnGameStop},
    {.name = "AssetLoadPools",
     .slice = A,
     .start = &AssetLoadPools::Initialize,
     .frame = &AssetLoadPools::Update,
     .stop = &AssetLoadPools::OnGameStop,
     .exit = &AssetLoadPools::OnGameStop},
    {.name = "SceneObjects",
     .slice = A,
     .start = &SceneObjects::Initialize,
     .frame = &SceneObjects::Update,
     .stop = &SceneObjects::OnGameStop,
     .exit =
         [] {
           SceneObjects::OnGameStop();
           SceneObjects::isUseBudgetLimit = true;
         }},
    Pool<AnimationClipPools>("AnimationClipPools"),
    Pool<AttachPointPools>("AttachPointPools"),
    Pool<SkeletonDataAssetPools>("SkeletonDataAssetPools"),
    Pool<TemplatePools>("TemplatePools"),
    Pool<TexturePools>("TexturePools"),
    Pool<SpriteAtlasPools>("SpriteAtlasPools"),
    Pool<SpritePools>("SpritePools"),
    Pool<MaterialPools>("MaterialPools"),
    Pool<MeshPools>("MeshPools"),
    Pool<BakeMeshPools>("BakeMeshPools"),
    Pool<SceneMeshPools>("SceneMeshPools"),
    {.name = "Renderers", .slice = A, .stop = &Renderers::OnGameStop, .exit = &Renderers::OnGameStop},
    {.name = "RendererVisibles",
     .slice = A,
     .stop = &RendererVisibles::OnGameStop,
     .exit = &RendererVisibles::OnGameStop},
    {.name = "WebGLActors",
     .slice = A,
     .start = &WebGLActors::Initialize,
     .frame = &WebGLActors::Update,
     .stop = &WebGLActors::OnGameStop,
     .exit = &WebGLActors::OnGameStop},
    {.name = "MaterialPropertyBlocks",
     .slice = A,
     .frame = &MaterialPropertyBlocks::Update,
     .stop = &MaterialPropertyBlocks::OnGameStop,
     .exit =
         [] {
           MaterialPropertyBlocks::OnGameStop();
           MaterialPropertyBlocks::isUseSharedProperytBlock = true;
         }},
    {.name = "WebGLBaseRes",
     .slice = A,
     .frame = &WebGLBaseRes::Update,
     .stop = &WebGLBaseRes::Dispose,
     .exit = &WebGLBaseRes::Dispose},
    {.name = "ShaderWarmup",
     .slice = A,
     .frame = &ShaderWarmup::Update,
     .stop = &ShaderWarmup::Clear,
     .exit = &ShaderWarmup::Clear},
    {.name = "TextWarmup",
     .slice = A,
     .frame = &TextWarmup::Update,
     .stop = &TextWarmup::Clear,
     .exit = &TextWarmup::Clear},
    {.name = "WebGLStealLoad",
     .slice = A,
     .frame = &WebGLStealLoad::Update,
     .stop = &WebGLStealLoad::Clear,
     .exit =
         [] {
           WebGLStealLoad::Clear();
           WebGLStealLoad::SetIsUseProfSexXinshou0Load(false);
         }},
    {.name = "WebGLAssetPools",
     .slice = A,
     .frame = &WebGLAssetPools::ClearInEveryFrame,
     .stop = &WebGLAssetPools::DestroyGlobalPoolData,
     .exit = &WebGLAssetPools::DestroyGlobalPoolData},
    {.name = "WebGLAliasAtlas", .exit = [] { WebGLAliasAtlas::ReadDataInBuffer({}); }},

    // render
    {.name = "KelRenderPipelineAsset",
     .slice = C,
     .start = &KelRenderPipelineAsset::ConnectEngine,
     .exit = &KelRenderPipelineAsset::DisconnectEngine,
     .outlivesRestart = true},
    {.name = "Cameras", .exit = &Cameras::Reset},
    {.name = "RenderTextures",
     .slice = C,
     .start = &RenderTextures::Initialize,
     .frame = &RenderTextures::Update,
     .stop = &RenderTextures::Dispose},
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
     .frame = &WebGLWXAudio::Update,
     .stop = &WebGLWXAudio::OnGameStop,
     .exit = &WebGLWXAudio::Reset},
    {.name = "WebGLWebAudio",
     .start = &WebGLWebAudio::Initialize,
     .frame = &WebGLWebAudio::Update,
     .stop = &WebGLWebAudio::OnGameStop,
     .exit = &WebGLWebAudio::Reset},
    {.name = "WebGLByteGameAudio",
     .start = &WebGLByteGameAudio::Initialize,
     .frame = &WebGLByteGameAudio::Update,
     .stop = &WebGLByteGameAudio::OnGameStop},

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
     .frame = &ImageAttachs::Update,
     .stop = &ImageAttachs::OnGameStop,
     .exit = &ImageAttachs::OnGameStop},
    {.name = "RawImageAttachs",
     .frame = &RawImageAttachs::Update,
     .stop = &RawImageAttachs::OnGameStop,
     .exit = &RawImageAttachs::OnGameStop},
    {.name = "UILods",
     .start = [] { QualityConfig::switchUILod = &UILods::SetIsUse; },
     .frame = &UILods::Update,
     .stop = &UILods::OnGameStop,
     .exit =
         [] {
           UILods::OnGameStop();
           QualityConfig::switchUILod = nullptr;
         }},
    {.name = "UIStartup",
     .start = [] { UIStartup::Initialize(WebGLDevice::IsLowMem(), SystemInfos::GetIsAssetBundle()); },
     .stop = &UIStartup::OnGameStop,
     .exit = &UIStartup::Reset},
    {.name = "UIBaseViews",
     .frame = &UIBaseViews::Update,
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
     .frame = &UIViewStealLoad::Update,
     .stop = &UIViewStealLoad::OnGameStop,
     .exit = &UIViewStealLoad::OnGameStop},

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
           FloatTween::Reset();
           RotateFloatTween::Reset();
         }},

    // diagnostics: the kinds behind the profiler's hooks, the hooks around the frame, and its own step.
    {.name = "WebGLProfileKinds",
     .slice = C,
     .start = &WebGLProfileKinds::Register,
     .exit = &WebGLProfileKinds::Forget,
     .outlivesRestart = true},
    {.name = "ProfileFrameBegin", .frame = &WebGLProfiles::OnGameUpdateBegin, .outlivesRestart = true},
    {.name = "WebGLProfiles", .frame = &WebGLProfiles::Update, .stop = &WebGLProfiles::OnGameStop},
    {.name = "ProfileFrameEnd", .frame = &WebGLProfiles::OnGameUpdateEnd, .outlivesRestart = true},
    // The developer's console history, the Lua files seen and the statistics switch are the process's, not the run's.
    {.name = "DeveloperTools",
     .exit =
         [] {
           DeveloperGm::Reset();
           DeveloperHotupdate::Reset();
           ShowFPS::isShowfps = false;
         }},

    // boot: the boot object's own places, and the managers of the game's progress and the step report.
    {.name = "UIDefaults", .start = [] { Root().ApplyUIDefaults(); }, .outlivesRestart = true},
    {.name = "GameRoot", .start = [] { Root().ListenToPipeline(); }, .outlivesRestart = true},
    {.name = "HostInterfaces", .start = [] { Root().InstallHostInterfaces(); }, .outlivesRestart = true},
    // The boot object stops the loaders and the scripts itself, around the restart hooks.
    {.name = "WebGLLoader",
     .start = [] { Root().CreateLoaders(); },
     .frame = [] { Root().GetLoader().UpdateLoadStep(); },
     .outlivesRestart = true},
    {.name = "GameScripts", .frame = [] { Root().UpdateScripts(); }, .outlivesRestart = true},
    {.name = "LuaBundleLoader", .frame = [] { Root().UpdateFileLoader(); }, .outlivesRestart = true},
    {.name = "PreloadQueue", .frame = [] { Root().GetLoader().UpdatePreloads(); }, .outlivesRestart = true},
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

/// One frame. What the pools ask for in a frame reaches the download pump in the same frame.
constexpr std::string_view kFrameOrder[] = {
    "ProfileFrameBegin", "SRPEngine", "GameScripts", "MaterialMgr", "WebGLMemory", "WebGLWXAudio", "WebGLWebAudio",
    "WebGLUpdateUrl", "WebGLJSGC", "WebGLActors", "MaterialPropertyBlocks", "UILods", "UIViewStealLoad",
    "WebGLLzmaBundles", "WebGLByteGameAudio", "LuaBundleLoader", "WebGLAssetPools", "WebGLPreLoad", "AssetLoadPools",
    "SceneObjects", "TextWarmup", "ShaderWarmup", "WebGLBundleCache", "SceneLoads", "WebGLSharedBuffers",
    "ImageAttachs", "RawImageAttachs",
    // The pools share one budget of loads, so those that come first are served first.
    "AnimationClipPools", "AttachPointPools", "MaterialPools", "MeshPools", "BakeMeshPools", "SceneMeshPools",
    "SpritePools", "SpriteAtlasPools", "SkeletonDataAssetPools", "TexturePools", "TemplatePools",
    // The boot loader's step and the work that follows the download pump.
    "WebGLLoader", "WebGLStealDownload", "WebGLStealLoad", "WebGLLoadUtility", "WebGLLoadCache", "MaterialDatas",
    "SubPackageStealDownload", "WebGLBaseRes", "PreloadQueue", "WebGLProfiles", "UIBaseViews", "ProfileFrameEnd"};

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

consteval const Lifetime* Find(std::string_view name) {
  for (const Lifetime& lifetime : kAll) {
    if (lifetime.name == name) return &lifetime;
  }
  return nullptr;
}

template <size_t N>
consteval std::array<const Lifetime*, N> Resolve(const std::string_view (&order)[N]) {
  std::array<const Lifetime*, N> lifetimes{};
  for (size_t i = 0; i < N; ++i) lifetimes[i] = Find(order[i]);
  return lifetimes;
}

constexpr auto kStart = Resolve(kStartOrder);
constexpr auto kPlay = Resolve(kPlayOrder);
constexpr auto kFrame = Resolve(kFrameOrder);
constexpr auto kStopLoading = Resolve(kStopLoadingOrder);
constexpr auto kStop = Resolve(kStopOrder);
constexpr auto kEngineModules = Resolve(kEngineModuleOrder);

// A sanitised build may not take a function's address for set at compile time, so the plain build alone runs these
// checks; every build runs the same declaration.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
/// How often the orders name the manager for the call: each one that has it exactly once, and none that lacks it.
template <class... Orders>
consteval bool EachOnce(Call Lifetime::*call, const Orders&... orders) {
  for (const Lifetime& lifetime : kAll) {
    const size_t count = (std::ranges::count(orders, &lifetime) + ...);
    if (count != (lifetime.*call ? 1u : 0u)) return false;
  }
  return ((std::ranges::find(orders, nullptr) == orders.end()) && ...);
}

static_assert(EachOnce(&Lifetime::start, kStart, kEngineModules), "a start is missing from its order or doubled");
static_assert(EachOnce(&Lifetime::play, kPlay), "a game start is missing from its order or doubled");
/// The engine layer steps its modules itself; every other frame step is in the frame order once.
consteval bool EachFrameOnce() {
  for (const Lifetime& lifetime : kAll) {
    const bool isModule = std::ranges::count(kEngineModules, &lifetime) > 0;
    if (std::ranges::count(kFrame, &lifetime) != (lifetime.frame && !isModule ? 1 : 0)) return false;
  }
  return std::ranges::find(kFrame, nullptr) == kFrame.end();
}

static_assert(EachFrameOnce(), "a frame step is missing from the frame order or doubled");
static_assert(EachOnce(&Lifetime::stop, kStopLoading, kStop, kEngineModules), "a stop is missing or doubled");
#endif

bool IsIn(const Lifetime& lifetime, Slice slice) { return lifetime.slice <= slice; }

template <size_t N>
void Walk(const std::array<const Lifetime*, N>& order, Call Lifetime::*call, Slice slice) {
  for (const Lifetime* lifetime : order) {
    if (IsIn(*lifetime, slice)) (lifetime->*call)();
  }
}

// The client's managers forget the run and what it kept once the engine has let go of its objects.
const FrameHook exit(FrameSlot::ClientManagers, &Lifetimes::Exit);

// The engine layer starts and disposes its modules from this declaration.
const bool connected = [] {
  SRPEngine::startModules = &Lifetimes::StartEngineModules;
  SRPEngine::updateModules = &Lifetimes::UpdateEngineModules;
  SRPEngine::disposeModules = &Lifetimes::DisposeEngineModules;
  return true;
}();

}  // namespace

std::span<const Lifetime> Lifetimes::GetAll() { return kAll; }

void Lifetimes::Start(Slice slice) { Walk(kStart, &Lifetime::start, slice); }

void Lifetimes::Play(Slice slice) { Walk(kPlay, &Lifetime::play, slice); }

void Lifetimes::Frame(Slice slice, const bool& running) {
  for (const Lifetime* lifetime : kFrame) {
    if (!running) return;
    if (IsIn(*lifetime, slice)) lifetime->frame();
  }
}

void Lifetimes::StopLoading(Slice slice) { Walk(kStopLoading, &Lifetime::stop, slice); }

void Lifetimes::Stop(Slice slice) { Walk(kStop, &Lifetime::stop, slice); }

void Lifetimes::Exit() {
  for (const Lifetime& lifetime : kAll) {
    if (lifetime.exit) lifetime.exit();
  }
}

void Lifetimes::StartEngineModules() {
  for (const Lifetime* module : kEngineModules) module->start();
}

void Lifetimes::UpdateEngineModules() {
  for (const Lifetime* module : kEngineModules) {
    if (module->frame) module->frame();
  }
}

void Lifetimes::DisposeEngineModules() {
  for (auto module = kEngineModules.rbegin(); module != kEngineModules.rend(); ++module) (*module)->stop();
}

}  // namespace tavrine
