// The splash scene: the logo's timings, the start scene loaded behind it and activated only once
// covered, the ball states of a first start, the theme, and the services started at creation.
#include "screens/splash_controller.h"

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/image_library.h"
#include "game/scene_table.h"
#include "persistence/rsettings.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/global_splash.h"
#include "screens/scene_flow.h"
#include "screens/screens_fixture.h"
#include "services/game_center_manager.h"

namespace zz {
namespace {

class SplashTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    balls = BallSettings::BuiltIn(ImageLibrary::Main());
    GameSceneContent content;
    content.balls = &balls;
    RegisterScenes(content, SceneSet::Headless);
    // The real splash, and a start scene that marks itself.
    SceneManager::Register(std::string(SceneName(SceneId::Splash)),
                           [content](Scene& s) { BuildSplashScene(s, content); });
    SceneManager::Register(std::string(SceneName(SceneId::Start)), [](Scene&) { Node::Create("StartBuilt"); });
    SceneManager::LoadScene(BuildIndex(SceneId::Splash));
    Frames(1);  // built at the end of this frame
    splash = World::FindObjectOfType<SplashController>();
  }
  static std::string ActiveScene() { return SceneManager::GetActiveScene()->name(); }

  BallSettings balls;
  SplashController* splash = nullptr;
};

TEST_F(SplashTest, ALaunchShowsTheLogoForThreeAndAHalfSecondsThenTheStartScene) {
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(Input::multiTouchEnabled());
  EXPECT_EQ(Application::targetFrameRate(), 60);
  GlobalSplash* gs = GlobalSplash::instance.get();
  ASSERT_NE(gs, nullptr);

  struct Step {
    float at;  // seconds since the splash was built
    bool loading;
    const char* scene;
    float closeAtLeast, closeAtMost;
  };
  const Step steps[] = {
      {0.1f, false, "Splash", 0, 0},       // open at once, the logo shows
      {1.4f, false, "Splash", 0, 0},
      {1.6f, true, "Splash", 0, 0},        // the start scene loads, held back
      {3.45f, true, "Splash", 0, 0},
      {3.62f, true, "Splash", 1, 1},       // closed in 0.1 s from 3.5 s
      {3.95f, true, "Splash", 1, 1},
      {4.1f, true, "Start", 1, 1},         // 0.5 s later the start scene, still covered
  };
  float now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    RunFor(s.at - now);
    now = s.at;
    if (ActiveScene() != std::string("Splash")) splash = nullptr;  // gone with its scene
    EXPECT_EQ(splash ? splash->startLoad() != nullptr : true, s.loading);
    EXPECT_EQ(ActiveScene(), s.scene);
    EXPECT_GE(gs->closeValue(), s.closeAtLeast);
    EXPECT_LE(gs->closeValue(), s.closeAtMost);
    if (s.loading && ActiveScene() == std::string("Splash")) {
      EXPECT_NEAR(splash->startLoad()->progress(), 0.9f, 1e-6f);
      EXPECT_EQ(SceneManager::GetActiveScene()->FindRoot("StartBuilt"), nullptr);
    }
  }
  EXPECT_NE(SceneManager::GetActiveScene()->FindRoot("StartBuilt"), nullptr);
  EXPECT_TRUE(gs->covering());  // the start scene opens it
}

TEST_F(SplashTest, TheProgressComesUpAfterTheLogoWithBallZeroOwnedAndTheThemeApplied) {
  RunFor(1.6f);
  DataManager* dm = DataManager::instance();
  EXPECT_TRUE(dm->IsBallOwned(0));
  EXPECT_EQ(dm->curSkin, 0);
  for (int i = 1; i < static_cast<int>(balls.balls.size()); ++i)
    EXPECT_TRUE(dm->DMHasKey(std::string(DataManager::kBallStateKeyPrefix) + std::to_string(i))) << i;
  const ColorManager* cm = ColorManager::instance.get();
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(cm->spikeColor, balls.balls[0].ballColor);
}

TEST(SplashBallStates, SubscriptionBallsAreOwnedAndOtherStatesKept) {
  struct Case {
    const char* name;
    const char* types;
    int ballCount;
    std::vector<int> before;  // stored states before the splash
    std::vector<int> after;
  };
  const Case cases[] = {
      {"first start", "opened,coins_300,video_3", 3, {0, 0, 0}, {1, 0, 0}},
      {"subscription owned", "opened,subscription,coins_5,subscription", 4, {0, 0, -2, 0}, {1, 1, -2, 1}},
      {"a sold ball 0 is owned again", "coins_100,video_2", 2, {-1, 3}, {1, 3}},
      {"entries past the table are ignored", "opened,coins_1,subscription", 2, {0, 0}, {1, 0}},
      {"an empty list", "", 2, {0, -1}, {1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    PreferenceStore::Close();
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    RemoteConfig::Set(std::string(RSettings::BallsTypes), std::string(c.types));
    DataManager* dm = DataManager::Init();
    for (int i = 0; i < static_cast<int>(c.before.size()); ++i) dm->SetBallState(i, c.before[i]);
    SplashController::SetUpBallStates(c.ballCount);
    for (int i = 0; i < c.ballCount; ++i) EXPECT_EQ(dm->GetBallState(i), c.after[i]) << "ball " << i;
    EXPECT_FALSE(dm->DMHasKey(std::string(DataManager::kBallStateKeyPrefix) + std::to_string(c.ballCount)));
  }
  Engine::Get().Reset();
  RemoteConfig::Reset();
}

TEST_F(SplashTest, TheAdMediationAndTheLeaderboardStartAtCreation) {
  Frames(1);  // the first frame: the mediation initialises before it
  EXPECT_GE(network.initialized, 1);
  EXPECT_NE(GameCenterManager::Instance(), nullptr);
}

}  // namespace
}  // namespace zz
