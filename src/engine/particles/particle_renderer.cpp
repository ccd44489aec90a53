/*
 * Turns particles and the path of a moving object into world-space meshes, filled when a camera
 * collects its pieces. ParticleRenderer reads the ParticleSystem on its object, copies a model for
 * each particle, adds ribbons behind them and hands out both as two sub-meshes of one mesh.
 * TrailRenderer keeps its own history instead: a step run over the enabled trails ages and extends
 * their marks, and collecting turns those marks into one ribbon.
 */
#include "engine/particles/particle_renderer.h"

#include "engine/base/clock.h"
#include "engine/gfx/components/camera.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

using Particle = ParticleSystem::Particle;

constexpr int kParticleTrailPoints = 6;

SafeList<TrailRenderer*> trailRenderers;

MeshData& Restart(Ref<Mesh>& geometry) {
  if (!geometry) geometry = New<Mesh>();
  MeshData& data = geometry->Edit();
  data.Clear();
  return data;
}

/// Adds a copy of `model` for each particle, turned by `facing` and then about its own z axis.
void AppendParticles(MeshData& data, const ParticleSystem& system, const MeshData& model, const Quaternion& facing) {
  const Matrix4 toWorld = system.GetToWorld();
  const float scale = system.GetScale();
  const size_t count = model.positions.size();
  const bool hasUv = model.uv0.size() == count, hasColors = model.colors.size() == count;
  for (const Particle& particle : system.GetParticles()) {
    const Quaternion turn = facing * AngleAxis(particle.rotation + particle.spin * particle.age, kForward);
    const Vector3 position = MultiplyPoint(toWorld, particle.GetPosition());
    const Matrix4 place = Compose(position, turn, Vector3(system.GetSize(particle) * scale));
    const Color color = system.GetColor(particle);
    // Indices go in before the vertices of this copy, while the vertex count is still the number
    // its first vertex will get. With a model of 4 vertices, index 2 of the second copy becomes 4
    // + 2 = 6.
    for (const uint32_t index : model.indices) data.indices.push_back(data.positions.size() + index);
    for (size_t i = 0; i < count; ++i) {
      data.positions.push_back(MultiplyPoint(place, model.positions[i]));
      data.colors.emplace_back(hasColors ? color * model.colors[i].ToColor() : color);
      data.uv0.push_back(hasUv ? model.uv0[i] : Vector4());
    }
  }
}

void AppendTrails(MeshData& data, const ParticleSystem& system, const Camera& camera) {
  const ParticleSystem::Trails& trails = system.trails;
  const Matrix4 toWorld = system.GetToWorld();
  const float scale = system.GetScale();
  for (const Particle& particle : system.GetParticles()) {
    const float width = trails.width * system.GetSize(particle) * scale;
    const Color color = system.GetColor(particle) * trails.colorOverLife.Evaluate(particle.age / particle.lifetime);
    std::array<RibbonPoint, kParticleTrailPoints> points;
    for (int i = 0; i < kParticleTrailPoints; ++i) {
      const float along = static_cast<float>(i) / (kParticleTrailPoints - 1);
      // The flight formula answers for earlier ages, so no history is kept. At age 2 with 1 second
      // of trail the points lie at ages 2, 1.8, 1.6, 1.4, 1.2 and 1; at age 0.5 the trail reaches
      // back to the birth at 0.
      const float age = particle.age - along * std::min(trails.seconds, particle.age);
      points[i] = {MultiplyPoint(toWorld, particle.GetPositionAt(age)), width * (1 - along), color, along};
    }
    AppendRibbon(data, points, camera);
  }
}

}  // namespace

TAVRINE_DEFINE(ParticleRenderer, "Engine.ParticleRenderer") {
  type.Field("mode", &ParticleRenderer::mode).Field("mesh", &ParticleRenderer::mesh);
}

