// Coins and the super ball, the loss with its one revive offer, the revive, the win and the way
// back to the start screen.
#include "game/floor.h"
#include "game/obstacles/coin.h"
#include "game/play_rig.h"

#include <gtest/gtest.h>

#include <limits>

namespace zz::testing {
namespace {

using State = GameController::GameState;

class PlayOutcomeTest : public PlayTest {
 protected:
  // Scans the obstacle list in order and gives its first coin, or null when the list holds none;
  // the callers below use the result unchecked, so their rigs need a coin in the pool after Begin.
  static Coin* FirstCoin(const PlayRig& rig) {
    for (Obstacle* o : rig.gc->obstacles)
      if (auto* c = dynamic_cast<Coin*>(o)) return c;
    return nullptr;
  }
};

TEST_F(PlayOutcomeTest, Tutorial_ALossTheReviveAndTheSecondLoss) {
  PlayRig rig({TestRow{.levelHeight = 40}}, 2);
  rig.Begin();
  rig.gc->FirstTap();
  rig.Run(0.6f);
  rig.gc->PlayerGameOver();  // a spike, say
  EXPECT_EQ(rig.gc->gameState, State::GameOver);
  EXPECT_TRUE(rig.dm->afterGame);
  EXPECT_FALSE(rig.dm->gameWin);
  // The ball is parked at the negated point, away from unusedPoint itself, where the revive puts
  // retired obstacles.
  EXPECT_EQ(rig.ball->node()->position(), -rig.gc->unusedPoint);  // out of sight
  rig.Run(1.15f);
  EXPECT_EQ(rig.offer.shows, 1);  // the continue popup, after the flash, the burst and the shake
  EXPECT_EQ(rig.gc->reviveCount, 1);

  rig.offer.revive.Invoke(false);  // a video earned the revive
  EXPECT_EQ(rig.gc->gameState, State::Wait);
  EXPECT_TRUE(rig.firstTap->activeSelf());
  // The revive and this check must agree on the floor, so the test asks the controller instead of
  // fixing an index. NearestFloorToBest can return -1, which the cast would turn into a huge
  // index, so the best height has to be within 100 of a floor here.
  const Floor& f = *rig.gc->gameFloors[static_cast<size_t>(rig.gc->NearestFloorToBest())];
  EXPECT_EQ(rig.ball->node()->position(), (Vec3{f.centerX, f.posY, 0}));
  EXPECT_FLOAT_EQ(rig.rig->position().y, f.posY);  // the camera is there at once

  rig.gc->FirstTap();
  rig.Run(0.3f);
  rig.gc->PlayerGameOver();  // the second loss: no second offer
  // After the second loss the start scene is still not asked for at 1.65 s but has been by 2.2 s,
  // so the way back starts by itself once no offer is left to wait for.
  rig.Run(1.15f + 0.5f);
  EXPECT_EQ(rig.offer.shows, 1);
  EXPECT_FALSE(rig.gc->leftToStart());
  rig.Run(0.55f);
  EXPECT_TRUE(rig.gc->leftToStart());
  EXPECT_EQ(rig.cover.calls, "JOC");  // closed before the start scene is asked for
}

struct ChargeCase {
  // The two counts differ where float rounding matters. With 1/n added per coin, eight eighths
  // make exactly 1, but twelve float twelfths add up to about 0.9999999, so a row of 12 needs a
  // thirteenth coin. A row of 0 turns on with the first coin.
  int coinsToSuperball;
  int coinsToTurnOn;
};

class SuperBallCharge : public PlayOutcomeTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(SuperBallCharge, TurnsOnWhenTheFloatSumReachesOne) {
  const ChargeCase c = GetParam();
  PlayRig rig({TestRow{.coinsToSuperball = c.coinsToSuperball}}, 2);
  rig.Begin();
  Coin* coin = FirstCoin(rig);
  // One pick short of the target must leave the super ball off; for the row of 0 the loop does not
  // run at all. The same coin is handed in again and again, which works because a pick counts even
  // after the coin has been parked.
  for (int i = 1; i < c.coinsToTurnOn; ++i) {
    rig.gc->PickCoin(coin->node());
    ASSERT_FALSE(rig.gc->superBall) << "after coin " << i;
  }
  rig.gc->PickCoin(coin->node());
  EXPECT_TRUE(rig.gc->superBall);
  EXPECT_EQ(rig.gc->levelCoins, c.coinsToTurnOn);
  EXPECT_EQ(rig.hud.coinBar.size(), static_cast<size_t>(c.coinsToTurnOn));
  EXPECT_EQ(rig.hud.flyingCoins.size(), static_cast<size_t>(c.coinsToTurnOn));
}

INSTANTIATE_TEST_SUITE_P(Rows, SuperBallCharge,
                         ::testing::Values(ChargeCase{5, 5}, ChargeCase{8, 8}, ChargeCase{12, 13},
                                           ChargeCase{19, 20}, ChargeCase{0, 1}));

TEST_F(PlayOutcomeTest, CoinsDuringTheSuperBallCountTwoAndLeaveTheCharge) {
  PlayRig rig({TestRow{.coinsToSuperball = 5}}, 2);
  rig.Begin();
  // Set directly instead of through TurnOnSuperBall, so the charge can start at 0.4 and anything
  // in the coin bar could only come from the two picks.
  rig.gc->superBall = true;
  rig.gc->superBallOffset = 0.4f;
  Coin* coin = FirstCoin(rig);
  rig.gc->PickCoin(coin->node());
  rig.gc->PickCoin(coin->node());
  EXPECT_EQ(rig.gc->levelCoins, 4);
  EXPECT_FLOAT_EQ(rig.gc->superBallOffset, 0.4f);
  EXPECT_TRUE(rig.hud.coinBar.empty());
  EXPECT_FALSE(coin->active);
  EXPECT_FLOAT_EQ(coin->node()->position().x, Coin::kParkedX);
}

TEST_F(PlayOutcomeTest, NodesOutsideThePoolChangeNothing) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  // With the super ball on, the magnet does pull a real coin, so a call without effect here comes
  // from the node not being in the pool.
  rig.gc->superBall = true;
  Node* stranger = Node::Create("Stranger", rig.root);
  rig.gc->PickCoin(stranger);
  rig.gc->MagnetCoin(stranger);
  rig.gc->PickCoin(nullptr);
  rig.gc->MagnetCoin(nullptr);
  EXPECT_EQ(rig.gc->levelCoins, 0);
  EXPECT_TRUE(rig.hud.flyingCoins.empty());
}

TEST_F(PlayOutcomeTest, TheShieldAbsorbsOneDeadlyContact) {
  PlayRig rig({TestRow{.coinsToSuperball = 5}}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  rig.gc->TurnOnSuperBall();
  EXPECT_TRUE(rig.gc->superBall);
  rig.gc->TurnOffSuperBall();
  EXPECT_FALSE(rig.gc->superBall);
  EXPECT_FLOAT_EQ(rig.gc->superBallOffset, 0);
  EXPECT_FLOAT_EQ(rig.gc->superBallTap, 0.2f);
  ASSERT_FALSE(rig.hud.coinBar.empty());
  EXPECT_FLOAT_EQ(rig.hud.coinBar.back(), 0);  // the bar drains
  ASSERT_FALSE(rig.hud.flashes.empty());
  // The second number is the flash's alpha: breaking the shield flashes at half strength, while a
  // loss uses 1 without reduced flashing.
  EXPECT_EQ(rig.hud.flashes.back(), (Vec2{0, 0.5f}));
  EXPECT_EQ(rig.gc->gameState, State::Play);
}

TEST_F(PlayOutcomeTest, LossesAndWinsAfterTheEndAreIgnored) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->PlayerWin();
  // Read after the first win, so it already holds the raised level; a second win that got through
  // would raise it again and add another flash.
  const int level = rig.dm->curLevel;
  rig.gc->PlayerGameOver();
  rig.gc->PlayerWin();
  EXPECT_EQ(rig.dm->curLevel, level);
  EXPECT_TRUE(rig.dm->gameWin);
  EXPECT_EQ(rig.hud.flashes.size(), 1u);
}

TEST_F(PlayOutcomeTest, ALossRetiresEveryObstacleButTheCoins) {
  PlayRig rig({TestRow{.levelHeight = 40, .cannon = 1, .laser = 1, .platform = 1, .staticPercent = 100}}, 2);
  rig.Begin();
  rig.gc->gameState = State::Play;
  // Moves floors up directly, without running frames, so that the ball and camera stay put while
  // higher floors are built with their obstacles.
  for (int i = 0; i < 30; ++i) rig.gc->FloorToTop();
  int coinsActive = 0;
  // Counted before the loss, because the claim is that the loss leaves the number of active coins
  // as it was.
  for (const Obstacle* o : rig.gc->obstacles) coinsActive += o->active && o->obstacleType == ObstacleType::Coin;
  rig.gc->PlayerGameOver();
  int others = 0, coins = 0;
  for (const Obstacle* o : rig.gc->obstacles) {
    if (!o->active) continue;
    (o->obstacleType == ObstacleType::Coin ? coins : others) += 1;
  }
  EXPECT_EQ(others, 0);
  EXPECT_EQ(coins, coinsActive);
}

TEST_F(PlayOutcomeTest, TheWinAdvancesTheLevelBeforeTheWayBack) {
  PlayRig rig({TestRow{}}, 6);
  rig.dm->bestScore = 5;
  rig.Begin();
  // Level 6 starts with the tutorial off, so it is switched on by hand to show that the win
  // switches it off.
  rig.tutor->SetEnabled(true);
  rig.gc->levelCoins = 9;
  rig.gc->PlayerWin();
  EXPECT_EQ(rig.gc->gameState, State::GameOver);
  EXPECT_EQ(rig.dm->curLevel, 7);
  EXPECT_EQ(rig.dm->levelCoins, 9);
  EXPECT_TRUE(rig.dm->afterGame && rig.dm->gameWin);
  EXPECT_FALSE(rig.tutor->enabled());
  // The level goes up at the win itself, but the best score follows only on the way back: still 5
  // here, and 7 once the start scene has been asked for.
  EXPECT_EQ(rig.dm->bestScore, 5);  // raised on the way back
  rig.Run(0.6f);
  EXPECT_FALSE(rig.body->isKinematic());  // the self-jumps keep the ball hopping
  rig.Run(0.45f);
  EXPECT_EQ(rig.cover.calls, "JOC");
  rig.Run(0.55f);
  EXPECT_TRUE(rig.gc->leftToStart());
  EXPECT_EQ(rig.dm->bestScore, 7);
}

TEST_F(PlayOutcomeTest, AWinAtTheLargestLevelStaysThere) {
  // A stored level edited to the largest int: the win neither overflows nor goes back to 0.
  constexpr int kLargest = std::numeric_limits<int>::max();
  // Adding 1 to this level would overflow a signed int, which is undefined behaviour, so the win
  // has to stop at the limit.
  PlayRig rig({TestRow{}}, kLargest);
  rig.Begin();
  rig.gc->PlayerWin();
  EXPECT_EQ(rig.dm->curLevel, kLargest);
  rig.Run(1.6f);
  EXPECT_TRUE(rig.gc->leftToStart());
  EXPECT_EQ(rig.dm->bestScore, kLargest);
}

TEST_F(PlayOutcomeTest, DecliningTheOfferGoesBackAtOnce) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->PlayerGameOver();
  rig.Run(1.15f);
  ASSERT_EQ(rig.offer.shows, 1);
  rig.offer.closed.Invoke();
  // Closing the offer does not close the cover inside the callback; that happens in the next
  // frame, and the start scene follows within 0.55 s.
  EXPECT_EQ(rig.cover.calls, "JO");
  rig.Frames(1);
  EXPECT_EQ(rig.cover.calls, "JOC");
  rig.Run(0.55f);
  EXPECT_TRUE(rig.gc->leftToStart());
}

