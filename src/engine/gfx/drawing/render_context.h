#pragma once

#include <deque>

#include "engine/gfx/drawing/command_buffer.h"
#include "engine/gfx/drawing/culling.h"
#include "engine/gfx/resources/light_probes.h"

namespace tavrine {

struct Lightmap;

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
  /// Draws the "ShadowCaster" passes of what throws a shadow of that visible light into a cascade's sphere and is not
  /// wholly in the spheres of `nearer` cascades, instanced where the materials allow it.
  void DrawShadows(const CullingResults& results, int lightIndex, const Vector4& cullingSphere,
                   uint32_t renderingLayerMask = ~0u, std::span<const Vector4> nearer = {});
  /// Draws the environment's sky behind everything in the depth buffer, with the view and projection in force.
  void DrawSkybox(const Camera& camera);

 private:
  friend class Graphics;

  void RunImageEffects(Camera& camera, const TargetId& image);
  void LeaveCamera();
  /// Draws a camera straight to its target, without a pipeline.
  void DrawPlainly(Camera& camera, Ref<Shader> replacement);
  /// What the engine works out for one renderer. Renderers with equal ones may be copies of one instanced draw.
  struct ObjectValues {
    int lightCount = 0;
    std::array<float, 8> lightIndices{};
    const Lightmap* lightmap = nullptr;
    Vector4 lightmapScaleOffset{};
    std::optional<SphericalHarmonics> harmonics;
    const ReflectionProbe* probe = nullptr;
    bool receivesShadows = true;
    bool operator==(const ObjectValues&) const = default;
  };
  /// Items that are drawn as copies of the first, with their matrices from `firstMatrix` of the buffer on, and the
  /// values of the shader's @instanced names from copy `firstValues` of theirs.
  struct Run {
    size_t first, count;
    int firstMatrix;
    ConstantBuffer* matrices;
    int firstValues;
    ConstantBuffer* values;
  };

  /// Keeps room in the lists of copies, and in the buffers that they fill, for as many items as `sorted_` has room
  /// for, which culling keeps for the scene: they grow when the scene grows a lot, and not when a view or a cascade
  /// takes in more of it than before.
  void KeepRoomForCopies();
  /// Brings together, among neighbours of one mesh and material, those whose own values let them be copies of one
  /// draw. Their order among themselves does not show where the sorting is not back to front.
  void GroupCopies(std::span<const CullingResults::Item*> items, const DrawSettings& settings);
  /// Draws items in their order, those that can be copies of one draw as one.
  void DrawInOrder(const CullingResults& results, std::span<const CullingResults::Item* const> items,
                   const DrawSettings& settings, bool isShadow);
  /// The end of the run of copies that begins at `first`; `first` itself for an item that cannot have copies.
  size_t FindRunEnd(const CullingResults& results, std::span<const CullingResults::Item* const> items, size_t first,
                    const DrawSettings& settings, bool isShadow);
  void DrawItem(const CullingResults& results, const CullingResults::Item& item, const DrawSettings& settings,
                bool isTwoSided, const Run* run = nullptr);
  ObjectValues DescribeObject(const CullingResults& results, const CullingResults::Item& item,
                              PerObjectData wanted) const;
  const PropertyBlock* PublishObject(const ObjectValues& described, PerObjectData wanted);

  std::vector<Ref<Camera>> cameras_;
  std::deque<CullingResults> results_;
  size_t resultsInUse_ = 0;
  std::vector<const CullingResults::Item*> sorted_;
  std::vector<Run> runs_;
  struct Keyed {
    uint64_t hash;
    size_t place;
    const CullingResults::Item* item;
  };
  std::vector<Keyed> keyed_;
  /// What the last shadow cascade drew last; only compared.
  std::pair<const Material*, const Mesh*> lastCaster_{};
  std::vector<Matrix4> instanceMatrices_;
  std::vector<Vector4> instanceValues_;
  /// Taken in turn by the draws that have copies, so that a buffer is written again only long after it was drawn from.
  std::array<Ref<ConstantBuffer>, 16> instanceBuffers_, instanceValueBuffers_;
  size_t nextInstanceBuffer_ = 0;
  PropertyBlock objectValues_, plainObjectValues_;
};

}  // namespace tavrine
