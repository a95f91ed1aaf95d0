#include "game/bot/zigzag_bot.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/game_controller.h"
#include "game/player_controller.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/obstacle.h"
#include "game/tutor_controller.h"
#include "game/floor.h"

#include <algorithm>
#include <array>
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
// Frames from a press asked for now to its jump: a touch jumps right after the coming frame's
// input poll, so its force acts in that frame's first physics step; a button clicks on the
// release, which the frame after brings. Either way the force acts from the next step on.
constexpr float kTouchLag = 0;
constexpr float kButtonLag = 1;
// The finish line's trigger area reaches this far below its node.
constexpr float kFinishReach = 0.3f;
constexpr int kTapCooldown = 2;
// Later taps looked at from one flight, and how many of them are followed to the plan's end.
constexpr int kMaxGaps = 8;
constexpr int kFollowed = 2;
// How far past a jump the bot looks for the fall that starts a reaction (seconds).
constexpr float kFallSearch = 2;

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

float ClosestDistanceSquared(Vec2 p, const BotSegment& s, Vec2& closest) {
  const Vec2 ab = s.b - s.a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float u = 0;
  if (len2 > 0) u = mathf::Clamp01(((p.x - s.a.x) * ab.x + (p.y - s.a.y) * ab.y) / len2);
  closest = s.a + ab * u;
  const Vec2 d = p - closest;
  return d.x * d.x + d.y * d.y;
}

// A plain surface the ball has run into within a substep.
struct Hit {
  Vec2 closest{};  // the nearest point of the capsule's core
  Vec2 n{};        // from the surface to the ball
  float reach = 0;
  float bounce = 0;
  float since = 0;  // how long ago, within the substep, the ball touched it
};
constexpr int kMaxHits = 4;

// The ball meets one capsule: a spiked one kills; a plain one is a hit (false: no touch).
bool Meet(ZigzagBot::Flight& f, const BotSegment& s, const BotCapsule& c, float radius, float dt, Hit& hit) {
  const float reach = radius + s.radius + (c.deadly ? ZigzagBot::kSolidMargin : 0.0f);
  Vec2 closest;
  const float d2 = ClosestDistanceSquared(f.p, s, closest);
  if (d2 >= reach * reach) return false;
  if (c.deadly) {
    f.dead = true;
    return true;
  }
  const float d = std::sqrt(d2);
  hit.closest = closest;
  hit.n = d > 1e-5f ? (f.p - closest) / d : Vec2{0, 1};
  hit.reach = reach;
  hit.bounce = c.bounce;
  const float vn = Dot(f.v, hit.n);
  hit.since = vn < 0 ? std::min(dt, (reach - d) / -vn) : 0;
  return true;
}

// The hits of one substep in the order the engine's continuous collision meets them, the
// earliest first: each plain surface the ball moves into sends it back by its bounce. Where
// two surfaces meet (a slope over the wall below it) the order decides the way out: a jump
// into that wedge that meets the slope first goes back down, whatever the wall does after.
// Like the engine, the ball leaves a surface from the moment it touched it, not from where the
// substep found it.
void Bounce(ZigzagBot::Flight& f, std::array<Hit, kMaxHits>& hits, int count) {
  for (int i = 1; i < count; ++i)  // a handful at most: insertion, the earliest first
    for (int j = i; j > 0 && hits[static_cast<size_t>(j)].since > hits[static_cast<size_t>(j - 1)].since; --j)
      std::swap(hits[static_cast<size_t>(j)], hits[static_cast<size_t>(j - 1)]);
  float since = 0;
  for (int i = 0; i < count; ++i) {
    const Hit& h = hits[static_cast<size_t>(i)];
    const float vn = Dot(f.v, h.n);
    if (vn < 0) {
      f.v -= h.n * ((1 + h.bounce) * vn);
      since = std::max(since, h.since);
    }
    const float along = Dot(f.p - h.closest, h.n);
    if (along < h.reach) f.p += h.n * (h.reach - along);
  }
  f.p += f.v * since;
}

