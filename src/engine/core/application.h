// Application: settings of the running program that outlive every scene.
//
//   Application::SetTargetFrameRate(60);   // the frame loop paces itself to this (frames/s)
//   int fps = Application::targetFrameRate();
//
// The target is a request to whoever runs the frame loop with a window; headless runs ignore it
// and step as fast as they can. 0 or less means "no target" (vsync alone paces the window).
#pragma once

namespace zz {

class Application {
 public:
  // Frames per second; 0: no target.
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0;
  }

 private:
  static inline int targetFrameRate_ = 0;
};

}  // namespace zz
