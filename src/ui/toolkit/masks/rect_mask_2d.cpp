/*
 * Clipping by rectangles, compared in the root canvas's space. Cull first drains the changed
 * masks, which queue the drawables below them; then it drains those drawables, which look for
 * their clipping again; last, each active mask runs PerformClipping. The order matters, because
 * each step feeds the next within the same call. PerformClipping narrows the mask's rectangle by
 * the enabled masks above it, passes a changed result to its targets and culls the drawables that
 * have moved.
 */
#include "ui/toolkit/masks/rect_mask_2d.h"

#include "engine/canvas/screen_points.h"
#include "engine/scene/declaration.h"
#include "ui/toolkit/base/ui_startup.h"

namespace tavrine {
namespace {

DirtySet<RectMask2D, UIBehaviour::kRectMaskQueue> dirtyRectMask2Ds;
DirtySet<MaskableGraphic, UIBehaviour::kRectMaskQueue> dirtyMaskableGraphics;
// A mask joins at its first SetDirty and stays until it is destroyed; Cull passes over it while it
// is inactive.
SafeList<Ref<RectMask2D>> rectMask2Ds;

void TellClippablesBelow(const RectMask2D& mask) {
  for (const Ref<IClippable>& clippable : mask.GetComponentsInChildren<IClippable>()) {
    // A mask clips what lies below it, not what shares its object.
    if (!clippable || clippable.As<Component>()->GetSceneObject() == mask.GetSceneObject()) continue;
    const auto graphic = clippable.As<MaskableGraphic>();
    graphic ? RectMask2DMgr::SetDirty(*graphic) : clippable->RecalculateClipping();
  }
}

/// The same root is asked for again and again while a mask culls.
const Matrix4& GetWorldToCanvas(const Canvas& root) {
  // One entry, keyed by transform and version. The answer refers to this matrix, so it must be
  // used before the next call with another root.
  static std::pair<int, uint32_t> cachedFor;
  static Matrix4 matrix;
  const Transform& transform = *root.GetTransform();
  const std::pair key(transform.GetInstanceId(), transform.GetVersion());
  if (std::exchange(cachedFor, key) != key) matrix = transform.GetWorldToLocal();
  return matrix;
}

}  // namespace

TAVRINE_DEFINE(RectMask2D, "Engine.UI.RectMask2D") { type.Requires<RectTransform>(); }

Ref<RectMask2D> RectMask2D::FindAbove(const Component& component) {
  Ref<RectMask2D> found;
  // Answering true ends the search at the first mask found.
  SearchMasksAbove<RectMask2D>(component, [&](RectMask2D& mask) { return found = &mask, true; });
  return found;
}

void RectMask2D::AddClippable(const Ref<IClippable>& clippable) {
  if (!clippable) return;
  // Set even for a clippable that is already listed, so that the next PerformClipping sends the
  // rectangle again.
  m_ShouldRecalculateClipRects = true;
  if (std::ranges::find(targets_, clippable, &Target::clippable) != targets_.end()) return;
  targets_.push_back({clippable, clippable.As<MaskableGraphic>()});
}

void RectMask2D::RemoveClippable(const Ref<IClippable>& clippable) {
  const auto target = std::ranges::find(targets_, clippable, &Target::clippable);
  if (target == targets_.end()) return;
  // The empty place is closed before the next walk, so that a target may leave during one.
  *target = {};
  if (clippable) clippable->SetClipRect({}, false);
}

Rect RectMask2D::GetCanvasRect() const {
  const Ref<Canvas> canvas = Canvas::FindAbove(*this);
  // Without a canvas the rectangle is empty, which PerformClipping passes on as not valid.
  return canvas ? RectMask2DMgr::GetRootCanvasRect(*GetRectTransform(), *canvas->GetRootCanvas()) : Rect();
}

void RectMask2D::PerformClipping() {
  Rect clip = GetCanvasRect();
  SearchMasksAbove<RectMask2D>(
      *this, [&](const RectMask2D& outer) { return clip = clip.Intersect(outer.GetCanvasRect()), false; });
  const bool isValid = clip.width > 0 && clip.height > 0;
  // The exchange stands first, so the flag is reset whether or not the rectangle changed.
  const bool hasChanged = std::exchange(m_ShouldRecalculateClipRects, false) || clip != clipRect_;
  clipRect_ = clip;

  std::erase_if(targets_, [](const Target& target) { return !target.clippable; });
  // The size is read on each turn, because the calls below may add targets or clear the list.
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (hasChanged && targets_[i].clippable) {
      // A new rectangle calls for another culling even of drawables that stood still; version 0
      // makes TakeMove report them as moved.
      targets_[i].version = 0;
      targets_[i].clippable->SetClipRect(clip, isValid);
    }
    // SetClipRect may have shortened the list, so the index is checked again.
    if (i < targets_.size() && targets_[i].TakeMove()) targets_[i].graphic->Cull(clip, isValid);
  }
}

