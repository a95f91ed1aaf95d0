// TutorController: in the first level, each time the ball starts to fall 0.3 s or more after the
// last tap, time slows to 0.02 (physics with it), the game loop waits and the hint shows; a tap
// closes it, and so does a fall once the hint has been open for 3 s of game time.
#include "game/tutor_controller.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/storage/preference_store.h"
#include "game/game_controller.h"
#include "game/level_rig.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace zz {
namespace {

using State = GameController::GameState;

class TutorTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    PreferenceStore::Close();
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    EngineTest::SetUp();
    // The game loop, only as the holder of the game state the hint sets.
    gc = Node::Create("Game")->AddComponent<GameController>();
    gc->SetEnabled(false);
    gc->gameState = State::Play;
    Node* ball = Node::Create("Ball");
    rb = ball->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    splash = Node::Create("TutorSplash");
    tap = Node::Create("TutorTap");
    splash->SetActive(false);
    tap->SetActive(false);
  }
  void TearDown() override {
    EngineTest::TearDown();
    PreferenceStore::Close();
  }
  // The component as the scene holds it: made disabled, enabled by the game loop.
  TutorController* Make(int curLevel) {
    DataManager::instance()->curLevel = curLevel;
    Node* n = Node::Create("Tutor");
    n->SetActive(false);
    TutorController* t = n->AddComponent<TutorController>();
    t->SetEnabled(false);
    n->SetActive(true);
    t->rb = rb;
    t->tutorSplash = splash;
    t->tutorTap = tap;
    t->SetEnabled(true);
    return t;
  }
  void Falling(bool falling) { rb->SetVelocity({3, falling ? -2.0f : 2.0f}); }
  bool HintShown() const { return splash->activeSelf() && tap->activeSelf(); }

  GameController* gc = nullptr;
  Rigidbody2D* rb = nullptr;
  Node* splash = nullptr;
  Node* tap = nullptr;
};

TEST_F(TutorTest, Tutorial_TheFirstLevelsRhythm) {
  TutorController* tutor = Make(/*curLevel*/ 0);
  EXPECT_EQ(tutor->maxTaps, 1000);

  // The first tap on the first-tap button counts and closes nothing.
  tutor->TutorPressed();
  EXPECT_EQ(tutor->tutorTaps, 1);
  EXPECT_FALSE(HintShown());

  Falling(false);
  Engine::Get().RunFrames(30);  // half a second of rising: no hint
  EXPECT_FALSE(tutor->tutorActive);
  Falling(true);
  Engine::Get().RunFrames(1);   // it passed the top: time nearly stops
  EXPECT_TRUE(tutor->tutorActive);
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(gc->gameState, State::Wait);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.02f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0004f);

  tutor->TutorPressed();  // the tap on the hint (through the HUD's first tap)
  EXPECT_FALSE(HintShown());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(tutor->t, 0);
  EXPECT_EQ(tutor->tutorTaps, 2);
  EXPECT_EQ(gc->gameState, State::Wait);  // the game loop's first tap takes it back to Play
}

TEST_F(TutorTest, WhenTheHintOpens) {
  struct Case {
    const char* name;
    int framesAfterTap;  // of normal time
    bool falling;
    bool opens;
  };
  const Case cases[] = {
      {"FallingTooSoon", 17, true, false},    // 0.283 s
      {"FallingAfterAPause", 19, true, true}, // 0.317 s
      {"StillRising", 40, false, false},
      {"LongAfterAndFalling", 200, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Get().Reset();
    SetUp();
    TutorController* tutor = Make(0);
    Falling(false);
    tutor->TutorPressed();
    Engine::Get().RunFrames(k.framesAfterTap - 1);
    Falling(k.falling);
    Engine::Get().RunFrames(1);
    EXPECT_EQ(tutor->tutorActive, k.opens);
    EXPECT_EQ(Time::timeScale(), k.opens ? 0.02f : 1.0f);
  }
}

TEST_F(TutorTest, ARisingBallOpensTheHintOnlyOnceItFalls) {
  TutorController* tutor = Make(0);
  tutor->TutorPressed();
  Falling(false);
  Engine::Get().RunFrames(60);
  EXPECT_FALSE(tutor->tutorActive);
  Falling(true);
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(tutor->tutorActive);
}

TEST_F(TutorTest, ItClosesItselfAfterThreeSecondsOfGameTime) {
  TutorController* tutor = Make(0);
  tutor->TutorPressed();
  Falling(true);
  Engine::Get().RunFrames(20);
  ASSERT_TRUE(tutor->tutorActive);
  const float openedAt = tutor->t;
  // Three seconds of game time at 0.02 of real speed: about 150 s, 9000 frames.
  int frames = 0;
  while (tutor->tutorActive && frames < 12000) {
    Engine::Get().RunFrames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, (3 - openedAt) / 0.02f * 60, 2);
  EXPECT_FALSE(HintShown());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(gc->gameState, State::Wait);  // the game still waits for the tap
  // It opens again at once, the ball still falling and t past 0.3.
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(tutor->tutorActive);
}

TEST_F(TutorTest, AHintAfterLongPlayStaysOpenUntilAnswered) {
  // Plain taps in play do not reach the hint: more than 3 s pass since the last hint tap while
  // the ball rises. When it then falls, the hint must open and stay, not blink on and off.
  TutorController* tutor = Make(0);
  tutor->TutorPressed();
  Falling(false);
  Engine::Get().RunFrames(4 * 60);
  ASSERT_FALSE(tutor->tutorActive);
  Falling(true);
  Engine::Get().RunFrames(1);
  ASSERT_TRUE(tutor->tutorActive);
  for (int f = 0; f < 300; ++f) {
    Engine::Get().RunFrames(1);
    ASSERT_TRUE(HintShown()) << "frame " << f;
  }
  EXPECT_EQ(gc->gameState, State::Wait);
}

TEST_F(TutorTest, AHintOverThreeSecondsStaysWhileTheBallDoesNotFall) {
  TutorController* tutor = Make(0);
  tutor->TutorPressed();
  Falling(true);
  Engine::Get().RunFrames(20);
  ASSERT_TRUE(tutor->tutorActive);
  Falling(false);
  tutor->t = 3.5f;
  Engine::Get().RunFrames(5);
  EXPECT_TRUE(tutor->tutorActive);
}

TEST_F(TutorTest, TapsAllowedByLevel) {
  struct Case {
    int curLevel;
    int maxTaps;
  };
  for (const Case& k : {Case{0, 1000}, Case{1, 1}, Case{7, 1}}) {
    SCOPED_TRACE(k.curLevel);
    Engine::Get().Reset();
    SetUp();
    TutorController* tutor = Make(k.curLevel);
    EXPECT_EQ(tutor->maxTaps, k.maxTaps);
    for (int i = 0; i < k.maxTaps - 1; ++i) tutor->TutorPressed();
    EXPECT_TRUE(tutor->enabled());
    tutor->TutorPressed();  // the last allowed tap disables it: no hint for the rest
    EXPECT_FALSE(tutor->enabled());
    Falling(true);
    Engine::Get().RunFrames(60);
    EXPECT_FALSE(tutor->tutorActive);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  }
}

}  // namespace
}  // namespace zz
