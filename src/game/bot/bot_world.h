// BotWorld: what the built-in player sees of the column around the ball, taken from the game
// state at one moment and able to say where everything will be a moment later: the walls and
// platforms as capsules (plain ones bounce the ball, spiked ones kill it), with each platform's
// slide and turn; the cannons' bullets and the lasers' beams with the times they fly or burn;
// the lava and the camera's fall-out line; the finish line.
//
//   BotWorld w;
//   w.Capture(gc, ballY - 14, ballY + 16);   // the part of the column that matters now
//   w.CapsuleAt(i, 0.4f)                     // capsule i as it will stand 0.4 s from now
//   w.DeadlyAt(p, r, t)                      // a trigger-area hazard covers the disc at time t
//   for (uint8_t i : w.CapsulesNear(y)) ...   // the only capsules a ball at height y can touch
//
// Times are seconds of game time from the capture; positions world units. Capacities are fixed,
// so capturing never allocates; what does not fit is left out (the far end first).
#pragma once

#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <span>

namespace zz {

class GameController;

struct BotCapsule {
  enum class Motion : uint8_t { Static, Slide, Rotate, SlideRotate };
  // The capsule in its node's frame: centre (units), half the straight part's length along the
  // node's x (or y when vertical) axis, and its radius.
  Vec2 localCentre{};
  float halfLength = 0;
  bool vertical = false;
  float radius = 0;
  Vec2 scale{1, 1};
  // The node's pose at the capture (world units, degrees).
  Vec2 position{};
  float angle = 0;
  float bounce = 0;
  bool deadly = false;
  // Motion of a platform: the slide phase (radians) and its rate (radians/s) between left and
  // right (x of the centre); the turn rate (degrees/s).
  Motion motion = Motion::Static;
  float phase = 0;
  float phaseRate = 0;
  float left = 0;
  float right = 0;
  float turnRate = 0;
};

// A segment with a radius, world units.
struct BotSegment {
  Vec2 a{};
  Vec2 b{};
  float radius = 0;
};

// A bullet's flight: it leaves x0 at time t0 and moves at `speed` (units/s, signed) until t1.
struct BotBullet {
  float y = 0;
  float x0 = 0;
  float speed = 0;
  float t0 = 0;
  float t1 = 0;
  float radius = 0;
};

// A laser beam: a band at y of half height halfHeight between left and right, deadly from t0 to
// t1.
struct BotBeam {
  float y = 0;
  float halfHeight = 0;
  float left = 0;
  float right = 0;
  float t0 = 0;
  float t1 = 0;
};

class BotWorld {
 public:
  static constexpr int kMaxCapsules = 96;
  static constexpr int kMaxBullets = 16;
  static constexpr int kMaxBeams = 16;
  // Shots of one cannon or laser looked at ahead (the one under way or next, and the one after).
  static constexpr int kShotsAhead = 2;

  // Takes the walls, platforms, bullets and beams whose height lies in [yMin, yMax], the lava,
  // the fall-out line and the finish.
  void Capture(const GameController& gc, float yMin, float yMax);

  int capsuleCount() const { return capsuleCount_; }
  const BotCapsule& capsule(int i) const { return capsules_[static_cast<size_t>(i)]; }
  // Capsule i as it stands `t` seconds after the capture.
  BotSegment CapsuleAt(int i, float t) const;
  // The same for a capsule that does not move, without the arithmetic.
  const BotSegment& StillCapsule(int i) const { return still_[static_cast<size_t>(i)]; }
  // The capsules that a ball centred at height y, with a radius of at most kNearReach, may touch
  // at any time: those whose whole sweep (a slide, a turn) comes within that reach of y.
  std::span<const uint8_t> CapsulesNear(float y) const {
    if (capsuleCount_ == 0) return {};
    const auto b = static_cast<size_t>(BucketOf(y));
    if (bucketFull_[b]) return {everyCapsule_.data(), static_cast<size_t>(capsuleCount_)};
    return {buckets_[b].data(), bucketSize_[b]};
  }
  // No bullet or beam comes within kNearReach of height y (so DeadlyAt can only see the lava).
  bool NoHazardNear(float y) const { return !bucketHazard_[static_cast<size_t>(BucketOf(y))]; }
  int BucketOf(float y) const {
    const float b = (y - bucketBase_) * (1 / kBucketHeight);
    if (!(b > 0)) return 0;  // also a NaN
    return b >= static_cast<float>(bucketCount_ - 1) ? bucketCount_ - 1 : static_cast<int>(b);
  }
  // The sideways extent of capsule i's sweep, its radius included.
  float sweepLeft(int i) const { return sweepX_[static_cast<size_t>(i)][0]; }
  float sweepRight(int i) const { return sweepX_[static_cast<size_t>(i)][1]; }
  static constexpr float kNearReach = 0.8f;

  // A bullet, beam or the lava covers the disc (centre p, radius r) at time t.
  bool DeadlyAt(Vec2 p, float r, float t) const;
  // The lava's surface at time t (its rise only; it never goes down in play).
  float LavaAt(float t) const { return lavaY_ + lavaSpeed_ * t; }
  // Below this the camera gives the ball up, given the best height `bestY` reached.
  float FallOutBelow(float bestY) const { return bestY - 2 * cameraH_; }
  float bestCameraY() const { return bestCameraY_; }
  bool hasFinish() const { return hasFinish_; }
  float finishY() const { return finishY_; }

  int bulletCount() const { return bulletCount_; }
  int beamCount() const { return beamCount_; }
  const BotBullet& bullet(int i) const { return bullets_[static_cast<size_t>(i)]; }

 private:
  void AddWalls(const GameController& gc, float yMin, float yMax);
  void AddObstacles(const GameController& gc, float yMin, float yMax);
  void AddBullet(const BotBullet& b);
  void AddBeam(const BotBeam& b);
  void IndexByHeight(float yMin, float yMax);
  void MarkHazard(float y, float halfHeight);

  std::array<BotCapsule, kMaxCapsules> capsules_{};
  std::array<BotSegment, kMaxCapsules> still_{};  // the pose of each capsule that does not move
  std::array<std::array<float, 2>, kMaxCapsules> sweepX_{};
  int capsuleCount_ = 0;
  // The index by height: buckets of kBucketHeight units from bucketBase_; a bucket that
  // overflows lists every capsule.
  static constexpr float kBucketHeight = 1.0f;
  static constexpr int kMaxBuckets = 56;
  static constexpr int kBucketCapacity = 24;
  std::array<std::array<uint8_t, kBucketCapacity>, kMaxBuckets> buckets_{};
  std::array<uint8_t, kMaxBuckets> bucketSize_{};
  std::array<bool, kMaxBuckets> bucketFull_{};
  std::array<bool, kMaxBuckets> bucketHazard_{};
  std::array<uint8_t, kMaxCapsules> everyCapsule_{};
  int bucketCount_ = 0;
  float bucketBase_ = 0;
  std::array<BotBullet, kMaxBullets> bullets_{};
  int bulletCount_ = 0;
  std::array<BotBeam, kMaxBeams> beams_{};
  int beamCount_ = 0;
  float lavaY_ = -1e9f;
  float lavaSpeed_ = 0;
  float cameraH_ = 12.5f;
  float bestCameraY_ = 0;
  bool hasFinish_ = false;
  float finishY_ = 0;
};

}  // namespace zz
