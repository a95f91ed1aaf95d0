// The attempt under way: the level set-up, the frame step, touches, the camera, the first tap
// and the pause on a focus loss.
#include "game/game_controller.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "game/floor.h"
#include "game/game_params.h"
#include "game/lava_script.h"
#include "game/obstacles/obstacle.h"
#include "game/player_controller.h"
#include "game/tutor_controller.h"
#include "persistence/data_manager.h"
#include "persistence/random_helper.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "presentation/fx_pool.h"
#include "presentation/text_pool.h"

#include <algorithm>
#include <cstdint>

namespace zz {
namespace {
constexpr std::string_view kFlash = "_Flash";
// Timed sequences that may run at once during play: a switch per floor and platform, a shot and
// a strobe per cannon and laser, a fade per text, the game loop's and the screens' own.
constexpr int kPlayRoutines = 96;
}  // namespace

void GameController::OnEnable() {
  SubscribeOffer();
  Engine::Get().AddSystem(&touchStep_, TouchStep::kOrder);
}

void GameController::OnDisable() {
  Engine::Get().RemoveSystem(&touchStep_);
  UnsubscribeOffer();
}

void GameController::SubscribeOffer() {
  if (subscribedOffer_ == cc) return;
  UnsubscribeOffer();
  if (!cc) return;
  reviveToken_ = cc->ReviveEvent().Add([this](bool forCoins) { Revive(forCoins); });
  closedToken_ = cc->ClosedEvent().Add([this] { ContinueClosed(); });
  subscribedOffer_ = cc;
}

void GameController::UnsubscribeOffer() {
  if (!subscribedOffer_) return;
  subscribedOffer_->ReviveEvent().Remove(reviveToken_);
  subscribedOffer_->ClosedEvent().Remove(closedToken_);
  subscribedOffer_ = nullptr;
  reviveToken_ = 0;
  closedToken_ = 0;
}

void GameController::Start() { LevelSetUp(); }

void GameController::LevelSetUp() {
  if (!am) am = AudioManager::instance.get();
  if (!dm) dm = DataManager::instance();
  const int curLevel = dm->curLevel;
  // Every draw of level building comes from this seed, so a level repeats on every attempt.
  // (Wrapping, so the last level number a store can hold still seeds without overflow.)
  RandomHelper::InitState(static_cast<int>(static_cast<uint32_t>(curLevel) + 1u));
  // The scene links the popup after the controller was enabled.
  SubscribeOffer();

  if (curLevel == 0) {
    maxFloors = kFirstLevelFloors;
    if (tutorController) tutorController->SetEnabled(dm->showTutor);
    dm->showTutor = false;
  }
  if (am) am->GameTheme.Play();
  if (gs) {
    gs->JustClose();
    gs->OpenSplash();
  }
  if (!camera) camera = Camera::main();
  if (camera) cameraMainTR = camera->node();
  if (player) player->gc = this;
  reduceFlashing = dm->FlashesReduced();
  if (BgMat) BgMat->SetFloat(kFlash, BgMatFlash);

  const float aspect = camera ? camera->EffectiveAspect(camera->PixelViewport()) : 1.0f;
  cameraH = aspect < kTallAspect ? kTallCameraH : kCameraH;

  Variables();
  ResetSuperBall();
  // Every floor, obstacle, text and effect may run a timed sequence at once in play.
  RoutineScheduler::Reserve(kPlayRoutines);
}

void GameController::Variables() {
  for (FXPool* pool : {coinPicupFX, gameOverFX, finishFX})
    if (pool) pool->Setup();
  if (textsPool) textsPool->Setup();

  const int curLevel = dm ? static_cast<int>(dm->curLevel) : 0;
  if (!ApplyLevelRow(curLevel)) {
    Log::Error("GameController: no level table; the level cannot be played");
    gameState = GameState::Wait;
    return;
  }
  if (gameLava) {
    gameLava->node()->SetActive(true);
    gameLava->Setup(cameraTR, cameraH);
    gameLava->speed = GameParams::lavaSpeed[hardLevel - 1];
  }
  if (player && balls && !balls->balls.empty()) {
    int skin = dm ? static_cast<int>(dm->curSkin) : 0;
    if (skin < 0 || skin >= static_cast<int>(balls->balls.size())) skin = 0;
    player->SetBallSR(balls->balls[static_cast<size_t>(skin)].sprite);
  }

  CreateObjects();
  if (floorWatcher)
    for (const Floor* f : gameFloors) floorWatcher->OnFloorBuilt(*this, *f, nullptr);
  gameState = GameState::Wait;
}

void GameController::ResetSuperBall() {
  superBallOffset = 0;
  int coinsToSuperball = 0;
  if (gameSettings && hardSettingsLevel >= 0 &&
      hardSettingsLevel < static_cast<int>(gameSettings->hardSettings.size()))
    coinsToSuperball = gameSettings->hardSettings[static_cast<size_t>(hardSettingsLevel)].coinsToSuperball;
  // A row with no count charges the ball fully with its first coin (1 / 0 is infinite).
  superBallTap = 1.0f / static_cast<float>(coinsToSuperball);
}

void GameController::Update() { FrameStep(); }

void GameController::FrameStep() {
  delta = Time::deltaTime();
  gameTime += delta;

  if (BgMatFlash > 0) {
    BgMatFlash -= 2 * delta;
    if (BgMat) BgMat->SetFloat(kFlash, BgMatFlash);
  }

  const float retireBelow = newCameraPos.y + minFloorPosY;
  if (!gameFloors.empty() && gameFloors[static_cast<size_t>(activeFloor)]->posY < retireBelow) {
    const int built = activeFloor;
    FloorToTop();
    WatchFloor(*gameFloors[static_cast<size_t>(built)]);
  }

  for (Obstacle* o : obstacles) {
    if (!o->active) continue;
    o->Upd(delta);
    if (o->posY < retireBelow) o->Diactivate();
  }

  floorsTime += delta;
  if (floorsTime >= floorActivateTime) {
    for (Floor* f : gameFloors) f->Activate();
    for (Obstacle* o : obstacles)
      if (o->active && o->isSwitcher) o->Switch();
    floorsTime = 0;
  }
}

void GameController::WatchFloor(const Floor& f) {
  if (!floorWatcher) return;
  const Obstacle* placed = nullptr;
  // A floor is built above every other, so what stands at its height was just placed on it.
  for (const Obstacle* o : obstacles)
    if (o->active && o->posY == f.posY) {
      placed = o;
      break;
    }
  floorWatcher->OnFloorBuilt(*this, f, placed);
}

void GameController::CheckTouches() {
  if (gameState != GameState::Play || !player) return;
  if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) player->Jump();
}

