#pragma once

#include <array>
#include <memory>

#include "core/utility/object_pool.h"
#include "ui/toolkit/drawables/text.h"

namespace tavrine {

/// A text that holds its text generators only while it is enabled: it borrows them from one shared pool on first use
/// and gives them back, forgotten, when it is disabled, so the many hidden texts of cached views hold no layouts. Its
/// mesh leaves out the quads of characters that draw nothing.
class UIText : public Text {
  TAVRINE_OBJECT(UIText, Text)
 public:
  TextGenerator& GetCachedTextGenerator() override;
  TextGenerator& GetCachedTextGeneratorForLayout();
  /// Whether it holds a generator now.
  bool HoldsGenerators() const { return textCache || textCacheForLayout; }

 protected:
  void OnDisable() override;
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  /// Holds only forgotten generators, so it outlives a restart unchanged.
  static inline ObjectPool<TextGenerator> s_TextGeneratorPool{[](TextGenerator& generator) { generator.Invalidate(); }};
  static inline std::array<UIVertex, 4> m_TempVerts;

  std::shared_ptr<TextGenerator> textCache, textCacheForLayout;
};

}  // namespace tavrine
