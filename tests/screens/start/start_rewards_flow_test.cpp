// The gift and the free chest on the real start screen: the gift's coins counted into the
// counter with their flight, and the chest offered after a level, opened with a free opening
// and with a video, its prize credited and the start sequence let go.
#include "screens/start/free_chest_node_script.h"
#include "screens/start/gift_script.h"
#include "screens/start/start_screen_fixture.h"

#include <string>

namespace zz {
namespace {

class StartRewardsFlowTest : public test::StartScreenFixture {
 protected:
  void SetUp() override {
    StartScreenFixture::SetUp();
    dm().privacyConfirmed = true;  // the menu shows the gift
  }
  int Counter() const { return std::stoi(TextOf(sui->allCoinsText)); }
  // The chest offer after the third level of a run, with a video ready.
  FreeChestNodeScript* OfferChest() {
    network.ready = true;
    dm().sessionLevels = 2;
    AfterLevel(false, 0);
    if (!Load() || !Shown(sui->freeChestNode->node())) return nullptr;
    return sui->freeChestNode;
  }
};

TEST_F(StartRewardsFlowTest, Tutorial_TheGiftIsCountedIntoTheCounterWithFlyingCoins) {
  dm().curCoins = 20;
  ASSERT_TRUE(Load());
  RunFor(1.0f);  // the scene cover opens
  GiftScript* gift = sui->giftNode;
  ASSERT_TRUE(Shown(gift->node()));
  EXPECT_EQ(TextOf(gift->nameText), "GIFT");
  Tap(gift->node());
  EXPECT_EQ(dm().curCoins, 70);
  EXPECT_EQ(TextOf(gift->nameText), "NEXT IN:");
  EXPECT_EQ(Counter(), 20);  // the count starts a second later
  RunFor(0.3f);
  EXPECT_GT(FlyingCoins(), 0);
  RunFor(2.0f);
  EXPECT_EQ(Counter(), 70);
  EXPECT_EQ(TextOf(gift->timeText), "03:59:58");
  // The start screen's countdown call and the gift's own make one step a frame.
  EXPECT_NEAR(gift->timeToGift, 14400 - 2.3f - 1.0f / 60, 0.05f);
}

TEST_F(StartRewardsFlowTest, AFreeChestAfterALevelPaysItsPrizeAndLetsTheSequenceGoOn) {
  RemoteConfig::Set("ChestAmmount", std::string("75"));
  dm().curCoins = 10;
  FreeChestNodeScript* chest = OfferChest();
  ASSERT_TRUE(chest);
  EXPECT_TRUE(sui->chestOnScreen);
  RunFor(1.0f);
  EXPECT_TRUE(TextOf(sui->wordsBackText).empty());  // the sequence waits for the chest

  Tap(chest->openBtnGO);
  RunFor(0.2f);
  EXPECT_TRUE(sui->chestOnScreen);  // still opening
  RunFor(1.2f);
  EXPECT_FALSE(Shown(chest->node()));
  EXPECT_FALSE(sui->chestOnScreen);
  EXPECT_EQ(dm().curCoins, 85);
  EXPECT_EQ(dm().chestsFree, 1);
  RunFor(2.0f);
  EXPECT_EQ(Counter(), 85);
  EXPECT_FALSE(TextOf(sui->wordsBackText).empty());  // the praise word came after the chest
}

TEST_F(StartRewardsFlowTest, WithNoFreeOpeningLeftTheChestOpensAfterAVideo) {
  dm().chestsFree = 0;
  FreeChestNodeScript* chest = OfferChest();
  ASSERT_TRUE(chest);
  EXPECT_FALSE(Shown(chest->openBtnGO));
  RunFor(1.0f);  // the scene cover opens
  network.ready = true;
  Tap(chest->videoBtnGO);
  ASSERT_EQ(network.shows, 1);
  test::ScriptedAdNetwork::CloseVideo(true);
  const int prize = chest->coinsAmmount;
  RunFor(1.5f);
  EXPECT_EQ(dm().curCoins, prize);
  EXPECT_FALSE(sui->chestOnScreen);
  EXPECT_TRUE(HasEvent("WatchedVideo_ type=CHEST"));
}

}  // namespace
}  // namespace zz
