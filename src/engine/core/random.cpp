/*
 * Keeps one generator state shared by all callers, which Step advances by one word. NextUInt
 * returns that word raw; Value and Range scale it and report the result to the observer. Each draw
 * shifts all later ones, so call order matters.
 */
#include "engine/core/random.h"

namespace zz {
namespace {
// Equals the state after InitState(0), so unseeded draws match seed 0.
EngineGenerator::State g_state{0, 1, 1812433254u, 1812433253u * 1812433254u + 1};
EngineGenerator::Observer g_observer = nullptr;
void* g_observerContext = nullptr;

uint32_t Step() {
  uint32_t t = g_state.x ^ (g_state.x << 11);
  g_state.x = g_state.y;
  g_state.y = g_state.z;
  g_state.z = g_state.w;
  g_state.w = g_state.w ^ (g_state.w >> 19) ^ t ^ (t >> 8);
  return g_state.w;
}

// Floats hold 23-bit integers exactly, so 0x7FFFFF gives exactly 1.
float UnitInclusive(uint32_t word) { return static_cast<float>(word & 0x7FFFFFu) / 8388607.0f; }
}  // namespace

void EngineGenerator::InitState(int32_t seed) {
  constexpr uint32_t kMul = 1812433253u;
  g_state.x = static_cast<uint32_t>(seed);
  g_state.y = g_state.x * kMul + 1;
  g_state.z = g_state.y * kMul + 1;
  g_state.w = g_state.z * kMul + 1;
}

uint32_t EngineGenerator::NextUInt() { return Step(); }

float EngineGenerator::Value() {
  const float v = UnitInclusive(Step());
  if (g_observer) g_observer(DrawKind::Value, v, g_observerContext);
  return v;
}

float EngineGenerator::Range(float min, float max) {
  const float v = min + UnitInclusive(Step()) * (max - min);
  if (g_observer) g_observer(DrawKind::FloatRange, v, g_observerContext);
  return v;
}

int32_t EngineGenerator::Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  // Subtracts in 64 bits because the span can exceed int32_t. For -2 to 3 the span is 5, and word
  // 13 gives -2 + 3 = 1.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  const int32_t v = static_cast<int32_t>(static_cast<int64_t>(min) + Step() % span);
  if (g_observer) g_observer(DrawKind::IntRange, v, g_observerContext);
  return v;
}

void EngineGenerator::SetObserver(Observer observer, void* context) {
  g_observer = observer;
  g_observerContext = context;
}

EngineGenerator::State EngineGenerator::GetState() { return g_state; }
// Leaves the observer in place.
void EngineGenerator::SetState(State s) { g_state = s; }

}  // namespace zz
