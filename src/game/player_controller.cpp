/*
 * Drives the ball's body and turns its contacts into calls on the game controller. Freeze and Jump
 * share velocityX: one saves the sideways speed, the other uses it once and clears it. The x of
 * jumpForce also carries over between jumps and so remembers the last side. Both contact handlers
 * choose by the other object's layer and leave the game untouched while gc is null.
 */
#include "game/player_controller.h"

#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/game_controller.h"
#include "game/layers.h"
#include "presentation/audio/audio_manager.h"
#include "services/haptic_feedback.h"

namespace zz {

void PlayerController::Awake() { tr = node(); }

void PlayerController::Jump() {
  if (!rb) return;
  if (velocityX != 0) {
    // Frozen: the saved speed tells the jump which way to go.
    rb->SetVelocity({velocityX, jumpForce.y});
    velocityX = 0;
  }
  // Only the sign matters, and it must be read before the velocity is cleared below. At exactly
  // zero, jumpForce.x keeps its last side and the spin stays as it is.
  const float vx = rb->velocity().x;
  if (vx > 0) {
    jumpForce.x = kJumpForceX;
    rb->SetAngularVelocity(-kSpin);
  } else if (vx < 0) {
    jumpForce.x = -kJumpForceX;
    rb->SetAngularVelocity(kSpin);
  }
  // The body must be dynamic again before the force is added, since a kinematic body does not
  // answer to forces.
  rb->SetIsKinematic(false);
  rb->SetVelocity({0, 0});
  // With the old motion cleared, the jump's strength does not depend on it: at speed 1, mass 0.08
  // and a 0.02 s step, 60 N gives 15 units/s upwards before gravity.
  rb->AddForce({speed * jumpForce.x, speed * jumpForce.y}, ForceMode2D::Force);
  if (AudioManager* am = AudioManager::instance.get()) am->Bounce.Play();
}

void PlayerController::Freeze() {
  if (!rb) return;
  rb->SetIsKinematic(true);
  rb->SetAngularVelocity(0);
  // Saved before the next line zeroes it. A ball with no sideways speed saves 0, and Jump then
  // falls back on the last side.
  velocityX = rb->velocity().x;
  rb->SetVelocity({0, 0});
}

// Unlike Freeze, this saves no speed, so velocityX keeps whatever it held.
void PlayerController::GameOver() {
  if (!rb) return;
  rb->SetIsKinematic(true);
  rb->SetAngularVelocity(0);
  rb->SetVelocity({0, 0});
}

void PlayerController::UnPoison() {
  if (sr) {
    sr->color = Color::White();
    sr->SetEnabled(true);
  }
  if (tr) tr->SetLocalEulerAngles({0, 0, 0});
}

void PlayerController::SetBallSR(const Sprite* sprite) {
  if (sr) sr->SetSprite(sprite);
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) {
  if (!gc) return;
  switch (other.layer()) {
    case Layers::Spikes:
      if (gc->superBall) {
        gc->TurnOffSuperBall();
        Jump();
      } else {
        gc->PlayerGameOver();
      }
      break;
    case Layers::Coin:
      HapticFeedback::Impact(HapticFeedback::ImpactStyle::Light);
      gc->PickCoin(other.node());
      break;
    case Layers::Finish:
      gc->PlayerWin();
      break;
    case Layers::CoinMagnet:
      // The magnet area is a child of its coin.
      if (Node* area = other.node()) gc->MagnetCoin(area->parent());
      break;
    default:
      break;
  }
}

void PlayerController::OnCollisionEnter2D(const Collision2D& collision) {
  HapticFeedback::Impact(HapticFeedback::ImpactStyle::Medium);
  if (!gc || !collision.collider) return;
  switch (collision.collider->layer()) {
    case Layers::Platform:
      if (collision.contactCount > 0) {
        const Vec2 p = collision.GetContact(0).point;
        gc->TouchWall({p.x, p.y, 0});
      }
      break;
    case Layers::Spikes:
      if (gc->superBall)
        gc->TurnOffSuperBall();
      else
        gc->PlayerGameOver();
      break;
    default:
      break;
  }
}

}  // namespace zz
