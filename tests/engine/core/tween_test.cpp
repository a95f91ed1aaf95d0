// Tweens: properties animated over game time, killed where they stand, linked to the objects
// they move, and run without touching the heap once their pool is warm.
#include "engine/core/tween.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include "support/alloc_counter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zz {
namespace {

// A plain target that is not an engine object: a countdown ring's fill, a tint.
struct Gauge {
  float fill = 1;
  Color tint = Color::White();
};

// A component target: a sprite-like colour.
class Tinted : public Component {
 public:
  Color color = Color::White();
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override {
    Time::SetTimeScale(1);
    Engine::Get().Reset();
  }
  static void Frames(int n) { Engine::Get().RunFrames(n); }
};

TEST_F(TweenTest, Tutorial_SlideANodeAndHearWhenItArrives) {
  Node* coin = Node::Create("Coin");
  int landed = 0;
  // One second to x = 6, at an even pace; the action runs once the coin is there.
  Tweens::LocalMove(coin, {6, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .OnComplete([&landed] { ++landed; });

  Frames(30);  // half a second of game time
  EXPECT_NEAR(coin->localPosition().x, 3.0f, 1e-4);
  EXPECT_EQ(landed, 0);
  Frames(30);
  EXPECT_EQ(coin->localPosition(), Vec3(6, 0, 0));  // the end value is written exactly
  EXPECT_EQ(landed, 1);
  Frames(30);
  EXPECT_EQ(landed, 1);  // once
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, ValuesFollowTheEase) {
  struct Case {
    const char* name;
    bool setEase;
    EaseSpec ease;
  };
  const Case cases[] = {
      {"default (out-quad)", false, {}},
      {"linear", true, Ease::Linear},
      {"out-back, overshoot 1", true, EaseSpec::Back(Ease::OutBack, 1)},
      {"out-elastic, amplitude 1, period 1", true, EaseSpec::Elastic(Ease::OutElastic, 1, 1)},
      {"in-out-sine", true, Ease::InOutSine},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Gauge g;
    g.fill = 2.74f;
    Tween t = Tweens::To(&g, &Gauge::fill, 0.35f, 1.0f);
    if (c.setEase) t.SetEase(c.ease);
    for (int frame = 1; frame <= 60; ++frame) {
      Frames(1);
      const float progress = frame / 60.0f;
      if (frame < 60) {
        EXPECT_NEAR(g.fill, 2.74f - 2.39f * Evaluate(c.ease, progress), 1e-4)
            << c.name << " frame " << frame;
      }
    }
    EXPECT_EQ(g.fill, 0.35f) << c.name;  // exactly, though 2.74 - 2.39 x 1 is not 0.35f
  }
  // The default really is out-quad: three quarters of the way at half time.
  Gauge g;
  g.fill = 0;
  Tweens::To(&g, &Gauge::fill, 1.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(g.fill, 0.75f, 1e-4);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutTheCompletion) {
  enum class How { ByTarget, ByHandle, TweenObject, DuringDelay };
  struct Case {
    const char* name;
    How how;
    float delay;
    int killAfterFrames;
    float expectedFill;  // linear from 1 to 0 over 1 s
  };
  const Case cases[] = {
      {"by target", How::ByTarget, 0, 15, 0.75f},
      {"by handle", How::ByHandle, 0, 30, 0.5f},
      {"through the Tween", How::TweenObject, 0, 45, 0.25f},
      {"while waiting on its delay", How::DuringDelay, 1.0f, 30, 1.0f},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Gauge g;
    bool completed = false;
    Tween t = Tweens::To(&g, &Gauge::fill, 0.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(c.delay)
                  .OnComplete([&completed] { completed = true; });
    Frames(c.killAfterFrames);
    switch (c.how) {
      case How::ByTarget:
      case How::DuringDelay: EXPECT_EQ(Tweens::Kill(&g), 1) << c.name; break;
      case How::ByHandle: EXPECT_TRUE(Tweens::Kill(t.handle())) << c.name; break;
      case How::TweenObject: t.Kill(); break;
    }
    EXPECT_FALSE(t.IsActive()) << c.name;
    EXPECT_EQ(Tweens::CountOf(&g), 0) << c.name;
    Frames(120);
    EXPECT_NEAR(g.fill, c.expectedFill, 1e-4) << c.name;
    EXPECT_FALSE(completed) << c.name;
    // A second kill finds nothing.
    EXPECT_FALSE(Tweens::Kill(t.handle())) << c.name;
    EXPECT_EQ(Tweens::Kill(&g), 0) << c.name;
  }
}

TEST_F(TweenTest, KillReachesOnlyThatTargetsTweens) {
  Gauge a, b;
  int doneA = 0, doneB = 0;
  Tweens::To(&a, &Gauge::fill, 0.0f, 0.5f).OnComplete([&doneA] { ++doneA; });
  Tweens::To(&a, &Gauge::tint, Color::Black(), 0.5f).OnComplete([&doneA] { ++doneA; });
  Tweens::To(&b, &Gauge::fill, 0.0f, 0.5f).OnComplete([&doneB] { ++doneB; });
  EXPECT_EQ(Tweens::CountOf(&a), 2);
  Frames(10);
  EXPECT_EQ(Tweens::Kill(&a), 2);
  Frames(60);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(b.fill, 0.0f);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueAtItsStart) {
  Gauge g;
  Tweens::To(&g, &Gauge::fill, 0.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(15);
  EXPECT_EQ(g.fill, 1.0f);  // untouched during the delay
  g.fill = 0.5f;            // someone moves it meanwhile
  Frames(15);               // the delay is over: it starts from 0.5
  Frames(30);
  EXPECT_NEAR(g.fill, 0.25f, 1e-4);
  Frames(30);
  EXPECT_EQ(g.fill, 0.0f);
}

TEST_F(TweenTest, DelayedTweensChainOnOneProperty) {
  // The camera's loss shake: six tweens of the local x, each 0.15 s, each delayed until the one
  // before has ended, so each starts exactly where the last stopped.
  Node* camera = Node::Create("Camera");
  const float stops[] = {0.5f, -0.4f, 0.3f, -0.2f, 0.1f, 0.0f};
  for (int i = 0; i < 6; ++i)
    Tweens::LocalMoveX(camera, stops[i], 0.15f).SetEase(Ease::InOutSine).SetDelay(0.15f * i);
  float last = 0;
  for (int i = 0; i < 6; ++i) {
    for (int f = 0; f < 9; ++f) {  // 0.15 s is 9 frames
      Frames(1);
      const float x = camera->localPosition().x;
      EXPECT_LE(std::fabs(x - last), 0.5f) << "no jump at stage " << i;
      last = x;
    }
    EXPECT_NEAR(camera->localPosition().x, stops[i], 1e-5) << "stage " << i;
  }
  EXPECT_EQ(camera->localPosition().x, 0.0f);
  EXPECT_EQ(Tweens::CountOf(camera), 0);
}

TEST_F(TweenTest, CompletionsComeOnceInOrderAfterTheFinalValue) {
  Gauge a, b, c;
  std::vector<std::string> order;
  // a: 0.5 s; b: 0.25 s; c: 0.25 s made after b, so b and c end in the same frame.
  Tweens::To(&a, &Gauge::fill, 0.0f, 0.5f).OnComplete([&order, &a] {
    order.push_back("a=" + std::to_string(a.fill));
  });
  Tweens::To(&c, &Gauge::fill, 3.0f, 0.25f).SetDelay(0).OnComplete([&order, &c] {
    order.push_back("c=" + std::to_string(c.fill));
  });
  Tweens::To(&b, &Gauge::fill, 2.0f, 0.1f).SetDelay(0.15f).OnComplete([&order, &b] {
    order.push_back("b=" + std::to_string(b.fill));
  });
  Frames(14);
  EXPECT_TRUE(order.empty());
  Frames(1);  // 0.25 s: c (made first) then b, each already at its end value
  EXPECT_EQ(order, (std::vector<std::string>{"c=" + std::to_string(3.0f),
                                             "b=" + std::to_string(2.0f)}));
  Frames(60);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), "a=" + std::to_string(0.0f));
}

// A colour pulse: to `to`, then back after a delay, and again from the completion.
struct Pulse {
  Gauge* gauge;
  int* cycles;
  static void Start(Pulse p) {
    Tweens::To(p.gauge, &Gauge::tint, Color(1, 0, 0), 0.2f);
    Tweens::To(p.gauge, &Gauge::tint, Color(0, 0, 1), 0.2f).SetDelay(0.2f).OnComplete([p] {
      ++*p.cycles;
      Start(p);
    });
  }
};

TEST_F(TweenTest, ACompletionCanStartTheNextRound) {
  Gauge g;
  int cycles = 0;
  Pulse::Start({&g, &cycles});
  const int capacity = Tweens::capacity();
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f &&
           std::fabs(a.b - b.b) < 1e-5f;
  };
  Frames(12);
  EXPECT_TRUE(near(g.tint, Color(1, 0, 0)));  // red at the turn
  Frames(12);
  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(g.tint, Color(0, 0, 1));
  Frames(24 * 4);
  EXPECT_EQ(cycles, 5);
  EXPECT_EQ(Tweens::activeCount(), 2);  // one round at a time
  EXPECT_EQ(Tweens::capacity(), capacity);
  // Killing the target ends the loop for good.
  Tweens::Kill(&g);
  Frames(100);
  EXPECT_EQ(cycles, 5);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectStopsSilently) {
  enum class What { Node, ParentNode, Component, LinkedOwner };
  const What cases[] = {What::Node, What::ParentNode, What::Component, What::LinkedOwner};
  for (What what : cases) {
    Engine::Get().Reset();
    Node* parent = Node::Create("Parent");
    Node* node = Node::Create("Child", parent);
    auto* tinted = node->AddComponent<Tinted>();
    Gauge material;  // outlives the node here, but belongs to it
    bool completed = false;
    auto done = [&completed] { completed = true; };
    Tween t;
    switch (what) {
      case What::Node:
      case What::ParentNode: t = Tweens::LocalMove(node, {5, 0, 0}, 1.0f).OnComplete(done); break;
      case What::Component:
        t = Tweens::To(tinted, &Tinted::color, Color::Black(), 1.0f).OnComplete(done);
        break;
      case What::LinkedOwner:
        t = Tweens::To(&material, &Gauge::fill, 0.0f, 1.0f).SetLink(node).OnComplete(done);
        break;
    }
    Frames(20);
    Node::Destroy(what == What::ParentNode ? parent : node);
    Frames(1);  // the node goes at the end of this frame
    const float fillWhenGone = material.fill;
    Frames(90);
    EXPECT_FALSE(t.IsActive()) << int(what);
    EXPECT_FALSE(completed) << int(what);
    EXPECT_EQ(Tweens::activeCount(), 0) << int(what);
    EXPECT_EQ(material.fill, fillWhenGone) << int(what);
  }
}

TEST_F(TweenTest, TheTimeScaleStretchesTweensThatDoNotIgnoreIt) {
  struct Case {
    float timeScale;
    bool ignoreTimeScale;
    float delay;
    float duration;
    uint64_t expectedFrame;  // the frame of the completion; 0: none within 600 frames
  };
  const Case cases[] = {
      {1, false, 0, 0.1f, 6},     {0.5f, false, 0, 0.1f, 12},  {0.02f, false, 0, 0.1f, 300},
      {0.02f, true, 0, 0.1f, 6},  {0.5f, false, 0.1f, 0.1f, 24}, {0.5f, true, 0.1f, 0.1f, 12},
      {0, false, 0, 0.1f, 0},     {0, true, 0.25f, 0.25f, 30},  {1, false, 0, 0, 1},
      {0, false, 0, 0, 1},  // nothing to wait for
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Time::SetTimeScale(c.timeScale);
    Gauge g;
    uint64_t at = 0;
    Tweens::To(&g, &Gauge::fill, 0.0f, c.duration)
        .SetDelay(c.delay)
        .SetIgnoreTimeScale(c.ignoreTimeScale)
        .OnComplete([&at] { at = Time::frameCount(); });
    Frames(600);
    EXPECT_EQ(at, c.expectedFrame) << "scale " << c.timeScale << " ignore " << c.ignoreTimeScale
                                   << " delay " << c.delay << " duration " << c.duration;
  }
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsWithTheNext) {
  // Made in a frame (here from a completion), a tween does not take that frame's time too.
  Gauge g;
  uint64_t second = 0;
  Tweens::To(&g, &Gauge::fill, 0.0f, 0.1f).OnComplete([&g, &second] {
    Tweens::To(&g, &Gauge::fill, 1.0f, 0.1f).OnComplete([&second] { second = Time::frameCount(); });
  });
  Frames(6);
  EXPECT_EQ(g.fill, 0.0f);
  Frames(20);
  EXPECT_EQ(second, 12u);
}

TEST_F(TweenTest, PunchSwingsAndComesBackToTheStart) {
  // A disabled button's shake: punch the position by (10, 0, 0) over 1 s, 5 vibrations.
  struct Case {
    float elasticity;
    float minX, maxX;  // the range the x must reach (offsets from the start)
  };
  const Case cases[] = {{1, -8.0f, 9.0f}, {0.5f, -4.0f, 9.0f}, {0, 0.0f, 9.0f}};
  for (const Case& c : cases) {
    Engine::Get().Reset();
    Node* button = Node::Create("Button");
    button->SetLocalPosition({3, 1, 0});
    bool done = false;
    Tweens::PunchLocalPosition(button, {10, 0, 0}, 1.0f, 5, c.elasticity).OnComplete([&done] {
      done = true;
    });
    float lo = 0, hi = 0;
    for (int f = 0; f < 59; ++f) {
      Frames(1);
      const Vec3 p = button->localPosition();
      lo = std::min(lo, p.x - 3);
      hi = std::max(hi, p.x - 3);
      EXPECT_EQ(p.y, 1.0f);
      EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_LE(lo, c.minX + 1e-4f) << c.elasticity;
    EXPECT_GE(lo, -10 * c.elasticity - 1e-4f) << c.elasticity;
    EXPECT_GE(hi, c.maxX) << c.elasticity;
    EXPECT_LE(hi, 10.0f) << c.elasticity;
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(button->localPosition(), Vec3(3, 1, 0));
  }
}

TEST_F(TweenTest, ShakeJoltsAndEndsAtRest) {
  Node* n = Node::Create("Shaken");
  n->SetLocalPosition({1, 2, 3});
  Tweens::ShakeLocalPosition(n, {0.5f, 0, 0}, 0.5f, 6);
  float moved = 0;
  for (int f = 0; f < 29; ++f) {
    Frames(1);
    moved = std::max(moved, std::fabs(n->localPosition().x - 1));
    EXPECT_LE(std::fabs(n->localPosition().x - 1), 0.5f);
    EXPECT_EQ(n->localPosition().y, 2.0f);
  }
  EXPECT_GT(moved, 0.05f);
  Frames(1);
  EXPECT_EQ(n->localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, EveryKindOfPropertyAnimates) {
  Node* n = Node::Create("N");
  Node* child = Node::Create("C", n);
  n->SetPosition({10, 0, 0});
  auto* tinted = n->AddComponent<Tinted>();
  Gauge g;
  Vec2 anchored{0, 0};
  Tweens::Scale(n, 2.0f, 0.5f);                                    // uniform scale
  Tweens::Move(child, {12, 4, 0}, 0.5f);                           // world position, after it
  Tweens::LocalRotate(child, {0, 0, 90}, 0.5f);                    // degrees
  Tweens::To(tinted, &Tinted::color, Color(0, 0.5f, 1, 0), 0.5f);  // a component's colour
  Tweens::To(&g, &Gauge::fill, 0.0f, 0.5f).SetEase(Ease::Linear);  // a fill amount
  Tweens::To(
      &anchored, [&anchored] { return anchored; }, [&anchored](Vec2 v) { anchored = v; },
      Vec2(3, -3), 0.5f);                                          // getter and setter
  Frames(15);
  EXPECT_NEAR(g.fill, 0.5f, 1e-4);
  Frames(15);
  EXPECT_EQ(n->localScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(child->position().x, 12, 1e-4);  // reached in world space under a scaled parent
  EXPECT_NEAR(child->position().y, 4, 1e-4);
  EXPECT_EQ(child->localEulerAngles(), Vec3(0, 0, 90));
  EXPECT_EQ(tinted->color, Color(0, 0.5f, 1, 0));
  EXPECT_EQ(g.fill, 0.0f);
  EXPECT_EQ(anchored, Vec2(3, -3));
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensOfTheSameTarget) {
  // A coin lands on the icon: the landing stops the icon's tween and starts a new one on it;
  // a setter that kills its own tween ends it without harm.
  Node* icon = Node::Create("Icon");
  Gauge coin, self;
  Tweens::Scale(icon, 3.0f, 1.0f);  // still running when the coin lands
  Tweens::To(&coin, &Gauge::fill, 0.0f, 0.2f).OnComplete([icon] {
    Tweens::Kill(icon);
    icon->SetLocalScale({1.1f, 1.1f, 1.1f});
    Tweens::Scale(icon, 1.0f, 0.2f);
  });
  int writes = 0;
  Tweens::To(
      &self, [&self] { return self.fill; },
      [&self, &writes](float v) { self.fill = v; if (++writes == 3) Tweens::Kill(&self); }, 0.0f,
      1.0f);
  Frames(12);
  EXPECT_EQ(icon->localScale(), Vec3(1.1f, 1.1f, 1.1f));
  EXPECT_EQ(Tweens::CountOf(icon), 1);
  Frames(12);
  EXPECT_EQ(icon->localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, AResetKillsEveryTweenAndTheSystemCarriesOn) {
  Gauge g;
  bool completed = false;
  Tweens::To(&g, &Gauge::fill, 0.0f, 0.5f).OnComplete([&completed] { completed = true; });
  Frames(5);
  const float before = g.fill;
  Engine::Get().Reset();
  EXPECT_EQ(Tweens::activeCount(), 0);
  Frames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(g.fill, before);
  Tweens::To(&g, &Gauge::fill, 5.0f, 0.5f);
  Frames(30);
  EXPECT_EQ(g.fill, 5.0f);
}

TEST_F(TweenTest, ThePoolGrowsWhenFullAndKeepsEveryTween) {
  const int n = Tweens::capacity() + 50;
  std::vector<Gauge> gauges(n);
  int completed = 0;
  for (Gauge& g : gauges)
    Tweens::To(&g, &Gauge::fill, 0.0f, 0.25f).OnComplete([&completed] { ++completed; });
  EXPECT_GE(Tweens::capacity(), n);
  EXPECT_EQ(Tweens::activeCount(), n);
  Frames(15);
  EXPECT_EQ(completed, n);
  for (const Gauge& g : gauges) EXPECT_EQ(g.fill, 0.0f);
}

TEST_F(TweenTest, NoHeapAllocationOnceThePoolIsWarm) {
  Node* node = Node::Create("Node");
  auto* tinted = node->AddComponent<Tinted>();
  std::vector<Gauge> gauges(300);
  int completed = 0;
  Tweens::Reserve(400);
  Frames(1);
  auto round = [&] {
    for (Gauge& g : gauges)
      Tweens::To(&g, &Gauge::fill, 0.0f, 0.2f).SetDelay(0.05f).OnComplete([&completed, &g] {
        ++completed;
        Tweens::To(&g, &Gauge::tint, Color::Black(), 0.1f);  // started from a completion
      });
    Tweens::LocalMoveX(node, 4, 0.3f).SetEase(Ease::OutElastic, 1, 1);
    Tweens::PunchScale(node, {0.2f, 0.2f, 0}, 0.3f, 5, 1);
    Tweens::To(tinted, &Tinted::color, Color::Clear(), 0.2f).SetLink(node);
    Tweens::Kill(&gauges[0]);
    Frames(40);
  };
  round();  // warms up what the first round needs
  const int warmCompleted = completed;

  test::CountAllocations allocations;
  round();
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_EQ(completed - warmCompleted, warmCompleted);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

}  // namespace
}  // namespace zz
