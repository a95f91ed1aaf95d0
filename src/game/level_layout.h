// LevelLayout: the column of one level as the game builds it, floor by floor, for tools and
// tests. A camera climbing one floor per frame moves the lowest floor of the ring to the top
// each frame and retires the obstacles that fall 35 below it, as the frame step does; the
// column is recorded up to a number of floors past the finish.
//
//   std::optional<LevelsError> err;
//   GameSettings gs = GameSettings::Shipped(err);
//   LevelLayout l = BuildLevelLayout(gs, 12, 5);  // level 12 counted from 1
//   for (const FloorRecord& f : l.floors) ...     // the first stack (n 0), then floors 1, 2, ...
//
// It builds in the active scene and removes what it built; engine state (the generator, the
// scene) is left as a level set-up leaves it.
#pragma once

#include "game/floor_side_type.h"
#include "game/game_settings.h"
#include "game/obstacles/obstacle_type.h"
#include "game/obstacles/platform_kind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zz {

// An obstacle as placed: its kind, its x (world units) and its set-up values as the fields
// read right after placement.
struct ObstacleRecord {
  ObstacleType type = ObstacleType::Undefined;
  float x = 0;
  // Platform.
  PlatformType platformType = PlatformType::Undefined;
  int length = 0;
  bool spike = false;
  bool isSwitcher = false;
  float moveSpeed = 0;  // radians per second
  float rotSpeed = 0;   // degrees per second
  float angle = 0;      // degrees
  // Cannon and laser (seconds).
  float shootSpeed = 0;
  float shootDelay = 0;
  // Coin: the drift phase of a coin level's snake, radians.
  float posX = 0;
};

struct FloorRecord {
  int n = 0;  // curMaxFloors when built; 0 for the first stack
  float posY = 0;
  std::array<FloorSideType, 2> sideTypes{FloorSideType::Wall_0, FloorSideType::Wall_0};
  std::array<bool, 2> isSpike{false, false};
  std::array<bool, 2> isSwitcher{false, false};
  float centerX = 0;
  float width = 0;  // free width between the wall faces, units
  bool finish = false;
  std::optional<ObstacleRecord> obstacle;
};

struct LevelLayout {
  int level = 0;     // counted from 1
  int rowIndex = 0;  // the level table's row
  HardSettings row;
  int maxFloors = 0;  // floors in the ring
  std::vector<FloorRecord> floors;
};

class Floor;
class Obstacle;

// A floor as built (`n`: curMaxFloors when built, 0 for the first stack), without the finish
// flag and the obstacle; and an obstacle as it stands right after its placement.
FloorRecord RecordFloor(const Floor& f, int n);
ObstacleRecord RecordObstacle(const Obstacle& o);

// The tallest column BuildLevelLayout builds, finish and floors past it together. Its time is
// linear in the column (bench_level's BM_TallColumn).
inline constexpr int kMaxLayoutFloors = 100'000;

// Floors of the column of `level` (counted from 1) up to `floorsPastFinish` past the finish;
// 0 when the table is empty or `level` is below 1.
int64_t LayoutColumnFloors(const GameSettings& gs, int level, int floorsPastFinish);

// The layout of `level` (counted from 1) with `floorsPastFinish` floors built beyond the
// finish floor. Empty when the table is empty, `level` is below 1 or the column is taller than
// kMaxLayoutFloors.
std::optional<LevelLayout> BuildLevelLayout(const GameSettings& gs, int level, int floorsPastFinish);

}  // namespace zz
