#include "game/bot/zigzag_bot.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_controller.h"
#include "game/player_controller.h"
#include "game/tutor_controller.h"

#include <cmath>
#include <limits>
#include <span>

namespace zz {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Substeps of a physics step in the foreseen flight, short enough that the ball never skips a
// wall (0.1 units at its sideways speed).
constexpr int kSubsteps = 2;
// Steps and frames meet exactly every tenth of a second; the engine then takes the step in that
// frame, and so does the model, whatever the rounding of its sums.
constexpr float kStepSlack = 1e-5f;
// How far below and above the ball the column is looked at (units).
constexpr float kLookBelow = 14;
constexpr float kLookAbove = 18;
// A jump asked for now comes at the end of the coming frame: a touch is seen in its update, a
// button's click (on the release, which the next frame's input brings) just after it. Either
// way its force acts from the next physics step on.
constexpr float kTouchLag = 1;
constexpr float kButtonLag = 1;
// The finish line's trigger area reaches this far below its node.
constexpr float kFinishReach = 0.3f;
constexpr int kTapCooldown = 2;

float ClosestDistanceSquared(Vec2 p, const BotSegment& s, Vec2& closest) {
  const Vec2 ab = s.b - s.a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float u = 0;
  if (len2 > 0) u = mathf::Clamp01(((p.x - s.a.x) * ab.x + (p.y - s.a.y) * ab.y) / len2);
  closest = s.a + ab * u;
  const Vec2 d = p - closest;
  return d.x * d.x + d.y * d.y;
}

// The ball meets one capsule: a spiked one kills, a plain one sends it back by its bounce. Like
// the engine's continuous collision, the ball leaves the surface from the moment it touched it
// within the substep `dt`, not from where the substep found it.
void Touch(ZigzagBot::Flight& f, const BotSegment& s, const BotCapsule& c, float radius, float dt) {
  const float reach = radius + s.radius + (c.deadly ? ZigzagBot::kSolidMargin : 0.0f);
  Vec2 closest;
  const float d2 = ClosestDistanceSquared(f.p, s, closest);
  if (d2 >= reach * reach) return;
  if (c.deadly) {
    f.dead = true;
    return;
  }
  const float d = std::sqrt(d2);
  const Vec2 n = d > 1e-5f ? (f.p - closest) / d : Vec2{0, 1};
  const float vn = f.v.x * n.x + f.v.y * n.y;
  float since = 0;
  if (vn < 0) {
    since = std::min(dt, (reach - d) / -vn);
    f.v -= n * ((1 + c.bounce) * vn);
  }
  f.p = closest + n * reach + f.v * since;
}

}  // namespace

void ZigzagBot::Jump(Flight& f, const Ball& ball) {
  if (f.v.x > 0)
    f.dir = 1;
  else if (f.v.x < 0)
    f.dir = -1;
  f.v = {f.dir * ball.jump.x, ball.jump.y};
  f.held = false;
}

void ZigzagBot::Advance(Flight& f, float until, const Ball& ball, const BotWorld& world) {
  if (f.held) {
    // Held still: only the clock runs (the physics steps pass it by).
    f.t = std::max(f.t, until);
    while (f.nextStep <= f.t + kStepSlack) f.nextStep += ball.step;
    return;
  }
  while (!f.dead && !f.won && f.nextStep <= until + kStepSlack) {
    // One physics step: gravity, then the move, looked at in substeps so no wall is skipped.
    f.v.y += ball.gravity * ball.step;
    const float start = f.nextStep - ball.step;
    for (int k = 1; k <= kSubsteps && !f.dead && !f.won; ++k) {
      f.p += f.v * (ball.step / kSubsteps);
      f.t = start + ball.step * static_cast<float>(k) / kSubsteps;
      for (int i = 0; i < world.capsuleCount() && !f.dead; ++i) {
        const BotCapsule& c = world.capsule(i);
        Touch(f, c.motion == BotCapsule::Motion::Static ? world.StillCapsule(i) : world.CapsuleAt(i, f.t), c,
              ball.radius, ball.step / kSubsteps);
      }
      if (f.dead) return;
      if (f.p.y > f.bestY) f.bestY = f.p.y;
      if (world.hasFinish() && f.p.y + ball.triggerRadius >= world.finishY() - kFinishReach) {
        f.won = true;
        return;
      }
      if (world.DeadlyAt(f.p, ball.triggerRadius + kTriggerMargin, f.t) ||
          f.p.y - ball.triggerRadius < world.LavaAt(f.t) + kLavaMargin || f.p.y < world.FallOutBelow(f.bestY))
        f.dead = true;
    }
    f.nextStep += ball.step;
  }
  if (!f.dead && !f.won) f.t = std::max(f.t, until);
}

float ZigzagBot::Score(const Flight& f) const {
  if (f.won) return 1e6f - f.t;
  if (f.dead) return -1e6f + f.t;
  return f.p.y + kClimbRate * (horizon_ - f.t);
}