// A surface the ball rests against as a physics step begins.
struct Pressed {
  Vec2 n{};  // from the surface to the ball
  float vn = 0;
  float bounce = 0;
};

// The engine answers the surfaces the ball already touches as a step begins all at once, before
// it moves: each one it moves into sends it back by its bounce, solved together. This matters
// where two surfaces meet, as under a slope against the wall below it: a jump pressed into that
// wedge goes back down off the slope, where the surfaces taken one after the other (the wall,
// then the slope met on the way) would let it climb.
void AnswerPressedSurfaces(ZigzagBot::Flight& f, const ZigzagBot::Ball& ball, const BotWorld& world, float at) {
  constexpr float kPressSlop = 0.005f;  // the engine's contacts keep about this much overlap
  constexpr float kReach = BotWorld::kNearReach;
  Pressed a, b;  // the two it moves into fastest
  bool hasA = false, hasB = false;
  for (const uint8_t i : world.CapsulesNear(f.p.y)) {
    if (f.p.x + kReach < world.sweepLeft(i) || f.p.x - kReach > world.sweepRight(i)) continue;
    const BotCapsule& c = world.capsule(i);
    if (c.deadly) continue;  // met in the step's substeps
    const BotSegment& s = c.motion == BotCapsule::Motion::Static ? world.StillCapsule(i) : world.CapsuleAt(i, at);
    const float reach = ball.radius + s.radius + kPressSlop;
    Vec2 closest;
    const float d2 = ClosestDistanceSquared(f.p, s, closest);
    if (d2 >= reach * reach) continue;
    const float d = std::sqrt(d2);
    const Vec2 n = d > 1e-5f ? (f.p - closest) / d : Vec2{0, 1};
    const Pressed p{n, Dot(f.v, n), c.bounce};
    if (p.vn >= 0) continue;
    if (!hasA || p.vn < a.vn) {
      b = a, hasB = hasA;
      a = p, hasA = true;
    } else if (!hasB || p.vn < b.vn) {
      b = p, hasB = true;
    }
  }
  if (!hasA) return;
  const float ra = -(1 + a.bounce) * a.vn;
  if (hasB) {
    // v' = v + la na + lb nb, with each surface's answer met and neither pulling.
    const float k = Dot(a.n, b.n);
    const float det = 1 - k * k;
    const float rb = -(1 + b.bounce) * b.vn;
    if (det > 1e-4f) {
      const float la = (ra - k * rb) / det, lb = (rb - k * ra) / det;
      if (la >= 0 && lb >= 0) {
        f.v += a.n * la + b.n * lb;
        return;
      }
    }
    // Only one of them pushes: the one whose answer also leaves the other behind.
    const Vec2 viaA = f.v + a.n * ra, viaB = f.v + b.n * rb;
    f.v = Dot(viaA, b.n) >= Dot(viaB, a.n) ? viaA : viaB;
    return;
  }
  f.v += a.n * ra;
}

}  // namespace

ZigzagBot::Style ZigzagBot::HumanLimits(float reaction) {
  return {.plans = true, .reaction = std::max(reaction, kHumanReaction), .minTapGap = kHumanTapGap};
}

ZigzagBot::Style ZigzagBot::Beginner(float reaction) {
  return {.plans = false, .reaction = std::max(reaction, 0.0f), .minTapGap = kHumanTapGap};
}

void ZigzagBot::Jump(Flight& f, const Ball& ball) {
  if (f.v.x > 0)
    f.dir = 1;
  else if (f.v.x < 0)
    f.dir = -1;
  f.v = {f.dir * ball.jump.x, ball.jump.y};
  f.held = false;
  f.fell = false;
  f.touching = true;  // it may jump from against a surface
}

