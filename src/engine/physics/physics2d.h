// Physics2D: the settings and queries of the 2D physics. The simulation itself runs in the
// frame loop's physics phase (see engine.h): each fixed step moves the bodies by
// Time::fixedDeltaTime() seconds and then delivers that step's contact events. Everything here
// returns to its default on Engine::Reset.
//
//   Physics2D::SetGravity({0, -9.81f});
//   Physics2D::IgnoreLayerCollision(8, 11);        // layers 8 and 11 never meet
//   if (Physics2D::OverlapCircle(spawn, 0.5f)) ... // something is already there
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace zz {

class Collider2D;

class Physics2D {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  // Acceleration of gravity, world units per second squared (default (0, -9.81)).
  static Vec2 gravity();
  static void SetGravity(Vec2 unitsPerSecondSquared);

  // The layer collision matrix: by default every layer meets every layer. A layer outside
  // 0 ... 31 is reported to the log and changes nothing; asked about, it reads as not ignored.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Bit i set: `layer` meets layer i.
  static uint32_t GetLayerCollisionMask(int layer);
  static void SetLayerCollisionMask(int layer, uint32_t mask);

  // The first collider in the simulation (solid or trigger) on a layer of `layerMask` that
  // contains the world point / overlaps the disc (world units); null when there is none.
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);

  // Solver iterations per step (defaults 8 and 3).
  static int velocityIterations();
  static int positionIterations();
  static void SetIterations(int velocity, int position);
};

}  // namespace zz
