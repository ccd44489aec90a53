#pragma once

#include "engine/canvas/canvas_batcher.h"
#include "engine/canvas/rect_transform.h"

namespace tavrine {

class CanvasRenderer;
class CommandBuffer;

/// Draws the canvas renderers of its tree in hierarchy order, merged into few draws. To cameras it is a renderer like
/// any other, on its object's layer; overlay canvases are drawn after the last camera, by sorting order.
///
/// Mode, camera and scale are those of the root canvas, whose rectangle follows the screen unless it stands in the
/// world. A nested canvas is drawn as part of the one above unless it overrides the sorting. Disabled, it hides its
/// tree.
class Canvas : public Renderer {
  TAVRINE_OBJECT(Canvas, Renderer)
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  Canvas();

  /// Raised once a frame after the late steps, when root rectangles are current and before anything is merged.
  static inline Action willRender;
  /// Does that step now.
  static void ForceUpdateCanvases();
  static Ref<Material> GetDefaultMaterial();
  /// The nearest enabled canvas on or above the component's object.
  static Ref<Canvas> FindAbove(const Component& component);

  Ref<Canvas> GetRootCanvas();
  bool IsRootCanvas() { return GetRootCanvas() == this; }
  /// The canvas whose sorting order holds for this one: the nearest that overrides the sorting, or else the root.
  Ref<Canvas> GetSortingCanvas();
  bool GetOverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool overrides);

  /// The camera mode without a camera answers, and draws, as the overlay.
  RenderMode GetRenderMode();
  void SetRenderMode(RenderMode mode);
  Ref<Camera> GetWorldCamera() { return GetRootCanvas()->worldCamera_; }
  void SetWorldCamera(Ref<Camera> camera);
  /// The camera that screen points are converted with: none for the overlay, the main one for a world canvas without.
  Ref<Camera> GetEventCamera();
  /// Pixels for each unit of the root's rectangle.
  float GetScaleFactor() { return GetRootCanvas()->scaleFactor_; }
  void SetScaleFactor(float factor);
  /// How many units a sprite's own unit covers.
  float GetReferencePixelsPerUnit() { return GetRootCanvas()->referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float pixels);
  /// The part of the screen that a screen canvas covers.
  Rect GetPixelRect();

  /// Of canvases that sort alike, the one enabled later is drawn over the other; so it is hit first too.
  uint64_t GetEnableOrder() const { return entry_.id; }

  /// The draws of its last merge, and how many merges there have been.
  int GetBatchCount() const { return static_cast<int>(batcher_.GetBatches().size()); }
  int GetMergeCount() const { return mergeCount_; }

  Mesh* GetMesh() override;
  Matrix4 GetDrawMatrix() override;
  void CollectPieces(const Camera& camera, std::vector<Piece>& pieces) override;

  /// From the camera, in the camera mode.
  float planeDistance = 100;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnParentChanged() override { AnnounceChange(); }

 private:
  friend class CanvasRenderer;

  static void DrawOverlays(CommandBuffer& commands);
  template <class T>
  void Change(T& field, const T& value);
  void AnnounceChange();
  /// Whether it merges and draws a tree itself.
  bool IsDrawing();
  void FitToScreen();
  void Merge();
  void MergeTree(const Transform& node, const Matrix4& matrix, float alpha);

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1, referencePixelsPerUnit_ = 100;

  ListHandle entry_;
  CanvasBatcher batcher_;
  /// In the root canvas's space.
  Ref<Mesh> mesh_;
  bool isStale_ = true;
  int mergeCount_ = 0, nextDepth_ = 0;
};

}  // namespace tavrine
