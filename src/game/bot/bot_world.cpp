/*
 * Turns the live game state into a snapshot that flight predictions can query many times without
 * touching the game again. Capture resets the counts, copies walls before obstacles, works out
 * each capsule's pose at time 0 and then builds the height index, which reads those poses and the
 * stored bullets and beams, so that order must hold. CapsuleAt and DeadlyAt only read the snapshot
 * and carry it forward to time t. Changes in the game after the capture, such as a new floor,
 * appear only after another Capture.
 */
#include "game/bot/bot_world.h"

#include "engine/core/node.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/layers.h"
#include "game/lava_script.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/platform.h"
#include "game/templates/play_templates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zz {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// A kinematic platform's collider follows its node one frame behind.
constexpr float kBodyLag = 1.0f / 60.0f;
// The bullet's and the beam's areas as the templates make them, when a collider is missing.
constexpr float kBulletRadius = 0.25f;
constexpr float kBeamHalfHeight = 0.05f;
// A laser shot, from its start: warning and flash, then the live beam and its fade.
constexpr float kLaserLiveFrom = Laser::kWarnSeconds + Laser::kFlashSeconds + Laser::kSettleSeconds;

// Positive degrees turn counter-clockwise: (1, 0) turned by 90 gives (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool FillCapsule(const CapsuleCollider2D* cc, BotCapsule& out) {
  // A failed fill leaves the slot uncounted, so the callers reuse it for the next capsule.
  if (!cc || !cc->enabled() || !cc->node()) return false;
  const ColliderShape2D shape = cc->LocalShape();
  const Node* n = cc->node();
  const Vec3 s = n->lossyScale();
  out.scale = {std::abs(s.x), std::abs(s.y)};
  out.localCentre = shape.center + cc->offset();
  out.vertical = shape.vertical;
  const float length = shape.vertical ? shape.size.y : shape.size.x;
  const float diameter = shape.vertical ? shape.size.x : shape.size.y;
  // The radius is stored in world units, but halfLength and localCentre stay unscaled until
  // CapsuleAt. A vertical 1 by 4 shape at scale (0.5, 2) gets radius 0.25 and halfLength 1.5,
  // which CapsuleAt stretches to 3.
  out.radius = diameter / 2 * (shape.vertical ? out.scale.x : out.scale.y);
  // A shape wider than it is long has no straight part and becomes a circle.
  out.halfLength = std::max(0.0f, length - diameter) / 2;
  const Vec3 p = n->position();
  out.position = {p.x, p.y};
  out.angle = n->rotationZ();
  out.bounce = cc->bounciness();
  out.deadly = n->layer() == Layers::Spikes;
  return true;
}

}  // namespace

void BotWorld::Capture(const GameController& gc, float yMin, float yMax) {
  capsuleCount_ = 0;
  bulletCount_ = 0;
  beamCount_ = 0;
  AddWalls(gc, yMin, yMax);
  AddObstacles(gc, yMin, yMax);
  // Moving capsules get a pose here too: IndexByHeight takes a pure slide's height range from it.
  for (int i = 0; i < capsuleCount_; ++i) still_[static_cast<size_t>(i)] = CapsuleAt(i, 0);
  IndexByHeight(yMin, yMax);

  // With no active lava the surface lies far below everything, so LavaAt and DeadlyAt need no
  // separate case.
  lavaY_ = -1e9f;
  lavaSpeed_ = 0;
  if (const LavaScript* lava = gc.gameLava; lava && lava->node()->activeInHierarchy()) {
    lavaY_ = lava->newPos.y - LavaSizes::kAreaInset;
    // Outside Play the speed stays 0 and LavaAt returns the captured height for every t.
    if (gc.gameState == GameController::GameState::Play) lavaSpeed_ = lava->speed;
  }
  cameraH_ = gc.cameraH;
  bestCameraY_ = gc.maxCameraPosY;
  // The finish counts once the last floor is built; until then finishY_ is a plain 0, so callers
  // must ask hasFinish first.
  hasFinish_ = gc.finishSr && gc.curMaxFloors >= gc.maxGameFloors;
  finishY_ = hasFinish_ ? gc.finishSr->node()->position().y : 0;
}

