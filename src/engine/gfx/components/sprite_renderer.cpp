/*
 * Draws a sprite as a single quad in the object's own space. CollectPieces asks GetMesh for the
 * quad, which is rebuilt only when rectangle, coordinates, flips or colour have changed, then
 * keeps the texture in values_ up to date and adds one piece that points to both.
 */
#include "engine/gfx/components/sprite_renderer.h"

#include "engine/gfx/shading/engine_properties.h"
#include "engine/scene/declaration.h"

namespace tavrine {
namespace {

// Shared by the sprites without a material, and made again if it no longer exists.
Ref<Material> GetDefaultMaterial() {
  static Ref<Material> material;
  if (!material) material = Material::Create(Shader::Find("Engine/Sprite"));
  return material;
}

}  // namespace

TAVRINE_DEFINE(SpriteRenderer, "Engine.SpriteRenderer") {
  type.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

Mesh* SpriteRenderer::GetMesh() {
  if (!sprite) return nullptr;
  Shape shape{sprite->GetLocalRect(), sprite->GetOuterUv(), color};
  // Flipping moves the rectangle and swaps the coordinates, so the quad keeps facing the same way.
  if (flipX) {
    // A rectangle from -0.2 to 0.8 has its maximum negated, so it starts at -0.8 and ends at 0.2:
    // mirrored about the pivot.
    shape.rect.x = -shape.rect.GetMax().x;
    std::swap(shape.uv.x, shape.uv.z);
  }
  if (flipY) {
    shape.rect.y = -shape.rect.GetMax().y;
    std::swap(shape.uv.y, shape.uv.w);
  }
  // The new shape is stored either way. Testing mesh_ covers the first call, when the shape may
  // equal the initial one.
  if (std::exchange(shape_, shape) == shape && mesh_) return mesh_.Get();

  if (!mesh_) mesh_ = New<Mesh>();
  MeshData& data = mesh_->Edit();
  data.Clear();
  data.AddQuad(0);
  // Each corner picks position and coordinates alike: (1, 0) takes the right edge and the bottom
  // one, with uv.z and uv.y.
  for (const Vector2& corner : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)}) {
    data.positions.emplace_back(shape.rect.GetMin() + corner * shape.rect.GetSize(), 0);
    data.uv0.emplace_back(glm::mix(Vector2(shape.uv), Vector2(shape.uv.z, shape.uv.w), corner), 0, 0);
    data.colors.emplace_back(color);
  }
  return mesh_.Get();
}

void SpriteRenderer::CollectPieces(const Camera&, std::vector<Piece>& pieces) {
  Mesh* mesh = GetMesh();
  // Also guards the uses of `sprite` below, as GetMesh gives null without one.
  if (!mesh) return;
  const PropertyId mainTexture = EngineProperties::Get().mainTexture;
  // Checked apart from the shape, because a texture can change while the quad stays the same.
  if (values_.FindTexture(mainTexture) != sprite->texture.Get()) values_.SetTexture(mainTexture, sprite->texture);
  const Ref<Material> own = GetSharedMaterial();
  pieces.push_back({mesh, 0, (own ? own : GetDefaultMaterial()).Get(), &values_});
}

void SpriteRenderer::OnDestroy() {
  DestroyImmediate(mesh_);
  Renderer::OnDestroy();
}

}  // namespace tavrine
