/*
 * Advances the frame clocks from a measured delta and puts them back to their starting values on
 * reset.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace zz {

void Time::Reset() {
  deltaTime_ = 0;
  unscaledDeltaTime_ = 0;
  time_ = 0;
  unscaledTime_ = 0;
  frameCount_ = 0;
  timeScale_ = 1;
  fixedDeltaTime_ = kDefaultFixedDeltaTime;
}

void Time::BeginFrame(double realDelta) {
  // A stall of 2 s counts as 0.333 s and a negative delta as 0, in both clocks.
  realDelta = std::clamp(realDelta, 0.0, static_cast<double>(kMaximumDeltaTime));
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  deltaTime_ = static_cast<float>(realDelta * timeScale_);
  unscaledTime_ += realDelta;
  time_ += realDelta * timeScale_;
  ++frameCount_;
}

}  // namespace zz
