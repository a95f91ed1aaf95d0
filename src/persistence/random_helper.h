// RandomHelper: the game's two sources of random numbers.
// EngineRandom draws from the engine generator (seeded per level with InitState, so level
// building repeats); SystemRandom draws from an independent generator seeded by the OS at first
// use (menus, sounds, texts differ between runs). Seeding one never affects the other.
#pragma once

#include <cstdint>

namespace zz {

class RandomHelper {
 public:
  // Uniform in min ... max - 1 (min when max <= min).
  static int SystemRandom(int min, int max);
  // min + r x (max - min), r uniform in [0, 1); the product is rounded to float before min is added.
  static float SystemRandom(float min, float max);
  // Uniform in [0, 1).
  static float SystemRandomValue();
  // Restarts the system generator from `seed`, for pictures that must repeat (`zigzag shot`).
  static void SeedSystem(uint64_t seed);

  // The engine generator: integers in min ... max - 1, floats in [min, max] both ends included.
  static int EngineRandom(int min, int max);
  static float EngineRandom(float min, float max);
  static float EngineRandomValue();
  static void InitState(int state);
};

}  // namespace zz