void ParticleRenderer::CollectPieces(const Camera& camera, std::vector<Piece>& pieces) {
  const ParticleSystem* system = FindSystem();
  if (!system || system->GetParticles().empty()) return;

  MeshData& data = Restart(geometry_);
  if (mode == Mode::Billboard) {
    AppendParticles(data, *system, Mesh::GetQuad()->GetData(), camera.GetTransform()->GetRotation());
  } else if (mesh) {
    AppendParticles(data, *system, mesh->GetData(), GetTransform()->GetRotation());
  }
  const int particleIndices = static_cast<int>(data.indices.size());
  if (system->trails.seconds > 0) AppendTrails(data, *system, camera);
  const int trailIndices = static_cast<int>(data.indices.size()) - particleIndices;
  // Both ranges are listed even when empty, so that index 0 means particles and 1 means trails.
  // With 12 and 30 indices they are {0, 12} and {12, 30}.
  data.subMeshes.assign({{0, particleIndices}, {particleIndices, trailIndices}});

  const auto& materials = GetSharedMaterials();
  if (materials.empty()) return;
  // The comparison serves as the index: 1 with a second material, else 0. A second slot that is
  // empty leaves the trails undrawn.
  Material* const trailMaterial = materials[materials.size() > 1].Get();
  if (trailIndices > 0 && trailMaterial) pieces.push_back({geometry_.Get(), 1, trailMaterial});
  if (particleIndices > 0 && materials[0]) pieces.push_back({geometry_.Get(), 0, materials[0].Get()});
}

// The radius is that of a sphere about the model's origin that holds it however it is turned. A
// centre of (1, 0, 0) with extents (2, 4, 0) gives the length of (3, 4, 0), which is 5.
Bounds ParticleRenderer::ComputeBounds() {
  const Bounds& model = (mode == Mode::Mesh && mesh ? mesh : Mesh::GetQuad())->GetBounds();
  const ParticleSystem* system = FindSystem();
  if (!system) return {GetTransform()->GetPosition(), {}};
  return system->GetBounds(glm::length(glm::abs(model.center) + model.extents));
}

void ParticleRenderer::OnDestroy() {
  DestroyImmediate(geometry_);
  Renderer::OnDestroy();
}

// A miss is not kept, so a system added later is found at the next call.
const ParticleSystem* ParticleRenderer::FindSystem() {
  if (!system_) system_ = GetComponent<ParticleSystem>();
  return system_.Get();
}

struct TrailStep {
  static void Run() {
    trailRenderers.ForEach([](TrailRenderer* trail) { trail->Step(); });
  }
};

void engine_steps::Trails() { TrailStep::Run(); }

TAVRINE_DEFINE(TrailRenderer, "Engine.TrailRenderer") {
  type.Field("seconds", &Self::seconds).Field("spacing", &Self::spacing).Field("color", &Self::color);
  type.Field("startWidth", &Self::startWidth).Field("endWidth", &Self::endWidth);
}

void TrailRenderer::CollectPieces(const Camera& camera, std::vector<Piece>& pieces) {
  // An object at rest has two marks at one place, which make no ribbon. Leaving before the base
  // call also keeps the last ribbon from being handed out again.
  if (marks_.size() < 2 || marks_.front().position == marks_.back().position) return;
  static std::vector<RibbonPoint> points;
  points.clear();
  for (const Mark& mark : marks_) {
    const float along = InverseLerp(0, marks_.front().age, mark.age);
    points.push_back({mark.position, Lerp(startWidth, endWidth, along), color.Evaluate(along), along});
  }
  AppendRibbon(Restart(geometry_), points, camera);
  Renderer::CollectPieces(camera, pieces);
}

Bounds TrailRenderer::ComputeBounds() {
  Bounds bounds{GetTransform()->GetPosition(), {}};
  for (const Mark& mark : marks_) bounds.Encapsulate({mark.position, {}});
  bounds.extents += std::max(startWidth, endWidth) / 2;
  return bounds;
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  step_ = trailRenderers.Add(this);
}

// Without emptying the marks, enabling it again soon would draw a ribbon across to wherever the
// object is by then.
void TrailRenderer::OnDisable() {
  trailRenderers.Remove(std::exchange(step_, {}));
  Clear();
  Renderer::OnDisable();
}

void TrailRenderer::OnDestroy() {
  DestroyImmediate(geometry_);
  Renderer::OnDestroy();
}

// The last mark is the head, put at the object with age 0 in each step. With spacing 0.1 and a
// corner at x = 0, a head at 0.05 is overwritten; once it stands at 0.12, the next step leaves it
// there as a corner and adds a new head.
void TrailRenderer::Step() {
  for (Mark& mark : marks_) mark.age += Time::GetDeltaTime();
  std::erase_if(marks_, [&](const Mark& mark) { return !(mark.age <= seconds); });
  const size_t count = marks_.size();
  // The head becomes a corner once it is far enough from the last one.
  if (count < 2 || glm::distance(marks_[count - 1].position, marks_[count - 2].position) > spacing) {
    marks_.emplace_back();
  }
  marks_.back() = {GetTransform()->GetPosition()};
}

}  // namespace tavrine
