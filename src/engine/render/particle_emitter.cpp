/*
 * Runs one effect's particles in a fixed array whose first count_ slots are the living ones. Awake
 * seeds the random stream and may call Play; Update then passes the frame's time to Simulate,
 * which ages and moves particles before it emits new ones. Size and colour are worked out from a
 * particle's age when asked for.
 */
#include "engine/render/particle_emitter.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace zz {
namespace {

// FNV-1a of the node's name: a different, repeatable stream for every named effect.
uint32_t NameSeed(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// A random value in [min, max], or max alone when min is below zero.
float Between(float min, float max, float u) { return min < 0 ? max : min + (max - min) * u; }

}  // namespace

// Marks the stream as seeded, so a seed given before Awake wins over randomSeed and the node's
// name.
void ParticleEmitter::SetSeed(uint32_t seed) {
  rng_ = seed != 0 ? seed : 0x9E3779B9u;  // xorshift never leaves zero
  seeded_ = true;
}

float ParticleEmitter::NextFloat() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1; rounding all 32 bits could
  // reach it.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::Awake() {
  if (!seeded_) SetSeed(randomSeed != 0 ? randomSeed : NameSeed(nodeName()));
  if (settings.playOnAwake) Play();
}

void ParticleEmitter::Update() {
  if (Engine::Get().drawsNothing) {
    StopUpdates();  // nothing of this run is drawn, and a reset ends the emitter with the run
    return;
  }
  Simulate(settings.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Restarts the cycle and adds a burst; particles still alive stay.
void ParticleEmitter::Play() {
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
  Emit(settings.burstCount);
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  emitDebt_ = 0;
  if (clear) Clear();
}

void ParticleEmitter::Clear() { count_ = 0; }

int ParticleEmitter::Emit(int count) {
  int emitted = 0;
  const int limit = std::clamp(settings.maxParticles, 0, kCapacity);
  for (; emitted < count && count_ < limit; ++emitted) EmitOne();
  return emitted;
}

// Does not check for room: Emit has to do so before each call.
void ParticleEmitter::EmitOne() {
  Vec3 pos, dir;
  const float radius = std::max(settings.shapeRadius, 0.0f);
  if (settings.shape == EmitterShape::Circle) {
    const float angle = NextFloat() * 2 * kPi;
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    const float r = radius * std::sqrt(NextFloat());
    dir = {std::cos(angle), std::sin(angle), 0};
    pos = dir * r;
  } else {
    pos = {(NextFloat() * 2 - 1) * radius, 0, 0};
    dir = {0, 1, 0};
  }
  const float speed = Between(settings.speedMin, settings.speed, NextFloat());
  const float life = Between(settings.lifetimeMin, settings.lifetime, NextFloat());
  Particle& p = particles_[count_++];
  p.age = 0;
  // Keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(life, 1e-4f);
  p.startSize = settings.size;
  p.velocity = dir * speed;
  p.position = pos;
  if (settings.simulationSpace == SimulationSpace::World && node()) {
    p.position = node()->TransformPoint(pos);
    p.velocity = node()->TransformDirection(dir) * speed;
  }
  ++emittedTotal_;
}

void ParticleEmitter::Simulate(float dt) {
  // Written this way round so that NaN is turned away too.
  if (!(dt > 0)) return;
  // Age and move what lives; the survivors keep their order.
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y -= settings.gravity * dt;
    p.position += p.velocity * dt;
    // kept never passes i, so no unread particle is overwritten.
    particles_[kept++] = p;
  }
  count_ = kept;

  // Emission over the part of the step that lies inside the emitting time.
  float left = dt;
  const float duration = std::max(settings.duration, 1e-3f);
  // The cap bounds the work when a long step spans many very short cycles; the time left over
  // emits nothing.
  for (int cycles = 0; playing_ && left > 0 && cycles < 64; ++cycles) {
    const float step = std::min(left, duration - time_);
    emitDebt_ += settings.rate * step;
    // Whole particles are emitted and the fraction carried: rate 20 over 0.125 s gives 2.5, so 2
    // now and 3 after the next such step.
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    time_ += step;
    left -= step;
    if (time_ >= duration) {
      if (!settings.looping) {
        playing_ = false;
        time_ = duration;
      } else {
        time_ = 0;
        Emit(settings.burstCount);
      }
    }
  }
}

float ParticleEmitter::ParticleSize(const Particle& p) const {
  const float t = mathf::Clamp01(p.age / p.lifetime);
  return p.startSize * mathf::LerpUnclamped(1.0f, settings.sizeOverLifeEnd, t);
}

Color ParticleEmitter::ParticleColor(const Particle& p) const {
  const Color over = settings.colorOverLife.Evaluate(p.age / p.lifetime);
  const Color s = settings.startColor;
  return {s.r * over.r, s.g * over.g, s.b * over.b, s.a * over.a};
}

}  // namespace zz
