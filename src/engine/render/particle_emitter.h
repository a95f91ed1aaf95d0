// ParticleEmitter: a particle effect simulated as data, for a renderer to draw. Particles live in
// a fixed array made with the emitter, so playing, emitting and simulating never allocate.
// Random choices come from the emitter's own generator (xorshift32) seeded by `randomSeed`, so
// the same effect plays the same way on every run.
//
//   ParticleEmitter* dust = node->AddComponent<ParticleEmitter>();
//   dust->settings.burstCount = 12;
//   dust->settings.rate = 0;
//   dust->settings.looping = false;
//   dust->Play();              // 12 particles now, none later
//   Engine::Get().RunFrames(30);
//   dust->particleCount();     // the ones still alive
//
// Simulation runs in the component's Update on scaled time (unscaled with useUnscaledTime).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"

#include <array>
#include <cstdint>

namespace zz {

class Material;

enum class EmitterShape {
  Circle,  // from a random point in a disc of shapeRadius, moving away from its centre
  Edge,    // from a random point on a horizontal segment of half-length shapeRadius, moving up
};

enum class SimulationSpace {
  Local,  // particles move with the node
  World,  // particles stay where they were emitted
};

struct ParticleSettings {
  // Seconds of one cycle; a non-looping emitter stops emitting at its end.
  float duration = 1;
  bool looping = true;
  bool playOnAwake = false;
  // Particles per second while emitting.
  float rate = 10;
  // Particles emitted at once when a cycle starts.
  int burstCount = 0;
  // Seconds a particle lives: a random value in [lifetimeMin, lifetime] (lifetimeMin < 0: fixed).
  float lifetime = 1;
  float lifetimeMin = -1;
  // World units per second: a random value in [speedMin, speed] (speedMin < 0: fixed).
  float speed = 1;
  float speedMin = -1;
  // World units across, at birth; sizeOverLifeEnd multiplies it linearly to the end of life.
  float size = 0.1f;
  float sizeOverLifeEnd = 1;
  Color startColor = Color::White();
  // Multiplies startColor over a particle's life (0 birth, 1 death).
  Gradient colorOverLife;
  // World units per second squared, pulling towards -y.
  float gravity = 0;
  EmitterShape shape = EmitterShape::Circle;
  float shapeRadius = 0;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  // Live particles at most (up to kCapacity); emission beyond it is dropped.
  int maxParticles = 64;
  bool useUnscaledTime = false;
};

struct Particle {
  Vec3 position{};   // world units, in the simulation space (node-local or world)
  Vec3 velocity{};   // world units per second
  float age = 0;     // seconds
  float lifetime = 1;  // seconds
  float startSize = 0.1f;
};

class ParticleEmitter final : public Component {
 public:
  static constexpr int kCapacity = 128;

  ParticleSettings settings;
  // 0: derived from the node's name when the emitter wakes.
  uint32_t randomSeed = 0;
  Material* material = nullptr;  // not owned
  int sortingOrder = 0;

  // Starts (or restarts) a cycle: the burst is emitted at once, then `rate` per second.
  void Play();
  // Stops emitting; live particles play out. With `clear` they go at once.
  void Stop(bool clear = false);
  // Removes every live particle (emission state unchanged).
  void Clear();
  // Emits `count` particles now, playing or not (as far as room allows). Returns those emitted.
  int Emit(int count);
  // Advances the simulation by `seconds` (what Update does with the frame's delta).
  void Simulate(float seconds);
  // Restarts the generator.
  void SetSeed(uint32_t seed);

  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  const Particle& particle(int i) const { return particles_[i]; }
  // A live particle's size and colour now (for drawing).
  float ParticleSize(const Particle& p) const;
  Color ParticleColor(const Particle& p) const;
  // Seconds into the current cycle.
  float time() const { return time_; }
  // Particles emitted since the emitter was made.
  uint64_t emittedTotal() const { return emittedTotal_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float NextFloat();  // [0, 1)
  void EmitOne();

  std::array<Particle, kCapacity> particles_{};
  int count_ = 0;
  bool playing_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
  bool seeded_ = false;
  uint64_t emittedTotal_ = 0;
};

}  // namespace zz
