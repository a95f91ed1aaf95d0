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

// A subsystem driven by the frame loop (input, physics, tweens, drawing, audio). A phase a
// system does not override runs once for it and is then skipped.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void PollInput() { Lacks(kPollInput); }
  virtual void FixedStep(float /*fixedDeltaTime*/) { Lacks(kFixedStep); }
  virtual void AfterRoutines() { Lacks(kAfterRoutines); }
  virtual void Render(float /*alpha*/) { Lacks(kRender); }
  virtual void EndOfFrame() { Lacks(kEndOfFrame); }
  // Called when the engine is reset, so a system drops what it holds of the old world.
  virtual void OnReset() {}

 private:
  friend class Engine;
  enum Phase : uint8_t { kPollInput, kFixedStep, kAfterRoutines, kRender, kEndOfFrame, kPhaseCount };
  void Lacks(Phase phase) { lacking_ |= static_cast<uint8_t>(1u << phase); }
  bool lacks(int phase) const { return (lacking_ >> phase) & 1u; }
  uint8_t lacking_ = 0;
};

class Engine {
 public:
  static constexpr double kHeadlessFrame = 1.0 / 60.0;
  static constexpr int kMaxFixedStepsPerFrame = 8;

  // Asked for every frame: once made, one load and test (the engine runs on the main thread).
  static Engine& Get() { return instance_ ? *instance_ : Make(); }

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
  // Calls `call` on each system of the phase in order, dropping those found to lack it.
  template <class Call>
  void RunPhase(int phase, Call call);
  void RebuildPhases();

  Engine();
  static Engine& Make();

  static inline Engine* instance_ = nullptr;
  std::vector<Entry> systems_;
  // Per phase, the systems that take part in it, in order.
  std::vector<FrameSystem*> phases_[FrameSystem::kPhaseCount];
  double accumulator_ = 0;
  float alpha_ = 0;
  int lastFixedSteps_ = 0;
  bool hasFocus_ = true;
  bool quitRequested_ = false;
};

}  // namespace zz