void ZigzagBot::Advance(Flight& f, float until, const Ball& ball, const BotWorld& world) {
  if (f.held) {
    // Held still: only the clock runs (the physics steps pass it by).
    f.t = std::max(f.t, until);
    while (f.nextStep <= f.t + kStepSlack) f.nextStep += ball.step;
    return;
  }
  constexpr float kReach = BotWorld::kNearReach;
  while (!f.dead && !f.won && f.nextStep <= until + kStepSlack) {
    // One physics step: gravity, the surfaces the ball presses on, then the move, looked at in
    // substeps so no wall is skipped.
    f.v.y += ball.gravity * ball.step;
    const float start = f.nextStep - ball.step;
    if (f.touching) AnswerPressedSurfaces(f, ball, world, start);
    f.touching = false;
    if (Quiet(f, ball, world)) {
      // Nothing within reach of this step's path: one move does, and the lava and the fall-out
      // line, met on a straight path, are met at its ends.
      f.p += f.v * ball.step;
      f.t = start + ball.step;
      if (f.p.y > f.bestY) f.bestY = f.p.y;
      if (world.hasFinish() && f.p.y + ball.triggerRadius >= world.finishY() - kFinishReach) {
        f.won = true;
        return;
      }
      if (f.p.y - ball.triggerRadius < world.LavaAt(f.t) + kLavaMargin || f.p.y < world.FallOutBelow(f.bestY))
        f.dead = true;
    }
    for (int k = 1; k <= kSubsteps && !f.dead && !f.won && f.t < start + ball.step - kStepSlack; ++k) {
      f.p += f.v * (ball.step / kSubsteps);
      f.t = start + ball.step * static_cast<float>(k) / kSubsteps;
      std::array<Hit, kMaxHits> hits;
      int hitCount = 0;
      for (const uint8_t i : world.CapsulesNear(f.p.y)) {
        if (f.p.x + kReach < world.sweepLeft(i) || f.p.x - kReach > world.sweepRight(i)) continue;
        const BotCapsule& c = world.capsule(i);
        Hit& hit = hits[static_cast<size_t>(std::min(hitCount, kMaxHits - 1))];
        if (Meet(f, c.motion == BotCapsule::Motion::Static ? world.StillCapsule(i) : world.CapsuleAt(i, f.t), c,
                 ball.radius, ball.step / kSubsteps, hit))
          hitCount = std::min(hitCount + 1, kMaxHits);
        if (f.dead) return;
      }
      if (hitCount > 0) {
        Bounce(f, hits, hitCount);
        f.touching = true;
      }
      if (f.p.y > f.bestY) f.bestY = f.p.y;
      if (world.hasFinish() && f.p.y + ball.triggerRadius >= world.finishY() - kFinishReach) {
        f.won = true;
        return;
      }
      if (world.DeadlyAt(f.p, ball.triggerRadius + kTriggerMargin, f.t) ||
          f.p.y - ball.triggerRadius < world.LavaAt(f.t) + kLavaMargin || f.p.y < world.FallOutBelow(f.bestY))
        f.dead = true;
    }
    if (!f.fell && f.v.y <= 0) {
      f.fell = true;
      f.fellAt = f.t;
    }
    f.nextStep += ball.step;
  }
  if (!f.dead && !f.won) f.t = std::max(f.t, until);
}

bool ZigzagBot::Quiet(const Flight& f, const Ball& ball, const BotWorld& world) {
  const Vec2 end = f.p + f.v * ball.step;
  const int b = world.BucketOf(f.p.y);
  if (world.BucketOf(end.y) != b || !world.NoHazardNear(f.p.y)) return false;
  const float lo = std::min(f.p.x, end.x) - BotWorld::kNearReach;
  const float hi = std::max(f.p.x, end.x) + BotWorld::kNearReach;
  for (const uint8_t i : world.CapsulesNear(f.p.y))
    if (hi >= world.sweepLeft(i) && lo <= world.sweepRight(i)) return false;
  return true;
}

float ZigzagBot::Score(const Flight& f) const {
  reachY_ = std::max(reachY_, f.bestY);
  if (f.won) return 1e6f - f.t;
  if (f.dead) return -1e6f + f.t;
  // Only differences between plans count, so the credit is measured back from a fixed time.
  constexpr float kHorizon = 10;
  return f.p.y + kClimbRate * (kHorizon - f.t);
}

