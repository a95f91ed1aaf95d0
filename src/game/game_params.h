// GameParams: the fixed tables of level building. Per-difficulty tables are indexed by the
// difficulty level - 1 (0 ... 4); wall tables by the side type, the wall state or the line.
// Lengths and positions are world units, angles degrees, times seconds.
#pragma once

#include "game/floor_side_type.h"

namespace zz {

struct GameParams {
  static constexpr int kHardLevels = 5;

  // Height of one floor.
  static constexpr float floorHeigth = 2.74f;
  // Distance from the centre line to the base line of each side wall.
  static constexpr float gameWidth = 6.5f;

  // Inclusive ranges of the floor countdowns drawn after a wall spike, a wall switcher and an
  // obstacle.
  static constexpr int spikeDelay[kHardLevels][2] = {{10, 13}, {9, 11}, {8, 10}, {7, 9}, {6, 8}};
  static constexpr int switchDelay[kHardLevels][2] = {{10, 13}, {9, 11}, {8, 10}, {7, 9}, {6, 8}};
  static constexpr int obstacleDelay[kHardLevels][2] = {{5, 7}, {4, 6}, {3, 6}, {2, 4}, {1, 2}};
  // Units per second.
  static constexpr float lavaSpeed[kHardLevels] = {3, 3.5f, 4, 4.5f, 5};
  // A platform's length is drawn from [1, value).
  static constexpr int maxPlatformSize[kHardLevels] = {3, 3, 4, 4, 5};
  // Cannon and laser delays are drawn from [value - 1, value] seconds.
  static constexpr float maxCannonDelayAdd[kHardLevels] = {3, 2.5f, 2, 1.5f, 1};
  // Seconds the beam stays deadly.
  static constexpr float maxLaserSpeed[kHardLevels] = {0.5f, 0.75f, 1, 1.25f, 1.5f};
  static constexpr float maxLaserDelay[kHardLevels] = {3, 2.5f, 2.7f, 2.5f, 2};
  // Wall weight from which the opposite side's next spike is held back one floor.
  static constexpr float maxWeight[kHardLevels] = {1.5f, 2, 2.5f, 2.5f, 2.5f};
  // Platform slide phase rate is drawn from [1, maxPlatformSpeed] radians per second.
  static constexpr float maxPlatformSpeed = 2;
  // Bullet flight seconds per unit, the same for every cannon.
  static constexpr float maxCannonSpeed = 0.05f;
  // Kept with the tables for the authors; level building does not read them.
  static constexpr int obstaclePercent[kHardLevels] = {140, 145, 150, 155, 60};
  static constexpr int platformPercent[kHardLevels][4] = {
      {30, 30, 20, 20}, {25, 25, 25, 25}, {20, 20, 30, 30}, {20, 20, 30, 30}, {20, 20, 30, 30}};
  static constexpr float maxWeightDouble[kHardLevels] = {3, 3.5f, 4, 4.5f, 5};

  // By side type (FloorSideType value).
  static constexpr int floorState[kFloorSideTypeCount] = {0, 0, 0, 1, 2, 0, 1, 0, 2};
  static constexpr int floorLine[kFloorSideTypeCount] = {0, 1, 2, 0, 0, 3, 0, 3, 0};
  static constexpr bool floorOpen[kFloorSideTypeCount] = {true, true,  true,  true, true,
                                                          true, false, false, false};
  // How far the wall reaches into the column.
  static constexpr float floorWeight[kFloorSideTypeCount] = {0, 1, 2, 0.5f, 0.5f,
                                                             1.5f, 0.5f, 0.5f, 1.5f};
  // Distance from the centre line to the inner face of the side's wall.
  static constexpr float wallsPosX[kFloorSideTypeCount] = {6.17f, 4.26f, 1.51f, 5.08f, 5.08f,
                                                           2.34f, 5.08f, 5.08f, 2.34f};

  // By wall state: 0 straight, 1 short slope, 2 long slope.
  static constexpr float wallsRot[3] = {90, 45, 45};
  static constexpr float wallsSpikeSizeX[3] = {2.6f, 3.56f, 7.4f};
  static constexpr float wallsSpikeSizeY[3] = {1, 1, 1};
  static constexpr float wallsNormalSizeX[3] = {2.6f, 3.39488f, 7.26924f};
  static constexpr float wallsNormalSizeY[3] = {0.68f, 0.68f, 0.68f};
  static constexpr float wallsAddX[3] = {0, 0.96f, 2.33f};
  static constexpr float wallsAddY[3] = {0, 0, 1.37f};

  // By line (straight walls only): how far the wall is moved in; line 3 moves it out of view.
  static constexpr float lineWidth[4] = {0, 1.92f, 4.66f, -5};

  static constexpr float WallsPosX(FloorSideType t) { return wallsPosX[static_cast<int>(t)]; }
  static constexpr float FloorWeight(FloorSideType t) { return floorWeight[static_cast<int>(t)]; }
  // lineWidth of the side type's line (0 for the slopes, whose line is 0).
  static constexpr float LineWidthOf(FloorSideType t) {
    return lineWidth[floorLine[static_cast<int>(t)]];
  }
};

}  // namespace zz