void BotWorld::AddWalls(const GameController& gc, float yMin, float yMax) {
  for (const Floor* f : gc.gameFloors) {
    if (f->posY < yMin || f->posY > yMax) continue;
    for (int side = 0; side < 2; ++side) {
      if (capsuleCount_ >= kMaxCapsules) return;
      BotCapsule& c = capsules_[static_cast<size_t>(capsuleCount_)];
      // FillCapsule does not set the motion fields, so without this reset a wall could inherit the
      // slide of a platform from an earlier capture.
      c = {};
      if (!FillCapsule(f->wallsCC[static_cast<size_t>(side)], c)) continue;
      // A side that switches is taken as spiked whatever it shows now.
      if (f->isSwitcher[static_cast<size_t>(side)]) c.deadly = true;
      ++capsuleCount_;
    }
  }
}

void BotWorld::AddObstacles(const GameController& gc, float yMin, float yMax) {
  for (const Obstacle* o : gc.obstacles) {
    if (o->posY < yMin || o->posY > yMax) continue;
    if (const auto* p = dynamic_cast<const Platform*>(o)) {
      // A full capsule array skips the platform but not the loop, because cannons and lasers later
      // in the list have their own arrays.
      if (!p->active || capsuleCount_ >= kMaxCapsules) continue;
      BotCapsule& c = capsules_[static_cast<size_t>(capsuleCount_)];
      c = {};
      if (!FillCapsule(p->cc, c)) continue;
      if (p->isSwitcher) c.deadly = true;
      switch (p->type) {
        case Platform::Type::MovePlatform: c.motion = BotCapsule::Motion::Slide; break;
        case Platform::Type::RotatePlatform: c.motion = BotCapsule::Motion::Rotate; break;
        case Platform::Type::RotateMovePlatform: c.motion = BotCapsule::Motion::SlideRotate; break;
        default: break;
      }
      // posX serves as the angle of the sine in CapsuleAt, not as a coordinate.
      c.phase = p->posX;
      c.phaseRate = p->moveSpeed;
      c.left = p->leftPointX;
      c.right = p->rightPointX;
      c.turnRate = p->rotSpeed * static_cast<float>(p->rotateSide);
      ++capsuleCount_;
    } else if (const auto* cannon = dynamic_cast<const Cannon*>(o)) {
      if (!cannon->active) continue;
      float radius = kBulletRadius;
      if (cannon->bulletTr)
        if (const auto* cc = cannon->bulletTr->GetComponent<CircleCollider2D>()) radius = cc->radius();
      const float y = cannon->node()->position().y;
      const float x = cannon->node()->position().x;
      // A cannon's shootSpeed is seconds per unit: 0.1 over a distance of 8 gives a flight of 0.8
      // s at 10 units/s. The floor of 1e-4 below keeps the division finite.
      const float flight = cannon->shootSpeed * cannon->pointDistance;
      const float speed = (cannon->pointX >= x ? 1.0f : -1.0f) / std::max(cannon->shootSpeed, 1e-4f);
      // Time left until the next charge starts: a delay of 3 with shootTime 1 gives 2.
      float nextStart = cannon->shootDelay - cannon->shootTime;
      if (cannon->bulletFlying() && cannon->bulletTr) {
        const float bx = cannon->bulletTr->position().x;
        // A bullet already in the air starts from where it is now, at time 0, and lasts for the
        // distance it has left.
        AddBullet({y, bx, speed, 0, std::abs(cannon->pointX - bx) * cannon->shootSpeed, radius});
      } else if (cannon->shooting()) {
        // Charging: the shot began shootTime + 1 s ago and fires a second after it began.
        const float fire = -cannon->shootTime;
        AddBullet({y, x, speed, fire, fire + flight, radius});
      } else {
        nextStart = std::max(0.0f, nextStart);
        AddBullet({y, x, speed, nextStart + Cannon::kChargeSeconds,
                   nextStart + Cannon::kChargeSeconds + flight, radius});
        nextStart += cannon->shootDelay + 1;  // the charge after, counted from -1
      }
      // Starts at 1 because one of the branches above has already added the first shot.
      for (int k = 1; k < kShotsAhead; ++k) {
        const float s = std::max(0.0f, nextStart);
        AddBullet({y, x, speed, s + Cannon::kChargeSeconds, s + Cannon::kChargeSeconds + flight, radius});
        nextStart = s + cannon->shootDelay + 1;
      }
    } else if (const auto* laser = dynamic_cast<const Laser*>(o)) {
      // A laser switched off in the middle of a shot still has that beam to finish; the second
      // test of active below keeps it from being given later shots.
      if (!laser->active && !laser->shooting()) continue;
      float halfHeight = kBeamHalfHeight;
      float y = laser->node()->position().y;
      if (laser->fireBC) {
        halfHeight = std::max(kBeamHalfHeight, laser->fireBC->size().y / 2);
        y = laser->fireBC->node()->position().y;
      }
      // For a laser shootSpeed is a duration in seconds, unlike the cannon's seconds per unit.
      const float live = laser->shootSpeed + Laser::kFadeSeconds;
      float nextStart = laser->shootDelay - laser->shootTime;
      if (laser->shooting()) {
        // During a shot shootTime is taken to count up from -(shootSpeed + kShotPause), so adding
        // both back gives the time since the shot began. Once the beam burns, its start time is
        // negative, which DeadlyAt accepts.
        const float elapsed = laser->shootTime + laser->shootSpeed + Laser::kShotPause;
        AddBeam({y, halfHeight, laser->leftPointX, laser->rightPointX, kLaserLiveFrom - elapsed,
                 kLaserLiveFrom - elapsed + live});
      }
      if (!laser->active) continue;
      for (int k = 0; k < kShotsAhead; ++k) {
        const float s = std::max(0.0f, nextStart);
        AddBeam({y, halfHeight, laser->leftPointX, laser->rightPointX, s + kLaserLiveFrom, s + kLaserLiveFrom + live});
        nextStart = s + laser->shootDelay + laser->shootSpeed + Laser::kShotPause;
      }
    }
  }
}

