/*
 * Emits particles from a shape and carries them through their lives; the renderer reads them with
 * their size and colour. The frame step reaches each enabled system, which moves on by the frame
 * time unless it is paused or culled. Simulate ages and removes the old particles, then has
 * EmitBetween find the births that fall into the time just passed, and Emit starts each one at the
 * age it has by now.
 */
#include "engine/particles/particle_system.h"

#include "engine/base/clock.h"
#include "engine/math/random.h"
#include "engine/particles/particle_renderer.h"
#include "engine/scene/declaration.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"

namespace tavrine {
namespace {

using Shape = ParticleSystem::Shape;

// Takes the place of a shorter duration when bursts repeat, so that a duration of 0 does not
// divide by zero.
constexpr float kShortestPass = 0.05f;
/// Bounds the work of one step, whatever content and scripts ask for.
constexpr int kMostParticles = 100'000, kMostPassesInStep = 1000;

SafeList<ParticleSystem*> systems;

float Draw(const Vector2& range) { return Random::Range(range.x, range.y); }
float Largest(const Vector2& range) { return std::max(std::abs(range.x), std::abs(range.y)); }

Ray DrawFromMesh(const Ref<Mesh>& mesh) {
  if (!mesh || mesh->GetData().positions.empty()) return {{}, kForward};
  const MeshData& data = mesh->GetData();
  const int vertex = Random::Range(0, static_cast<int>(data.positions.size()));
  return {data.positions[vertex], data.normals.size() == data.positions.size() ? data.normals[vertex] : kForward};
}

Ray DrawStart(const Shape& shape) {
  if (!shape.enabled) return {{}, kForward};
  if (shape.kind == Shape::Kind::Mesh) return DrawFromMesh(shape.mesh);
  if (shape.kind == Shape::Kind::Box) {
    return {(Vector3{Random::Value(), Random::Value(), Random::Value()} - 0.5f) * shape.size, kForward};
  }
  if (shape.kind == Shape::Kind::Sphere) {
    const Vector3 point = Random::InsideUnitSphere();
    return {point * shape.radius, Normalized(point)};
  }
  // The square root spreads the starts evenly over the disc: a drawn 0.25 gives 0.5, so a quarter
  // of them fall within half the radius, which holds a quarter of the area. The tilt follows the
  // same share: with an angle of 25, a start halfway out leans by 12.5 degrees.
  const float turn = Random::Range(0.f, 2 * kPi), out = std::sqrt(Random::Value());
  const float tilt = out * shape.angle * kDegToRad;
  const Vector3 outwards(std::cos(turn), std::sin(turn), 0);
  return {outwards * out * shape.radius, outwards * std::sin(tilt) + kForward * std::cos(tilt)};
}

/// How far from the origin a particle can start.
float GetReach(const Shape& shape) {
  if (!shape.enabled) return 0;
  if (shape.kind == Shape::Kind::Box) return glm::length(shape.size) / 2;
  if (shape.kind != Shape::Kind::Mesh) return std::abs(shape.radius);
  return shape.mesh ? glm::length(glm::abs(shape.mesh->GetBounds().center) + shape.mesh->GetBounds().extents) : 0;
}

}  // namespace

struct EffectSteps {
  static void Run() {
    systems.ForEach([](ParticleSystem* system) { system->Step(); });
  }
};

void engine_steps::Particles() { EffectSteps::Run(); }

TAVRINE_DEFINE(ParticleSystem, "Engine.ParticleSystem") {
  type.Field("duration", &Self::duration).Field("loop", &Self::loop).Field("playOnEnable", &Self::playOnEnable);
  type.Field("worldSpace", &Self::worldSpace).Field("simulationSpeed", &Self::simulationSpeed);
  type.Field("cullingMode", &Self::cullingMode).Field("maxParticles", &Self::maxParticles);
  type.Field("rate", &Self::rate).Field("bursts", &Self::bursts).Field("shape", &Self::shape);
  type.Field("lifetime", &Self::lifetime).Field("speed", &Self::speed).Field("size", &Self::size);
  type.Field("rotation", &Self::rotation).Field("spin", &Self::spin).Field("startColor", &Self::startColor);
  type.Field("gravity", &Self::gravity).Field("colorOverLife", &Self::colorOverLife);
  type.Field("sizeOverLife", &Self::sizeOverLife).Field("trails", &Self::trails);
}

void Shape::Declare(Declaration<Shape>& type) {
  type.Field("enabled", &Shape::enabled).Field("kind", &Shape::kind).Field("radius", &Shape::radius);
  type.Field("angle", &Shape::angle).Field("size", &Shape::size).Field("mesh", &Shape::mesh);
}

void ParticleSystem::Burst::Declare(Declaration<Burst>& type) {
  type.Field("time", &Burst::time).Field("count", &Burst::count);
}

void ParticleSystem::Trails::Declare(Declaration<Trails>& type) {
  type.Field("seconds", &Trails::seconds).Field("width", &Trails::width);
  type.Field("colorOverLife", &Trails::colorOverLife);
}

template <class Change>
void ParticleSystem::Apply(bool withChildren, Change change) {
  if (!withChildren) return change(*this);
  Search<ParticleSystem>(Scope::Descendants, true, [&](ParticleSystem& system) {
    change(system);
    return false;
  });
}

void ParticleSystem::Play(bool withChildren) {
  Apply(withChildren, [](ParticleSystem& system) {
    // An inactive system keeps its state. A paused one is only released: if it had been stopped
    // before the pause, its particles go on but no new pass begins.
    if (!system.IsActiveAndEnabled() || std::exchange(system.isPaused_, false) || system.isEmitting_) return;
    system.isEmitting_ = true;
    system.time_ = system.owed_ = 0;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  // A system with nothing to hold is not marked as paused, or the next Play would only lift the
  // pause instead of starting a pass.
  Apply(withChildren, [](ParticleSystem& system) { system.isPaused_ = system.IsAlive(); });
}

void ParticleSystem::Stop(bool withChildren) {
  Apply(withChildren, [](ParticleSystem& system) { system.isEmitting_ = system.isPaused_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  Apply(withChildren, [](ParticleSystem& system) {
    system.particles_.clear();
    // Once its particles are gone, a paused system that no longer emits has nothing to resume, so
    // its pause ends too.
    system.isPaused_ &= system.isEmitting_;
  });
}

void ParticleSystem::Simulate(float seconds) {
  const float played = seconds * simulationSpeed;
  // Written so that NaN is refused along with zero and negative time.
  if (!(played > 0) || std::isinf(played)) return;
  for (Particle& particle : particles_) particle.age += played;
  std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.lifetime; });
  if (!isEmitting_) return;

  // The old particles are aged before births are added, since a new one gets its full age in Emit
  // and would otherwise count this step twice. Without looping, the rate stops at the duration:
  // from 4.9, with 0.2 played and a duration of 5, it covers 4.9 to 5.
  const double from = std::exchange(time_, time_ + played);
  // Those born before this would be dead already.
  EmitBetween(std::max(from, time_ - Largest(lifetime)), loop ? time_ : std::min<double>(time_, duration));
  if (!loop && time_ >= duration) isEmitting_ = false;
}

// Emit keeps a particle only if its age is below its lifetime, and Simulate drops it when the two
// meet. For the particles held here the share therefore stays below 1 and the divisor above zero.
float ParticleSystem::GetSize(const Particle& particle) const {
  return particle.size * (sizeOverLife.keys.empty() ? 1 : sizeOverLife.Evaluate(particle.age / particle.lifetime));
}

Color ParticleSystem::GetColor(const Particle& particle) const {
  return particle.color * colorOverLife.Evaluate(particle.age / particle.lifetime);
}

Matrix4 ParticleSystem::GetToWorld() const { return worldSpace ? Matrix4() : GetTransform()->GetLocalToWorld(); }

float ParticleSystem::GetScale() const {
  const Matrix4& toWorld = GetTransform()->GetLocalToWorld();
  return std::sqrt(std::max({SqrLength(toWorld[0]), SqrLength(toWorld[1]), SqrLength(toWorld[2])}));
}

Bounds ParticleSystem::GetBounds(float radius) const {
  return IsAlive() ? GetReachableBounds(radius) : Bounds{GetTransform()->GetPosition(), {}};
}

Bounds ParticleSystem::GetReachableBounds(float radius) const {
  const float scale = GetScale();
  Bounds bounds{GetTransform()->GetPosition(), {}};
  const float longest = Largest(lifetime);
  bounds.extents = Vector3((GetReach(shape) + Largest(speed) * longest) * scale);
  // In world space each particle's flight is tied to where the object was at its birth.
  if (worldSpace) {
    const Vector3 flight(Largest(speed) * longest * scale);
    for (const Particle& particle : particles_) bounds.Encapsulate({particle.start, flight});
  }
  // A second box, shifted by the full fall over the longest life, is joined to the first, so the
  // places between are covered as well. Gravity of -10 over 5 seconds at scale 1 shifts it by
  // -125.
  bounds.Encapsulate({bounds.center + gravity * (scale * longest * longest / 2), bounds.extents});

  float growth = 1;
  for (const Curve::Key& key : sizeOverLife.keys) growth = std::max(growth, std::abs(key.value));
  bounds.extents += radius * Largest(size) * growth * scale;
  return bounds;
}

void ParticleSystem::OnEnable() {
  step_ = systems.Add(this);
  if (playOnEnable) Play(false);
}

void ParticleSystem::OnDisable() {
  systems.Remove(std::exchange(step_, {}));
  Stop(false);
  Clear(false);
}

bool ParticleSystem::IsCulled() {
  if (cullingMode != CullingMode::Pause && !(cullingMode == CullingMode::Automatic && loop)) return false;
  // One that has stopped runs out unseen, or its last particles would wait for the next to look.
  if (!isEmitting_) return false;
  if (!renderer_) renderer_ = GetComponent<ParticleRenderer>();
  // Without a renderer nothing can tell whether it is seen, so it keeps running.
  return renderer_ && !renderer_->IsVisible();
}

void ParticleSystem::Step() {
  if (IsPlaying() && !IsCulled()) Simulate(Time::GetDeltaTime());
}

void ParticleSystem::EmitBetween(double from, double to) {
  const auto getRoom = [&] { return std::min(maxParticles, kMostParticles) - GetParticleCount(); };
  if (rate > 0 && to > from) {
    // At rate 10 with 0.3 owed, 0.25 seconds make 2.8 due: two are born, aged 0.18 and 0.08, and
    // 0.8 stays owed. When room is short, the youngest are born and the others are dropped, not
    // owed.
    const double due = owed_ + (to - from) * rate;
    owed_ = std::isfinite(due) ? due - std::floor(due) : 0;
    for (int i = std::min(FloorToInt(due), getRoom()) - 1; i >= 0; --i) Emit(time_ - to + (owed_ + i) / rate);
  }

  const double pass = std::max(kShortestPass, duration);
  for (const Burst& burst : bursts) {
    // Finds the first pass whose burst does not lie before `from`. With passes of 5, a burst at 1
    // and `from` at 9, ceil(8 / 5) = 2 puts it at 11.
    double at = burst.time + (loop ? std::max(std::ceil((from - burst.time) / pass), 0.0) * pass : 0);
    // The window includes its start but not its end, so a burst exactly at time_ waits for the
    // next step and comes once.
    for (int passes = loop ? kMostPassesInStep : 1; passes > 0 && at >= from && at < time_; --passes, at += pass) {
      for (int i = std::min(burst.count, getRoom()); i > 0; --i) Emit(time_ - at);
    }
  }
}

void ParticleSystem::Emit(double age) {
  const Ray start = DrawStart(shape);
  Particle particle{.start = start.origin,
                    .velocity = start.direction * Draw(speed),
                    .color = startColor,
                    .age = static_cast<float>(age),
                    .lifetime = Draw(lifetime),
                    .size = Draw(size),
                    .rotation = Draw(rotation),
                    .spin = Draw(spin)};
  // This also turns away a lifetime that is zero, negative or NaN.
  if (!(particle.age < particle.lifetime)) return;

  const Transform& transform = *GetTransform();
  if (worldSpace) {
    particle.start = transform.TransformPoint(particle.start);
    particle.velocity = MultiplyVector(transform.GetLocalToWorld(), particle.velocity);
    // Scaled to match the particles in local space, whose acceleration takes on the object's scale
    // through GetToWorld.
    particle.acceleration = gravity * GetScale();
  } else if (gravity != Vector3()) {
    particle.acceleration = transform.InverseTransformDirection(gravity);
  }
  particles_.push_back(particle);
}

}  // namespace tavrine
