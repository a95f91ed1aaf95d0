// What the ball's contacts, the cannons and the continue popup ask of the game loop: coins and
// the super ball, wall contacts, the loss with its one revive offer, the win, and the way back
// to the start screen.
#include "game/game_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor.h"
#include "game/lava_script.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/obstacle.h"
#include "game/player_controller.h"
#include "game/scene_table.h"
#include "game/tutor_controller.h"
#include "persistence/data_manager.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/color_manager.h"
#include "presentation/fx_pool.h"
#include "presentation/text_pool.h"
#include "services/haptic_feedback.h"

#include <cmath>

namespace zz {
namespace {

// Matches by node address, and a node that belongs to another kind of obstacle fails the cast, so
// callers get null both for an unknown node and for a non-coin.
Coin* FindCoin(const std::vector<Obstacle*>& pool, const Node* coin) {
  if (!coin) return nullptr;
  for (Obstacle* o : pool)
    if (o->node() == coin) return dynamic_cast<Coin*>(o);
  return nullptr;
}

// The stored pointer is compared with the current manager before it is used, so a call made after
// that manager has been replaced or destroyed stays silent.
void Play(AudioManager* am, AMClip AudioManager::*clip) {
  if (am && AudioManager::instance.get() == am) (am->*clip).Play();
}

}  // namespace

void GameController::CloseOpenHint() {
  // An attempt that ends under a hint would otherwise play its ending, and the offer's
  // countdown, at the hint's near standstill.
  if (tutorController && tutorController->tutorActive) tutorController->CloseTutor();
}

void GameController::PickCoin(Node* coinNode) {
  Coin* coin = FindCoin(obstacles, coinNode);
  if (!coin) return;
  // Read once up front, so the effect, the floating text and the HUD coin start from the same
  // point.
  const Vec3 p = coinNode->position();
  if (coinPicupFX) coinPicupFX->PutFX(gameTime, 1, p);
  if (textsPool) {
    const int slot = textsPool->PutText(superBall ? "+2" : "+1", gameTime, 1, p, kCoinTextColor, 1);
    if (slot >= 0) StartRoutine(textsPool->Colorfy(slot));
  }
  // Counted before the charge below, so the coin that fills the bar is still worth 1; the doubling
  // starts with the next one.
  levelCoins += superBall ? 2 : 1;
  // Charging stops while the super ball is on. With a count of 4, superBallTap is 0.25 and the
  // fourth coin brings the offset to 1, which switches it on.
  if (!superBall) {
    superBallOffset += superBallTap;
    if (gui) gui->AnimCoinBar(superBallOffset);
    if (superBallOffset >= 1) TurnOnSuperBall();
  }
  if (gui && camera) gui->MakeCoin(camera->WorldToScreenPoint(p));
  coin->PickCoin();
  Play(am, &AudioManager::Coin);
}

// Just hands the coin its target and raises its flag; nothing is moved here.
void GameController::MagnetCoin(Node* coinNode) {
  if (!superBall) return;
  Coin* coin = FindCoin(obstacles, coinNode);
  if (!coin || !player) return;
  coin->playerTr = player->tr;
  coin->magnitToPlayer = true;
}

// Leaves superBallOffset at its full value, so the charge stays up until TurnOffSuperBall resets
// it.
void GameController::TurnOnSuperBall() {
  superBall = true;
  if (player) {
    if (player->particles) player->particles->Play();
    if (player->sparkparticles) player->sparkparticles->Play();
    if (textsPool && player->tr) {
      const Vec3 above = player->tr->position() + Vec3{0, 1, 0};
      const int slot = textsPool->PutText(kSuperBallText, gameTime, 1, above, Color::White(), 2);
      if (slot >= 0) StartRoutine(textsPool->Colorfy(slot));
    }
  }
  if (superBallDown) superBallDown->node()->SetActive(false);
  // The clip names are crossed in the sound set: the rising sound is PowerDown.
  Play(am, &AudioManager::PowerDown);
  if (player && player->superballLoop) player->superballLoop->SetEnabled(true);
  if (superBallUp) {
    superBallUp->Play();
    if (ColorManager* cm = ColorManager::instance.get()) superBallUp->settings.startColor = cm->spikeColor;
  }
}

void GameController::TurnOffSuperBall() {
  Play(am, &AudioManager::PowerUp);
  // A passing flash: it is dropped when flashes_ has no room for it, while the rest of the
  // switch-off still happens.
  Flash(0, 0.5f, true);
  if (player && player->superballLoop) player->superballLoop->SetEnabled(false);
  superBall = false;
  ResetSuperBall();
  if (player) {
    if (player->particles) player->particles->Stop();
    if (player->sparkparticles) player->sparkparticles->Stop();
  }
  // ResetSuperBall has just zeroed the offset, so this empties the bar; calling it earlier would
  // show the old charge.
  if (gui) gui->AnimCoinBar(superBallOffset);
  if (superBallDown) {
    // TurnOnSuperBall deactivated this node, so it has to be active again before the emitter
    // plays.
    superBallDown->node()->SetActive(true);
    superBallDown->Play();
  }
}

// Sets the glow to 1 and leaves the fading to FrameStep, which takes off 2 per second, so one hit
// lasts about half a second. With reduceFlashing on, flashes_ is not even asked.
void GameController::TouchWall(Vec3 touchPos) {
  Play(am, &AudioManager::BounceWall);
  // Walls are hit once or twice a second: the background brightens only when there is room.
  if (!reduceFlashing && flashes_.TryPassing(Time::unscaledTimeAsDouble())) BgMatFlash = 1;
  if (dustParts) {
    dustParts->node()->SetPosition(touchPos);
    dustParts->Play();
  }
}

void GameController::PutDustFX(float x, float y) {
  if (!dustParts) return;
  dustParts->node()->SetPosition({x, y, 0});
  dustParts->Play();
}

void GameController::PlayerGameOver() {
  // The ball can be reported lost again after the state has changed, and a win uses the same
  // state, so one attempt cannot end twice. Revive goes back to Wait, which lets a second loss
  // through.
  if (gameState == GameState::GameOver) return;
  CloseOpenHint();
  Play(am, &AudioManager::Defeat);
  for (Obstacle* o : obstacles)
    if (o->obstacleType != ObstacleType::Coin) o->Diactivate();
  if (player) player->GameOver();
  gameState = GameState::GameOver;
  if (dm) {
    dm->afterGame = true;
    dm->gameWin = false;
  }
  HapticFeedback::Notification(HapticFeedback::NotificationType::Error);
  // Copied before the ball is parked at -unusedPoint below, so the routine's delayed effect still
  // appears where the ball was lost. The camera does not chase the parked ball, because
  // CorrectCamera returns in the GameOver state.
  const Vec3 pos = player && player->tr ? player->tr->position() : Vec3{};
  StartRoutine(PlayerGameOverRoutine(pos));
  if (player && player->tr) player->tr->SetPosition(-unusedPoint);
}

Routine GameController::PlayerGameOverRoutine(Vec3 pos) {
  Flash(0.2f, 1, false);
  co_await Wait(0.1f);
  if (gameOverFX) gameOverFX->PutFX(gameTime, 2, pos);
  ShakeCameraGameOver();
  co_await Wait(1);
  if (reviveCount != 0 || !cc) {
    // A scene without the popup has nothing to offer: straight back, as after a second loss.
    StartRoutine(ToStartRoutine(0.5f));
  } else {
    // Spent when the popup is shown, not when it is accepted, so the next loss goes straight to
    // the start screen.
    reviveCount = 1;
    cc->Show();
  }
}

void GameController::ShakeCameraGameOver() {
  if (!cameraMainTR || reduceFlashing) return;
  // All six moves are queued at once with delays of 0, 0.15 ... 0.75 s, each 0.15 s long, so they
  // run back to back for 0.9 s. The last target must be 0 to bring the camera back to its centre.
  static constexpr float kTo[6] = {0.5f, -0.4f, 0.3f, -0.2f, 0.1f, 0};
  for (int i = 0; i < 6; ++i)
    Tweens::LocalMoveX(cameraMainTR, kTo[i], 0.15f).SetEase(Ease::InOutSine).SetDelay(0.15f * static_cast<float>(i));
}

void GameController::PlayerWin() {
  if (gameState == GameState::GameOver) return;
  CloseOpenHint();
  if (tutorController) tutorController->SetEnabled(false);
  Play(am, &AudioManager::Win);
  Flash(0, 1, false);
  if (finishFX && finishSr) finishFX->PutFX(gameTime, 2, finishSr->node()->position());
  HapticFeedback::Notification(HapticFeedback::NotificationType::Success);
  // Shares the loss's state, so a fall after the finish no longer counts: CorrectCamera stops
  // checking for it.
  gameState = GameState::GameOver;
  if (dm) {
    dm->afterGame = true;
    dm->gameWin = true;
    dm->curLevel += 1;  // stops at the largest level an int holds
    dm->levelCoins = levelCoins;
  }
  StartRoutine(ToStartRoutine(1));
  StartRoutine(SelfJump());
}

Routine GameController::SelfJump() {
  // Has no exit of its own: the ball keeps hopping twice a second while the game heads for the
  // start screen.
  for (;;) {
    if (player) player->Jump();
    co_await Wait(0.5f);
  }
}

void GameController::ContinueClosed() { StartRoutine(ToStartRoutine(0)); }

// Passing flashes may be refused; the others are shown regardless but noted, so they count against
// later passing ones. Unscaled time keeps the spacing true while a hint slows the game.
void GameController::Flash(float delay, float fade, bool passing) {
  if (!gui) return;
  const double now = Time::unscaledTimeAsDouble();
  if (passing) {
    if (!flashes_.TryPassing(now)) return;
  } else {
    flashes_.Note(now);
  }
  gui->FlashRevive(delay, reduceFlashing ? fade * kReducedFlashAlpha : fade);
}

void GameController::Revive(bool /*forCoins*/) {
  Flash(0, 1, false);
  Play(am, &AudioManager::Revive);
  if (firstTapGO) firstTapGO->SetActive(true);

  for (Obstacle* o : obstacles) {
    // Clears what stands below the top of the view at the best height: with a best of 20 and
    // cameraH 10, an obstacle at 25 goes and one at 35 stays. Coins are left alone.
    if (o->obstacleType == ObstacleType::Coin || !(o->posY < maxCameraPosY + cameraH)) continue;
    o->node()->SetPosition(unusedPoint);
    o->DiactivateRevive();
  }
  for (Floor* f : gameFloors) {
    f->isSpike = {false, false};
    f->isSwitcher = {false, false};
    f->ApplyChanges();
  }
  // An index into gameFloors, or -1 when no floor lies within 100 units of the best height, so it
  // must be checked before the cast below.
  const int pick = NearestFloorToBest();

  if (player && player->tr) {
    if (pick >= 0) {
      const Floor& f = *gameFloors[static_cast<size_t>(pick)];
      player->tr->SetPosition({f.centerX, f.posY, 0});
    }
    if (superBall && player->particles) player->particles->Stop();
    player->UnPoison();
    newCameraPos.y = player->tr->position().y;
  }
  if (cameraTR) cameraTR->SetPosition(newCameraPos);
  if (gameLava) gameLava->ResetPos();
  // Touches are ignored in Wait; FirstTap starts the delay that returns the game to Play.
  gameState = GameState::Wait;
}

// The load is requested t + 0.5 s after the call, so even ContinueClosed's 0 leaves half a second
// after CloseSplash. The best score is updated before the scene changes.
Routine GameController::ToStartRoutine(float t) {
  co_await Wait(t);
  if (gs) gs->CloseSplash();
  co_await Wait(0.5f);
  if (dm) {
    dm->afterGame = true;
    dm->UpdateBestScore();
  }
  SceneManager::LoadSceneAsync(BuildIndex(SceneId::Start));
  leftToStart_ = true;
}

}  // namespace zz