// Sorts capsules and hazards into height buckets. For yMin -14 and yMax 18 the base is -20 and the
// padded 44 units take 44 buckets. BucketOf clamps, so anything beyond the range lands in an end
// bucket.
void BotWorld::IndexByHeight(float yMin, float yMax) {
  // Walls and platforms reach a few units past their floor line; the end buckets take the rest.
  constexpr float kPastFloors = 6;
  bucketBase_ = yMin - kPastFloors;
  bucketCount_ = std::clamp(static_cast<int>(std::ceil((yMax - yMin + 2 * kPastFloors) / kBucketHeight)), 1,
                            kMaxBuckets);
  for (int b = 0; b < bucketCount_; ++b) {
    bucketSize_[static_cast<size_t>(b)] = 0;
    bucketFull_[static_cast<size_t>(b)] = false;
    bucketHazard_[static_cast<size_t>(b)] = false;
  }
  // Marks ignore the flight times, so NoHazardNear holds for every t.
  for (int i = 0; i < bulletCount_; ++i) MarkHazard(bullets_[static_cast<size_t>(i)].y, bullets_[static_cast<size_t>(i)].radius);
  for (int i = 0; i < beamCount_; ++i) MarkHazard(beams_[static_cast<size_t>(i)].y, beams_[static_cast<size_t>(i)].halfHeight);
  for (int i = 0; i < capsuleCount_; ++i) {
    const auto u = static_cast<size_t>(i);
    everyCapsule_[u] = static_cast<uint8_t>(i);
    const BotCapsule& c = capsules_[u];
    const BotSegment& s = still_[u];
    float yLo = std::min(s.a.y, s.b.y) - s.radius, yHi = std::max(s.a.y, s.b.y) + s.radius;
    float xLo = std::min(s.a.x, s.b.x) - s.radius, xHi = std::max(s.a.x, s.b.x) + s.radius;
    if (c.motion != BotCapsule::Motion::Static) {
      // Whatever its phase, the capsule stays within this reach of its pivot.
      const Vec2 centre{c.localCentre.x * c.scale.x, c.localCentre.y * c.scale.y};
      // No point of the capsule is farther from the pivot than this, at any angle: with no centre
      // offset, a scaled half length of 2 and radius 0.3 it is 2.3.
      const float arm = std::hypot(centre.x, centre.y) +
                        c.halfLength * (c.vertical ? c.scale.y : c.scale.x) + c.radius;
      const bool turns = c.motion != BotCapsule::Motion::Slide;
      if (turns) {
        yLo = c.position.y - arm;
        yHi = c.position.y + arm;
      }
      if (c.motion != BotCapsule::Motion::Rotate) {
        const float reach = turns ? arm : std::max(std::abs(xLo - c.position.x), std::abs(xHi - c.position.x));
        xLo = std::min(c.left, c.right) - reach;
        xHi = std::max(c.left, c.right) + reach;
      } else {
        xLo = c.position.x - arm;
        xHi = c.position.x + arm;
      }
    }
    sweepX_[u] = {xLo, xHi};
    // Widening by kNearReach here lets a lookup read just the ball's own bucket. With base -20, a
    // capsule from y 1.0 to 1.5 covers 0.2 to 2.3 and enters buckets 20 to 22.
    for (int b = BucketOf(yLo - kNearReach), last = BucketOf(yHi + kNearReach); b <= last; ++b) {
      const auto ub = static_cast<size_t>(b);
      // An overflowing bucket loses nothing: CapsulesNear then returns the full list, which is
      // only slower.
      if (bucketSize_[ub] >= kBucketCapacity) {
        bucketFull_[ub] = true;
        continue;
      }
      buckets_[ub][bucketSize_[ub]++] = static_cast<uint8_t>(i);
    }
  }
}

