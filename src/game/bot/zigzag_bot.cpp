#include "game/bot/zigzag_bot.h"

#include "engine/core/node.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_controller.h"
#include "game/player_controller.h"
#include "game/tutor_controller.h"

namespace zz {

bool ZigzagBot::WantsTap(const GameController& gc) {
  ++decisions_;
  if (cooldown_ > 0) --cooldown_;
  bool tap = false;
  using S = GameController::GameState;
  const bool hint = gc.tutorController && gc.tutorController->tutorActive;
  if (gc.gameState == S::Wait && gc.firstTapGO && gc.firstTapGO->activeInHierarchy()) tap = true;
  else if (hint) tap = true;
  else if (gc.gameState == S::Play && gc.player && gc.player->rb && gc.player->rb->velocity().y < 0) tap = true;
  if (tap && cooldown_ == 0) {
    cooldown_ = 3;
    ++taps_;
    return true;
  }
  return false;
}

}  // namespace zz
