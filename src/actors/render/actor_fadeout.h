#pragma once

#include <memory>

#include "engine/base/callback.h"
#include "engine/scene/component.h"

namespace tavrine {

class Material;
class PropertyBlock;
class Renderer;
struct Color;

/// Fades a fixed list of renderers in or out through their property blocks. Fading out, they draw with a fade material
/// of their own; fading in, with the materials they have. Starting one direction ends the other at once, with its
/// callback, and when a fade ends they get back the materials they had when the component woke.
class ActorFadeout : public Behaviour {
  TAVRINE_OBJECT(ActorFadeout, Behaviour)

 public:
  struct RenderItem {
    Ref<Renderer> renderer;
    /// Put on the renderer while it fades out.
    Ref<Material> materal;
    /// Taken when the component wakes.
    Ref<Material> orignalMaterial;
    /// Made on first use. It replaces the renderer's block whole.
    std::shared_ptr<PropertyBlock> propertyBlock;

    void SetColor(const Color& color);
    static void Declare(Declaration<RenderItem>& type);
  };

  int GetListSize() const { return static_cast<int>(renderList.size()); }
  void Fadeout(float time, Action callback);
  void Fadein(float time, Action callback);
  /// The materials taken at wake, in white.
  void ClearCache();

  void OnWake() override;
  void OnFrame() override;

  void SetAlpha(float alpha);
  /// Ends the fade whose time has run out. The clean-up is left to a fade that the callback started.
  void EndFade(float& time, float& total, Action& callback);

  std::vector<RenderItem> renderList;
  float fadeout = -1, fadeoutTotal = -1, fadein = -1, fadeinTotal = -1;
  Action fadeoutCallback, fadeinCallback;

 private:
  uint64_t startCount_ = 0;
};

}  // namespace tavrine
