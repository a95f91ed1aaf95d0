/*
 * Draws random numbers from two separate sources. The System functions share one 64-bit Mersenne
 * Twister, created and seeded from the OS on first use, while the Engine functions pass straight
 * through to the engine generator.
 */
#include "persistence/random_helper.h"

#include "engine/core/random.h"

#include <cmath>
#include <random>

namespace zz {
namespace {
std::mt19937_64& Sr() {
  static std::mt19937_64 sr{[] {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    return std::mt19937_64(seq);
  }()};
  return sr;
}

// Uniform in [0, 1) with 53 bits.
double Unit() { return static_cast<double>(Sr()() >> 11) * (1.0 / 9007199254740992.0); }
}  // namespace

int RandomHelper::SystemRandom(int min, int max) {
  // The distribution below needs min <= max - 1; this return keeps that true and also keeps max -
  // 1 from overflowing.
  if (max <= min) return min;
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(Sr());
}

float RandomHelper::SystemRandom(float min, float max) {
  // The span is taken in double, so two large floats of opposite sign do not overflow in the
  // subtraction.
  const float product = static_cast<float>(Unit() * (static_cast<double>(max) - min));
  return min + product;
}

float RandomHelper::SystemRandomValue() {
  const float r = static_cast<float>(Unit());
  // Rounding to float can reach 1; keep the range half-open.
  return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

void RandomHelper::SeedSystem(uint64_t seed) { Sr().seed(seed); }

int RandomHelper::EngineRandom(int min, int max) { return EngineGenerator::Range(min, max); }
float RandomHelper::EngineRandom(float min, float max) { return EngineGenerator::Range(min, max); }
float RandomHelper::EngineRandomValue() { return EngineGenerator::Value(); }
void RandomHelper::InitState(int state) { EngineGenerator::InitState(state); }

}  // namespace zz