int ZigzagBot::EarliestPress(Flight& f, int pressed) const {
  int earliest = pressed + tapGapFrames_;
  if (reactionFrames_ > 0) {
    const float limit = f.t + kFallSearch;
    while (!f.fell && !f.held && !f.dead && !f.won && f.t < limit) Advance(f, f.t + kFrame, ball_, world_);
    // The fall shows in the first frame after it; the tap comes a reaction later.
    if (f.fell) earliest = std::max(earliest, static_cast<int>(std::ceil(f.fellAt / kFrame - 1e-3f)) + reactionFrames_);
  }
  return earliest;
}

float ZigzagBot::Search(const Flight& jumped, int pressed, int taps) const {
  if (taps == 0) {
    Flight tail = jumped;
    Advance(tail, jumped.t + kTailSeconds, ball_, world_);
    return Score(tail);
  }
  Flight waiting = jumped;
  const bool limited = reactionFrames_ > 0 || tapGapFrames_ > 0;
  const int first = limited ? EarliestPress(waiting, pressed) : pressed;
  if (waiting.dead || waiting.won) return Score(waiting);
  const int* gaps = limited ? kReactionLaterTapFrames : gaps_;
  const int count = std::min(kMaxGaps, limited ? static_cast<int>(std::size(kReactionLaterTapFrames)) : gapCount_);

  // The jumps this flight may take, each looked at a tail's length first.
  struct Branch {
    Flight jumped;
    int press = 0;
    float glance = 0;
  };
  std::array<Branch, kMaxGaps> branches;
  int n = 0;
  float best = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    const int press = first + gaps[i];
    Advance(waiting, (static_cast<float>(press) + tapLag_) * kFrame, ball_, world_);
    if (waiting.dead || waiting.won) {
      best = Score(waiting);
      break;
    }
    Branch& b = branches[static_cast<size_t>(n++)];
    b.jumped = waiting;
    b.press = press;
    Jump(b.jumped, ball_);
    b.glance = Search(b.jumped, press, 0);
  }
  if (taps == 1) {
    for (int i = 0; i < n; ++i) best = std::max(best, branches[static_cast<size_t>(i)].glance);
    return best;
  }
  // Only the most promising jumps are followed to the end of the plan.
  for (int k = 0; k < std::min(n, kFollowed); ++k) {
    int top = k;
    for (int i = k + 1; i < n; ++i)
      if (branches[static_cast<size_t>(i)].glance > branches[static_cast<size_t>(top)].glance) top = i;
    std::swap(branches[static_cast<size_t>(k)], branches[static_cast<size_t>(top)]);
    const Branch& b = branches[static_cast<size_t>(k)];
    best = std::max(best, Search(b.jumped, b.press, taps - 1));
  }
  return best;
}

void ZigzagBot::ReadBall(const GameController& gc) {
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
}

