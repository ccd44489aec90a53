#include "engine/gfx/drawing/culling.h"

#include "engine/gfx/components/lod_group.h"
#include "engine/gfx/drawing/graphics.h"

namespace tavrine {
namespace {

using Item = CullingResults::Item;

/// Entries stay for the next frame and never move, since items point to them.
std::deque<SubmittedMesh> submitted;
size_t submittedCount = 0;

// A sort key holds, from the top: layer and order, queue, then either distance or coarse distance; and below it, where
// materials count, shader, material and mesh, so that the draws of one program, material and mesh come together.
constexpr int kLayerBits = 6, kOrderBits = 21, kQueueBits = 13, kDistanceBits = 24;

uint32_t PackOrder(int layer, int order) {
  const auto shift = [](int value, int bits) {
    return Clamp(value, -(1 << (bits - 1)), (1 << (bits - 1)) - 1) + (1 << (bits - 1));
  };
  return shift(layer, kLayerBits) << kOrderBits | shift(order, kOrderBits);
}

/// The lists of a frame keep room for twice the renderers that the scene has, most of which draw one piece each, so
/// that they grow when the scene grows a lot and not when the view takes in more of it.
template <class T>
void MakeRoom(std::vector<T>& list, size_t sceneSize) {
  if (list.capacity() < sceneSize) list.reserve(2 * sceneSize);
}

int16_t QueueOf(const Material& material) { return Clamp(material.GetRenderQueue(), 0, RenderQueue::kLast); }

/// Integers in the order of the floats.
uint32_t ToOrdered(float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  return bits >> 31 ? ~bits : bits | 1u << 31;
}

struct Keyed {
  /// The more significant half first.
  uint64_t key, low;
  const Item* item;
};

Keyed KeyOf(const Item& item, SortFlags sorting) {
  uint64_t key = HasAny(sorting, SortFlags::SortingOrder | SortFlags::CanvasOrder) ? item.order : 0;
  key = (key << kQueueBits | (HasAny(sorting, SortFlags::Queue) ? item.sortingQueue : 0)) << kDistanceBits;
  if (HasAny(sorting, SortFlags::BackToFront))
    return {key | ~ToOrdered(item.distance) >> (32 - kDistanceBits), 0, &item};

  // Every other step of the float's exponent: each step is four times as far, so that the copies of a mesh within it
  // are one draw.
  if (HasAny(sorting, SortFlags::FrontToBack)) key |= (ToOrdered(std::max(item.distance, 1.f)) >> 23 & 255) >> 1;
  // A renderer that keeps its pieces' order gives them no material.
  if (!HasAny(sorting, SortFlags::Material) || item.materialId == 0) return {key, 0, &item};
  const Shader* shader = item.piece.material->GetShader().Get();
  const uint64_t shaderId = shader ? shader->GetInstanceId() & 0xFFFF : 0;
  const uint64_t meshId = item.piece.mesh->GetInstanceId() & 0xFFFFFF;
  return {key, shaderId << 48 | uint64_t(item.materialId & 0xFFFF) << 32 | meshId << 8 | (item.piece.subMesh & 255),
          &item};
}

/// A stable radix sort that skips the bytes in which all keys agree, which is most of them.
void SortByKey(std::vector<Keyed>& entries) {
  static std::vector<Keyed> spare;
  // The two change places at each pass, so the spare keeps the same room.
  if (spare.capacity() < entries.capacity()) spare.reserve(entries.capacity());
  spare.resize(entries.size());
  uint64_t varying = 0, lowVarying = 0;
  for (const Keyed& entry : entries) {
    varying |= entry.key ^ entries.front().key;
    lowVarying |= entry.low ^ entries.front().low;
  }
  for (int half = 0; half < 2; ++half) {
    const uint64_t Keyed::*part = half == 0 ? &Keyed::low : &Keyed::key;
    for (int shift = 0; shift < 64; shift += 8) {
      if (((half == 0 ? lowVarying : varying) >> shift & 255) == 0) continue;
      std::array<uint32_t, 256> places{};
      for (const Keyed& entry : entries) ++places[entry.*part >> shift & 255];
      for (uint32_t start = 0; uint32_t & place : places) start += std::exchange(place, start);
      for (const Keyed& entry : entries) spare[places[entry.*part >> shift & 255]++] = entry;
      entries.swap(spare);
    }
  }
}

/// A frustum with one array for each component, so that the compiler tests several planes at once.
class PackedFrustum {
 public:
  explicit PackedFrustum(const Frustum& frustum) {
    for (size_t i = 0; i < frustum.size(); ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        normals_[axis][i] = frustum[i].normal[axis];
        reaches_[axis][i] = std::abs(frustum[i].normal[axis]);
      }
      distances_[i] = frustum[i].distance;
    }
  }

