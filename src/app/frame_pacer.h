// FramePacer: keeps the window loop at the target frame rate when vsync alone would run faster
// (a 144 Hz screen, a driver without vsync). On a screen whose vsync already gives the target it
// never waits: a frame that ends within `kSlack` of its slot starts at once, so the wait never
// pushes a present past its vblank.
//
//   FramePacer pacer;
//   for (;;) {
//     engine.Frame(dt);
//     std::this_thread::sleep_for(pacer.Delay(Clock::now(), Application::targetFrameRate()));
//   }
//
// Slots follow a cadence of 1 / framesPerSecond, so the waits of a fast screen add up to the
// exact rate (a frame that waits for its slot and then for a vblank does not push the next slot);
// a late frame moves the cadence to itself, so a loop that falls behind never races to catch up.
#pragma once

#include <algorithm>
#include <chrono>

namespace zz::app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kSlack = std::chrono::microseconds(1500);

  // How long to wait, from `now` (the moment a frame ended), before the next frame may begin.
  // framesPerSecond 0 or less: no target, never waits (and forgets the cadence).
  Clock::duration Delay(Clock::time_point now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
      started_ = false;
      return Clock::duration::zero();
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    if (!started_ || period != period_) {
      started_ = true;
      period_ = period;
      next_ = now + period;
      return Clock::duration::zero();
    }
    const Clock::time_point slot = next_;
    next_ += period;
    if (now < slot - kSlack) return slot - now;
    // Late, or as good as on time: go now. A late frame moves the cadence to itself (less the
    // slack), so the jitter of a screen that paces itself never turns into waits and a stall is
    // not made up for with frames back to back.
    if (now > slot) next_ = std::max(next_, now + period - kSlack);
    return Clock::duration::zero();
  }

 private:
  bool started_ = false;
  Clock::duration period_{};
  Clock::time_point next_{};
};

}  // namespace zz::app