int ZigzagBot::Plan(const GameController& gc, float tapLag) {
  ++plans_;
  ReadBall(gc);
  const PlayerController& player = *gc.player;
  const Rigidbody2D& rb = *player.rb;
  const Vec3 p3 = player.node()->position();
  viewMin_ = p3.y - kLookBelow;
  viewMax_ = p3.y + kLookAbove;
  world_.Capture(gc, viewMin_, viewMax_);
  reachY_ = p3.y;

  Flight start;
  start.p = {p3.x, p3.y};
  start.v = rb.isKinematic() ? Vec2{player.velocityX, 0} : rb.velocity();
  start.dir = player.jumpForce.x >= 0 ? 1.0f : -1.0f;
  start.bestY = std::max(world_.bestCameraY(), p3.y);
  start.held = rb.isKinematic();
  start.fell = cueSeen_;
  start.fellAt = static_cast<float>(cueFrame_ - frame_) * kFrame;
  // The engine keeps the time since its last step.
  start.nextStep = Time::fixedDeltaTime() * (1 - Engine::Get().interpolationAlpha());

  tapLag_ = tapLag;
  gaps_ = kLaterTapFrames;
  gapCount_ = static_cast<int>(std::size(kLaterTapFrames));

  float bestScore = -std::numeric_limits<float>::infinity();
  int bestFirst = -1;
  Flight waiting = start;
  const int sinceTap = static_cast<int>(std::max<int64_t>(lastTapFrame_ - frame_, -1000000));
  const int earliest = std::max(0, EarliestPress(waiting, sinceTap));
  if (!waiting.dead && !waiting.won) {
    for (int offset : kFirstTapFrames) {
      const int first = earliest + offset;
      Advance(waiting, (static_cast<float>(first) + tapLag) * kFrame, ball_, world_);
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
      if (const float s = Search(jumped, first, kPlanTaps - 1); s > bestScore) {
        bestScore = s;
        bestFirst = first;
      }
    }
  }
  lastPlanSafe_ = bestScore > -1e5f;
  // Walls and platforms reach less than this from their floor line (a long slope's top, a
  // turning platform's end, and the ball's radius), so one whose line lies farther above the
  // highest foreseen point met no flight; and what lies far below the ball is left to the lava.
  constexpr float kFloorReach = 3.5f;
  constexpr float kBelowMatters = 8;
  viewMax_ = std::min(viewMax_, reachY_ + kFloorReach);
  viewMin_ = std::max(viewMin_, p3.y - kBelowMatters);

  // The flight foreseen until the plan's tap, to tell when the ball leaves it.
  planValid_ = bestFirst >= 0;
  planFrame_ = frame_;
  planTap_ = bestFirst;
  foreseenCount_ = 0;
  Flight follow = start;
  for (int k = 0; planValid_ && k <= bestFirst && k < kMaxFollow; ++k) {
    Advance(follow, static_cast<float>(k) * kFrame, ball_, world_);
    foreseenP_[static_cast<size_t>(k)] = follow.p;
    foreseenV_[static_cast<size_t>(k)] = follow.v;
    foreseenCount_ = k + 1;
  }
  return bestFirst;
}

uint64_t ZigzagBot::Signature(const GameController& gc) const {
  // Only what lies in the part of the column the plan looked at counts: a floor built above it
  // or recycled below it changes nothing the plan knew.
  uint64_t h = Mix(0, static_cast<uint64_t>(gc.gameState));
  h = Mix(h, gc.superBall | ((gc.curMaxFloors >= gc.maxGameFloors) << 1));
  for (const Obstacle* o : gc.obstacles) {
    // Coins are no part of the bot's world.
    if (o->obstacleType == ObstacleType::Coin || o->posY < viewMin_ || o->posY > viewMax_) continue;
    uint64_t bits = o->active | (o->isSwitcher << 1);
    if (o->obstacleType == ObstacleType::Cannon) {
      const auto* c = static_cast<const Cannon*>(o);
      bits |= static_cast<uint64_t>(c->bulletFlying()) << 2;
    } else if (o->obstacleType == ObstacleType::Laser) {
      bits |= static_cast<uint64_t>(static_cast<const Laser*>(o)->shooting()) << 2;
    }
    h = Mix(h, bits);
  }
  for (const Floor* f : gc.gameFloors)
    if (f->posY >= viewMin_ && f->posY <= viewMax_) h = Mix(h, f->isSpike[0] | (f->isSpike[1] << 1) | 4);
  return h;
}

bool ZigzagBot::PlanHolds(const GameController& gc, uint64_t signature) const {
  if (!planValid_ || signature != planSignature_) return false;
  const int64_t k = frame_ - planFrame_;
  if (k > planTap_ || k >= foreseenCount_) return false;
  const Vec3 p = gc.player->node()->position();
  const Vec2 v = gc.player->rb->isKinematic() ? Vec2{gc.player->velocityX, 0} : gc.player->rb->velocity();
  const Vec2 dp = Vec2{p.x, p.y} - foreseenP_[static_cast<size_t>(k)];
  const Vec2 dv = v - foreseenV_[static_cast<size_t>(k)];
  return std::abs(dp.x) < kOffCourse && std::abs(dp.y) < kOffCourse && std::abs(dv.x) < kOffCourseSpeed &&
         std::abs(dv.y) < kOffCourseSpeed;
}

