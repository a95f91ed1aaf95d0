// The game scene as its builder makes it: the ball's two colliders and the layers that meet, the
// camera rig, the lava and finish areas, and the links between the game loop and the HUD, the
// tutorial's hint, the continue popup and the scene cover.
#include "screens/game_scene.h"
#include "screens/scene_flow.h"

#include "engine/core/scene.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui/image.h"
#include "game/game_controller.h"
#include "game/layers.h"
#include "game/lava_script.h"
#include "game/obstacles/coin.h"
#include "game/player_controller.h"
#include "game/tutor_controller.h"
#include "screens/continue_controller.h"
#include "screens/game_ui_controller.h"
#include "screens/global_splash.h"
#include "screens/screens_fixture.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

using State = GameController::GameState;

class GameSceneTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    std::optional<LevelsError> err;
    settings = GameSettings::Shipped(err);
    ASSERT_FALSE(err.has_value());
    GameSceneContent content;
    content.gameSettings = &settings;
    RegisterScenes(content, SceneSet::Headless);
  }
  // Loads the game scene at a level (counted from 0) and runs its first frame.
  const GameSceneParts& Load(int curLevel) {
    dm().curLevel = curLevel;
    SceneManager::LoadScene(kGameSceneName);
    Frames(2);  // the load at the end of the first, the set-up in the second
    return LastGameScene();
  }

  GameSettings settings;
};

TEST_F(GameSceneTest, Tutorial_AnAttemptFromTheFirstTapButton) {
  const GameSceneParts& s = Load(4);
  ASSERT_NE(s.gc, nullptr);
  EXPECT_EQ(GameController::instance.get(), s.gc);
  EXPECT_EQ(s.gc->gameState, State::Wait);
  EXPECT_TRUE(s.hud->firstTapGO->activeInHierarchy());
  RunFor(0.3f);                 // the cover opens
  Tap(s.hud->firstTapGO);       // the full-screen first-tap button
  EXPECT_FALSE(s.hud->firstTapGO->activeInHierarchy());
  RunFor(0.2f);
  EXPECT_EQ(s.gc->gameState, State::Play);
  EXPECT_GT(s.ball->node()->position().y, 0.5f);
}

TEST_F(GameSceneTest, TheBallHasASolidColliderAndASmallerTriggerArea) {
  const GameSceneParts& s = Load(4);
  Node* ball = s.ball->node();
  EXPECT_EQ(ball->layer(), Layers::Player);
  const auto* solid = ball->GetComponent<CircleCollider2D>();
  ASSERT_NE(solid, nullptr);
  EXPECT_FALSE(solid->isTrigger());
  EXPECT_FLOAT_EQ(solid->radius(), BallFeel::kRadius);
  Node* areaNode = ball->Find("BallArea");
  ASSERT_NE(areaNode, nullptr);
  EXPECT_EQ(areaNode->layer(), Layers::Player);
  const auto* area = areaNode->GetComponent<CircleCollider2D>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->isTrigger());
  EXPECT_LT(area->radius(), solid->radius());
  EXPECT_FLOAT_EQ(s.ball->rb->mass(), BallFeel::kMass);
  EXPECT_FLOAT_EQ(s.ball->rb->gravityScale(), BallFeel::kGravityScale);
  EXPECT_TRUE(s.ball->rb->isKinematic());  // held until the first tap
  EXPECT_EQ(s.ball->jumpForce, BallFeel::kJumpForce);
}

struct LayerPair {
  int a, b;
  bool meet;
};

class GameSceneLayers : public GameSceneTest, public ::testing::WithParamInterface<LayerPair> {};

TEST_P(GameSceneLayers, OnlyTheBallMeetsTheGamesLayers) {
  Load(4);
  const LayerPair p = GetParam();
  EXPECT_EQ(!Physics2D::GetIgnoreLayerCollision(p.a, p.b), p.meet);
  EXPECT_EQ(!Physics2D::GetIgnoreLayerCollision(p.b, p.a), p.meet);
}

INSTANTIATE_TEST_SUITE_P(Pairs, GameSceneLayers,
                         ::testing::Values(LayerPair{Layers::Player, Layers::Platform, true},
                                           LayerPair{Layers::Player, Layers::Spikes, true},
                                           LayerPair{Layers::Player, Layers::Coin, true},
                                           LayerPair{Layers::Player, Layers::Finish, true},
                                           LayerPair{Layers::Player, Layers::CoinMagnet, true},
                                           LayerPair{Layers::Player, 0, false},
                                           LayerPair{Layers::Player, Layers::Player, false},
                                           LayerPair{Layers::Spikes, Layers::Coin, false},
                                           LayerPair{Layers::Platform, Layers::Spikes, false}));

