// ZigzagBot: the built-in player. Before each frame it looks at the game as a player would see
// it (the ball's position and velocity, the floors ahead with their walls and spikes, the
// obstacles and their timers, the lava) and says whether to tap now; the caller turns that into
// a tap through the input system (TapInput), so the bot plays exactly as a person's taps would.
//
//   ZigzagBot bot;
//   TapInput taps;
//   for (;;) {
//     GameController* gc = GameController::instance.get();
//     taps.BeforeFrame(gc && bot.WantsTap(*gc));
//     Engine::Get().Frame(Engine::kHeadlessFrame);
//   }
//
// It starts the level with the first-tap button, taps the tutorial's hint when one is shown,
// and otherwise taps when a jump from here is safe and brings the ball closer to the top than
// waiting would. Its decisions depend only on the game state, so a level played twice is played
// the same way. Nothing here allocates once constructed.
#pragma once

#include <cstdint>

namespace zz {

class GameController;

class ZigzagBot {
 public:
  // Frames the bot looks ahead when it weighs a jump (at 60 frames a second).
  static constexpr int kLookAheadFrames = 90;

  // Whether to tap in the coming frame.
  bool WantsTap(const GameController& gc);

  // Decisions taken (tap or not) and taps wanted so far.
  uint64_t decisions() const { return decisions_; }
  uint64_t taps() const { return taps_; }

 private:
  uint64_t decisions_ = 0;
  uint64_t taps_ = 0;
  int cooldown_ = 0;  // frames before the next tap may be wanted
};

}  // namespace zz