void GameController::LateUpdate() { AfterFrameStep(); }

void GameController::AfterFrameStep() {
  CorrectCamera();
  if (gameState == GameState::Play && gameLava) gameLava->Upd(delta);
}

void GameController::CorrectCamera() {
  if (gameState == GameState::GameOver || !player || !player->tr) return;
  // The node carries the body's pose after every step, and code's moves (a revive) at once.
  const float y = player->tr->position().y;
  if (newCameraPos.y < y) {
    newCameraPos.y = y;
    maxCameraPosY = y;
  } else {
    newCameraPos.y = y + (maxCameraPosY - y) * 0.5f;
    if (y < newCameraPos.y - cameraH) PlayerGameOver();
  }
  if (gui) gui->UpdateProgress(y / floorOffset);
  if (cameraTR) {
    const float k = std::clamp(kCameraFollowRate * Time::deltaTime(), 0.0f, 1.0f);
    const Vec3 p = cameraTR->position();
    cameraTR->SetPosition({p.x + (newCameraPos.x - p.x) * k, p.y + (newCameraPos.y - p.y) * k,
                           p.z + (newCameraPos.z - p.z) * k});
  }
}

void GameController::FirstTap() {
  if (!firstTap) {
    firstTap = true;
    if (camera)
      Tweens::To(camera, &Camera::orthographicSize, cameraH, 0.5f).SetEase(Ease::OutElastic, 1.0f, 1.0f);
  }
  if (firstTapGO) firstTapGO->SetActive(false);
  if (player) {
    player->Jump();
    if (superBall && player->particles) player->particles->Play();
  }
  StartRoutine(PlayStateDelay());
}

Routine GameController::PlayStateDelay() {
  co_await Wait(kPlayStateDelay);
  // A loss in the meantime is not overwritten.
  if (gameState != GameState::GameOver) gameState = GameState::Play;
}

void GameController::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) PauseOnFocusLoss();
}

void GameController::PauseOnFocusLoss() {
  if (gameState == GameState::GameOver) return;
  gameState = GameState::Wait;
  if (firstTapGO) firstTapGO->SetActive(true);
  if (player) {
    player->Freeze();
    if (player->particles) player->particles->Stop();
  }
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(0.02f * Time::timeScale());
}

int GameController::NearestFloorToBest() const {
  int pick = -1;
  float best = 100;
  for (size_t i = 0; i < gameFloors.size(); ++i) {
    const float d = std::abs(gameFloors[i]->posY - maxCameraPosY);
    if (d < best) {
      best = d;
      pick = static_cast<int>(i);
    }
  }
  return pick;
}

}  // namespace zz