TEST_F(PlayOutcomeTest, TheReviveClearsTheWallsAndTheObstaclesBelowTheView) {
  TestRow row{.levelHeight = 60, .cannon = 1, .laser = 1};
  row.spikeSide = true;
  row.switcherSide = true;
  PlayRig rig({row}, 2);
  rig.Begin();
  for (int i = 0; i < 20; ++i) rig.gc->FloorToTop();
  // Fixes the best height, from which the revive picks its floor and the check below takes its
  // limit.
  rig.gc->maxCameraPosY = 20;
  rig.gc->PlayerGameOver();
  rig.Run(1.15f);
  // Marks both sides of each floor after the loss, so the revive has spikes to clear whatever the
  // level's random build produced.
  for (Floor* f : rig.gc->gameFloors) f->isSpike = {true, true};
  rig.offer.revive.Invoke(true);
  for (const Floor* f : rig.gc->gameFloors) {
    EXPECT_FALSE(f->isSpike[0] || f->isSpike[1] || f->isSwitcher[0] || f->isSwitcher[1]);
    EXPECT_NE(f->walls[0]->node()->layer(), Layers::Spikes);
  }
  for (const Obstacle* o : rig.gc->obstacles) {
    if (o->obstacleType == ObstacleType::Coin) continue;
    // The limit is one cameraH above the best height, for example 32.5 when cameraH is 12.5.
    // Obstacles higher than that are not checked, and coins are skipped because a loss does not
    // retire them.
    if (o->posY < 20 + rig.gc->cameraH) {
      EXPECT_EQ(o->node()->position(), rig.gc->unusedPoint);
    }
  }
  // The lava restarts one cameraH under the revived camera, however far it had risen before the
  // loss.
  EXPECT_FLOAT_EQ(rig.gc->gameLava->newPos.y, rig.rig->position().y - rig.gc->cameraH);
}

