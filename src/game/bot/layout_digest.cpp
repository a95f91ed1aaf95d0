/*
 * Folds floor records into a running FNV-1a hash; live floors through OnFloorBuilt and recorded
 * ones through Of both end in Add, which makes their digests comparable.
 */
#include "game/bot/layout_digest.h"

#include "game/game_controller.h"

#include <cstdio>

namespace zz {

void LayoutDigest::OnFloorBuilt(const GameController& gc, const Floor& floor, const Obstacle* obstacle) {
  FloorRecord r = RecordFloor(floor, gc.curMaxFloors);
  // The first stack is built before any floor moves (curMaxFloors 0).
  r.finish = gc.curMaxFloors > 0 && gc.curMaxFloors == gc.maxGameFloors;
  if (obstacle) r.obstacle = RecordObstacle(*obstacle);
  Add(r);
}

// Fields go in one by one because a whole struct could carry padding bytes that differ between
// equal records. Reordering them or changing a cast's width changes the digests.
void LayoutDigest::Add(const FloorRecord& f) {
  Value(f.n);
  Value(f.posY);
  for (FloorSideType t : f.sideTypes) Value(static_cast<int32_t>(t));
  for (bool b : f.isSpike) Value(static_cast<uint8_t>(b));
  for (bool b : f.isSwitcher) Value(static_cast<uint8_t>(b));
  Value(f.centerX);
  Value(f.width);
  Value(static_cast<uint8_t>(f.finish));
  // The flag is hashed even without an obstacle, so its absence leaves a mark too.
  Value(static_cast<uint8_t>(f.obstacle.has_value()));
  if (f.obstacle) {
    const ObstacleRecord& o = *f.obstacle;
    Value(static_cast<int32_t>(o.type));
    Value(o.x);
    Value(static_cast<int32_t>(o.platformType));
    Value(o.length);
    Value(static_cast<uint8_t>(o.spike));
    Value(static_cast<uint8_t>(o.isSwitcher));
    Value(o.moveSpeed);
    Value(o.rotSpeed);
    Value(o.angle);
    Value(o.shootSpeed);
    Value(o.shootDelay);
    Value(o.posX);
  }
  ++floors_;
}

void LayoutDigest::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    // FNV-1a needs the XOR before the multiplication.
    hash_ ^= p[i];
    hash_ *= kPrime;
  }
}

std::string LayoutDigest::hex() const {
  // Sixteen digits and the terminating zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash_));
  return buf;
}

uint64_t LayoutDigest::Of(const LevelLayout& layout) {
  LayoutDigest d;
  for (const FloorRecord& f : layout.floors) d.Add(f);
  return d.value();
}

}  // namespace zz