void BotWorld::MarkHazard(float y, float halfHeight) {
  for (int b = BucketOf(y - halfHeight - kNearReach), last = BucketOf(y + halfHeight + kNearReach); b <= last; ++b)
    bucketHazard_[static_cast<size_t>(b)] = true;
}

void BotWorld::AddBullet(const BotBullet& b) {
  if (bulletCount_ < kMaxBullets) bullets_[static_cast<size_t>(bulletCount_++)] = b;
}

void BotWorld::AddBeam(const BotBeam& b) {
  if (beamCount_ < kMaxBeams) beams_[static_cast<size_t>(beamCount_++)] = b;
}

BotSegment BotWorld::CapsuleAt(int i, float t) const {
  const BotCapsule& c = capsules_[static_cast<size_t>(i)];
  Vec2 position = c.position;
  float angle = c.angle;
  if (c.motion != BotCapsule::Motion::Static) {
    // At t = 0 this is one frame in the past, matching the collider's lag.
    const float dt = t - kBodyLag;
    const float phase = c.phase + c.phaseRate * dt;
    // Maps the sine to 0 at right and 1 at left: with left -2 and right 2, phase 0 gives x 0 and a
    // quarter turn gives -2.
    const float s = mathf::Clamp01((std::sin(phase) + 1) / 2);
    switch (c.motion) {
      case BotCapsule::Motion::Slide:
        position.x = c.right + (c.left - c.right) * s;
        break;
      case BotCapsule::Motion::Rotate:
        angle += c.turnRate * dt;
        break;
      case BotCapsule::Motion::SlideRotate:
        position.x = c.right + (c.left - c.right) * s;
        // The angle follows the slide alone and replaces the captured one: -360 at the right end,
        // 0 midway, 360 at the left.
        angle = 720 * s - 360;
        break;
      case BotCapsule::Motion::Static:
        break;
    }
  }
  // Scale acts in the node's own frame, so it must be applied before the rotation.
  const Vec2 axis = c.vertical ? Vec2{0, c.halfLength * c.scale.y} : Vec2{c.halfLength * c.scale.x, 0};
  const Vec2 centre{c.localCentre.x * c.scale.x, c.localCentre.y * c.scale.y};
  const Vec2 mid = position + Rotate(centre, angle);
  const Vec2 half = Rotate(axis, angle);
  return {mid - half, mid + half, c.radius};
}

bool BotWorld::DeadlyAt(Vec2 p, float r, float t) const {
  if (p.y - r < LavaAt(t)) return true;
  // The buckets were widened by kNearReach only, so a larger disc has to go through the full
  // lists.
  if (r <= kNearReach && NoHazardNear(p.y)) return false;
  for (int i = 0; i < bulletCount_; ++i) {
    const BotBullet& b = bullets_[static_cast<size_t>(i)];
    if (std::abs(p.y - b.y) >= r + b.radius || t < b.t0 || t > b.t1) continue;
    // With x0 1, speed 10 and t0 0.5, the bullet is at x 3 when t is 0.7.
    const float bx = b.x0 + b.speed * (t - b.t0);
    const float dx = p.x - bx, dy = p.y - b.y, rr = r + b.radius;
    if (dx * dx + dy * dy < rr * rr) return true;
  }
  for (int i = 0; i < beamCount_; ++i) {
    const BotBeam& b = beams_[static_cast<size_t>(i)];
    if (std::abs(p.y - b.y) >= r + b.halfHeight || t < b.t0 || t > b.t1) continue;
    // The band is grown by r as a box, so near its corners this reports a touch slightly early.
    if (p.x > b.left - r && p.x < b.right + r) return true;
  }
  return false;
}

}  // namespace zz
