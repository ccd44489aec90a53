#pragma once

#include "engine/gfx/components/renderer.h"
#include "engine/gfx/resources/sprite.h"

namespace tavrine {

/// Draws a sprite in the world. Its texture is "_MainTex" and its colour the vertex colour. Without a material it uses
/// "Engine/Sprite".
class SpriteRenderer : public Renderer {
  TAVRINE_OBJECT(SpriteRenderer, Renderer)

 public:
  Mesh* GetMesh() override;
  void CollectPieces(const Camera& camera, std::vector<Piece>& pieces) override;

  Ref<Sprite> sprite;
  Color color = kWhite;
  bool flipX = false, flipY = false;

 protected:
  void OnDestroy() override;

 private:
  struct Shape {
    Rect rect;
    Vector4 uv;
    Color color;
    bool operator==(const Shape&) const = default;
  };

  Ref<Mesh> mesh_;
  Shape shape_;
  PropertyBlock values_;
};

}  // namespace tavrine
