/*
 * Merges the renderers below each canvas into one mesh with batches, and hands these to the
 * drawing code. ForceUpdateCanvases fits screen canvases to their pixels, fires willRender and
 * only then merges what is stale, so that changes made in the first two steps show in the same
 * pass. Overlay canvases are drawn by DrawOverlays, the others give their batches to cameras
 * through CollectPieces. Setters, enabling, disabling and destruction lead to AnnounceChange,
 * which marks the canvases above and below as stale. The list of enabled canvases is shared by all
 * of them.
 */
#include "engine/canvas/canvas.h"

#include "engine/base/application.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/gfx/components/camera.h"
#include "engine/gfx/drawing/graphics.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"

namespace tavrine {
namespace {

constexpr std::string_view kDefaultShader =
#include "engine/canvas/canvas.glsl.inc"
    ;

// OnEnable and OnDisable keep this list, and its being empty decides whether DrawOverlays is
// subscribed.
SafeList<Canvas*> enabledCanvases;

Matrix4 GetLocalMatrix(const Transform& transform) {
  return Compose(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
}

/// From local poses, since a detour through world space loses precision under a tiny, distant canvas.
Matrix4 GetMatrixTo(const Transform& ancestor, const Transform& transform) {
  // `ancestor` must be `transform` itself or lie above it; otherwise the climb runs past the root
  // and dereferences a null parent.
  return &transform == &ancestor ? Matrix4()
                                 : GetMatrixTo(ancestor, *transform.GetParent()) * GetLocalMatrix(transform);
}

float GetViewHeight(const Camera& camera, float distance) {
  // In perspective the height grows with distance: 90 degrees at distance 10 gives 2 * 10 *
  // tan(45°) = 20. An orthographic size is half the height, whatever the distance.
  return 2 * (camera.orthographic ? camera.orthographicSize : distance * std::tan(camera.fieldOfView * kDegToRad / 2));
}

/// Writes only a change, since every move has the canvas merged again.
void SetWorldPose(Transform& transform, Vector3 position, Quaternion rotation, Vector3 scale) {
  if (const Ref<Transform> parent = transform.GetParent()) {
    position = parent->InverseTransformPoint(position);
    rotation = glm::conjugate(parent->GetRotation()) * rotation;
    const Vector3 parentScale = parent->GetLossyScale();
    // A parent flattened on some axis has no inverse scale, so the scale is then kept undivided
    // rather than made infinite.
    if (parentScale.x * parentScale.y * parentScale.z != 0) scale /= parentScale;
  }
  if (position != transform.GetLocalPosition() || rotation != transform.GetLocalRotation() ||
      scale != transform.GetLocalScale()) {
    transform.SetLocalPose(position, rotation, scale);
  }
}

}  // namespace

void engine_steps::Canvases() { Canvas::ForceUpdateCanvases(); }

TAVRINE_DEFINE(Canvas, "Engine.Canvas") {
  type.Requires<RectTransform>()
      .Field("renderMode", &Canvas::renderMode_)
      .Field("worldCamera", &Canvas::worldCamera_)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("overrideSorting", &Canvas::overrideSorting_);
}

Canvas::Canvas() {
  keepsPieceOrder_ = true;
  shadowMode = ShadowMode::Off;
  receiveShadows = useLightProbes = useReflectionProbes = false;
}

void Canvas::ForceUpdateCanvases() {
  enabledCanvases.ForEach([](Canvas* canvas) { canvas->FitToScreen(); });
  willRender();
  enabledCanvases.ForEach([](Canvas* canvas) {
    if (canvas->isStale_) canvas->Merge();
  });
}

Ref<Material> Canvas::GetDefaultMaterial() {
  static Ref<Material> material;
  if (!material) material = Material::Create(Shader::FromText(kDefaultShader));
  return material;
}

Ref<Canvas> Canvas::FindAbove(const Component& component) {
  Ref<Canvas> found;
  component.Search<Canvas>(Scope::Ancestors, false, [&](Canvas& canvas) {
    if (canvas.IsEnabled() && !canvas.IsDying()) found = &canvas;
    return static_cast<bool>(found);
  });
  return found;
}

// The visitor never stops the search, so the outermost canvas that is not dying wins, even a
// disabled one. Starting from `this` keeps the result from being null.
Ref<Canvas> Canvas::GetRootCanvas() {
  Canvas* root = this;
  Search<Canvas>(Scope::Ancestors, true, [&](Canvas& canvas) {
    if (!canvas.IsDying()) root = &canvas;
    return false;
  });
  return root;
}

// Stops at the nearest canvas that overrides sorting, else ends at the outermost. With A above B
// above C and only B overriding, C and B give B, and A gives A.
Ref<Canvas> Canvas::GetSortingCanvas() {
  Canvas* found = this;
  Search<Canvas>(Scope::Ancestors, true, [&](Canvas& canvas) {
    if (canvas.IsDying()) return false;
    found = &canvas;
    return canvas.overrideSorting_;
  });
  return found;
}

template <class T>
void Canvas::Change(T& field, const T& value) {
  // The field already holds the new value when the change is announced, as the listeners and
  // FitToScreen read it.
  if (std::exchange(field, value) != value) AnnounceChange();
}

void Canvas::SetOverrideSorting(bool overrides) { Change(overrideSorting_, overrides); }
void Canvas::SetRenderMode(RenderMode mode) { Change(renderMode_, mode); }
void Canvas::SetWorldCamera(Ref<Camera> camera) { Change(worldCamera_, camera); }

void Canvas::SetScaleFactor(float factor) {
  // NaN fails both comparisons and is ignored like zero, negative and infinite factors.
  // FitToScreen divides by this factor.
  if (factor > 0 && factor < kInfinity) Change(scaleFactor_, factor);
}

void Canvas::SetReferencePixelsPerUnit(float pixels) {
  if (pixels > 0) Change(referencePixelsPerUnit_, pixels);
}

// The root's mode counts for the whole tree; a nested canvas's own is ignored. ScreenSpaceCamera
// is answered only when the root has a camera, which lets FitToScreen use it without a test.
Canvas::RenderMode Canvas::GetRenderMode() {
  const Canvas& root = *GetRootCanvas();
  const bool lacksCamera = root.renderMode_ == RenderMode::ScreenSpaceCamera && !root.worldCamera_;
  return lacksCamera ? RenderMode::ScreenSpaceOverlay : root.renderMode_;
}

Ref<Camera> Canvas::GetEventCamera() {
  if (GetRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
  const Ref<Camera> camera = GetWorldCamera();
  return camera ? camera : Camera::GetMain();
}

Rect Canvas::GetPixelRect() {
  if (GetRenderMode() == RenderMode::ScreenSpaceCamera) return GetWorldCamera()->GetPixelRect();
  return Rect::FromMinMax({}, Vector2(Screen::width, Screen::height));
}

// Merge may clear the batches and leave an older mesh in place, so the batch count decides.
Mesh* Canvas::GetMesh() { return GetBatchCount() > 0 ? mesh_.Get() : nullptr; }
// Merge writes vertices in the root canvas's space, so nested canvases are drawn with the root's
// matrix too.
Matrix4 Canvas::GetDrawMatrix() { return GetRootCanvas()->GetTransform()->GetLocalToWorld(); }

void Canvas::CollectPieces(const Camera& camera, std::vector<Piece>& pieces) {
  const RenderMode mode = GetRenderMode();
  if (mode != RenderMode::WorldSpace && (mode != RenderMode::ScreenSpaceCamera || GetWorldCamera() != &camera)) return;
  for (int at = 0; at < GetBatchCount(); ++at) {
    const CanvasBatcher::Batch& batch = batcher_.GetBatches()[at];
    // `at` is the batch's place in the mesh, so a batch without a material is skipped but still
    // counted. The piece points into the batcher, whose batches the next Merge replaces.
    if (batch.state.material) pieces.push_back({mesh_.Get(), at, batch.state.material.Get(), &batch.values});
  }
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  // Tested before the Add, as OnDisable tests after the Remove: the first canvas subscribes and
  // the last one unsubscribes.
  if (enabledCanvases.IsEmpty()) Graphics::onOverlay += &DrawOverlays;
  entry_ = enabledCanvases.Add(this);
  AnnounceChange();
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  enabledCanvases.Remove(entry_);
  if (enabledCanvases.IsEmpty()) Graphics::onOverlay -= &DrawOverlays;
  // What is switched off with its object hears of that by itself.
  if (owner_->IsActiveInHierarchy()) AnnounceChange();
}

void Canvas::OnDestroy() {
  Renderer::OnDestroy();
  DestroyImmediate(mesh_);
  if (!owner_->IsDying()) AnnounceChange();
}

void Canvas::DrawOverlays(CommandBuffer& commands) {
  static std::vector<Canvas*> overlays;
  overlays.clear();
  enabledCanvases.ForEach([](Canvas* canvas) {
    if (!canvas->GetMesh() || canvas->forceRenderingOff) return;
    if (canvas->GetRenderMode() == RenderMode::ScreenSpaceOverlay) overlays.push_back(canvas);
  });
  // Later canvases cover earlier ones. With equal layer and order the entry id decides, and as ids
  // only rise, the canvas enabled last lies on top.
  std::ranges::sort(overlays, {},
                    [](const Canvas* c) { return std::tuple(c->sortingLayer, c->sortingOrder, c->entry_.id); });

  for (Canvas* canvas : overlays) {
    const Matrix4 matrix = canvas->GetDrawMatrix();
    for (int at = 0; at < canvas->GetBatchCount(); ++at) {
      const CanvasBatcher::Batch& batch = canvas->batcher_.GetBatches()[at];
      commands.DrawMesh(canvas->mesh_, matrix, batch.state.material, at, CommandBuffer::kAllPasses, &batch.values);
    }
  }
}

void Canvas::AnnounceChange() {
  // Canvases above may gain or lose this tree, and those below may now be merged elsewhere. The
  // comma expression marks each one and returns false, so the search goes on.
  for (const Scope scope : {Scope::Ancestors, Scope::Descendants}) {
    Search<Canvas>(scope, true, [](Canvas& canvas) { return canvas.isStale_ = true, false; });
  }
  if (IsActiveAndEnabled()) FitToScreen();
  CanvasBehaviour::NotifyTree(*owner_, &CanvasBehaviour::OnCanvasHierarchyChanged);
}

// A disabled canvas above hides this one. If another canvas sorts it, that one merges this tree
// into its own mesh, and drawing here as well would show it twice.
bool Canvas::IsDrawing() {
  bool isHidden = false;
  Search<Canvas>(Scope::Ancestors, true, [&](const Canvas& canvas) { return isHidden = !canvas.IsEnabled(); });
  return !isHidden && GetSortingCanvas() == this;
}

void Canvas::FitToScreen() {
  const auto rectangle = GetTransform().As<RectTransform>();
  if (!rectangle || renderMode_ == RenderMode::WorldSpace || !IsRootCanvas()) return;
  // At least one pixel each way, so that size.y below is never zero. A 1920x1080 screen at factor
  // 2 gives a 960x540 rectangle, placed at (960, 540) with scale 2.
  const Vector2 pixels = glm::max(GetPixelRect().GetSize(), 1.f), size = pixels / scaleFactor_;
  if (rectangle->GetRect() != Rect::FromMinMax(-size / 2.f, size / 2.f)) {
    rectangle->SetAnchors({}, {});
    rectangle->SetPivot({0.5f, 0.5f});
    rectangle->SetSizeDelta(size);
  }

  if (GetRenderMode() == RenderMode::ScreenSpaceOverlay) {
    return SetWorldPose(*rectangle, {pixels / 2.f, 0}, {}, Vector3(scaleFactor_));
  }
  const Transform& eye = *worldCamera_->GetTransform();
  // The scale makes the rectangle fill the view at planeDistance: a view 10 units high and a size
  // of 540 give 10 / 540 per canvas unit.
  SetWorldPose(*rectangle, eye.GetPosition() + eye.GetForward() * planeDistance, eye.GetRotation(),
               Vector3(GetViewHeight(*worldCamera_, planeDistance) / size.y));
}

void Canvas::Merge() {
  // Lowered before the work, so a change announced during the merge leads to another one.
  isStale_ = false;
  ++mergeCount_;
  nextDepth_ = 0;
  if (!IsDrawing()) return batcher_.Clear();

  if (!mesh_) mesh_ = New<Mesh>();
  batcher_.Begin(mesh_->Edit());
  // Starts with the parent's alpha, because MergeTree applies the groups on this node itself;
  // counting them here too would fade it twice.
  const Ref<Transform> parent = GetTransform()->GetParent();
  MergeTree(*GetTransform(), GetMatrixTo(*GetRootCanvas()->GetTransform(), *GetTransform()),
            parent ? CanvasGroup::GetEffectOn(*parent).alpha : 1);
  batcher_.End();
}

void Canvas::MergeTree(const Transform& node, const Matrix4& matrix, float alpha) {
  CanvasRenderer* renderer = nullptr;
  for (Component* component : node.GetSceneObject()->GetComponentList().subspan(1)) {
    if (auto* own = Cast<CanvasRenderer>(component)) {
      if (own->IsEnabled()) renderer = own;
    } else if (const auto* group = Cast<CanvasGroup>(component)) {
      // Alpha is a copy, so a group affects its own node and what lies below, not siblings. A
      // group of 0.5 under 0.5 gives 0.25, or 0.5 if it ignores parents.
      if (group->IsEnabled()) alpha = group->GetAlpha() * (group->IgnoresParentGroups() ? 1 : alpha);
    } else if (const auto* nested = Cast<Canvas>(component)) {
      // A nested canvas that overrides sorting merges its own tree, and a disabled one hides it;
      // either way this node and its children are left out. Other nested canvases are merged right
      // here.
      if (nested != this && (nested->overrideSorting_ || !nested->IsEnabled())) return;
    }
  }

  if (renderer) {
    // A transform reports its next move only once its last one has been read.
    node.GetLocalToWorld();
    renderer->canvas_ = this;
    renderer->mergeCount_ = mergeCount_;
    renderer->depth_ = nextDepth_++;
    renderer->AddTo(batcher_, renderer->material_, matrix, alpha);
  }
  for (const Transform* child : node.GetChildren()) {
    if (child->GetSceneObject()->IsActiveSelf()) MergeTree(*child, matrix * GetLocalMatrix(*child), alpha);
  }
  // Added after the children, so the two calls enclose everything the children add in between.
  if (renderer) renderer->AddTo(batcher_, renderer->popMaterial_, matrix, alpha);
}

}  // namespace tavrine
