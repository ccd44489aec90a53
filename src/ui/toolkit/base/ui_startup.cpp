/*
 * Hooks the toolkit into the engine and holds its start and restart settings. Connect and
 * Disconnect work on the same four handlers: event processing, the canvas update, font texture
 * rebuilds and driven layout properties. Initialize sets the mode and may lower the mesh pool
 * limits, and Reset undoes that but leaves the handlers connected.
 */
#include "ui/toolkit/base/ui_startup.h"

#include "engine/canvas/canvas.h"
#include "engine/canvas/rect_transform.h"
#include "engine/scene/frame_loop.h"
#include "engine/text/font.h"
#include "host/webgl_touch.h"
#include "ui/toolkit/base/canvas_renderer_visibles.h"
#include "ui/toolkit/base/canvas_update_registry.h"
#include "ui/toolkit/drawables/graphic.h"
#include "ui/toolkit/drawables/text.h"
#include "ui/toolkit/events/event_system.h"
#include "ui/toolkit/layout/layout_mgr.h"
#include "ui/toolkit/meshes/mesh_pools.h"

namespace tavrine {
namespace {

constexpr int kLowMemorySpareMeshes = 256, kLowMemorySpareSkeletonMeshes = 128;

}  // namespace

void UIStartup::Connect() {
  // Taken out first, so that connecting again leaves one of each.
  Disconnect();
  FrameLoop::Connect(FrameStep::UIEvents, &EventSystem::ProcessCurrent);
  Canvas::willRender += &CanvasUpdateRegistry::PerformUpdate;
  Font::textureRebuilt += &FontUpdateTracker::RebuildForFont;
  RectTransform::activeChanged += &LayoutMgr::OnReapplyDrivenProperties;
}

// Has to mirror Connect, or a handler missing here would be attached twice after a second Connect.
// It also runs ahead of the first Connect, when there is nothing to take out.
void UIStartup::Disconnect() {
  FrameLoop::Disconnect(FrameStep::UIEvents, &EventSystem::ProcessCurrent);
  Canvas::willRender -= &CanvasUpdateRegistry::PerformUpdate;
  Font::textureRebuilt -= &FontUpdateTracker::RebuildForFont;
  RectTransform::activeChanged -= &LayoutMgr::OnReapplyDrivenProperties;
}

void UIStartup::Initialize(bool isLowMemDevice, bool isAssetBundle) {
  s_IsAssetBunlde = isAssetBundle;
  WebGLTouch::onTouchOver = &EventSystem::UnUseRycastStopOptimizeInTouchSwipe;
  // Other devices keep the limits the pools already have, so a lowered limit lasts until Reset.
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
  // Whole new pools take the place of the old ones, so the limits set by Initialize go along with
  // the spare meshes.
  UIMeshPools::MeshPool = UIMeshPools::TextMeshPool = UIMeshPools::SkeletonMeshPool = {};
}

void UIStartup::SetCreateOverrideCanvasCallback(Callback<void(Ref<Canvas>)> callback) {
  Graphic::createOverrideCanvasCallback = std::move(callback);
}

}  // namespace tavrine
