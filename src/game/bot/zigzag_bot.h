// ZigzagBot: the built-in player. Before each frame it looks at the game as a player would see
// it (the ball's position and velocity, the walls and platforms ahead with their spikes and
// motion, the cannons' and lasers' timers, the lava) and says whether to tap now; the caller
// turns that into a tap through the input system (TapInput), so the bot plays exactly as a
// person's taps would.
//
//   ZigzagBot bot;                                   // or ZigzagBot bot(ZigzagBot::HumanLimits(0.25f));
//   TapInput taps;
//   for (;;) {
//     GameController* gc = GameController::instance.get();
//     taps.BeforeFrame(gc && bot.WantsTap(*gc));
//     Engine::Get().Frame(Engine::kHeadlessFrame);
//   }
//
// How it decides: it foresees the ball's flight for a second or two under plans of three taps
// (the first now or in a few frames, the others a little later) in a model of the column that
// knows where every platform, bullet and beam will be, and keeps the best plan that stays clear
// of everything deadly: the one that climbs highest, or reaches the finish soonest. A plan is
// made when something changes (a tap, a bounce, a new floor, a shot, the ball leaving the
// foreseen flight) and followed until then; the plans share the flights they have in common.
// It starts the level with the first-tap button and answers the tutorial's hints at once.
//
// A style limits it as a person is limited: a reaction time after each cue (the ball starting
// to fall, a button or hint showing) before a tap, and a shortest time between taps. The
// rhythm style does not plan at all: it taps a reaction time after every cue, as a beginner
// does. Its decisions depend only on the game state, so a level played twice is played the
// same way. Nothing here allocates once constructed.
#pragma once

#include "engine/core/math.h"
#include "game/bot/bot_world.h"

#include <array>
#include <cstdint>

namespace zz {

class GameController;

class ZigzagBot {
 public:
  struct Style {
    bool plans = true;     // false: the rhythm of a beginner, a tap a reaction time after each cue
    float reaction = 0;    // seconds from a cue to the earliest tap (0: none)
    float minTapGap = 0;   // seconds from one tap to the next
  };
  // The quickest a person manages: a reaction of at least 0.2 s, at most 3 taps a second.
  static constexpr float kHumanReaction = 0.2f;
  static constexpr float kHumanTapGap = 1.0f / 3;
  static Style HumanLimits(float reaction);
  static Style Beginner(float reaction);

  ZigzagBot() = default;
  explicit ZigzagBot(Style style) : style_(style) {}

  // Taps in a plan, the first included.
  static constexpr int kPlanTaps = 3;
  // Frames from now at which a plan's first tap may come (after the earliest a style allows),
  // and the gaps to each later tap.
  static constexpr int kFirstTapFrames[] = {0, 2, 4, 7, 10, 14, 18, 23, 29, 36};
  static constexpr int kLaterTapFrames[] = {12, 17, 23, 30, 38};
  // With a reaction time, a later tap waits for the fall and the reaction, then this much more.
  static constexpr int kReactionLaterTapFrames[] = {0, 5, 11, 19, 28};
  // Seconds the flight is followed past a plan's last tap.
  static constexpr float kTailSeconds = 0.45f;
  // Credit (units per second) for the time a short plan leaves unused, so plans of different
  // lengths compare by the height they would reach at the same moment.
  static constexpr float kClimbRate = 6;
  // Extra room (units) kept from spiked surfaces, bullets, beams and the lava.
  static constexpr float kSolidMargin = 0.1f;
  static constexpr float kTriggerMargin = 0.12f;
  static constexpr float kLavaMargin = 0.6f;
  // The ball is taken to have left the foreseen flight this far from it (units, units/s).
  static constexpr float kOffCourse = 0.05f;
  static constexpr float kOffCourseSpeed = 0.6f;

  // Whether to tap in the coming frame.
  bool WantsTap(const GameController& gc);

  // Decisions taken (tap or not), plans made and taps wanted so far.
  uint64_t decisions() const { return decisions_; }
  uint64_t plans() const { return plans_; }
  uint64_t taps() const { return taps_; }
  // The best plan found at the last plan would survive its whole length.
  bool lastPlanSafe() const { return lastPlanSafe_; }
  const Style& style() const { return style_; }

  // The model of the ball's flight (exposed for tests).
  struct Flight {
    Vec2 p{};
    Vec2 v{};
    float t = 0;
    float nextStep = 0.02f;  // when the next physics step comes (seconds from the capture)
    float dir = 1;      // the side the next jump goes when the ball has no sideways speed
    float bestY = 0;    // the highest the camera has locked on so far
    float fellAt = 0;   // when the ball last started to fall (valid when `fell`)
    bool fell = false;  // it has started to fall since its last jump
    bool held = false;  // held still until the next jump (before the first tap, after a revive)
    // It may rest against a surface as the next step begins (after a contact, a jump, or when
    // the flight starts from the game), so that step looks for the surfaces it presses on.
    bool touching = true;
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
  // Nothing solid or deadly but the lava lies within reach of the flight's next physics step.
  static bool Quiet(const Flight& f, const Ball& ball, const BotWorld& world);

 private:
  // Plans from the game state; returns the frame (from now) of the best plan's first tap.
  int Plan(const GameController& gc, float tapLag);
  // The best score of the flight `f`, just after a jump pressed at frame `pressed`, with `taps`
  // more taps to place.
  float Search(const Flight& f, int pressed, int taps) const;
  float Score(const Flight& f) const;
  // The earliest frame a tap may be pressed after one pressed at `pressed`, given the flight.
  int EarliestPress(Flight& f, int pressed) const;
  void ReadBall(const GameController& gc);
  uint64_t Signature(const GameController& gc) const;
  bool PlanHolds(const GameController& gc, uint64_t signature) const;
  bool RhythmTap(const GameController& gc, bool cue);
  void Tapped();

  Style style_;
  BotWorld world_;
  Ball ball_;
  const int* gaps_ = kLaterTapFrames;  // the later taps' gaps of the plan under way
  int gapCount_ = 0;
  float tapLag_ = 0;       // frames from a press to the jump, in the plan under way
  int reactionFrames_ = 0;
  int tapGapFrames_ = 0;
  uint64_t decisions_ = 0;
  uint64_t plans_ = 0;
  uint64_t taps_ = 0;
  int cooldown_ = 0;  // frames before the next tap may be wanted
  bool lastPlanSafe_ = true;

  // What the bot has seen: frames are counted by decisions.
  int64_t frame_ = 0;
  int64_t lastTapFrame_ = -1000000;
  int64_t cueFrame_ = 0;     // when the last cue came (the fall, a button or hint showing)
  bool cueSeen_ = false;     // a cue came since the last tap
  bool buttonShown_ = false;
  bool risen_ = false;       // the ball has risen since the last tap (so a fall can follow)
  float lastVx_ = 0;

  // The plan being followed: when it was made, the frame of its tap, the flight foreseen up to
  // it and the state of the column it was made for.
  static constexpr int kMaxFollow = 64;
  bool planValid_ = false;
  int64_t planFrame_ = 0;
  int planTap_ = -1;
  uint64_t planSignature_ = 0;
  float viewMin_ = 0;  // the heights the plan looked at
  float viewMax_ = 0;
  mutable float reachY_ = 0;  // the highest any foreseen flight went
  int foreseenCount_ = 0;
  std::array<Vec2, kMaxFollow> foreseenP_{};
  std::array<Vec2, kMaxFollow> foreseenV_{};
};

}  // namespace zz
