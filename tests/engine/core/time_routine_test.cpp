// Time and routines: timed sequences in scaled and real seconds, owned by components.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

namespace zz {
namespace {

// Adds nothing of its own: it is there to own routines, since StartRoutine and the stop calls come
// with Component.
class Host : public Component {};

class TimeRoutineTest : public ::testing::Test {
 protected:
  // The engine is one shared instance, so frame count, time scale and nodes would otherwise carry
  // over from one test into the next.
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
  Host* MakeHost() { return Node::Create("Host")->AddComponent<Host>(); }
};

// The routine keeps the raw pointer across its wait, so the caller's variable must live until the
// routine has resumed or been stopped.
Routine WaitThenMark(float seconds, uint64_t* frameOut) {
  co_await Wait(seconds);
  *frameOut = Time::frameCount();
}

TEST_F(TimeRoutineTest, Tutorial_ARoutineWaitsInGameSeconds) {
  Host* host = MakeHost();
  uint64_t resumedAt = 0;
  host->StartRoutine(WaitThenMark(0.1f, &resumedAt));
  Engine::Get().RunFrames(20);
  // Started before frame 1 (time 0); 0.1 s of game time is reached at the end of... frame 6.
  EXPECT_EQ(resumedAt, 6u);
}

TEST_F(TimeRoutineTest, WaitsResumeOnTheFirstFrameAtOrAfterTheirTime) {
  struct Case {
    float timeScale;
    float wait;
    uint64_t expectedFrame;  // counted from the frame after the start
  };
  // At scale 0.02 a frame adds 1/3000 s of game time, so 0.1 s takes 300 frames; at scale 0.5 it
  // adds 1/120 s, so 1 s takes 120.
  const Case cases[] = {
      {1.0f, 0.1f, 6},      // 6 x 1/60 = 0.1
      {1.0f, 0.11f, 7},     // first frame past 0.11
      {1.0f, 0.0f, 1},      // the next frame
      {0.02f, 0.1f, 300},   // 50 times longer
      {0.5f, 1.0f, 120},
  };
  for (const Case& c : cases) {
    // Puts the frame count back to 0, so that the resume frame can be compared directly. The time
    // scale has to be set after this.
    Engine::Get().Reset();
    Host* host = MakeHost();
    Time::SetTimeScale(c.timeScale);
    uint64_t at = 0;
    host->StartRoutine(WaitThenMark(c.wait, &at));
    // More than the longest case needs. A routine that failed to resume would leave 0, which no
    // case expects.
    Engine::Get().RunFrames(400);
    EXPECT_EQ(at, c.expectedFrame) << "scale " << c.timeScale << " wait " << c.wait;
    // Never early: the game time at the resume has reached the wait (to float precision).
    EXPECT_GE(static_cast<double>(at) / 60.0 * c.timeScale + 1e-6, c.wait);
  }
}

Routine WaitRealThenMark(float seconds, uint64_t* frameOut) {
  co_await WaitReal(seconds);
  *frameOut = Time::frameCount();
}

TEST_F(TimeRoutineTest, RealWaitsIgnoreTheTimeScale) {
  Host* host = MakeHost();
  Time::SetTimeScale(0.02f);
  uint64_t at = 0;
  host->StartRoutine(WaitRealThenMark(0.5f, &at));
  // These 60 frames hold only 0.02 s of game time, so a wait on the scaled clock would not have
  // ended; 0.5 s of real time is 30 frames.
  Engine::Get().RunFrames(60);
  EXPECT_EQ(at, 30u);
}

TEST_F(TimeRoutineTest, FrameClockAndMaximumDelta) {
  Engine::Get().Frame(1.0);  // a hitch is cut to 0.333 s
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.333f);
  Time::SetTimeScale(0.5f);
  Engine::Get().Frame(0.1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(Time::frameCount(), 2u);
  EXPECT_NEAR(Time::time(), 0.383f, 1e-5f);
  EXPECT_NEAR(Time::unscaledTime(), 0.433f, 1e-5f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

Routine Steps(std::vector<int>* out, bool* gate) {
  out->push_back(1);  // runs at once, before StartRoutine returns
  co_await NextFrame();
  out->push_back(2);
  // The condition is read again as frames pass, through the pointer, so the test can open the gate
  // from outside.
  co_await WaitUntil([gate] { return *gate; });
  out->push_back(3);
}

TEST_F(TimeRoutineTest, NextFrameAndWaitUntil) {
  Host* host = MakeHost();
  std::vector<int> out;
  bool gate = false;
  RoutineHandle h = host->StartRoutine(Steps(&out, &gate));
  EXPECT_EQ(out, std::vector<int>{1});
  Engine::Get().RunFrames(1);
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  Engine::Get().RunFrames(5);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_TRUE(RoutineScheduler::IsRunning(h));
  gate = true;
  Engine::Get().RunFrames(1);
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(RoutineScheduler::IsRunning(h));
}

Routine Inner(std::vector<int>* out) {
  out->push_back(10);
  co_await Wait(0.05f);
  out->push_back(11);
}
Routine Outer(std::vector<int>* out) {
  out->push_back(1);
  // Inner starts within this await, so its 10 is recorded before StartRoutine returns. The 2 has
  // to wait for Inner's 0.05 s, which is 3 frames.
  co_await Inner(out);
  out->push_back(2);
}

TEST_F(TimeRoutineTest, AwaitingARoutineRunsItToItsEnd) {
  Host* host = MakeHost();
  std::vector<int> out;
  host->StartRoutine(Outer(&out));
  EXPECT_EQ(out, (std::vector<int>{1, 10}));
  Engine::Get().RunFrames(10);
  EXPECT_EQ(out, (std::vector<int>{1, 10, 11, 2}));
}

Routine Forever(int* ticks) {
  for (;;) {
    // Counted before the wait: the start itself gives one tick, so three frames later the total is
    // 4.
    ++*ticks;
    co_await NextFrame();
  }
}

TEST_F(TimeRoutineTest, RoutinesStopWithTheirOwner) {
  struct Case {
    const char* how;
    void (*stop)(Host* host, RoutineHandle h);
  };
  const Case cases[] = {
      {"deactivate node", [](Host* h, RoutineHandle) { h->node()->SetActive(false); }},
      {"deactivate parent", [](Host* h, RoutineHandle) { h->node()->parent()->SetActive(false); }},
      {"disable component", [](Host* h, RoutineHandle) { h->SetEnabled(false); }},
      {"destroy node", [](Host* h, RoutineHandle) { Node::Destroy(h->node()); }},
      {"stop by handle", [](Host* h, RoutineHandle r) { h->StopRoutine(r); }},
      {"stop all", [](Host* h, RoutineHandle) { h->StopAllRoutines(); }},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Node* parent = Node::Create("Parent");
    Host* host = Node::Create("Host", parent)->AddComponent<Host>();
    int ticks = 0;
    RoutineHandle h = host->StartRoutine(Forever(&ticks));
    Engine::Get().RunFrames(3);
    EXPECT_EQ(ticks, 4) << c.how;
    // The stop falls between frames, while the routine waits. Even a destroyed node's routine must
    // not get one more tick in the next frame.
    c.stop(host, h);
    Engine::Get().RunFrames(3);
    EXPECT_EQ(ticks, 4) << c.how;
    EXPECT_FALSE(RoutineScheduler::IsRunning(h)) << c.how;
  }
  Engine::Get().Reset();
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(TimeRoutineTest, AnInactiveComponentCannotStartARoutine) {
  Host* host = MakeHost();
  host->node()->SetActive(false);
  int ticks = 0;
  // Calling Forever only creates the routine; its body has not begun. The refused start returns a
  // false handle, and ticks stays 0.
  EXPECT_FALSE(host->StartRoutine(Forever(&ticks)));
  EXPECT_EQ(ticks, 0);
}

Routine StopsItself(Host* host, int* ticks) {
  ++*ticks;
  // The body is still running here, so it carries on to its next co_await, and the second
  // increment is not reached.
  host->node()->SetActive(false);  // stops this very routine
  co_await NextFrame();
  ++*ticks;
}

TEST_F(TimeRoutineTest, ARoutineThatDisablesItsOwnerEndsAtItsNextWait) {
  Host* host = MakeHost();
  int ticks = 0;
  host->StartRoutine(StopsItself(host, &ticks));
  Engine::Get().RunFrames(3);
  EXPECT_EQ(ticks, 1);
}

Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(TimeRoutineTest, AnExceptionInARoutineReachesTheFrame) {
  // The throw comes when the routine resumes in a frame, so it leaves through RunFrames and not
  // through StartRoutine. The failed routine must also be gone from the scheduler.
  MakeHost()->StartRoutine(Throws());
  EXPECT_THROW(Engine::Get().RunFrames(2), std::runtime_error);
  EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

// Sets its flag when the routine's frame, and with it the routine's locals, is let go of.
struct Released {
  bool* flag;
  ~Released() { *flag = true; }
};

Routine HoldsUntilEnded(bool* released, Host* host, bool stopsItself) {
  // Lives in the coroutine's frame, so its destructor runs when the body ends or when a suspended
  // routine is destroyed.
  Released local{released};
  co_await NextFrame();
  // The coroutine's frame is still in use at this point, so it can be freed only once the body has
  // suspended at the wait below.
  if (stopsItself) host->StopAllRoutines();  // ends this very routine while it runs
  co_await NextFrame();
}

TEST_F(TimeRoutineTest, AnEndedRoutineLetsGoOfItsLocalsByTheFrameEnd) {
  struct Case {
    const char* how;
    bool stopsItself;
    void (*end)(Host* host, RoutineHandle h);  // after the routine's first wait began
  };
  const Case cases[] = {
      {"runs to its end", false, [](Host*, RoutineHandle) {}},
      {"stopped while waiting", false, [](Host* h, RoutineHandle r) { h->StopRoutine(r); }},
      {"stops itself while running", true, [](Host*, RoutineHandle) {}},
      {"owner destroyed", false, [](Host* h, RoutineHandle) { Node::Destroy(h->node()); }},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Host* host = MakeHost();
    int ticks = 0;
    // It has its own host, so stopping the other host's routines leaves it alone. It accounts for
    // the count of 1 expected at the end.
    MakeHost()->StartRoutine(Forever(&ticks));  // another one still going all along
    bool released = false;
    RoutineHandle h = host->StartRoutine(HoldsUntilEnded(&released, host, c.stopsItself));
    // No frame has run yet, so the routine is still in its first wait. The two empty actions leave
    // the ending to the routine itself.
    c.end(host, h);
    Engine::Get().RunFrames(3);
    EXPECT_TRUE(released) << c.how;
    EXPECT_EQ(RoutineScheduler::RunningCount(), 1u) << c.how;
  }
}

}  // namespace
}  // namespace zz
