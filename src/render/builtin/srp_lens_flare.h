#pragma once

#include "engine/gfx/resources/mesh.h"
#include "engine/gfx/shading/property_block.h"
#include "engine/scene/transform.h"
#include "render/feature.h"
#include "render/settings/lens_flare_asset.h"

namespace tavrine {

class Camera;

struct FlareLightData {
  Ref<LensFlareAsset> asset;
  Color color = kWhite;
  float Brightness = 1;
  /// A sun that shines along the transform's forward, in place of a point at its position.
  bool directional = false;
  /// The layers whose colliders hide the light.
  LayerMask ignoreLayers;

  static void Declare(Declaration<FlareLightData>& type);
};

/// Draws a row of sprites along the line from a light through the centre of the screen, and fades them as the light
/// comes into view and leaves it. Its owner registers it.
class SRPLensFlare final : public IFeature {
 public:
  /// Starts to fade in. `data` is read in every frame, so it must outlive the flare or the next call.
  void SetLightData(Ref<Transform> transform, const FlareLightData* data);

  std::string_view GetFeatureFullName() const override { return "SrpEngine.SRPLensFlare"; }
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;

 private:
  void Update(const Camera& camera);
  bool CheckIn(const Camera& camera) const;
  void DrawMesh(PipelineContext& context);
  void AddSprite(MeshData& mesh, const LensFlareAsset::SpriteData& sprite, const Camera& camera,
                 const Vector3& origin) const;
  Color GetColor(const LensFlareAsset::SpriteData& sprite) const;

  Ref<Transform> lightTransform_;
  const FlareLightData* lightData_ = nullptr;
  /// The centre of the screen and the light's place on it, in pixels.
  Vector2 screenHalfSize_;
  Vector3 sourceCoordinate_;
  /// 0 is hidden and 1 fully shown.
  float fadeoutScale_ = 0;
  PropertyBlock propertyBlock_;
  Owned<Mesh> mesh_;
};

}  // namespace tavrine
