#pragma once

#include <vector>

#include "engine/gfx/shading/names.h"
#include "engine/math/color.h"
#include "engine/scene/ref.h"

namespace tavrine {

class Renderer;
class Texture;

/// The component on the root of an effect whose instances may share their property blocks.
class ISharedBlockEffect {
 public:
  virtual ~ISharedBlockEffect() = default;
  /// In the same order in every instance of a template.
  virtual std::vector<Ref<Renderer>> GetEffectRenderers() const = 0;
};

/// A component that animates the renderer on its object. An effect with one that plays only once shares no blocks.
class IRendererAnimation {
 public:
  virtual ~IRendererAnimation() = default;
  virtual bool IsLoop() const = 0;
};

/// Keeps shader values for single renderers, so that they go on sharing their materials. Values may be set at any time
/// and reach the renderer when rendering begins.
///
/// With `isShared`, the renderers at the same place in all pooled instances of a looping effect get the first value
/// that any of them is given in a frame.
class MaterialPropertyBlocks {
 public:
  /// What an effect needs to be drawn among UI.
  struct ShaderID {
    static const PropertyId zTest, stencilComp, stencil, stencilOp, stencilWriteMask, stencilReadMask, colorMask,
        clipRect, alphaMultiplier, postEffectType;
  };

  static inline bool isUseSharedProperytBlock = true;

  /// A missing texture takes the name out of the block, so that a block holds what was last written: a cross-fade that
  /// has ended leaves no texture behind.
  static void SetPropertyBlockTexture(const Ref<Renderer>& renderer, PropertyId nameID, const Ref<Texture>& texture,
                                      bool isShared);
  static void SetPropertyBlockColor(const Ref<Renderer>& renderer, PropertyId nameID, const Color& color,
                                    bool isShared);
  static void SetPropertyBlockVector(const Ref<Renderer>& renderer, PropertyId nameID, const Vector4& vector,
                                     bool isShared);
  static void SetPropertyBlockFloat(const Ref<Renderer>& renderer, PropertyId nameID, float value, bool isShared);
  static void SetPropertyBlockInt(const Ref<Renderer>& renderer, PropertyId nameID, int value, bool isShared);
  /// The renderer's owner calls this when it is destroyed.
  static void UnRegister(const Ref<Renderer>& renderer);

  static void OnEffectAwake(const Ref<ISharedBlockEffect>& effect);
  static void OnEffectDestroy(const Ref<ISharedBlockEffect>& effect);

  /// Groups the effects that have woken, which the instance pool knows by now.
  static void Update();
  static void OnPipelineMonitorRenderBegin();
  static void OnGameStop();
};

}  // namespace tavrine
