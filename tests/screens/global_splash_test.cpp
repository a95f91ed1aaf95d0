// The scene cover: its four moves, their timing, the last call winning, the one instance that
// survives scene loads, and the presses it keeps from the scene while it covers.
#include "screens/global_splash.h"

#include "engine/core/scene.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "presentation/color_manager.h"
#include "screens/screens_fixture.h"

namespace zz {
namespace {

class GlobalSplashTest : public test::ScreensFixture {
 protected:
  Vec2 place() const { return RectTransform::Of(gs->splash)->anchoredPosition(); }
  bool parked() const { return place().x == gs->openPos.x && place().y == gs->openPos.y; }
  GlobalSplash* gs = nullptr;
};

TEST_F(GlobalSplashTest, Tutorial_CoverTheSceneChangeThenReveal) {
  gs = EnsureGlobalSplash();  // made open, parked off-screen
  EXPECT_EQ(gs, GlobalSplash::instance.get());
  EXPECT_EQ(gs->closeValue(), 0);
  EXPECT_TRUE(parked());

  gs->CloseSplash();  // over the old scene in 0.1 s
  EXPECT_TRUE(gs->covering());
  RunFor(0.15f);
  EXPECT_EQ(gs->closeValue(), 1);

  gs->JustClose();  // what the new scene does at creation ...
  gs->OpenSplash();  // ... and before its first frame
  RunFor(0.15f);
  EXPECT_EQ(gs->closeValue(), 0);
  EXPECT_TRUE(parked());
}

TEST_F(GlobalSplashTest, EachMoveEndsInItsRestStateFromEitherState) {
  enum class Op { Open, Close, JustOpen, JustClose };
  struct Case {
    const char* name;
    bool startClosed;
    Op op;
    float at0;       // "_Close" right after the call
    float settled;   // "_Close" 0.2 s later
    bool parkedEnd;  // off-screen at the end
  };
  const Case cases[] = {
      {"open from closed", true, Op::Open, 1, 0, true},
      {"open from open", false, Op::Open, 0, 0, true},
      {"close from open", false, Op::Close, 0, 1, false},
      {"close from closed", true, Op::Close, 1, 1, false},
      {"just open from closed", true, Op::JustOpen, 0, 0, true},
      {"just close from open", false, Op::JustClose, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    gs = BuildGlobalSplash();
    c.startClosed ? gs->JustClose() : gs->JustOpen();
    switch (c.op) {
      case Op::Open: gs->OpenSplash(); break;
      case Op::Close: gs->CloseSplash(); break;
      case Op::JustOpen: gs->JustOpen(); break;
      case Op::JustClose: gs->JustClose(); break;
    }
    EXPECT_EQ(gs->closeValue(), c.at0);
    // An animated open stays on screen until it is done.
    EXPECT_EQ(parked(), c.op == Op::JustOpen);
    RunFor(0.2f);
    EXPECT_EQ(gs->closeValue(), c.settled);
    EXPECT_EQ(parked(), c.parkedEnd);
  }
}

TEST_F(GlobalSplashTest, AnAnimatedCloseTakesSplashSpeedWithTheDefaultEase) {
  gs = BuildGlobalSplash();
  gs->CloseSplash();
  Frames(3);  // 0.05 s of 0.1 s: out-quad is at 0.75
  EXPECT_NEAR(gs->closeValue(), 0.75f, 0.01f);
  Frames(3);
  EXPECT_EQ(gs->closeValue(), 1);

  gs->splashSpeed = 0.5f;  // a slower cover
  gs->OpenSplash();
  RunFor(0.25f);
  EXPECT_NEAR(gs->closeValue(), 0.25f, 0.01f);
  EXPECT_FALSE(parked());
}

TEST_F(GlobalSplashTest, TheLastCallWins) {
  gs = BuildGlobalSplash();
  gs->CloseSplash();
  Frames(3);
  const float midway = gs->closeValue();
  ASSERT_GT(midway, 0);
  ASSERT_LT(midway, 1);

  gs->OpenSplash();  // stops the closing and opens from where it stood
  EXPECT_EQ(gs->closeValue(), midway);
  Frames(1);
  EXPECT_LT(gs->closeValue(), midway);
  RunFor(0.2f);
  EXPECT_EQ(gs->closeValue(), 0);
  EXPECT_TRUE(parked());

  // A sudden move in the middle of an animated one stops it for good.
  gs->CloseSplash();
  Frames(2);
  gs->JustOpen();
  RunFor(0.3f);
  EXPECT_EQ(gs->closeValue(), 0);
  gs->OpenSplash();
  Frames(2);
  gs->JustClose();  // the open's parking never comes
  RunFor(0.3f);
  EXPECT_EQ(gs->closeValue(), 1);
  EXPECT_TRUE(gs->covering());
}

TEST_F(GlobalSplashTest, TheFirstCoverIsTheOneAndItOutlivesSceneLoads) {
  SceneManager::Register("Start", [](Scene&) {});
  SceneManager::Register("Game", [](Scene&) {});
  SceneManager::LoadScene("Start");
  Frames(1);
  gs = EnsureGlobalSplash();
  GlobalSplash* second = BuildGlobalSplash();  // e.g. a scene that carries its own
  EXPECT_EQ(GlobalSplash::instance.get(), gs);
  EXPECT_EQ(EnsureGlobalSplash(), gs);

  SceneManager::LoadScene("Game");
  Frames(2);
  ASSERT_TRUE(GlobalSplash::instance);
  EXPECT_EQ(GlobalSplash::instance.get(), gs);
  (void)second;
}

TEST_F(GlobalSplashTest, TheCoverComesOverInTheThemeOfTheMoment) {
  gs = BuildGlobalSplash();
  const Image* cover = gs->splash->GetComponent<Image>();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->material, gs->mat);
  gs->JustClose();
  EXPECT_EQ(cover->color, ColorManager::kDefaultBackColor);  // no theme yet

  ColorManager* theme = Node::Create("Theme")->AddComponent<ColorManager>();
  theme->backColor = Color(0.3f, 0.1f, 0.2f, 1);  // another ball was chosen
  gs->OpenSplash();
  RunFor(0.2f);
  gs->CloseSplash();
  EXPECT_EQ(cover->color, theme->backColor);
}

TEST_F(GlobalSplashTest, WhileItCoversNothingUnderItCanBePressed) {
  Button* play = nullptr;
  {
    RectTransform* rt = RectTransform::Create("Play", canvasNode);
    rt->SetSizeDelta({400, 200});
    rt->node()->AddComponent<Image>();
    play = rt->node()->AddComponent<Button>();
  }
  int clicks = 0;
  play->onClick.Add([&clicks] { ++clicks; });
  gs = BuildGlobalSplash();

  gs->JustClose();
  Tap(play->node());
  EXPECT_EQ(clicks, 0);

  gs->OpenSplash();
  RunFor(0.2f);
  Tap(play->node());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zz