struct NearestCase {
  float best;
  int pick;
};

class NearestFloor : public PlayOutcomeTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestFloor, ClosestToTheBestHeightFirstWinsATie) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  // Moves the floors out of reach, so that only the three placed below can be picked. No frame
  // runs before the question, so nothing recycles them.
  for (size_t i = 0; i < rig.gc->gameFloors.size(); ++i) rig.gc->gameFloors[i]->posY = 1000;
  rig.gc->gameFloors[4]->posY = 10;
  rig.gc->gameFloors[2]->posY = 14;
  rig.gc->gameFloors[7]->posY = 30;
  rig.gc->maxCameraPosY = GetParam().best;
  EXPECT_EQ(rig.gc->NearestFloorToBest(), GetParam().pick);
}

// The picks are indices, not heights. A best of 13 is 3 from floor 4 and 1 from floor 2, so 2
// wins; 12 is 2 from both, and the lower index is kept. From 500 the closest floor is 470 away,
// which gives -1.
INSTANTIATE_TEST_SUITE_P(Heights, NearestFloor,
                         ::testing::Values(NearestCase{11, 4}, NearestCase{13, 2}, NearestCase{12, 2},  // tie
                                           NearestCase{29, 7}, NearestCase{500, -1}));  // none within 100

TEST_F(PlayOutcomeTest, TheCameraShakesSidewaysAndSettles) {
  PlayRig rig({TestRow{}}, 2);
  rig.Begin();
  rig.gc->ShakeCameraGameOver();
  rig.Run(0.15f);
  // The shake is read from the camera's local position, apart from the rig's own height: right
  // first, then left a little less, and back to exactly 0 within a second.
  EXPECT_NEAR(rig.camera->node()->localPosition().x, 0.5f, 0.05f);
  rig.Run(0.15f);
  EXPECT_NEAR(rig.camera->node()->localPosition().x, -0.4f, 0.05f);
  rig.Run(0.7f);
  EXPECT_FLOAT_EQ(rig.camera->node()->localPosition().x, 0);
}

TEST_F(PlayOutcomeTest, AnEndUnderATutorialHintRestoresTime) {
  PlayRig rig({TestRow{}}, 0);
  rig.Begin();
  ASSERT_TRUE(rig.tutor->enabled());
  rig.tutor->OpenTutor();
  ASSERT_FLOAT_EQ(Time::timeScale(), TutorController::kSlowTimeScale);
  rig.gc->PlayerGameOver();
  // The time scale and the physics step are global, so a hint still open at the end would
  // otherwise leave them slowed for whatever runs next.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_FALSE(rig.tutor->tutorActive);
}

}  // namespace
}  // namespace zz::testing
