// The choice of each new floor's obstacle or coin, and its placement from the pool.
#include "game/game_controller.h"

#include "game/floor.h"
#include "game/game_params.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/platform.h"
#include "persistence/random_helper.h"

namespace zz {
namespace {
// The free obstacle of `type` first in pool order, as its class; null when none is free.
template <class T>
T* FirstFree(const std::vector<Obstacle*>& pool, ObstacleType type) {
  // The cast gives null for an object of another class, which callers treat like an empty pool.
  for (Obstacle* o : pool)
    if (!o->active && o->obstacleType == type) return dynamic_cast<T*>(o);
  return nullptr;
}

// Coins of a coin level ride one wave, each this many radians ahead of the one below.
constexpr float kCoinSnakeStep = 0.3f;
// Both walls together may reach at most this far in (weights) for a platform to fit.
constexpr float kPlatformRoom = 2.5f;
}  // namespace

float& GameController::LiveWeight(int kind) {
  return kind == CANNON ? cannonWeight : kind == LASER ? laserWeight : platformWeight;
}

// Makes the placed kind less likely next time and the others more likely. With two kinds, weights
// 3 and 2 become 2 and 3; with three, the placed one loses 1 and the others gain 0.5 each.
// weightsActive keeps the row's starting values, so a kind whose live weight has dropped to 0 can
// still rise again.
void GameController::ShiftWeights(int kind) {
  if (weightsActive[kind] > 0) LiveWeight(kind) -= wCoeff;
  for (int other = 0; other < 3; ++other)
    if (other != kind && weightsActive[other] > 0) LiveWeight(other) += wCoeffDelta;
}

// The integer draw leaves out its upper end, hence the + 1 to include the table's maximum.
void GameController::RedrawObstacleDelay() {
  const int hl = hardLevel - 1;
  obstacleDelay = RandomHelper::EngineRandom(GameParams::obstacleDelay[hl][0],
                                             GameParams::obstacleDelay[hl][1] + 1);
}

// BuildArcadeFloor has already applied the floor's flags, so clearing them needs a second
// ApplyChanges to reach the pictures, colliders and weights.
void GameController::ClearWalls(Floor& f) {
  f.isSwitcher = {false, false};
  f.isSpike = {false, false};
  f.ApplyChanges();
}

void GameController::ChooseObstacle(bool canObstacle) {
  // Coin levels put a coin on each allowed floor and return before the weighted draw, leaving
  // obstacleDelay untouched.
  if (coinLevel && canObstacle) {
    PutObstacle(ObstacleType::Coin, true, true);
    return;
  }
  // Drawn before the delay is tested, so the generator advances equally whether or not an obstacle
  // is due. Moving the draw would change every later floor of a seeded level.
  const float x = RandomHelper::EngineRandom(0.0f, cannonWeight + laserWeight + platformWeight);
  if (obstacleDelay <= 0 && canObstacle) {
    Floor& f = *gameFloors[activeFloor];
    const bool straightL = IsStraight(f.sideTypes[0]);
    const bool straightR = IsStraight(f.sideTypes[1]);
    // The live weights split the range into slices: with 3, 2 and 1, x below 3 means a cannon,
    // below 5 a laser and below 6 a platform.
    if (x < cannonWeight) {
      if (straightL || straightR) {
        ShiftWeights(CANNON);
        ClearWalls(f);
        PutObstacle(ObstacleType::Cannon, straightL, straightR);
        RedrawObstacleDelay();
        return;
      }
    } else if (x < cannonWeight + laserWeight) {
      if (straightL && straightR) {
        ShiftWeights(LASER);
        ClearWalls(f);
        PutObstacle(ObstacleType::Laser, true, true);
        RedrawObstacleDelay();
        return;
      }
    } else if (x < cannonWeight + laserWeight + platformWeight) {
      // Wall spikes stay beside a platform, and their extra 0.5 counts here: reaches of 1 and 1.5
      // make 2.5, which is too much.
      if (f.weights[0] + f.weights[1] < kPlatformRoom) {
        ShiftWeights(PLATFORM);
        PutObstacle(ObstacleType::Platform, true, true);
        RedrawObstacleDelay();
        return;
      }
    }
  }
  // Also reached when the chosen kind does not fit these walls. The delay then goes below 0, so
  // the next floor tries again.
  if (withCoins) PutObstacle(ObstacleType::Coin, true, true);
  obstacleDelay -= 1;
}

void GameController::PutObstacle(ObstacleType type, bool sideL, bool sideR) {
  const Floor& f = *gameFloors[activeFloor];
  const int left = static_cast<int>(f.sideTypes[0]);
  const int right = static_cast<int>(f.sideTypes[1]);
  const int hl = hardLevel - 1;

  switch (type) {
    case ObstacleType::Cannon: {
      Cannon* c = FirstFree<Cannon>(obstacles, type);
      if (!c) return;
      // x is measured from the middle of the column, so the left wall line comes out as the
      // negative mirror of the right.
      const float atLeft = GameParams::LineWidthOf(f.sideTypes[0]) - GameParams::gameWidth;
      const float atRight = GameParams::gameWidth - GameParams::LineWidthOf(f.sideTypes[1]);
      float x = 0;
      if (sideL && !sideR)
        x = atLeft;
      else if (sideR && !sideL)
        x = atRight;
      else if (sideL && sideR)
        x = RandomHelper::EngineRandom(0, 2) == 0 ? atLeft : atRight;
      const float most = GameParams::maxCannonDelayAdd[hl];
      const float delay = RandomHelper::EngineRandom(most - 1, most);
      c->SetupPlatform(GameParams::maxCannonSpeed, delay, floorPosY, x);
      c->PutObstacle(left, right, true);
      break;
    }
    case ObstacleType::Laser: {
      Laser* l = FirstFree<Laser>(obstacles, type);
      if (!l) return;
      // gameWidth cancels out of the midpoint, leaving (a - b) / 2: line widths 2 and 1 give x =
      // 0.5.
      const float a = GameParams::LineWidthOf(f.sideTypes[0]);
      const float b = GameParams::LineWidthOf(f.sideTypes[1]);
      // Midway between the two wall lines.
      const float x = ((a - GameParams::gameWidth) + (GameParams::gameWidth - b)) * 0.5f;
      const float speed = GameParams::maxLaserSpeed[hl];
      const float most = GameParams::maxLaserDelay[hl];
      const float delay = RandomHelper::EngineRandom(most - 1, most);
      l->SetupPlatform(speed, delay, floorPosY, x);
      l->PutObstacle(left, right, true);
      break;
    }
    case ObstacleType::Platform: {
      Platform* p = FirstFree<Platform>(obstacles, type);
      if (!p) return;
      const Platforms& settings = weights.platforms;
      const Platform::Type kind = Platform::GetRandomizedPlatformType(settings);
      if (kind == Platform::Type::Undefined) return;
      bool spike = false;
      bool switcher = false;
      if (Platform::IsStatic(kind)) {
        const int c = RandomHelper::EngineRandom(0, 100);
        // One draw covers both chances: with 20 and 30 percent, 0 to 19 gives spikes, 20 to 49 a
        // switcher and the rest a plain platform.
        if (c < settings.spikePercent)
          spike = true;
        else if (c < settings.spikePercent + settings.switchPercent)
          switcher = true;
      }
      const float speed = RandomHelper::EngineRandom(1.0f, GameParams::maxPlatformSpeed);
      // The upper end is left out, so a table size of 4 gives lengths 1 to 3.
      const int length = RandomHelper::EngineRandom(1, GameParams::maxPlatformSize[hl]);
      p->SetupPlatform(speed, length, spike, floorPosY, settings.platformDirection, kind);
      p->PutObstacle(left, right, true);
      // Written on each placement, so a reused platform does not keep the flag of its last floor.
      p->isSwitcher = switcher;
      break;
    }
    case ObstacleType::Coin: {
      Coin* c = FirstFree<Coin>(obstacles, type);
      if (!c) return;
      // curCoin is still the coin placed before this one, so phases run 0, 0.3, 0.6 if the first
      // is 0. The first coin keeps its own posX.
      if (coinLevel && curCoin) c->posX = curCoin->posX + kCoinSnakeStep;
      c->SetupCoin(floorPosY, coinLevel);
      c->PutObstacle(left, right, true);
      curCoin = c;
      break;
    }
    case ObstacleType::Undefined:
    case ObstacleType::Circle:
      break;
  }
}

}  // namespace zz
