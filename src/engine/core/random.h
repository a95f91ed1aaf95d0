// EngineGenerator: the engine's own pseudo-random generator, the same sequence on every machine
// and build for the same seed (level building depends on it).
//
// Algorithm: Marsaglia's xorshift128 on four 32-bit words x, y, z, w:
//   t = x ^ (x << 11); x = y; y = z; z = w; w = w ^ (w >> 19) ^ t ^ (t >> 8); result w.
// Seeding (InitState(seed)): x = seed, y = x * 1812433253 + 1, z = y * 1812433253 + 1,
//   w = z * 1812433253 + 1 (all modulo 2^32), so every seed, 0 included, gives a usable state.
// Value(): the low 23 bits of the next word divided by 2^23 - 1, a float in [0, 1] with both
//   ends included. Range(float min, float max) = min + Value() x (max - min), both ends included.
// Range(int min, int max): min + (next word mod (max - min)), in min ... max - 1; when
//   max <= min it returns min and draws nothing.
#pragma once

#include <cstdint>

namespace zz {

class EngineGenerator {
 public:
  enum class DrawKind : uint8_t { Value, FloatRange, IntRange };
  // Sees every draw (tests check the order of draws); null to stop.
  using Observer = void (*)(DrawKind kind, double result, void* context);

  static void InitState(int32_t seed);
  static uint32_t NextUInt();
  static float Value();
  static float Range(float min, float max);
  static int32_t Range(int32_t min, int32_t max);

  static void SetObserver(Observer observer, void* context = nullptr);

  // The whole state, to save and restore around code that must not disturb the sequence.
  struct State {
    uint32_t x, y, z, w;
  };
  static State GetState();
  static void SetState(State s);
};

}  // namespace zz
