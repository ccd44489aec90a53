#pragma once

#include <span>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/animation/gradient.h"
#include "engine/math/geometry.h"
#include "engine/scene/component.h"

namespace tavrine {

class Mesh;
class ParticleRenderer;

/// Emits particles and moves them, in scaled time. The ParticleRenderer on its object draws them.
class ParticleSystem : public Behaviour {
  TAVRINE_OBJECT(ParticleSystem, Behaviour)

 public:
  /// Which systems stand still while no camera sees them: those that loop, all, or none.
  enum class CullingMode { Automatic, Pause, AlwaysSimulate };

  /// Where particles start and which way they fly.
  struct Shape {
    enum class Kind {
      /// From a disc of `radius`, along z, spreading by up to `angle` at the rim.
      Cone,
      /// From within `radius`, outwards.
      Sphere,
      /// From within `size`, along z.
      Box,
      /// From the vertices of a readable `mesh`, along their normals.
      Mesh,
    };

    /// When it is off, or has no mesh to go by, they leave the origin along z.
    bool enabled = true;
    Kind kind = Kind::Cone;
    float radius = 0, angle = 25;
    Vector3 size{1};
    Ref<Mesh> mesh;

    static void Declare(Declaration<Shape>& type);
  };
  /// Particles that come at once, at a time of each pass.
  struct Burst {
    float time = 0;
    int count = 10;

    static void Declare(Declaration<Burst>& type);
  };
  /// A ribbon behind each particle.
  struct Trails {
    /// How much of its flight it covers; 0 for no trails.
    float seconds = 0;
    /// At the particle, as a share of its size. It tapers to nothing.
    float width = 1;
    Gradient colorOverLife;

    static void Declare(Declaration<Trails>& type);
  };
  /// Its flight follows from its start and its age, so it is the same at any frame rate.
  struct Particle {
    Vector3 start, velocity, acceleration;
    Color color;
    float age = 0, lifetime = 1, size = 1, rotation = 0, spin = 0;

    Vector3 GetPositionAt(float seconds) const { return start + (velocity + acceleration * (seconds / 2)) * seconds; }
    Vector3 GetPosition() const { return GetPositionAt(age); }
  };

  // With children, these also reach the systems below its object.
  /// Goes on after a pause; starts a new pass if it is not emitting.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  /// Ends the emission. The particles live out their time.
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  /// Moves this system on by `seconds` at its speed, paused or not.
  void Simulate(float seconds);

  /// Not paused, and emitting or with particles left.
  bool IsPlaying() const { return !isPaused_ && IsAlive(); }
  bool IsPaused() const { return isPaused_; }
  bool IsEmitting() const { return isEmitting_; }
  int GetParticleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> GetParticles() const { return particles_; }
  float GetSize(const Particle& particle) const;
  Color GetColor(const Particle& particle) const;
  /// From the space of the particles.
  Matrix4 GetToWorld() const;
  /// The object's largest scale, which particles take on.
  float GetScale() const;
  /// In world space: all that its particles cover, and all that those to come can reach. `radius` is that of a
  /// particle of size 1.
  Bounds GetBounds(float radius) const;
  /// The same as if it were playing.
  Bounds GetReachableBounds(float radius) const;

  void OnEnable() override;
  void OnDisable() override;

  /// Of one pass, in seconds.
  float duration = 5;
  bool loop = true;
  /// Disabling always stops and clears it.
  bool playOnEnable = true;
  /// Particles stay behind when the object moves, instead of moving with it.
  bool worldSpace = false;
  float simulationSpeed = 1;
  CullingMode cullingMode = CullingMode::Automatic;
  int maxParticles = 1000;
  /// Particles a second.
  float rate = 10;
  std::vector<Burst> bursts;
  Shape shape;
  /// Each particle draws its own between x and y. Rotation and spin are in degrees.
  Vector2 lifetime{5}, speed{5}, size{1}, rotation, spin;
  Color startColor = kWhite;
  /// An acceleration, in world space.
  Vector3 gravity;
  /// Factors, from birth at 0 to death at 1. Without keys they change nothing.
  Gradient colorOverLife;
  Curve sizeOverLife;
  Trails trails;

 private:
  friend struct EffectSteps;

  template <class Change>
  void Apply(bool withChildren, Change change);
  bool IsAlive() const { return isEmitting_ || !particles_.empty(); }
  bool IsCulled();
  void Step();
  void EmitBetween(double from, double to);
  void Emit(double age);

  std::vector<Particle> particles_;
  /// Since the emission began.
  double time_ = 0;
  /// The part of a particle that the rate has built up.
  double owed_ = 0;
  bool isEmitting_ = false, isPaused_ = false;
  Ref<ParticleRenderer> renderer_;
  ListHandle step_;
};

}  // namespace tavrine