  bool Intersects(const Bounds& bounds) const {
    const auto& [center, extents] = bounds;
    int outside = 0;
    for (size_t i = 0; i < distances_.size(); ++i) {
      const float toCenter = normals_[0][i] * center.x + normals_[1][i] * center.y + normals_[2][i] * center.z;
      const float reach = reaches_[0][i] * extents.x + reaches_[1][i] * extents.y + reaches_[2][i] * extents.z;
      outside |= toCenter + distances_[i] + reach < 0;
    }
    return outside == 0;
  }

 private:
  /// The two spare planes are zero and reject nothing.
  using Lanes = std::array<float, 8>;

  std::array<Lanes, 3> normals_{}, reaches_{};
  Lanes distances_{};
};

int ShaderIdOf(const Material& material) {
  const Shader* shader = material.GetShader().Get();
  return shader ? shader->GetInstanceId() : 0;
}

Vector3 DirectionOf(const VisibleLight& light) { return Normalized(Vector3(light.localToWorld[2])); }

uint8_t LayerOf(const Renderer& renderer) { return static_cast<uint8_t>(renderer.GetSceneObject()->GetLayer()); }

bool CastsShadows(const VisibleLight& visible) {
  return visible.kind == Light::Kind::Directional && visible.light && visible.light->shadows != Light::Shadows::None;
}

}  // namespace

SubmittedMesh& SubmittedMesh::Add() {
  if (submittedCount == submitted.size()) submitted.emplace_back();
  return submitted[submittedCount++];
}

void SubmittedMesh::ClearAll() {
  while (submittedCount > 0) {
    SubmittedMesh& entry = submitted[--submittedCount];
    entry.mesh = nullptr;
    entry.material = nullptr;
    entry.block.Clear();
  }
}

CullingParameters::CullingParameters(Camera& from)
    : camera(&from),
      planes(FrustumOf(from.GetCullingMatrix())),
      cullingMask(from.cullingMask),
      orthographic(from.orthographic) {
  const Matrix4 viewToWorld = glm::inverse(from.GetViewMatrix());
  origin = viewToWorld[3];
  forward = -Normalized(Vector3(viewToWorld[2]));
}

void CullingResults::Cull(const CullingParameters& parameters) {
  parameters_ = parameters;
  items_.clear();
  casters_.clear();
  casterItems_.clear();
  lights_.clear();
  lightIndexMap_.clear();
  if (!parameters.camera) return;
  sceneSize_ = Renderer::GetEnabled().size() + submittedCount;
  MakeRoom(items_, sceneSize_);
  MakeRoom(casters_, sceneSize_);
  MakeRoom(casterItems_, sceneSize_);
  if (parameters.needsLights) CullLights();
  CullRenderers(parameters.needsShadowCasters && parameters.shadowDistance > 0 &&
                std::ranges::any_of(lights_, CastsShadows));
  CullSubmittedMeshes();
}

float CullingResults::GetDistanceTo(const Vector3& point) const {
  const Vector3 offset = point - parameters_->origin;
  return parameters_->orthographic ? glm::dot(offset, parameters_->forward) : glm::length(offset);
}

