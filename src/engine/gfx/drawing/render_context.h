#pragma once

#include <deque>

#include "engine/gfx/drawing/command_buffer.h"
#include "engine/gfx/drawing/culling.h"

namespace tavrine {

/// What a pipeline draws with. Every call takes effect at once, so there is nothing to submit.
class RenderContext {
 public:
  /// Makes the camera's target the camera target, calls Graphics::onBeginCamera and the camera's listeners, and sets
  /// the camera up. Cameras may nest.
  void BeginCamera(Camera& camera);
  /// Binds the camera's target and viewport and loads its view, projection and built-in values. It clears nothing.
  void SetupCamera(Camera& camera);
  /// Calls the listeners, runs the camera's image effects on `image` in place (on the camera target, on the camera's
  /// rectangle of it), calls Graphics::onEndCamera and frees the named temporaries taken since BeginCamera.
  void EndCamera(const TargetId& image = TargetId::CameraTarget());
  /// None outside BeginCamera and EndCamera.
  Ref<Camera> GetCamera() const;

  void Execute(const CommandBuffer& commands);

  /// The results stay valid until the frame ends.
  CullingResults& Cull(const CullingParameters& parameters);
  void DrawRenderers(const CullingResults& results, const DrawSettings& settings, const DrawFilter& filter);
  /// Draws the "ShadowCaster" passes of what throws a shadow of that visible light into a cascade's sphere.
  void DrawShadows(const CullingResults& results, int lightIndex, const Vector4& cullingSphere,
                   uint32_t renderingLayerMask = ~0u);
  /// Draws the environment's sky behind everything in the depth buffer, with the view and projection in force.
  void DrawSkybox(const Camera& camera);

 private:
  friend class Graphics;

  void RunImageEffects(Camera& camera, const TargetId& image);
  void LeaveCamera();
  /// Draws a camera straight to its target, without a pipeline.
  void DrawPlainly(Camera& camera, Ref<Shader> replacement);
  void DrawItem(const CullingResults& results, const CullingResults::Item& item, const DrawSettings& settings,
                bool isTwoSided);
  const PropertyBlock* DescribeObject(const CullingResults& results, const CullingResults::Item& item,
                                      PerObjectData wanted);

  std::vector<Ref<Camera>> cameras_;
  std::deque<CullingResults> results_;
  size_t resultsInUse_ = 0;
  std::vector<const CullingResults::Item*> sorted_;
  std::vector<CullingResults::Item> casters_;
  PropertyBlock objectValues_, plainObjectValues_;
};

}  // namespace tavrine
