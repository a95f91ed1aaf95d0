// Time: the clock of the frame loop. Written by the engine at the start of each frame, read by
// everyone. All values are seconds; game time is scaled by timeScale, real time is not.
#pragma once

#include <cstdint>

namespace zz {

class Time {
 public:
  // Scaled seconds of this frame: unscaledDeltaTime x timeScale.
  static float deltaTime() { return deltaTime_; }
  // Real seconds since the last frame, at most maximumDeltaTime (headless: exactly 1/60).
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  // Scaled seconds since start (game time), and real seconds since start.
  static float time() { return static_cast<float>(time_); }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double timeAsDouble() { return time_; }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
  // Frames begun since start; the first frame is 1.
  static uint64_t frameCount() { return frameCount_; }

  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // Seconds of one physics step (0.02 by default).
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 1e-6f ? seconds : 1e-6f; }

  static constexpr float kMaximumDeltaTime = 0.333f;
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

 private:
  friend class Engine;
  static void Reset();
  static void BeginFrame(double realDelta);

  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline uint64_t frameCount_ = 0;
  static inline float timeScale_ = 1;
  static inline float fixedDeltaTime_ = kDefaultFixedDeltaTime;
};

}  // namespace zz
