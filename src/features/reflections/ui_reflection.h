#pragma once

#include <deque>
#include <optional>

#include "engine/gfx/components/mesh_renderer.h"
#include "engine/gfx/drawing/command_buffer.h"
#include "engine/physics/collider.h"
#include "render/builtin/render_objects.h"
#include "render/pipeline/render_target.h"

namespace tavrine {

/// What a mirrored draw of the UI camera draws.
enum class ReflectionDrawTag { Opaque = 1, Skybox = 2, Transparent = 4 };
template <>
inline constexpr bool kIsFlags<ReflectionDrawTag> = true;

/// Draws the UI camera's objects mirrored at a plane into a texture, before the camera's own passes.
class UICloneReflection : public RenderObjects {
 public:
  explicit UICloneReflection(LayerMask cullingMask,
                             ReflectionDrawTag drawTag = ReflectionDrawTag::Opaque | ReflectionDrawTag::Transparent,
                             RenderingLayerMask renderMask = RenderingLayerMask::Default);

  /// Without a normal the plane's up is taken.
  void SetPlane(Ref<Transform> plane, float clipPlaneOffset = 0.07f, std::optional<Vector3> normalDir = {});
  void SetRenderingLayerMask(RenderingLayerMask renderMask) { renderMask_ = renderMask; }
  /// None draws into the temporary "_ReflectTexture".
  void SetOverrideDestRt(const TargetId& destination) { overrideDestRt_ = destination; }

  std::string_view GetFeatureFullName() const override { return "UICloneReflection"; }
  void Execute(PassEvent passEvent, PipelineContext& context) override;
  void Execute(ProcessStep, PipelineContext&) override {}
  AttributeFlag GetAttributeFlag(PipelineContext& context) override;

  RtDimensionSize rtDimensionSize = RtDimensionSize::Full;
  /// Cheaper culling; nothing sets it.
  bool isPerformance = false;

 protected:
  void Render(PipelineContext& context) override;
  void DrawOpaque(PipelineContext& context) override;
  void DrawTransparent(PipelineContext& context) override;

 private:
  void DrawStep(PipelineContext& context, QueueRange range, SortFlags sorting) const;

  RenderingLayerMask renderMask_;
  RenderTargetHandle rtHandle_;
  ReflectionDrawTag drawTag_;
  float clipPlaneOffset_ = 0.07f;
  std::optional<Vector3> normalDir_;
  Ref<Transform> transform_;
  TargetId overrideDestRt_;
};

/// On a water surface that the UI camera draws: once there is a UI camera, it has the camera mirror its objects with
/// the bit Reflection into a texture that the water's own material receives as "_UIRefelctionTexture". Both of its
/// features run under the name "UIReflection". At most five surfaces hold a token, and so a texture name, at a time.
class UIReflection : public Behaviour, public IFeature, public IFeatureTrigger {
  TAVRINE_OBJECT(UIReflection, Behaviour)

 public:
  static constexpr int _maxCount = 5;

  void Execute(PassEvent, PipelineContext&) override {}
  void Execute(ProcessStep processStep, PipelineContext& context) override;
  AttributeFlag GetAttributeFlag(PipelineContext&) override { return AttributeFlag::None; }
  bool OnCheckTrigger(PipelineContext&) override { return true; }

  bool IsValid() const { return isValid_; }
  bool IsActive() const { return isActive_; }
  const Ref<RenderTexture>& GetReflectTexture() const { return reflectTexture_; }

  float clipOffset = 0;
  Ref<Collider> triggerCollider;

 protected:
  void OnWake() override;
  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CheckValid();
  void ResetReflection();
  void StartWaiting();

  // Shared by the process.
  static inline std::deque<int> tokenPool_;
  static inline int maxToken_ = 0;

  int token_ = 0;
  bool isEnable_ = false, isValid_ = false, isActive_ = false, start_ = false, isWaiting_ = false;
  Ref<Material> waterMaterial_;
  Ref<RenderTexture> reflectTexture_;
  std::string renderTextureName_;
  std::unique_ptr<UICloneReflection> reflection_;
  Bounds bounds_;
};

}  // namespace tavrine
