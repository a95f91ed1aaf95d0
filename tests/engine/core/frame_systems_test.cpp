// Frame systems: each hears the phases it has, in the order of the systems, every frame, while
// systems come and go, even from inside a phase.
#include "engine/core/engine.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

std::vector<std::string> g_heard;

// Has only the input and end-of-frame phases.
class InputOnly : public FrameSystem {
 public:
  void PollInput() override { g_heard.push_back("input.poll"); }
  void EndOfFrame() override { g_heard.push_back("input.end"); }
};

// Has only the physics step.
class StepOnly : public FrameSystem {
 public:
  void FixedStep(float) override { g_heard.push_back("step.step"); }
};

// Has every phase.
class Everything : public FrameSystem {
 public:
  explicit Everything(std::string name) : name_(std::move(name)) {}
  void PollInput() override { g_heard.push_back(name_ + ".poll"); }
  void FixedStep(float) override { g_heard.push_back(name_ + ".step"); }
  void AfterRoutines() override { g_heard.push_back(name_ + ".after"); }
  void Render(float) override { g_heard.push_back(name_ + ".render"); }
  void EndOfFrame() override { g_heard.push_back(name_ + ".end"); }

 private:
  std::string name_;
};

// In its first input phase brings in `newcomer`, then takes itself out and frees itself.
class Leaver : public Everything {
 public:
  explicit Leaver(FrameSystem* newcomer) : Everything("leaving"), newcomer_(newcomer) {}
  void PollInput() override {
    Everything::PollInput();
    Engine::Get().AddSystem(newcomer_, 2);
    Engine::Get().RemoveSystem(this);
    delete this;
  }

 private:
  FrameSystem* newcomer_;
};

class FrameSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Engine::Get().renderEnabled = true;
    g_heard.clear();
  }
  void TearDown() override {
    for (FrameSystem* s : added_) Engine::Get().RemoveSystem(s);
    Engine::Get().Reset();
  }
  template <class T>
  T& Add(T& system, int order) {
    Engine::Get().AddSystem(&system, order);
    added_.push_back(&system);
    return system;
  }
  // What the test's systems heard in one frame of exactly one physics step.
  static std::vector<std::string> OneFrame() {
    g_heard.clear();
    Engine::Get().Frame(Time::fixedDeltaTime());
    return g_heard;
  }
  std::vector<FrameSystem*> added_;
};

TEST_F(FrameSystemsTest, EachSystemHearsItsOwnPhasesInOrderEveryFrame) {
  InputOnly input;
  StepOnly step;
  Everything all("all");
  Add(step, 1);
  Add(input, 0);
  Add(all, -1);
  const std::vector<std::string> expected{"all.poll",  "input.poll",  "all.step", "step.step",
                                          "all.after", "all.render", "all.end",  "input.end"};
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(OneFrame(), expected) << "frame " << frame;

  // Given a new place, a system keeps the phases it has.
  Add(input, 2);
  EXPECT_EQ(OneFrame(), (std::vector<std::string>{"all.poll", "input.poll", "all.step", "step.step", "all.after",
                                                  "all.render", "all.end", "input.end"}));
  Add(input, -2);
  EXPECT_EQ(OneFrame(), (std::vector<std::string>{"input.poll", "all.poll", "all.step", "step.step", "all.after",
                                                  "all.render", "input.end", "all.end"}));
  Engine::Get().RemoveSystem(&step);
  EXPECT_EQ(OneFrame(), (std::vector<std::string>{"input.poll", "all.poll", "all.step", "all.after", "all.render",
                                                  "input.end", "all.end"}));
}

TEST_F(FrameSystemsTest, ASystemMayLeaveOrBringAnotherInWhileItRuns) {
  Everything stays("stays");
  Everything late("late");
  added_.push_back(&late);
  Engine::Get().AddSystem(new Leaver(&late), 0);
  Add(stays, 1);
  // The first system brings in a third one after the second, then takes itself out (and is
  // freed) in its input phase: the second still hears that phase, and so does the newcomer.
  EXPECT_EQ(OneFrame(), (std::vector<std::string>{"leaving.poll", "stays.poll", "late.poll", "stays.step", "late.step",
                                                  "stays.after", "late.after", "stays.render", "late.render",
                                                  "stays.end", "late.end"}));
  EXPECT_EQ(OneFrame(), (std::vector<std::string>{"stays.poll", "late.poll", "stays.step", "late.step", "stays.after",
                                                  "late.after", "stays.render", "late.render", "stays.end", "late.end"}));
}

}  // namespace
}  // namespace zz