void CullingResults::CullRenderers(bool withCasters) {
  const CullingParameters& parameters = *parameters_;
  const int frame = Graphics::GetRenderedFrameCount();
  const PackedFrustum frustum(parameters.planes);
  const std::span<Renderer* const> renderers = Renderer::GetEnabled();

  // Kept entries settle most renderers out of view without reading them. Those left are read in a second walk, which
  // knows them in advance and so can fetch them ahead. The tests are the same for every renderer, in another order.
  struct Candidate {
    uint32_t index;
    const Renderer::CullEntry* kept;
  };
  static std::vector<Candidate> candidates;
  candidates.clear();
  MakeRoom(candidates, sceneSize_);
  for (size_t i = 0; i < renderers.size(); ++i) {
    const Renderer::CullEntry* kept = Renderer::GetKeptEntry(*renderers[i], i);
    const bool isPassed = !kept || ((parameters.cullingMask & Layers::Bit(kept->layer)) &&
                                    (withCasters || frustum.Intersects(kept->bounds)));
    if (isPassed) candidates.push_back({static_cast<uint32_t>(i), kept});
  }

  // A renderer first, and its list of materials once it has come.
  constexpr size_t kAhead = 8;
  for (size_t at = 0; at < candidates.size(); ++at) {
    if (at + kAhead < candidates.size()) {
      const Renderer* ahead = renderers[candidates[at + kAhead].index];
      __builtin_prefetch(&ahead->forceRenderingOff);
      __builtin_prefetch(&ahead->materials_);
    }
    if (at + kAhead / 2 < candidates.size())
      __builtin_prefetch(renderers[candidates[at + kAhead / 2].index]->materials_.data());
    const auto [index, kept] = candidates[at];
    Renderer* renderer = renderers[index];
    if (renderer->forceRenderingOff) continue;
    if (!kept && !(parameters.cullingMask & Layers::Bit(LayerOf(*renderer)))) continue;
    if (const LodGroup* group = renderer->lodGroup_.Get()) {
      const int level = group->SelectLevel(*parameters.camera);
      if (level < 0 || !(renderer->lodLevels_ >> level & 1)) continue;
    }
    const Bounds bounds = kept ? kept->bounds : renderer->ComputeBounds();
    if (withCasters && renderer->shadowMode != Renderer::ShadowMode::Off) casters_.push_back({renderer, bounds});
    if (renderer->shadowMode == Renderer::ShadowMode::ShadowsOnly || !frustum.Intersects(bounds)) continue;
    renderer->seenInFrame_ = frame;
    if (kept) {
      AddItems(*renderer, {bounds, Renderer::GetKeptMatrix(index), kept->layer, kept->mesh.Get()}, items_);
    } else {
      AddItems(*renderer, {bounds, renderer->GetDrawMatrix(), LayerOf(*renderer)}, items_);
    }
  }
}

void CullingResults::AddItems(Renderer& renderer, const Seen& seen, std::vector<Item>& items) const {
  static std::vector<Renderer::Piece> pieces;
  pieces.clear();
  if (seen.keptMesh) {
    renderer.AddMeshPieces(seen.keptMesh, pieces);
  } else {
    renderer.CollectPieces(*parameters_->camera, pieces);
  }

  const size_t first = items.size();
  for (const Renderer::Piece& piece : pieces) {
    if (!piece.mesh || !piece.material) continue;
    const int16_t queue = QueueOf(*piece.material);
    Item& item =
        items.emplace_back(Item{piece, &renderer, seen.matrix, seen.bounds, GetDistanceTo(seen.bounds.center),
                                renderer.renderingLayerMask, PackOrder(renderer.sortingLayer, renderer.sortingOrder),
                                piece.material->GetInstanceId(), queue, queue, seen.layer});
    if (!renderer.keepsPieceOrder_) continue;
    item.materialId = 0;
    item.sortingQueue = items[first].queue;
  }
}

void CullingResults::CullSubmittedMeshes() {
  for (size_t i = 0; i < submittedCount; ++i) {
    const SubmittedMesh& entry = submitted[i];
    if (!entry.mesh || !entry.material || !(parameters_->cullingMask & Layers::Bit(entry.layer))) continue;
    const Bounds bounds = entry.mesh->GetBounds().Transformed(entry.matrix);
    if (!Intersects(parameters_->planes, bounds)) continue;
    const int16_t queue = QueueOf(*entry.material);
    items_.push_back({{entry.mesh.Get(), entry.subMesh, entry.material.Get(), &entry.block},
                      nullptr,
                      entry.matrix,
                      bounds,
                      GetDistanceTo(bounds.center),
                      1,
                      PackOrder(0, 0),
                      entry.material.GetId(),
                      queue,
                      queue,
                      static_cast<uint8_t>(entry.layer)});
  }
}

void CullingResults::CullLights() {
  const auto rankOf = [&](const VisibleLight& light) {
    return light.kind == Light::Kind::Directional ? -kInfinity : GetDistanceTo(light.localToWorld[3]);
  };
  for (const Ref<Light>& light : Light::GetAll()) {
    if (light->baking == Light::Baking::Baked || !(light->intensity > 0)) continue;
    if (!(parameters_->cullingMask & Layers::Bit(light->GetSceneObject()->GetLayer()))) continue;
    const Transform& transform = *light->GetTransform();
    const auto isOutside = [&](const Plane& plane) {
      return plane.GetDistanceTo(transform.GetPosition()) < -light->range;
    };
    if (light->kind != Light::Kind::Directional && std::ranges::any_of(parameters_->planes, isOutside)) continue;

    const VisibleLight visible{light, light->kind, light->color * light->intensity, light->range,
                               Compose(transform.GetPosition(), transform.GetRotation(), Vector3(1))};
    lights_.insert(std::ranges::upper_bound(lights_, rankOf(visible), {}, rankOf), visible);
    lightIndexMap_.push_back(static_cast<int>(lightIndexMap_.size()));
  }
}

