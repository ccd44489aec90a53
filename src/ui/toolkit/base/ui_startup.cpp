#include "ui/toolkit/base/ui_startup.h"

#include "host/webgl_touch.h"
#include "ui/toolkit/base/canvas_renderer_visibles.h"
#include "ui/toolkit/drawables/graphic.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/meshes/mesh_pools.h"

namespace tavrine {
namespace {

constexpr int kLowMemorySpareMeshes = 256, kLowMemorySpareSkeletonMeshes = 128;

}  // namespace

void UIStartup::Initialize(bool isLowMemDevice, bool isAssetBundle) {
  s_IsAssetBunlde = isAssetBundle;
  WebGLTouch::onTouchOver = &EventSystem::UnUseRycastStopOptimizeInTouchSwipe;
  if (!isLowMemDevice) return;
  UIMeshPools::SkeletonMeshPool.SetMaxCount(kLowMemorySpareSkeletonMeshes);
  UIMeshPools::TextMeshPool.SetMaxCount(kLowMemorySpareMeshes);
  UIMeshPools::MeshPool.SetMaxCount(kLowMemorySpareMeshes);
}

void UIStartup::OnGameStop() { CanvasRendererVisibles::OnGameStop(); }

void UIStartup::Reset() {
  OnGameStop();
  s_IsAssetBunlde = true;
  WebGLTouch::onTouchOver = nullptr;
  SetCreateOverrideCanvasCallback({});
  UIMeshPools::MeshPool = UIMeshPools::TextMeshPool = UIMeshPools::SkeletonMeshPool = {};
}

void UIStartup::SetCreateOverrideCanvasCallback(Callback<void(Ref<Canvas>)> callback) {
  Graphic::createOverrideCanvasCallback = std::move(callback);
}

}  // namespace tavrine
