// ZigzagBot: the built-in player. Before each frame it looks at the game as a player would see
// it (the ball's position and velocity, the walls and platforms ahead with their spikes and
// motion, the cannons' and lasers' timers, the lava) and says whether to tap now; the caller
// turns that into a tap through the input system (TapInput), so the bot plays exactly as a
// person's taps would.
//
//   ZigzagBot bot;
//   TapInput taps;
//   for (;;) {
//     GameController* gc = GameController::instance.get();
//     taps.BeforeFrame(gc && bot.WantsTap(*gc));
//     Engine::Get().Frame(Engine::kHeadlessFrame);
//   }
//
// How it decides: it foresees the ball's flight for a second or two under plans of two taps
// (the first now or in a few frames, the second a little later) in a model of the column that
// knows where every platform, bullet and beam will be, and taps now when the best plan that
// stays clear of everything deadly starts with a tap now. The best plan is the one that climbs
// highest, or reaches the finish soonest. It starts the level with the first-tap button and
// answers the tutorial's hints the same way. Its decisions depend only on the game state, so a
// level played twice is played the same way. Nothing here allocates once constructed.
#pragma once

#include "engine/core/math.h"
#include "game/bot/bot_world.h"

#include <cstdint>

namespace zz {

class GameController;

class ZigzagBot {
 public:
  // Taps in a plan, the first included.
  static constexpr int kPlanTaps = 3;
  // Frames from now at which a plan's first tap may come, and the gaps to each later tap.
  static constexpr int kFirstTapFrames[] = {0, 2, 4, 7, 10, 14, 18, 23, 29, 36};
  static constexpr int kLaterTapFrames[] = {12, 17, 23, 30, 38};
  // With the tutorial's hints on, a jump comes only from a hint, which opens once the ball
  // falls: a later tap waits for the top of the jump (about 29 frames) or later.
  static constexpr int kHintLaterTapFrames[] = {30, 36, 44, 54};
  // Seconds the flight is followed past a plan's last tap.
  static constexpr float kTailSeconds = 0.45f;
  // Credit (units per second) for the time a short plan leaves unused, so plans of different
  // lengths compare by the height they would reach at the same moment.
  static constexpr float kClimbRate = 6;
  // Extra room (units) kept from spiked surfaces, bullets, beams and the lava.
  static constexpr float kSolidMargin = 0.1f;
  static constexpr float kTriggerMargin = 0.12f;
  static constexpr float kLavaMargin = 0.6f;

  // Whether to tap in the coming frame.
  bool WantsTap(const GameController& gc);

  // Decisions taken (tap or not) and taps wanted so far.
  uint64_t decisions() const { return decisions_; }
  uint64_t taps() const { return taps_; }
  // The best plan found at the last decision would survive its whole length.
  bool lastPlanSafe() const { return lastPlanSafe_; }

  // The model of the ball's flight (exposed for tests).
  struct Flight {
    Vec2 p{};
    Vec2 v{};
    float t = 0;
    float nextStep = 0.02f;  // when the next physics step comes (seconds from the capture)
    float dir = 1;      // the side the next jump goes when the ball has no sideways speed
    float bestY = 0;    // the highest the camera has locked on so far
    bool held = false;  // held still until the next jump (before the first tap, after a revive)
    bool dead = false;
    bool won = false;
  };
  struct Ball {
    float radius = 0.42f;         // solid collider
    float triggerRadius = 0.36f;  // trigger area
    float gravity = -31.4f;       // units/s^2
    Vec2 jump{12.5f, 15};         // the speed a jump gives (|x|, y), units/s
    float step = 0.02f;           // seconds of one physics step
  };
  // Follows the flight until time `until` (seconds from the capture) without a tap: the ball
  // moves in physics steps of `step` seconds, as the engine moves it.
  static void Advance(Flight& f, float until, const Ball& ball, const BotWorld& world);
  // A jump at the flight's time: the motion replaced, to act from the next physics step on.
  static void Jump(Flight& f, const Ball& ball);

 private:
  bool Plan(const GameController& gc, float firstTapLag, bool hints);
  // The best score of the flight `f`, just after a jump, with `taps` more taps to place.
  float Search(const Flight& f, int taps) const;
  float Score(const Flight& f) const;

  BotWorld world_;
  Ball ball_;
  const int* gaps_ = kLaterTapFrames;  // the later taps' gaps of the plan under way
  int gapCount_ = 0;
  float horizon_ = 0;  // seconds: where the longest plan ends
  uint64_t decisions_ = 0;
  uint64_t taps_ = 0;
  int cooldown_ = 0;  // frames before the next tap may be wanted
  bool lastPlanSafe_ = true;
};

}  // namespace zz