TEST_F(GameSceneTest, TheCameraRigTheLavaAndTheFinishAreWhereTheGameExpects) {
  const GameSceneParts& s = Load(4);
  EXPECT_EQ(s.cameraRig->position(), (Vec3{0, 0, -10}));
  EXPECT_EQ(s.camera->node()->parent(), s.cameraRig);
  EXPECT_EQ(s.gc->cameraMainTR, s.camera->node());
  EXPECT_TRUE(s.lava->node()->activeInHierarchy());  // shown by the set-up
  EXPECT_EQ(s.lava->node()->layer(), Layers::Spikes);
  const auto* area = s.lava->node()->GetComponent<BoxCollider2D>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->isTrigger());
  Node* finish = s.gc->finishSr->node();
  EXPECT_EQ(finish->layer(), Layers::Finish);
  EXPECT_TRUE(finish->GetComponent<BoxCollider2D>()->isTrigger());
  EXPECT_EQ(s.gc->tutorController, s.tutor);
  EXPECT_EQ(s.hud->tutorController, s.tutor);
  EXPECT_EQ(s.tutor->rb, s.ball->rb);
  EXPECT_EQ(s.gc->firstTapGO, s.hud->firstTapGO);
}

TEST_F(GameSceneTest, TheFirstLevelTeachesThroughTheHint) {
  dm().showTutor = true;
  const GameSceneParts& s = Load(0);
  EXPECT_TRUE(s.tutor->enabled());
  EXPECT_FALSE(dm().showTutor);
  RunFor(0.3f);
  Tap(s.hud->firstTapGO);
  for (int i = 0; i < 120 && !s.tutor->tutorActive; ++i) Frames(1);
  ASSERT_TRUE(s.tutor->tutorActive);  // the ball began to fall: time nearly stops
  EXPECT_EQ(s.gc->gameState, State::Wait);
  const float vy = s.ball->rb->velocity().y;
  Tap(s.tutor->tutorTap);  // the hint's target jumps the ball and lets time run again
  EXPECT_FALSE(s.tutor->tutorActive);
  Frames(2);
  EXPECT_GT(s.ball->rb->velocity().y, vy + 5);
}

TEST_F(GameSceneTest, APickedCoinFliesIntoTheHudsCoinBar) {
  const GameSceneParts& s = Load(4);
  Coin* coin = nullptr;
  for (Obstacle* o : s.gc->obstacles)
    if ((coin = dynamic_cast<Coin*>(o))) break;
  ASSERT_NE(coin, nullptr);
  s.gc->PickCoin(coin->node());
  EXPECT_EQ(s.hud->flyingCoins(), 1);
  RunFor(0.3f);
  EXPECT_GT(s.hud->coinsBarImg->fillAmount(), 0);
}

TEST_F(GameSceneTest, TheLossOffersTheContinuePopupAndItsDeclineEndsTheAttempt) {
  const GameSceneParts& s = Load(4);
  Ref<GameController> gc = s.gc;
  s.gc->PlayerGameOver();
  RunFor(1.2f);
  ASSERT_TRUE(s.popup->node()->activeInHierarchy());
  RunFor(1.1f);  // the decline button shows after a second
  Tap(s.popup->noTnxGO);
  ASSERT_TRUE(gc);
  EXPECT_TRUE(gc->leftToStart() || GlobalSplash::instance->covering());
  RunFor(0.6f);
  EXPECT_FALSE(gc);  // the start scene has replaced the attempt
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
}

TEST_F(GameSceneTest, ACoinReviveFromThePopupPutsTheBallBack) {
  dm().curCoins = 75;
  const GameSceneParts& s = Load(4);
  s.gc->FirstTap();
  RunFor(0.8f);
  s.gc->PlayerGameOver();
  RunFor(1.2f);
  ASSERT_TRUE(s.popup->coinsGO->activeInHierarchy());
  Tap(s.popup->coinsGO);  // too soon after it came up: the press meant for the ball is swallowed
  EXPECT_EQ(dm().curCoins, 75);
  RunFor(ContinueController::kPressGuardSeconds);
  Tap(s.popup->coinsGO);
  EXPECT_EQ(dm().curCoins, 25);
  EXPECT_EQ(s.gc->gameState, State::Wait);
  EXPECT_TRUE(s.hud->firstTapGO->activeInHierarchy());
  EXPECT_GT(s.ball->node()->position().y, -50);  // back in the column
  EXPECT_FALSE(s.popup->node()->activeInHierarchy());
}

}  // namespace
}  // namespace zz
