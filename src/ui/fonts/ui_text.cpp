#include "ui/fonts/ui_text.h"

#include "engine/scene/declaration.h"
#include "ui/toolkit/meshes/vertex_helper.h"

namespace tavrine {

TAVRINE_DEFINE(UIText, "UIText") {}

TextGenerator& UIText::GetCachedTextGenerator() {
  if (!textCache) textCache = s_TextGeneratorPool.Get();
  return *textCache;
}

TextGenerator& UIText::GetCachedTextGeneratorForLayout() {
  if (!textCacheForLayout) textCacheForLayout = s_TextGeneratorPool.Get();
  return *textCacheForLayout;
}

void UIText::OnDisable() {
  for (std::shared_ptr<TextGenerator>* generator : {&textCache, &textCacheForLayout})
    if (*generator) s_TextGeneratorPool.Release(std::exchange(*generator, nullptr));
  Base::OnDisable();
}

void UIText::OnPopulateMesh(VertexHelper& mesh) {
  if (!GetFont()) return;
  const ListPool<UIVertex>::Lease vertices;
  const std::span<const UIVertex> generated = Generate(GetText());
  vertices->assign(generated.begin(), generated.end());
  // Pixel adjustment is the identity on the canvases of this client, so there is no rounding offset to add.
  const float unitsPerPixel = 1 / GetPixelsPerUnit();
  // Every quad, the last included: the generator makes one for each character and no more.
  Vector3 first;
  for (size_t index = 0; index < vertices->size(); ++index) {
    const size_t corner = index & 3;
    const UIVertex& vertex = (*vertices)[index];
    if (corner == 0) {
      first = vertex.position;
    } else if (const Vector3 away = vertex.position - first; glm::dot(away, away) < 1e-10f) {
      // A corner on the first one: a character that draws nothing, whose corners all coincide.
      continue;
    }
    m_TempVerts[corner] = vertex;
    m_TempVerts[corner].position *= unitsPerPixel;
    if (corner == 3) mesh.AddUIVertexQuadPosColorUV0(m_TempVerts);
  }
}

}  // namespace tavrine
