#pragma once

#include "engine/gfx/components/camera.h"
#include "engine/gfx/components/light.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/drawing/draw_settings.h"

namespace tavrine {

/// What to cull with: a camera's values, which may then be changed.
struct CullingParameters {
  explicit CullingParameters(Camera& from);

  Ref<Camera> camera;
  Frustum planes;
  int cullingMask;
  /// Distances for sorting are measured from here: along `forward` when orthographic.
  Vector3 origin, forward;
  bool orthographic;
  float shadowDistance = 0;
  bool needsLights = true, needsShadowCasters = true;
};

struct VisibleLight {
  Ref<Light> light;
  Light::Kind kind;
  /// Colour times intensity.
  Color finalColor;
  float range;
  Matrix4 localToWorld;
};

/// One slice of a directional light's shadow map.
struct ShadowCascade {
  Matrix4 view, projection;
  /// Centre and radius of the part of the view that it covers.
  Vector4 cullingSphere;
};

/// A mesh that every camera of one frame draws; see Graphics::DrawMesh.
struct SubmittedMesh {
  /// A new entry, which may still hold the values of an earlier frame's.
  static SubmittedMesh& Add();
  static void ClearAll();

  Ref<Mesh> mesh;
  Ref<Material> material;
  Matrix4 matrix;
  int layer = 0, subMesh = 0;
  PropertyBlock block;
};

/// What one culling found. It refers to the scene, so it is good for the present frame only.
class CullingResults {
 public:
  /// A renderer's piece, or a mesh submitted with Graphics::DrawMesh.
  struct Item {
    Renderer::Piece piece;
    /// Null for a submitted mesh.
    Renderer* renderer;
    Matrix4 matrix;
    Bounds bounds;
    float distance;
    uint32_t renderingLayerMask;
    /// Sorting layer and order, packed so that they compare as one.
    uint32_t order;
    int materialId;
    /// `sortingQueue` is that of the first piece for a renderer that keeps its pieces' order.
    int16_t queue, sortingQueue;
    uint8_t layer;
  };

  /// Replaces the contents and keeps the memory.
  void Cull(const CullingParameters& parameters);

  /// Replaces the contents of `sorted` by the items that pass the filter, in drawing order.
  void Select(const DrawFilter& filter, SortFlags sorting, std::vector<const Item*>& sorted) const;

  /// Directional lights first, then the others from near to far.
  std::span<const VisibleLight> GetVisibleLights() const { return lights_; }
  /// For each visible light, the index that shaders get for it in "engine_LightIndices"; -1 leaves it out. It starts
  /// as 0, 1, 2...
  std::span<int> GetLightIndexMap() { return lightIndexMap_; }
  std::span<const int> GetLightIndexMap() const { return lightIndexMap_; }

  /// Around everything that may throw a shadow of that visible light into the view; none when nothing does.
  std::optional<Bounds> GetShadowCasterBounds(int lightIndex) const;
  /// `splits` are the fractions of the shadow distance at which cascades end; the first `count` - 1 are used. None
  /// unless the light is directional and the cascade has some depth. The result does not shimmer as the camera moves.
  std::optional<ShadowCascade> ComputeShadowCascade(int lightIndex, int index, int count, const Vector3& splits,
                                                    int resolution, float nearPlaneOffset) const;
  /// Replaces the contents of `items` by the pieces to draw into a cascade: those of the casters whose shadow reaches
  /// a visible renderer in the part of its sphere outside the spheres of `nearer` cascades, which receivers there read
  /// instead. Pieces of one shader, material and mesh come together.
  void SelectShadowCasters(int lightIndex, const Vector4& sphere, uint32_t renderingLayerMask,
                           std::span<const Vector4> nearer, std::vector<const Item*>& items) const;

 private:
  struct Caster {
    Renderer* renderer;
    Bounds bounds;
    /// Its pieces in `casterItems_`, once a cascade has asked for them; -1 before.
    int firstItem = -1, itemCount = 0;
  };

  /// What culling knows of a renderer that it adds.
  struct Seen {
    Bounds bounds;
    const Matrix4& matrix;
    uint8_t layer;
    /// The mesh of a kept entry, whose pieces are then the default ones; null to ask the renderer for them.
    Mesh* keptMesh = nullptr;
  };

  void AddItems(Renderer& renderer, const Seen& seen, std::vector<Item>& items) const;
  void CullRenderers(bool withCasters);
  void CullSubmittedMeshes();
  void CullLights();
  float GetDistanceTo(const Vector3& point) const;
  const VisibleLight* FindShadowLight(int index) const;
  Vector4 GetSliceSphere(float from, float to) const;
  bool Shades(const Caster& caster, const VisibleLight& light, const Vector4& sphere) const;
  /// How far along the light the visible renderers in the sphere reach; minus infinity for none.
  float GetDeepestReceiver(const Vector3& direction, const Vector4& sphere) const;
  /// Whether what the caster shades of the sphere falls on no receiver, or within one of the `nearer` spheres.
  static bool IsShadeUnseen(const Caster& caster, const Vector3& direction, const Vector4& sphere,
                            float deepestReceiver, std::span<const Vector4> nearer);

  std::optional<CullingParameters> parameters_;
  /// The renderers and submitted meshes that the culling looked at.
  size_t sceneSize_ = 0;
  std::vector<Item> items_;
  /// Their pieces are collected at the first cascade that draws them, and serve every cascade.
  mutable std::vector<Caster> casters_;
  mutable std::vector<Item> casterItems_;
  std::vector<VisibleLight> lights_;
  std::vector<int> lightIndexMap_;
};

}  // namespace tavrine
