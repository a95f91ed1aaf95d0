// PlayerController: the ball. A dynamic body that each tap makes jump: the jump clears its
// motion and pushes it up and sideways in the direction it was already moving, spinning; the
// walls bounce it back, so tapping in rhythm zig-zags it up the column. It reports its contacts
// to the game loop by the layer of the other object.
//
//   PlayerController* ball = MakeBall(root, art);   // the game scene's builder (BallFeel values)
//   ball->gc = gc;                                  // the game loop, at its set-up
//   ball->Jump();                                   // a tap: velocity := 0, then the jump force
//   ball->Freeze();                                 // focus lost: held, horizontal speed kept
//   ball->Jump();                                   // ... and the jump goes on the same way
//
// Contacts (the ball's trigger area meets trigger areas, its solid collider solid ones):
//   trigger 10 Spikes      super ball: TurnOffSuperBall, then an extra Jump; else the loss
//   trigger 11 Coin        light haptic impact, PickCoin(the area's node)
//   trigger 14 Finish      PlayerWin
//   trigger 15 CoinMagnet  MagnetCoin(the area's parent: the coin)
//   solid (any)            medium haptic impact; then 9 Platform: TouchWall at the first contact
//                          point; 10 Spikes: TurnOffSuperBall (no jump) or the loss
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zz {

class AudioSource;
class GameController;
class Node;
class ParticleEmitter;
class Rigidbody2D;
class SpriteRenderer;
class TrailRenderer;
struct Sprite;

// The ball's physics: what a jump feels like. docs/feel.md gives the reasons for each value.
struct BallFeel {
  // Kilograms. A force-mode jump gives the speed force x fixed step / mass, so with the fixed
  // horizontal force of 50 N and the 0.02 s step the ball crosses at 50 x 0.02 / mass units/s.
  static constexpr float kMass = 0.08f;
  // x 9.81 units/s^2.
  static constexpr float kGravityScale = 3.2f;
  // Newtons: x is the first jump's (rewritten by every later jump), y every jump's.
  static constexpr Vec2 kJumpForce{50, 60};
  // Units: the ball's radius, and its trigger area's (slightly smaller, so a graze of a spike
  // that the solid collider shrugs off does not kill).
  static constexpr float kRadius = 0.42f;
  static constexpr float kTriggerRadius = 0.36f;
  // Per second.
  static constexpr float kDrag = 0;
  static constexpr float kAngularDrag = 0.05f;
  // The ball's own surface; the walls and platforms carry the bounce.
  static constexpr float kFriction = 0;
  static constexpr float kBounciness = 0;
};

class PlayerController : public Component {
 public:
  // The horizontal force of a jump (newtons) and the spin it sets (degrees per second).
  static constexpr float kJumpForceX = 50;
  static constexpr float kSpin = 2000;

  // --- fields, in the order of the game's design ---
  Rigidbody2D* rb = nullptr;
  // Newtons; x is rewritten by each jump (50 or -50), y never changes.
  Vec2 jumpForce = BallFeel::kJumpForce;
  GameController* gc = nullptr;  // set by the game loop at its set-up
  Node* tr = nullptr;            // the ball's node, taken at creation
  SpriteRenderer* sr = nullptr;  // the ball's picture
  TrailRenderer* trail = nullptr;
  ParticleEmitter* particles = nullptr;       // played while the super ball is on
  ParticleEmitter* sparkparticles = nullptr;  // played with particles
  AudioSource* superballLoop = nullptr;       // enabled while the super ball is on
  float speed = 1;      // multiplier of the jump force
  float velocityX = 0;  // units/s saved by Freeze, used by the next Jump

  // Replaces the ball's motion with a jump in the direction it moves (the last one at rest).
  void Jump();
  // Holds the ball where it is (kinematic, no spin), keeping its horizontal speed.
  void Freeze();
  // Holds the ball where it is after a loss.
  void GameOver();
  // The ball's look restored after a revive: opaque white, shown, upright.
  void UnPoison();
  void SetBallSR(const Sprite* sprite);

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 protected:
  void Awake() override;
};

}  // namespace zz
