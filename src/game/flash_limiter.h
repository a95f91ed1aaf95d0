// FlashLimiter: keeps the play screen to at most three flashes in any second. The flashes that
// tell an outcome (win, loss, revive) always show; a passing one (a wall hit, the super ball's
// end) shows only while at most one flash began in the last second, which leaves room for an
// outcome however they fall, and never within half a second of the one before (a flash's fade),
// so steady wall hits flash evenly, twice a second at most. Outcomes come at most two to a second (a revive follows its loss
// by the continue offer), so no second ever holds more than three.
//
//   FlashLimiter flashes;
//   if (flashes.TryPassing(Time::unscaledTimeAsDouble())) BgMatFlash = 1;   // a wall hit
//   flashes.Note(now);                                                   // the loss flash
//
// Times are real seconds (a person's eye, whatever the time scale). Fixed size, no allocation.
#pragma once

#include <array>

namespace zz {

class FlashLimiter {
 public:
  static constexpr int kMostPerSecond = 3;
  static constexpr double kWindowSeconds = 1.0;
  static constexpr double kPassingGapSeconds = 0.5;

  // A passing flash at `now`: true (and counted) when there is room for it.
  bool TryPassing(double now) {
    if (InLastSecond(now) > kMostPerSecond - 2) return false;
    for (double t : starts_)
      if (t > now - kPassingGapSeconds) return false;
    Note(now);
    return true;
  }
  // A flash that shows whatever the count (an outcome).
  void Note(double now) {
    starts_[next_] = now;
    next_ = (next_ + 1) % kMostPerSecond;
  }
  // Flashes that began in the second up to `now`.
  int InLastSecond(double now) const {
    int n = 0;
    for (double t : starts_)
      if (t > now - kWindowSeconds) ++n;
    return n;
  }

 private:
  std::array<double, kMostPerSecond> starts_{-1e9, -1e9, -1e9};
  int next_ = 0;
};

}  // namespace zz