void CullingResults::Select(const DrawFilter& filter, SortFlags sorting, std::vector<const Item*>& sorted) const {
  static std::vector<Keyed> entries;
  entries.clear();
  MakeRoom(entries, sceneSize_);
  MakeRoom(sorted, sceneSize_);
  for (const Item& item : items_) {
    if (item.queue >= filter.queues.first && item.queue <= filter.queues.last && (filter.layerMask >> item.layer & 1) &&
        (filter.renderingLayerMask & item.renderingLayerMask)) {
      entries.push_back(KeyOf(item, sorting));
    }
  }
  SortByKey(entries);
  sorted.resize(entries.size());
  std::ranges::transform(entries, sorted.begin(), &Keyed::item);
}

Vector4 CullingResults::GetSliceSphere(float from, float to) const {
  // It depends on the lens alone, so its size stays the same as the camera turns.
  const Matrix4 projection = parameters_->camera->GetProjectionMatrix();
  const float spread = glm::length(Vector2(1 / projection[0][0], 1 / projection[1][1]));
  const float nearRadius = parameters_->orthographic ? spread : spread * from;
  const float farRadius = parameters_->orthographic ? spread : spread * to;
  const float middle = (from + to) / 2 + (farRadius * farRadius - nearRadius * nearRadius) / (2 * (to - from));
  const float depth = std::min(middle, to);
  return {parameters_->origin + parameters_->forward * depth, glm::length(Vector2(to - depth, farRadius))};
}

bool CullingResults::Shades(const Caster& caster, const VisibleLight& light, const Vector4& sphere) const {
  // The shadow is swept from the caster away from the light, without end. The bounds are at hand and the renderer is
  // not, so they are tried first.
  const Vector3 direction = DirectionOf(light), toSphere = Vector3(sphere) - caster.bounds.center;
  const Vector3 miss = toSphere - direction * std::max(glm::dot(toSphere, direction), 0.f);
  if (!(glm::length(miss) <= sphere.w + glm::length(caster.bounds.extents))) return false;
  return !caster.renderer->IsDying() &&
         light.light->cullingMask.Contains(caster.renderer->GetSceneObject()->GetLayer());
}

const VisibleLight* CullingResults::FindShadowLight(int index) const {
  const bool isUsable =
      index >= 0 && index < std::ssize(lights_) && CastsShadows(lights_[index]) && parameters_->camera;
  return isUsable ? &lights_[index] : nullptr;
}

std::optional<Bounds> CullingResults::GetShadowCasterBounds(int lightIndex) const {
  const VisibleLight* light = FindShadowLight(lightIndex);
  if (!light || casters_.empty()) return {};
  const Vector4 sphere = GetSliceSphere(0, parameters_->shadowDistance);
  std::optional<Bounds> all;
  for (const Caster& caster : casters_) {
    if (Shades(caster, *light, sphere)) (all ? *all : all.emplace(caster.bounds)).Encapsulate(caster.bounds);
  }
  return all;
}

std::optional<ShadowCascade> CullingResults::ComputeShadowCascade(int lightIndex, int index, int count,
                                                                  const Vector3& splits, int resolution,
                                                                  float nearPlaneOffset) const {
  constexpr int kMaxCascades = 4;
  const VisibleLight* light = FindShadowLight(lightIndex);
  if (!light || index < 0 || index >= count || count > kMaxCascades || resolution <= 2) return {};
  const float distance = std::min(parameters_->shadowDistance, parameters_->camera->farClip);
  const float from = index == 0 ? 0 : splits[index - 1] * distance;
  const float to = index == count - 1 ? distance : splits[index] * distance;
  if (!(to > from)) return {};

  // The map moves in whole texels and has one to spare on each side.
  const Vector4 sphere = GetSliceSphere(from, to);
  const float texel = 2 * sphere.w / (resolution - 2), halfSide = sphere.w + texel;
  const glm::mat3 toLight = glm::transpose(glm::mat3(light->localToWorld));
  const Vector3 center = toLight * Vector3(sphere);
  float nearest = center.z - sphere.w;
  for (const Caster& caster : casters_) {
    if (!Shades(caster, *light, sphere)) continue;
    const float front = caster.bounds.Transformed(Matrix4(toLight)).GetMin().z;
    // Some bounds are made huge in order never to be culled, and would leave the map no precision.
    nearest = std::min(nearest, std::max(front, center.z - sphere.w - parameters_->camera->farClip));
  }
  const Vector3 eye(glm::round(Vector2(center) / texel) * texel, nearest - std::max(nearPlaneOffset, 0.f));
  return ShadowCascade{Compose({-eye.x, -eye.y, eye.z}, {}, {1, 1, -1}) * Matrix4(toLight),
                       OrthographicMatrix(-halfSide, halfSide, -halfSide, halfSide, 0, center.z + sphere.w - eye.z),
                       sphere};
}

