// The ring of floors and the building of each floor that moves to the top of the column.
#include "game/game_controller.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor.h"
#include "game/game_params.h"
#include "game/obstacles/obstacle.h"
#include "persistence/random_helper.h"

#include <string>

namespace zz {

// Fills the obstacle pools, then stacks the first ring of floors upwards from minFloorPosY.
// floorPosY ends one floor above the stack, where FloorToTop continues: 19 floors of 2.74 from -35
// leave it at 17.06.
void GameController::CreateObjects() {
  floorPosY = minFloorPosY;

  const int coins = coinLevel ? kCoinLevelCoins : kCoins;
  obstacles.reserve(obstacles.size() + kCannons + kPlatforms + coins + kLasers);
  auto makeObstacles = [&](const NodeTemplate& make, int count, const char* kind) {
    if (!make) {
      Log::Error(std::string("GameController: no ") + kind + " template; the level has none");
      return;
    }
    for (int i = 0; i < count; ++i) {
      Node* n = make(node());
      Obstacle* o = n ? n->GetComponent<Obstacle>() : nullptr;
      if (!o) {
        Log::Error(std::string("GameController: the ") + kind + " template made no obstacle");
        return;
      }
      n->SetPosition(unusedPoint);
      // Inactive marks the obstacle as free, which is what FirstFree looks for when a floor needs
      // one.
      o->active = false;
      obstacles.push_back(o);
    }
  };
  makeObstacles(cannonTemplate, kCannons, "cannon");
  makeObstacles(platformTemplate, kPlatforms, "platform");
  makeObstacles(coinTemplate, coins, "coin");
  makeObstacles(laserTemplate, kLasers, "laser");

  if (!floorTemplate) {
    Log::Error("GameController: no floor template; the level has no floors");
    return;
  }
  gameFloors.reserve(static_cast<size_t>(maxFloors));
  for (int i = 1; i <= maxFloors; ++i) {
    Node* n = floorTemplate(node());
    Floor* f = n ? n->GetComponent<Floor>() : nullptr;
    if (!f) {
      Log::Error("GameController: the floor template made no floor");
      // The floors made so far stay in use, because FloorToTop takes the ring size from gameFloors
      // and not from maxFloors.
      return;
    }
    n->SetName("Floor_" + std::to_string(i));
    n->SetPosition({0, floorPosY, 0});
    f->posY = floorPosY;
    f->ApplyChanges();
    gameFloors.push_back(f);
    floorPosY += GameParams::floorHeigth;
  }
}

void GameController::FloorToTop() {
  if (gameFloors.empty()) return;
  ++curMaxFloors;
  // The count already includes the floor being built. With maxGameFloors 50, floors 46 to 50 get
  // phase 1 and floor 51 onwards phase 2.
  if (curMaxFloors > maxGameFloors)
    prepareForFinish = 2;
  else if (curMaxFloors > maxGameFloors - 5)
    prepareForFinish = 1;

  Floor* f = gameFloors[activeFloor];
  curFloorPos.y = floorPosY;
  f->node()->SetPosition(curFloorPos);
  f->posY = floorPosY;
  BuildArcadeFloor();
  // Raised only after the build, since PutObstacle places the obstacle at floorPosY. activeFloor
  // also moves on last, because the whole build reads it.
  floorPosY += GameParams::floorHeigth;
  activeFloor = (activeFloor + 1) % static_cast<int>(gameFloors.size());
}

void GameController::BuildArcadeFloor() {
  const int ring = static_cast<int>(gameFloors.size());
  Floor& f = *gameFloors[activeFloor];
  // The floor below is the previous one in the ring, so in a ring of 19 index 0 rests on index 18.
  const int below = activeFloor == 0 ? ring - 1 : activeFloor - 1;
  const Floor& b = *gameFloors[below];
  const int hl = hardLevel - 1;

  // A wall that reached far in on one side holds the next spike on the other side back a floor.
  if (b.weights[1] >= GameParams::maxWeight[hl]) spikeDelay[0] += 1;
  // This must come before SetSpikesAndSwitchers tests the counters: a delay of 0 becomes 1 here,
  // so that side gets no spike on this floor.
  if (b.weights[0] >= GameParams::maxWeight[hl]) spikeDelay[1] += 1;

  CreateSide(0, below);
  CreateSide(1, below);

  const float freeWidth =
      GameParams::WallsPosX(f.sideTypes[0]) + GameParams::WallsPosX(f.sideTypes[1]);
  const bool narrow = freeWidth <= kNarrowWidth;
  // A narrow floor skips the spike and switcher countdown, so the delays wait for the next wide
  // floor.
  if (narrow) {
    // Switcher flags stay as the floor's last use left them.
    f.isSpike = {false, false};
  } else {
    SetSpikesAndSwitchers(0, activeFloor);
    SetSpikesAndSwitchers(1, activeFloor);
  }
  // CreateSide has cleared these flags already, but SetSpikesAndSwitchers may have set them again
  // since.
  if (prepareForFinish > 0) {
    f.isSwitcher = {false, false};
    f.isSpike = {false, false};
  }
  // Must run before ChooseObstacle, which reads the new wall weights, and before PlaceFinish,
  // which reads centerX.
  f.ApplyChanges();

  bool allowed;
  if (curMaxFloors > maxGameFloors - 2) {
    withCoins = false;
    allowed = false;
  } else {
    allowed = withObstacles;
  }
  if (narrow) allowed = false;
  // Called even when no obstacle is allowed, because it also places coins and counts obstacleDelay
  // down.
  ChooseObstacle(allowed);

  if (curMaxFloors == maxGameFloors) PlaceFinish(f, freeWidth);
}

void GameController::PlaceFinish(const Floor& f, float freeWidth) {
  if (!finishSr) return;
  finishSr->node()->SetPosition({f.centerX, f.posY, 0});
  // Scaled to the floor's free width; its pattern repeats instead of stretching.
  const float s = (freeWidth + 0.6f) / 1.28f;
  finishSr->node()->SetLocalScale({s, 1, 1});
  if (finishAddTR) finishAddTR->SetLocalScale({s / 3.9f, 1, 1});
  if (finishSr->material) finishSr->material->SetMainTextureScale({s, 1});
}

// Picks the shape of one side from the shape below it, so that wall pieces join up. A coin level
// takes Wall_0 without drawing a number.
void GameController::CreateSide(int side, int downFloorInd) {
  Floor& f = *gameFloors[activeFloor];
  const Floor& b = *gameFloors[downFloorInd];
  const FloorSideType down = b.sideTypes[side];
  const bool p1 = prepareForFinish == 1;
  using T = FloorSideType;

  T next = T::Wall_0;
  if (!coinLevel) {
    switch (down) {
      case T::Wall_0: {
        const int r = RandomHelper::EngineRandom(0, 100);
        // r runs from 0 to 99: below 10 starts a short slope, 10 to 19 a long one, and the other
        // 80 values stay straight. The number is drawn in phase 1 too, though no slope may start
        // there.
        next = p1 ? T::Wall_0 : r < 10 ? T::UP_1 : r < 20 ? T::UP_2_1 : T::Wall_0;
        break;
      }
      case T::Wall_1: {
        const int r = RandomHelper::EngineRandom(0, 100);
        next = p1 ? T::Wall_1 : r < 50 ? T::Down_1 : T::Wall_1;
        break;
      }
      case T::Wall_2: {
        const int r = RandomHelper::EngineRandom(0, 100);
        // The column grows upwards, so the long slope out begins with its lower half, Down_2_2,
        // and Down_2_1 follows on the next floor.
        next = p1 ? T::Wall_2 : r < 50 ? T::Down_2_2 : T::Wall_2;
        break;
      }
      // A slope under way always completes.
      case T::UP_1: next = T::Wall_1; break;
      case T::UP_2_1: next = T::UP_2_2; break;
      case T::UP_2_2: next = T::Wall_2; break;
      case T::Down_1: next = T::Wall_0; break;
      case T::Down_2_1: next = T::Wall_0; break;
      case T::Down_2_2: next = T::Down_2_1; break;
    }
  }
  f.sideTypes[side] = next;

  // A slope needs at most two more floors to complete and phase 1 starts none, so its five floors
  // leave a straight wall for phase 2 to copy.
  if (prepareForFinish > 0) {
    f.isSwitcher[side] = false;
    f.isSpike[side] = false;
    // Above the finish the column goes on unchanged.
    if (prepareForFinish == 2) f.sideTypes[side] = down;
  }
}

void GameController::SetSpikesAndSwitchers(int side, int floorNum) {
  Floor& f = *gameFloors[floorNum];
  const int hl = hardLevel - 1;
  if (!withSpikes) spikeDelay[side] = 2;  // never runs out

  // The old counter values decide this floor, and the update serves the next ones. A delay redrawn
  // as 2 gives two floors without a spike, then a spike on the third.
  const int a = spikeDelay[side];
  const int b = switcherDelay[side];
  if (a <= 0)
    spikeDelay[side] = RandomHelper::EngineRandom(GameParams::spikeDelay[hl][0],
                                                  GameParams::spikeDelay[hl][1] + 1);
  else
    spikeDelay[side] = a - 1;
  if (b <= 0)
    switcherDelay[side] = RandomHelper::EngineRandom(GameParams::switchDelay[hl][0],
                                                     GameParams::switchDelay[hl][1] + 1);
  else
    switcherDelay[side] = b - 1;

  // The counters run and redraw even when the level row forbids the feature; only the flag is held
  // back.
  f.isSpike[side] = a <= 0 && weights.platforms.spikeSide;
  f.isSwitcher[side] = b <= 0 && weights.platforms.switcherSide;
}

}  // namespace zz
