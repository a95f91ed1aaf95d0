// TapInput: taps made by a program through the same input a player has. A tap presses the
// pointer at one screen point in the frame it is asked for and releases it in the next, so the
// game sees a touch that began that frame and a button under the point clicks on the release.
//
//   TapInput taps;
//   taps.SetPoint(TapInput::DefaultPoint(gc));     // on the hint's target and the first-tap button
//   taps.BeforeFrame(frame, wantTap);               // before each Engine::Frame
//
// Nothing here allocates.
#pragma once

#include "engine/core/math.h"

#include <cstdint>

namespace zz {

class GameController;

class TapInput {
 public:
  // Screen pixels, origin bottom-left.
  void SetPoint(Vec2 screenPixels) { point_ = screenPixels; }
  Vec2 point() const { return point_; }

  // Before the frame: releases the press of the last frame, then presses when `tap` is set
  // (a tap asked for while the last one is still held is dropped; returns whether it pressed).
  bool BeforeFrame(bool tap);
  // Taps pressed so far.
  uint64_t taps() const { return taps_; }
  bool held() const { return held_; }

  // A point that lies on the tutorial hint's tap target when the scene has one, and on the
  // full-screen first-tap button: the target's centre, else the screen's centre.
  static Vec2 DefaultPoint(const GameController* gc);

 private:
  Vec2 point_{};
  bool held_ = false;
  uint64_t taps_ = 0;
};

}  // namespace zz