float CullingResults::GetDeepestReceiver(const Vector3& direction, const Vector4& sphere) const {
  float deepest = -kInfinity;
  for (const Item& item : items_) {
    const Vector3 gap = glm::max(glm::abs(Vector3(sphere) - item.bounds.center) - item.bounds.extents, 0.f);
    if (SqrLength(gap) > sphere.w * sphere.w) continue;
    deepest =
        std::max(deepest, glm::dot(item.bounds.center, direction) + glm::dot(item.bounds.extents, glm::abs(direction)));
  }
  return deepest;
}

bool CullingResults::IsShadeUnseen(const Caster& caster, const Vector3& direction, const Vector4& sphere,
                                   float deepestReceiver, std::span<const Vector4> nearer) {
  // The caster's sphere, swept away from the light, meets this sphere between two points of the sweep, and reaches
  // receivers only as deep as the deepest of them; the capsule between those points holds all the shade that anyone
  // sees here. A nearer sphere that holds it, with a margin for the filter and the biases, holds all of that shade.
  const float radius = glm::length(caster.bounds.extents);
  const Vector3 toCaster = caster.bounds.center - Vector3(sphere);
  const float along = glm::dot(toCaster, direction);
  const float reach = sphere.w + radius;
  const float square = along * along - SqrLength(toCaster) + reach * reach;
  if (square < 0) return true;
  const float root = std::sqrt(square);
  const float margin = radius + sphere.w / 64;
  const float from = std::max(-along - root, 0.f);
  const float to = std::min(-along + root, deepestReceiver - glm::dot(caster.bounds.center, direction) + margin);
  if (to < from) return true;
  const Vector3 nearEnd = caster.bounds.center + direction * from, farEnd = caster.bounds.center + direction * to;
  const auto holds = [&](const Vector4& other) {
    const float room = other.w - margin;
    return room > 0 && SqrLength(nearEnd - Vector3(other)) <= room * room &&
           SqrLength(farEnd - Vector3(other)) <= room * room;
  };
  return std::ranges::any_of(nearer, holds);
}

void CullingResults::SelectShadowCasters(int lightIndex, const Vector4& sphere, uint32_t renderingLayerMask,
                                         std::span<const Vector4> nearer, std::vector<const Item*>& items) const {
  items.clear();
  const VisibleLight* light = FindShadowLight(lightIndex);
  if (!light) return;
  const Vector3 direction = DirectionOf(*light);
  const float deepestReceiver = GetDeepestReceiver(direction, sphere);
  static std::vector<int> chosen;
  chosen.clear();
  MakeRoom(chosen, sceneSize_);
  MakeRoom(items, sceneSize_);
  for (Caster& caster : casters_) {
    if (!(caster.renderer->renderingLayerMask & renderingLayerMask) || !Shades(caster, *light, sphere) ||
        IsShadeUnseen(caster, direction, sphere, deepestReceiver, nearer)) {
      continue;
    }
    if (caster.firstItem < 0) {
      caster.firstItem = static_cast<int>(casterItems_.size());
      AddItems(*caster.renderer, {caster.bounds, caster.renderer->GetDrawMatrix(), LayerOf(*caster.renderer)},
               casterItems_);
      caster.itemCount = static_cast<int>(casterItems_.size()) - caster.firstItem;
    }
    for (int i = 0; i < caster.itemCount; ++i) chosen.push_back(caster.firstItem + i);
  }
  // Only now, since the pieces move while they are added.
  for (const int index : chosen) items.push_back(&casterItems_[index]);
  // Depth alone is drawn, in any order: one program, material and mesh after the other.
  const auto keyOf = [](const Item* item) {
    return std::tuple(ShaderIdOf(*item->piece.material), item->piece.material->GetInstanceId(),
                      item->piece.mesh->GetInstanceId(), item->piece.subMesh,
                      item->renderer->shadowMode == Renderer::ShadowMode::TwoSided, item);
  };
  std::ranges::sort(items, {}, keyOf);
}

}  // namespace tavrine