bool ZigzagBot::RhythmTap(const GameController& gc, bool cue) {
  (void)gc;
  return cue && cueSeen_ && frame_ - cueFrame_ >= reactionFrames_ && frame_ - lastTapFrame_ >= tapGapFrames_;
}

void ZigzagBot::Tapped() {
  cooldown_ = kTapCooldown;
  ++taps_;
  lastTapFrame_ = frame_;
  cueSeen_ = false;
  risen_ = false;
  planValid_ = false;
}

bool ZigzagBot::WantsTap(const GameController& gc) {
  ++decisions_;
  ++frame_;
  reactionFrames_ = Frames(style_.reaction);
  tapGapFrames_ = Frames(style_.minTapGap);
  if (!gc.player || !gc.player->rb || !gc.player->node()) return false;
  // Nothing to see before the level is set up, and a press on the scene's cover goes nowhere:
  // wait until it has opened.
  if (gc.gameFloors.empty() || (gc.gs && gc.gs->covering())) return false;
  using State = GameController::GameState;
  const bool hint = gc.tutorController && gc.tutorController->tutorActive;
  const bool button = gc.firstTapGO && gc.firstTapGO->activeInHierarchy();
  const bool waitsForTap = gc.gameState == State::Wait && (hint || button);

  // The cues a person reacts to: a hint or the button showing, the ball starting to fall.
  if (waitsForTap && !buttonShown_) {
    cueSeen_ = true;
    cueFrame_ = frame_;
  }
  buttonShown_ = waitsForTap;
  const Rigidbody2D& rb = *gc.player->rb;
  const Vec2 v = rb.velocity();
  if (!rb.isKinematic() && gc.gameState != State::GameOver) {
    if (v.y > 0) risen_ = true;
    if (risen_ && v.y <= 0 && !cueSeen_) {
      cueSeen_ = true;
      cueFrame_ = frame_;
    }
  }
  // A bounce off a wall or a platform is a change worth a new plan.
  if ((v.x > 0) != (lastVx_ > 0) || (v.x < 0) != (lastVx_ < 0)) planValid_ = false;
  lastVx_ = v.x;

  if (cooldown_ > 0) {
    --cooldown_;
    return false;
  }
  bool tap = false;
  // While the tutorial teaches, every jump goes through its hint (a plain tap in play would
  // leave its timer running and its hint flickering); it opens as soon as the ball falls.
  const bool hints = gc.tutorController && gc.tutorController->enabled();
  if (!style_.plans) {
    tap = RhythmTap(gc, (gc.gameState == State::Play && !hints) || waitsForTap);
  } else if (hint) {
    // A hint stops time nearly still: answer it as soon as a person could.
    tap = gc.gameState == State::Wait && frame_ - cueFrame_ >= reactionFrames_;
  } else if (gc.gameState == State::Play && !hints) {
    if (!PlanHolds(gc, Signature(gc))) {
      Plan(gc, kTouchLag);
      planSignature_ = Signature(gc);
    }
    tap = planValid_ && frame_ - planFrame_ == planTap_;
  } else if (waitsForTap) {
    // The ball waits for a tap on the first-tap button: tap when a jump from here leads
    // somewhere safe.
    if (!PlanHolds(gc, Signature(gc))) {
      Plan(gc, kButtonLag);
      planSignature_ = Signature(gc);
    }
    tap = (planValid_ && frame_ - planFrame_ == planTap_) ||
          (!lastPlanSafe_ && frame_ - cueFrame_ >= reactionFrames_ && frame_ - lastTapFrame_ >= tapGapFrames_);
  }
  if (!tap) return false;
  Tapped();
  return true;
}

}  // namespace zz
