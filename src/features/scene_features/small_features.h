#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/components/light.h"
#include "engine/gfx/components/renderer.h"
#include "engine/gfx/drawing/culling.h"
#include "engine/scene/component.h"
#include "render/builtin/srp_lens_flare.h"
#include "render/feature.h"
#include "render/utility/shader_names.h"

namespace tavrine {

class Camera;

/// Draws the receivers inside a projector's box with the projector's material. The box is always the orthographic
/// one, whatever the projector's own mode.
class ProjectorEx final : public IFeature {
 public:
  explicit ProjectorEx(Ref<Projector> projector);

  /// The corners in the projector's space, from its present values.
  void UpdateFrustum();
  /// The camera's, with the six planes of the box where the projector now stands.
  CullingParameters GetCullingParameters(const PipelineContext& context);
  void RenderInCullingResults(PipelineContext& context, const CullingResults& cullingResults);
  Vector3 LocalToWorld(const Vector3& point) const { return MultiplyPoint(localToWorldMatrix, point); }

  std::string_view GetFeatureFullName() const override { return "SrpEngine.ProjectorEx"; }
  using IFeature::Execute;
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::Intermediate; }

  Ref<Projector> projector;
  Matrix4 projectionMatrix{1};
  bool isDraw = true, isTransparent = false;
  const std::array<PassTag, 2> shaderTagIdList{ShaderTagIds::Forward, ShaderTagIds::SRPDefaultUnlit};
  Matrix4 localToWorldMatrix{1};
  std::array<Vector3, 8> verticesWS{}, verticesVS{};
  std::array<Plane, 6> clipPlanes{};
};

/// Plays a flip-book of textures through the projector on its object.
class ProjectorStartup : public Behaviour {
  TAVRINE_OBJECT(ProjectorStartup, Behaviour)

 public:
  /// Shows the next frame under "_Texture".
  void NextFrame();

  void OnEnable() override;
  void OnDisable() override;

  std::shared_ptr<ProjectorEx> projectorEx;
  int frameIndex = 0;
  Ref<Projector> projector;
  float fps = 0;
  std::vector<Ref<Texture>> frames;

 private:
  Routine FlipPages(float interval);

  RoutineHandle flipping_;
};

/// Needs nothing but a depth map, which water shaders read.
class WaterDepthFeature final : public IFeature {
 public:
  std::string_view GetFeatureFullName() const override { return "SrpEngine.WaterDepthFeature"; }
  using IFeature::Execute;
  void Execute(PassEvent, PipelineContext&) override {}
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::DepthMap; }
};

/// Gives the camera a depth map, and the water its better materials, only while the camera is inside one of the boxes.
class SceneWaterDepthCom : public Behaviour {
  TAVRINE_OBJECT(SceneWaterDepthCom, Behaviour)

 public:
  struct Area {
    Vector3 center{0};
    /// The full size of the box.
    Vector3 extens{0};
    static void Declare(Declaration<Area>& type);
  };
  struct WaterItem {
    Ref<Renderer> renderer;
    Ref<Material> originalMaterial, highQualityMaterial;
    static void Declare(Declaration<WaterItem>& type);
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  std::vector<Area> areas;
  std::vector<WaterItem> waterItems;
  std::shared_ptr<WaterDepthFeature> depthMapFeature;
  Ref<Camera> camera;
  bool isAddFeature = false;
  /// Nothing here sets it.
  static inline bool forceNoDepth = false;

 private:
  bool IsCameraInside() const;
  void AddFeature();
  void RemoveFeature();
  void GiveMaterials(bool isHighQuality);
};

/// Starts the pipeline's lens flare for the light it sits on, under the name "LensFare".
class LensFareCom : public Behaviour {
  TAVRINE_OBJECT(LensFareCom, Behaviour)

 public:
  void OnEnable() override;
  void OnDisable() override;

  FlareLightData lightData;
  std::shared_ptr<SRPLensFlare> flare;
};

/// Draws the objects of some layers with their hair passes, opaque then transparent.
class QVRenderObj final : public IFeature {
 public:
  QVRenderObj(LayerMask cullingMask, const std::vector<std::string>& tags);

  void Render(PipelineContext& context);
  void DrawOpaque(PipelineContext& context);
  void DrawTransparent(PipelineContext& context);

  std::string_view GetFeatureFullName() const override { return "SrpEngine.QVRenderObj"; }
  using IFeature::Execute;
  void Execute(PassEvent, PipelineContext& context) override { Render(context); }

  LayerMask cullingMask;
  std::vector<PassTag> shaderTagIdList;

 private:
  void Draw(PipelineContext& context, QueueRange queues, SortFlags sorting) const;
};

/// Draws a hair layer with the hair passes before the transparent objects.
class QVHairStartup : public Behaviour {
  TAVRINE_OBJECT(QVHairStartup, Behaviour)

 public:
  void OnEnable() override;
  void OnDisable() override;

  LayerMask cullingMask;
  std::shared_ptr<QVRenderObj> yYRender;
  std::vector<std::string> tags;
};

}  // namespace tavrine