float ZigzagBot::Search(const Flight& jumped, int taps) const {
  if (taps == 0) {
    Flight tail = jumped;
    Advance(tail, jumped.t + kTailSeconds, ball_, world_);
    return Score(tail);
  }
  float best = -std::numeric_limits<float>::infinity();
  Flight waiting = jumped;
  for (int i = 0; i < gapCount_; ++i) {
    Advance(waiting, jumped.t + static_cast<float>(gaps_[i]) * kFrame, ball_, world_);
    if (waiting.dead || waiting.won) return std::max(best, Score(waiting));
    Flight next = waiting;
    Jump(next, ball_);
    best = std::max(best, Search(next, taps - 1));
  }
  return best;
}

bool ZigzagBot::Plan(const GameController& gc, float firstTapLag, bool hints) {
  const PlayerController& player = *gc.player;
  const Rigidbody2D& rb = *player.rb;
  if (const auto* solid = player.node()->GetComponent<CircleCollider2D>()) ball_.radius = solid->radius();
  if (const Node* areaNode = player.node()->Find("BallArea"))
    if (const auto* area = areaNode->GetComponent<CircleCollider2D>()) ball_.triggerRadius = area->radius();
  ball_.gravity = Physics2D::gravity().y * rb.gravityScale();
  // The jump's force acts over one ordinary physics step, whatever step the tutorial has set.
  const float step = Time::kDefaultFixedDeltaTime / rb.mass();
  ball_.jump = {std::abs(player.speed * player.jumpForce.x) * step, player.speed * player.jumpForce.y * step};
  ball_.step = Time::kDefaultFixedDeltaTime;

  const Vec3 p3 = player.node()->position();
  world_.Capture(gc, p3.y - kLookBelow, p3.y + kLookAbove);

  Flight start;
  start.p = {p3.x, p3.y};
  start.v = rb.isKinematic() ? Vec2{player.velocityX, 0} : rb.velocity();
  start.dir = player.jumpForce.x >= 0 ? 1.0f : -1.0f;
  start.bestY = std::max(world_.bestCameraY(), p3.y);
  start.held = rb.isKinematic();
  // The engine keeps the time since its last step; in slowed time (a hint) the steps are tiny and
  // the first ordinary one follows the tap.
  start.nextStep = firstTapLag > 0
                       ? Time::fixedDeltaTime() * (1 - Engine::Get().interpolationAlpha())
                       : ball_.step;

  gaps_ = hints ? kHintLaterTapFrames : kLaterTapFrames;
  gapCount_ = static_cast<int>(hints ? std::size(kHintLaterTapFrames) : std::size(kLaterTapFrames));
  constexpr int kFirstMax = kFirstTapFrames[std::size(kFirstTapFrames) - 1];
  horizon_ = (static_cast<float>(kFirstMax + (kPlanTaps - 1) * gaps_[gapCount_ - 1]) + firstTapLag) * kFrame +
             kTailSeconds;

  float bestScore = -std::numeric_limits<float>::infinity();
  int bestFirst = -1;
  Flight waiting = start;
  for (int first : kFirstTapFrames) {
    Advance(waiting, (static_cast<float>(first) + firstTapLag) * kFrame, ball_, world_);
    if (waiting.dead || waiting.won) {
      // Waiting this long already ends the flight: as far as plans go.
      if (const float s = Score(waiting); s > bestScore) {
        bestScore = s;
        bestFirst = first;
      }
      break;
    }
    Flight jumped = waiting;
    Jump(jumped, ball_);
    if (const float s = Search(jumped, kPlanTaps - 1); s > bestScore) {
      bestScore = s;
      bestFirst = first;
    }
  }
  lastPlanSafe_ = bestScore > -1e5f;
  return bestFirst == 0;
}

bool ZigzagBot::WantsTap(const GameController& gc) {
  ++decisions_;
  if (cooldown_ > 0) {
    --cooldown_;
    return false;
  }
  if (!gc.player || !gc.player->rb || !gc.player->node()) return false;
  // Nothing to see before the level is set up, and a press on the scene's cover goes nowhere:
  // wait until it has opened.
  if (gc.gameFloors.empty() || (gc.gs && gc.gs->covering())) return false;
  using State = GameController::GameState;
  bool tap = false;
  const bool hint = gc.tutorController && gc.tutorController->tutorActive;
  const bool button = gc.firstTapGO && gc.firstTapGO->activeInHierarchy();
  // While the tutorial teaches, every jump goes through its hint (a plain tap in play would
  // leave its timer running and its hint flickering); it opens as soon as the ball falls.
  const bool hints = gc.tutorController && gc.tutorController->enabled();
  if (gc.gameState == State::Play && !hints) {
    tap = Plan(gc, kTouchLag, false);
  } else if (gc.gameState == State::Wait && (hint || button)) {
    // The ball waits for a tap on the first-tap button or the hint, and time may stand nearly
    // still meanwhile: tap when a jump from here leads somewhere safe.
    tap = Plan(gc, hint ? 0 : kButtonLag, hints) || !lastPlanSafe_;
  }
  if (!tap) return false;
  cooldown_ = kTapCooldown;
  ++taps_;
  return true;
}

}  // namespace zz
