/*
 * Starts, steps and stops the asset loaders and pools in fixed orders. In each frame
 * UpdateRequests runs the loaders and UpdatePools follows later, so the pools can take up what was
 * asked for in that same frame. A new pool needs a line in Initialize, UpdatePools and OnGameStop,
 * whose orders differ. A hook on the Shutdown phase runs the restart steps and then clears what a
 * restart keeps.
 */
#include "assets/asset_layer.h"

#include "assets/attach/avatar_attach.h"
#include "assets/loading/asset_load_pools.h"
#include "assets/loading/scene_objects.h"
#include "assets/loading/warmups.h"
#include "assets/loading/webgl_pre_load.h"
#include "assets/loading/webgl_steal_load.h"
#include "assets/materials/material_datas.h"
#include "assets/materials/material_mgr.h"
#include "assets/materials/material_pools.h"
#include "assets/materials/material_property_blocks.h"
#include "assets/pools/kept_meshes.h"
#include "assets/pools/sprite_atlas_pools.h"
#include "assets/renderer_visibles.h"
#include "assets/webgl_actors.h"
#include "assets/webgl_base_res.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

/// Forgets also what a soft restart keeps, so that a process can start the client again as if it were new.
const FrameHook shutdown(FramePhase::Shutdown, [] {
  // The same three steps as in a restart, and in the order the header asks for: materials before
  // OnGameStop, renderers after it.
  AssetLayer::StopMaterials();
  AssetLayer::OnGameStop();
  AssetLayer::ForgetRenderers();
  // From here on the state is outside the restart steps; anything left out would carry over into
  // the next start within the same process.
  MaterialPropertyBlocks::isUseSharedProperytBlock = true;
  WebGLBaseRes::Dispose();
  ShaderWarmup::Clear();
  TextWarmup::Clear();
  WebGLStealLoad::Clear();
  WebGLStealLoad::SetIsUseProfSexXinshou0Load(false);
  WebGLAssetPools::DestroyGlobalPoolData();
  WebGLAliasAtlas::ReadDataInBuffer({});
  SceneObjects::isUseBudgetLimit = true;
});

}  // namespace

void AssetLayer::Initialize() {
  // The load pools come first; SceneObjects and WebGLPreLoad, which draw on the pools, come last.
  AssetLoadPools::Initialize();
  AnimationClipPools::Instance().Initialize();
  SkeletonDataAssetPools::Instance().Initialize();
  TexturePools::Instance().Initialize();
  SpriteAtlasPools::Instance().Initialize();
  SpritePools::Instance().Initialize();
  MaterialPools::Instance().Initialize();
  MeshPools::Instance().Initialize();
  BakeMeshPools::Instance().Initialize();
  SceneMeshPools::Instance().Initialize();
  TemplatePools::Instance().Initialize();
  SceneObjects::Initialize();
  WebGLPreLoad::Initialize();
}

void AssetLayer::UpdateRequests() {
  WebGLAssetPools::ClearInEveryFrame();
  WebGLPreLoad::Update();
  AssetLoadPools::Update();
  SceneObjects::Update();
  TextWarmup::Update();
  ShaderWarmup::Update();
}

// The pools share one budget of loads, so those that come first are served first.
void AssetLayer::UpdatePools() {
  // Moving a line changes who waits: when clips, materials and meshes use up the budget, textures
  // and templates are left for a later frame.
  AnimationClipPools::Instance().Update();
  MaterialPools::Instance().Update();
  MeshPools::Instance().Update();
  BakeMeshPools::Instance().Update();
  SceneMeshPools::Instance().Update();
  SpritePools::Instance().Update();
  SpriteAtlasPools::Instance().Update();
  SkeletonDataAssetPools::Instance().Update();
  TexturePools::Instance().Update();
  TemplatePools::Instance().Update();
}

void AssetLayer::StopMaterials() {
  MaterialMgr::Instance().OnGameStop();
  MaterialDatas::OnGameStop();
  AvatarAttachs::OnGameStop();
}

void AssetLayer::ForgetRenderers() {
  Renderers::OnGameStop();
  RendererVisibles::OnGameStop();
  WebGLActors::OnGameStop();
  MaterialPropertyBlocks::OnGameStop();
}

void AssetLayer::OnGameStop() {
  // The loaders stop before the pools, so that none is left asking a pool that has already
  // stopped.
  WebGLPreLoad::OnGameStop();
  AssetLoadPools::OnGameStop();
  SceneObjects::OnGameStop();
  AnimationClipPools::Instance().OnGameStop();
  SkeletonDataAssetPools::Instance().OnGameStop();
  TemplatePools::Instance().OnGameStop();
  TexturePools::Instance().OnGameStop();
  SpriteAtlasPools::Instance().OnGameStop();
  SpritePools::Instance().OnGameStop();
  MaterialPools::Instance().OnGameStop();
  MeshPools::Instance().OnGameStop();
  BakeMeshPools::Instance().OnGameStop();
  SceneMeshPools::Instance().OnGameStop();
}

}  // namespace tavrine
