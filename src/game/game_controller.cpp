#include "game/game_controller.h"

#include "game/game_params.h"
#include "persistence/random_helper.h"

#include <cstdint>

namespace zz {

Ref<GameController> GameController::instance;

void GameController::Awake() {
  if (!instance) instance = this;
}

bool GameController::BuildLevel(int curLevel) {
  if (!gameSettings || gameSettings->hardSettings.empty()) return false;
  // Every draw of level building comes from this seed, so a level repeats on every attempt.
  // (Wrapping, so the last level number a store can hold still seeds without overflow.)
  RandomHelper::InitState(static_cast<int>(static_cast<uint32_t>(curLevel) + 1u));
  if (curLevel == 0) maxFloors = kFirstLevelFloors;
  ApplyLevelRow(curLevel);
  CreateObjects();
  return true;
}

bool GameController::ApplyLevelRow(int curLevel) {
  if (!gameSettings || gameSettings->hardSettings.empty()) return false;
  hardSettingsLevel = gameSettings->RowForLevel(curLevel);
  const HardSettings& row = gameSettings->hardSettings[hardSettingsLevel];
  hardLevel = row.hardLevel;
  maxGameFloors = row.levelHeight;
  coinLevel = row.coinLevel;
  if (coinLevel) hardLevel = 1;
  weights = row.weights;

  cannonWeight = weights.cannon;
  laserWeight = weights.laser;
  platformWeight = weights.platform;
  weightsActive = {cannonWeight, laserWeight, platformWeight};

  // The shift keeps the sum of the live weights constant, so kinds take turns.
  int kinds = 0;
  for (float w : weightsActive) kinds += w != 0;
  if (kinds < 2) {
    wCoeff = 0;
    wCoeffDelta = 0;
  } else if (kinds == 2) {
    wCoeff = 1;
    wCoeffDelta = 1;
  } else {
    wCoeff = 1;
    wCoeffDelta = 0.5f;
  }

  const int hl = hardLevel - 1;
  auto inclusive = [](const int (&range)[2]) {
    return RandomHelper::EngineRandom(range[0], range[1] + 1);
  };
  obstacleDelay = inclusive(GameParams::obstacleDelay[hl]);
  spikeDelay[0] = inclusive(GameParams::spikeDelay[hl]);
  spikeDelay[1] = inclusive(GameParams::spikeDelay[hl]);
  switcherDelay[0] = inclusive(GameParams::switchDelay[hl]);
  switcherDelay[1] = inclusive(GameParams::switchDelay[hl]);

  // The first level climbs from lower down, past the tutorial's extra floors.
  floorOffset = static_cast<float>(maxGameFloors + (curLevel == 0 ? 11 : 5)) *
                GameParams::floorHeigth;
  return true;
}

}  // namespace zz