bool RectMask2D::Target::TakeMove() {
  // Nothing is recorded for an inactive drawable, so a move made meanwhile still counts when it is
  // active again.
  if (!graphic || !graphic->IsActive()) return false;
  const RectTransform& rectangle = *graphic->GetRectTransform();
  if (version == rectangle.GetVersion() && rect == rectangle.GetRect()) return false;
  version = rectangle.GetVersion();
  rect = rectangle.GetRect();
  return true;
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, const Ref<Camera>& camera) {
  return ScreenPoints::IsInside(*GetRectTransform(), screenPoint, camera);
}

void RectMask2D::OnEnable() {
  // OnDisable emptied the targets, so those that return need the rectangle even if it is the same
  // as before.
  m_ShouldRecalculateClipRects = true;
  RectMask2DMgr::SetDirty(*this);
}

void RectMask2D::OnDisable() {
  if (UIStartup::s_IsAssetBunlde) return;
  // The targets are not told here. Queuing the mask makes the next Cull have the clippables below
  // look for their clipping again.
  targets_.clear();
  RectMask2DMgr::SetDirty(*this);
}

void RectMask2D::OnDestroy() { RectMask2DMgr::OnDestroy(*this); }

void RectMask2DMgr::SetDirty(RectMask2D& mask) {
  // A dying mask must not enter the list again, as its OnDestroy is what takes it out.
  if (mask.IsDying()) return;
  if (!mask.entry_) mask.entry_ = rectMask2Ds.Add(&mask);
  dirtyRectMask2Ds.Add(mask);
}

void RectMask2DMgr::SetDirty(MaskableGraphic& graphic) { dirtyMaskableGraphics.Add(graphic); }

void RectMask2DMgr::OnDestroy(RectMask2D& mask) {
  if (!UIStartup::s_IsAssetBunlde) TellClippablesBelow(mask);
  rectMask2Ds.Remove(mask.entry_);
  dirtyRectMask2Ds.Remove(mask);
}

void RectMask2DMgr::OnDestroy(MaskableGraphic& graphic) { dirtyMaskableGraphics.Remove(graphic); }

void RectMask2DMgr::Cull() {
  dirtyRectMask2Ds.Drain([](const RectMask2D& mask) {
    if (!UIStartup::s_IsAssetBunlde) TellClippablesBelow(mask);
  });
  dirtyMaskableGraphics.Drain([](MaskableGraphic& graphic) { graphic.RecalculateClipping(); });
  rectMask2Ds.ForEach([](const Ref<RectMask2D>& mask) {
    // The mask may have been destroyed by the clipping of one before it.
    if (mask && mask->IsActive()) Guarded([&] { mask->PerformClipping(); });
  });
}

Rect RectMask2DMgr::GetRootCanvasRect(const RectTransform& rectangle, const Canvas& root) {
  const Rect& rect = rectangle.GetRect();
  // Centre and half size; abs allows for a rectangle of negative size. Under rotation the result
  // is the surrounding box: a 100 by 100 square turned by 45 degrees gives one about 141 wide.
  const Bounds own{{rect.GetCenter(), 0}, {glm::abs(rect.GetSize()) / 2.f, 0}};
  const Bounds box = own.Transformed(GetWorldToCanvas(root) * rectangle.GetLocalToWorld());
  return Rect::FromMinMax(box.GetMin(), box.GetMax());
}

}  // namespace tavrine
