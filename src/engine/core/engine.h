// Engine: the one frame loop, the same with and without a window.
//
//   Engine& engine = Engine::Get();
//   SceneManager::Register("Game", BuildGameScene);
//   SceneManager::LoadScene("Game");
//   while (!engine.quitRequested()) engine.Frame(measuredSeconds);   // a window
//   for (int i = 0; i < 600; ++i) engine.Frame(Engine::kHeadlessFrame); // headless, 1/60 s each
//
// One Frame(realDelta):
//   1. time: unscaledDeltaTime = realDelta (at most 0.333 s), deltaTime = that x timeScale;
//   2. input: every system's PollInput;
//   3. physics: accumulator += deltaTime; while it holds a fixed step (at most 8 a frame),
//      every system's FixedStep(fixedDeltaTime);
//   4. Start of new components, then Update of every enabled component;
//   5. routines whose wait is over resume, then every system's AfterRoutines (tweens);
//   6. LateUpdate;
//   7. every system's Render(alpha) when drawing is on (alpha: how far between the last two
//      physics steps the frame's time lies, for interpolation);
//   8. end of frame: destroyed objects go, a requested scene load happens.
#pragma once

#include <cstdint>
#include <vector>

namespace zz {

// A subsystem driven by the frame loop (input, physics, tweens, drawing, audio).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void PollInput() {}
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void AfterRoutines() {}
  virtual void Render(float /*alpha*/) {}
  virtual void EndOfFrame() {}
  // Called when the engine is reset, so a system drops what it holds of the old world.
  virtual void OnReset() {}
};

class Engine {
 public:
  static constexpr double kHeadlessFrame = 1.0 / 60.0;
  static constexpr int kMaxFixedStepsPerFrame = 8;

  static Engine& Get();

  // Systems run in ascending `order` within each phase; the engine does not own them.
  void AddSystem(FrameSystem* system, int order);
  void RemoveSystem(FrameSystem* system);

  void Frame(double realDeltaSeconds);
  // Runs `count` headless frames of exactly 1/60 s.
  void RunFrames(int count);

  bool renderEnabled = true;
  // Nothing of this run will ever be drawn (a headless attempt): what only shows, such as
  // particles, need not move. Back to false on Reset.
  bool drawsNothing = false;
  // How far the frame's time lies between the last two physics steps, 0 ... 1.
  float interpolationAlpha() const { return alpha_; }
  // Physics steps run in the last frame.
  int lastFixedSteps() const { return lastFixedSteps_; }

  // Focus and pause changes from the platform; broadcast to every enabled component.
  void SetApplicationFocus(bool hasFocus);
  void SetApplicationPause(bool paused);
  bool hasFocus() const { return hasFocus_; }

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Destroys every node and routine, forgets the scenes, resets time (tests, shutdown).
  void Reset();

 private:
  struct Entry {
    FrameSystem* system;
    int order;
  };
  std::vector<Entry> systems_;
  double accumulator_ = 0;
  float alpha_ = 0;
  int lastFixedSteps_ = 0;
  bool hasFocus_ = true;
  bool quitRequested_ = false;
};

}  // namespace zz
