#pragma once

#include <optional>
#include <vector>

#include "engine/gfx/shading/names.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace tavrine {

class Material;
class Renderer;

/// Lays grey, a tint, a frozen rim or a round mask over the renderers of an object. While any is on they draw with
/// private clones of their materials, and the first clone of each shows the effect that was added last.
class QVPostEffectHelper : public Behaviour {
  TAVRINE_OBJECT(QVPostEffectHelper, Behaviour)

 public:
  using RenderList = std::vector<Ref<Renderer>>;

  /// The numbers are those that shaders read.
  enum class PostEffectType {
    None = 0,
    NormalGray = 2,
    MultiColor = 4,
    Dissolve = 8,
    Rim = 16,
    ClipRect = 64,
    ClipCircleAndRect = 2048,
  };

  /// Adds the component when `target` has none.
  static Ref<QVPostEffectHelper> Get(SceneObject& target, bool isApplyChildren);
  /// A change drops the render list, and applies nothing.
  void SetApplyChildren(bool isApplyChildren);

  /// The renderers that it covers, gathered on first use.
  const RenderList& GetRenderList();
  /// With std::nullopt they are gathered again.
  void SetRenderList(std::optional<RenderList> renderList) { renderList_ = std::move(renderList); }
  /// For an object that is about to go to another owner: gives the covered renderers on and below it their shared
  /// materials back, and drops the render list. The effects stay on.
  void ReleaseRenderers(const SceneObject& root);

  void SetIsGray(bool isGray);
  void SetIsMultiColor(bool isMultiColor, const Color& color);
  void SetIsBingDong(bool isBinDongColor, const Color& color, float rimIntensity, float rimFresnel);
  /// Also makes the clones alpha-blended, which they stay until no effect is left.
  void SetIsCircleMask(bool isEnabled, const Vector4& postEffectParam);
  /// For when the renderers or their materials have changed.
  void RefreshPostEffect();
  void ClearAllPostEffect();

 private:
  template <class T>
  struct MaterialParam {
    PropertyId key;
    T value;
  };
  struct PostEffectInfo {
    PostEffectType postEffectType;
    std::vector<MaterialParam<Vector4>> vectors = {};
    std::vector<MaterialParam<float>> floats = {};
  };

  void SetPostEffect(bool isOn, PostEffectInfo info, bool enableAlphaBlend = false);
  void UpdatePostEffectParams(bool enableAlphaBlend);
  void WriteEffects(Material& material) const;

  bool isApplyChildren_ = true;
  /// Oldest first, and at most one of each type.
  std::vector<PostEffectInfo> postEffectInfos_;
  std::optional<RenderList> renderList_;
  /// The renderers hold clones.
  bool keywordEnable_ = false;
};

}  // namespace tavrine
