/*
 * Builds a lens flare as one mesh per frame and draws it in front of the camera. Each run first
 * projects the light onto the screen and moves the fade toward shown or hidden, then rebuilds the
 * sprites from that position and fade if any of it is still visible. Nothing happens until a
 * light, its data and an asset are set.
 */
#include "render/builtin/srp_lens_flare.h"

#include "core/webgl_logs.h"
#include "engine/base/clock.h"
#include "engine/physics/physics.h"
#include "engine/scene/declaration.h"
#include "render/pipeline/pipeline_context.h"

namespace tavrine {
namespace {

const PropertyId kBaseMap = "_BaseMap";
constexpr float kFadeoutTime = 0.1f;
constexpr float kSunDistance = 10000;
/// How far in front of the camera a light must be.
constexpr float kNearestLight = 0.25f;
/// The offset along the line at which a sprite has faded away.
constexpr float kFarthestOffset = 1.5f;

/// From the sprite's centre. A turned sprite is a square whose top points along `fromCentre`.
std::array<Vector2, 4> GetCorners(const Vector2& half, bool isTurned, const Vector2& fromCentre) {
  // Both branches return top left, bottom left, top right, bottom right before any turn, the order
  // that AddSprite's indices expect.
  if (!isTurned) return {{{-half.x, half.y}, -half, half, {half.x, -half.y}}};
  // The angle runs anticlockwise from straight up, and the extra eighth of a turn leads from a
  // side's middle to a corner. At the screen's centre there is no direction, so the sprite stays
  // upright: a half size of 10 by 10 then gives the same corners as the unturned case.
  const float turn = (fromCentre == Vector2() ? 0 : std::atan2(-fromCentre.x, fromCentre.y)) + kPi / 4;
  const float sine = glm::length(half) * std::sin(turn), cosine = glm::length(half) * std::cos(turn);
  return {{{-sine, cosine}, {-cosine, -sine}, {cosine, sine}, {sine, -cosine}}};
}

}  // namespace

void FlareLightData::Declare(Declaration<FlareLightData>& type) {
  type.Field("asset", &FlareLightData::asset)
      .Field("color", &FlareLightData::color)
      .Field("Brightness", &FlareLightData::Brightness)
      .Field("directional", &FlareLightData::directional)
      .Field("ignoreLayers", &FlareLightData::ignoreLayers);
}

// A null transform or null data switches the flare off, since Execute returns before using either.
void SRPLensFlare::SetLightData(Ref<Transform> transform, const FlareLightData* data) {
  lightTransform_ = std::move(transform);
  lightData_ = data;
  fadeoutScale_ = 0;
}

void SRPLensFlare::Execute(PassEvent, PipelineContext& context) {
  if (!lightData_ || !lightData_->asset || !lightTransform_) return;
  // Runs even while the flare is hidden, as this is what lets it fade back in.
  Update(*context.camera);
  if (fadeoutScale_ > 0) DrawMesh(context);
}

void SRPLensFlare::Update(const Camera& camera) {
  // The rectangle's corner is added so that a camera covering part of the screen works too: a left
  // edge of 100 and a width of 800 put the centre at 500.
  screenHalfSize_ = camera.GetPixelRect().GetMin() + Vector2(camera.GetPixelWidth() / 2, camera.GetPixelHeight() / 2);
  const float back = lightData_->directional ? kSunDistance : 0;
  // The z that comes with the screen position is kept, because AddSprite needs a depth to turn
  // pixels back into world positions.
  sourceCoordinate_ = camera.WorldToScreenPoint(lightTransform_->GetPosition() - lightTransform_->GetForward() * back);
  // A full fade takes 0.1 seconds, so a frame of 0.02 seconds moves it by 0.2. A light that
  // flickers behind an edge turns back from the value reached.
  fadeoutScale_ = MoveTowards(fadeoutScale_, CheckIn(camera) ? 1.f : 0.f, Time::GetDeltaTime() / kFadeoutTime);
}

bool SRPLensFlare::CheckIn(const Camera& camera) const {
  const Rect screen = camera.GetPixelRect();
  const Vector2 source = sourceCoordinate_;
  // Clamping leaves a point unchanged only when it lies inside the rectangle or on its border.
  if (glm::clamp(source, screen.GetMin(), screen.GetMax()) != source) return false;
  const Vector3 eye = camera.GetTransform()->GetPosition();
  // A point behind the camera can also project into the screen's rectangle, so the test above is
  // not enough.
  if (glm::dot(lightTransform_->GetPosition() - eye, camera.GetTransform()->GetForward()) < kNearestLight) return false;
  const Vector3 target =
      lightData_->directional ? -lightTransform_->GetForward() * kSunDistance : lightTransform_->GetPosition();
  // The ray ends at the target, so that colliders beyond the light do not hide it.
  return !Physics::Raycast({eye, target - eye}, glm::distance(eye, target), lightData_->ignoreLayers);
}

void SRPLensFlare::DrawMesh(PipelineContext& context) {
  const LensFlareAsset& asset = *lightData_->asset;
  const Ref<Material>& material = context.resources->featureMaterials.lensFlare;
  if (!context.Require(material, "lensFlare")) return;
  if (!asset.flareSprite) {
    return WebGLLogs::LogError(WebGLLogType::Error_One,
                               Format("[SRPLensFlare] {0} has no flareSprite", asset.GetName()));
  }

  const Transform& eye = *context.camera->GetTransform();
  // Vertices are stored relative to this point, and the draw's matrix adds it back.
  const Vector3 origin = eye.GetPosition() + eye.GetForward() * 0.1f;
  if (!mesh_) mesh_ = Owned<Mesh>(New<Mesh>());
  MeshData& mesh = mesh_->Edit();
  // The mesh is reused from frame to frame, so the last frame's sprites must go first.
  mesh.Clear();
  for (const LensFlareAsset::SpriteData& sprite : asset.spriteBlocks) AddSprite(mesh, sprite, *context.camera, origin);
  propertyBlock_.SetTexture(kBaseMap, asset.flareSprite);
  context.Run({}, [&](CommandBuffer& commands) {
    commands.DrawMesh(mesh_, Compose(origin, {}, Vector3(1)), material, 0, 0, &propertyBlock_);
  });
}

void SRPLensFlare::AddSprite(MeshData& mesh, const LensFlareAsset::SpriteData& sprite, const Camera& camera,
                             const Vector3& origin) const {
  const LensFlareAsset& asset = *lightData_->asset;
  const Vector2 source = sourceCoordinate_, fromCentre = source - screenHalfSize_;
  const Vector2 textureSize(asset.flareSprite->GetWidth(), asset.flareSprite->GetHeight());
  // Scale fading runs from half to full size: a fade of 0.5 gives 0.75.
  const float scale = sprite.scale * (asset.fadeWithScale ? 0.5f + 0.5f * fadeoutScale_ : 1);
  const auto corners = GetCorners(sprite.block.GetSize() * textureSize * scale / 2.f, sprite.useRotation, fromCentre);
  const Color color = GetColor(sprite);

  // Indices count from the start of the shared mesh, so the third sprite begins at 8.
  const uint32_t first = mesh.positions.size();
  mesh.indices.insert(mesh.indices.end(), {first, first + 3, first + 1, first, first + 2, first + 3});
  for (int corner = 0; corner < 4; ++corner) {
    // Offset 0 lies on the light and -1 on the screen's centre. With the centre at 400 and the
    // light at 600, -1.5 gives 300, on the far side.
    const Vector2 place = source + fromCentre * sprite.offset + corners[corner];
    mesh.positions.push_back(camera.ScreenToWorldPoint({place, sourceCoordinate_.z}) - origin);
    mesh.uv0.emplace_back(sprite.block.GetMin() + sprite.block.GetSize() * Vector2(corner % 2, corner / 2), 0, 0);
    mesh.colors.emplace_back(color);
    // Vertex colours end at white, and a flare may be brighter.
    mesh.uv1.push_back(color.ToVector());
  }
}

// Alpha is set last, so neither the light's alpha nor its brightness affects it. It falls with
// distance along the line: an offset of 0.75 either way halves it.
Color SRPLensFlare::GetColor(const LensFlareAsset::SpriteData& sprite) const {
  const Color light = (sprite.useLightColor ? lightData_->color : kWhite) * lightData_->Brightness;
  const float fade = lightData_->asset->fadeWithAlpha ? fadeoutScale_ : 1;
  return (light * sprite.color)
      .ToLinear()
      .WithAlpha(sprite.color.a * fade * (1 - std::abs(sprite.offset) / kFarthestOffset));
}

}  // namespace tavrine
