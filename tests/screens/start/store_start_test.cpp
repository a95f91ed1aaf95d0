// The ball store on the real start screen: a buy counts the coin label down at once and
// recolours the theme, the badge goes off, and the cloud merge is offered once a folder is set.
#include "engine/core/world.h"
#include "engine/render/ui/image.h"
#include "persistence/cloud_save.h"
#include "presentation/ball_buy_type.h"
#include "presentation/color_manager.h"
#include "screens/cloud_progress_node_script.h"
#include "screens/start/start_screen_fixture.h"
#include "screens/store_scroll_view.h"
#include "screens/store_ui_controller.h"
#include "screens/store_ui_node.h"
#include "screens/widgets/ui_button.h"

#include <string>

namespace zz {
namespace {

class StoreStartTest : public test::StartScreenFixture {};

TEST_F(StoreStartTest, BuyingACoins600BallWithExactly600CountsTheLabelDownToNothing) {
  dm().curCoins = 600;
  dm().privacyConfirmed = true;
  Load();
  RunFor(2.5f);  // the cover opens
  ASSERT_TRUE(sui && sui->storeNode);
  EXPECT_TRUE(Shown(sui->storeNotifGO));  // a 600-coin ball is affordable
  int ball = -1;
  for (int i = 1; i < static_cast<int>(balls.balls.size()) && ball < 0; ++i)
    if (balls.balls[static_cast<size_t>(i)].ballBuyType == "coins_600" && dm().GetBallState(i) == 0) ball = i;
  ASSERT_GE(ball, 0);
  Tap(sui->storeBtn->node());
  ASSERT_TRUE(Shown(sui->storeNode->node()));
  EXPECT_FALSE(Shown(sui->storeNotifGO));  // showing the store turns the badge off
  StoreUIController* store = sui->storeNode;
  store->node()->GetComponentInChildren<StoreScrollView>()->EnsureVisible(ball);
  Tap(store->nodes[static_cast<size_t>(ball)]->node());
  ASSERT_TRUE(store->buyBtnGO->activeSelf());
  Tap(store->buyBtnGO);
  EXPECT_EQ(dm().curCoins, 0);
  EXPECT_EQ(dm().GetBallState(ball), 1);
  EXPECT_EQ(dm().curSkin, ball);
  EXPECT_TRUE(store->selectedBtnGO->activeSelf());
  EXPECT_EQ(ColorManager::instance->spikeColor, balls.balls[static_cast<size_t>(ball)].ballColor);
  // No delay: half way through the second the label shows half the price.
  const int shown = std::stoi(TextOf(sui->allCoinsText));
  EXPECT_LT(shown, 600);
  RunFor(0.5f);
  EXPECT_NEAR(std::stoi(TextOf(sui->allCoinsText)), 300, 40);
  RunFor(0.6f);
  EXPECT_EQ(TextOf(sui->allCoinsText), "0");
}

TEST_F(StoreStartTest, TheCloudMergeIsOfferedOnceAFolderIsChosen) {
  Load();
  sui->OpenSettings();
  Frames(2);
  EXPECT_FALSE(Shown(sui->progressButton));  // off by default
  TearDown();
  network = test::ScriptedAdNetwork{};
  SetUp();
  CloudSave::SetFolder("/tmp");
  dm().privacyConfirmed = true;
  Load();
  sui->OpenSettings();
  RunFor(0.5f);
  ASSERT_TRUE(Shown(sui->progressButton));
  Tap(sui->progressButton);
  Frames(2);
  CloudProgressNodeScript* merge = World::FindObjectOfType<CloudProgressNodeScript>();
  ASSERT_TRUE(merge);
  EXPECT_TRUE(merge->node()->activeInHierarchy());
  EXPECT_TRUE(merge->node1->activeSelf());
}

}  // namespace
}  // namespace zz
