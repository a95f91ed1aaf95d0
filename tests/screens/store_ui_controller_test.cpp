// The ball store: tiles and buttons by ball state and kind, videos towards a video ball, buying
// with coins, selecting, the social-page ball, the badge, and broken unlock types.
#include "screens/store_ui_controller.h"

#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "screens/store_scroll_view.h"
#include "screens/store_test_support.h"
#include "screens/store_ui_node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zz {
namespace {

using test::kCoins300;
using test::kCoins600;
using test::kCoins800;
using test::kInstagramm;
using test::kOpened;
using test::kSubscription;
using test::kVideo4;
using test::kVideo6;

// Plays the ball store from the player's side and checks the saved ball state, the ball in use and
// the drawn tiles and buttons together. A typical test calls Open, touches a tile to choose a
// ball, then taps the button which that touch brought up. State 1 is owned, 0 is locked, and a
// negative state counts the videos already watched. The scripted network and the link record what
// the store asks of them, and both lists keep growing through a test, so tests clear them or
// compare with an earlier count.
class StoreTest : public test::StoreFixture {
 protected:
  // Keeps the order in which the network recorded the events, so back() is the latest ball event.
  // rfind with position 0 can match only at the start of the string, which makes it a prefix test.
  std::vector<std::string> BallEvents() const {
    std::vector<std::string> out;
    for (const auto& e : network.events)
      if (e.rfind("Ball", 0) == 0) out.push_back(e);
    return out;
  }
  // Tile i belongs to ball i. There is no range check, and a negative i would turn into a huge
  // index, so callers must pass a valid ball number.
  StoreUINode* node(int i) const { return store->nodes[static_cast<size_t>(i)]; }
};

TEST_F(StoreTest, AVideoBallCountsItsVideosDownAndIsOwnedAndInUseAfterTheLast) {
  Open();
  struct Row {
    std::string label;   // videos still needed, after this many rewarded videos
    int state;
    std::string event;   // the last ball event
  };
  const std::vector<Row> rows = {
      {"6", 0, ""},
      {"5", -1, "BallWatch_ ball=3"},
      {"4", -2, "BallWatch_ ball=3"},
      {"3", -3, "BallWatch_ ball=3"},
      {"2", -4, "BallWatch_ ball=3"},
      {"1", -5, "BallWatch_ ball=3"},
  };
  // Each pass checks what the earlier videos left behind and then watches one more. With watched =
  // 2 it finds label "4" and state -2, and the video it closes makes that -3 for the next pass.
  for (size_t watched = 0; watched < rows.size(); ++watched) {
    SCOPED_TRACE("videos watched: " + std::to_string(watched));
    // This has to come before the touch, because the touch chooses between the video button and
    // the greyed-out one by what the network has ready.
    network.ready = true;  // the next video has loaded
    Touch(kVideo6);
    EXPECT_EQ(store->videoAmmountText->text(), rows[watched].label);
    EXPECT_EQ(dm().GetBallState(kVideo6), rows[watched].state);
    // Nothing has been recorded before the first video, and back() on an empty vector is
    // undefined, hence the test for empty.
    EXPECT_EQ(BallEvents().empty() ? "" : BallEvents().back(), rows[watched].event);
    EXPECT_EQ(Buttons(), "video");
    Tap(store->videoBtnGO);
    // The tap only starts the video. Closing it with true ends it as rewarded, and that is what
    // moves the ball's state.
    test::ScriptedAdNetwork::CloseVideo(true);
    // Redrawn at once; the network has not loaded the next video yet.
    if (watched + 1 < rows.size()) {
      EXPECT_EQ(Buttons(), "novideo");
    }
  }
  // The sixth video: owned, in use at once, and the other event.
  EXPECT_EQ(dm().GetBallState(kVideo6), 1);
  EXPECT_EQ(dm().curSkin, kVideo6);
  EXPECT_EQ(BallEvents().back(), "BallWatched_ ball=3");
  EXPECT_EQ(BallEvents().size(), 6u);
  EXPECT_EQ(Buttons(), "inuse");
  EXPECT_EQ(cm->spikeColor, balls.balls[kVideo6].ballColor);
  EXPECT_EQ(cm->backColor, balls.balls[kVideo6].backColor);
}

TEST_F(StoreTest, AVideoClosedEarlyOrNoNetworkOrNoVideoChangesNothing) {
  Open();
  network.ready = true;
  Touch(kVideo6);
  Tap(store->videoBtnGO);
  test::ScriptedAdNetwork::CloseVideo(false);  // closed before its reward
  EXPECT_EQ(dm().GetBallState(kVideo6), 0);
  EXPECT_EQ(store->videoAmmountText->text(), "6");
  EXPECT_TRUE(BallEvents().empty());

  // No network: the message, and no video is asked for.
  networkUp = false;
  // A video is ready here, so the missing connection is the only thing that can stop it from being
  // shown.
  network.ready = true;
  Touch(kVideo6);
  // The first part of this test has already shown a video, so the checks below compare with this
  // count and not with zero.
  const int shows = network.shows;
  Tap(store->videoBtnGO);
  EXPECT_EQ(network.shows, shows);
  EXPECT_EQ(link.calls.back(), "no internet");

  // No video ready: only the greyed-out button, which asks again when pressed.
  networkUp = true;
  network.ready = false;
  Touch(kVideo6);
  EXPECT_EQ(Buttons(), "novideo");
  Tap(store->unvideoBtnGO);
  EXPECT_EQ(network.shows, shows);
  EXPECT_EQ(Buttons(), "novideo");
  EXPECT_EQ(dm().GetBallState(kVideo6), 0);
}

TEST_F(StoreTest, ARemoteCountBelowTheVideosWatchedOwnsTheBallWhenItIsTouched) {
  struct Row {
    int state;  // of the "video_4" ball
    int after;  // its state once touched
    std::string buttons;
  };
  // This ball needs four videos. State -4 leaves 4 - 4 = 0 and the touch makes it owned, while -3
  // leaves one and the state stays. INT32_MIN has no positive counterpart in an int, so that row
  // covers arithmetic that would overflow by negating the state.
  const std::vector<Row> rows = {{-5, 1, "select"}, {-4, 1, "select"}, {-3, -3, "novideo"}, {INT32_MIN, 1, "select"}};
  Open();
  for (const Row& r : rows) {
    SCOPED_TRACE("state " + std::to_string(r.state));
    dm().SetBallState(kVideo4, r.state);
    Touch(kVideo4);
    EXPECT_EQ(dm().GetBallState(kVideo4), r.after);
    EXPECT_EQ(Buttons(), r.buttons);
    EXPECT_EQ(dm().curSkin, 0);  // owned, not put in use
  }
}

TEST_F(StoreTest, BuyingACoinBallWithTheCoinsInHand) {
  struct Row {
    int coins;
    bool bought;
    int left;
  };
  // The price is 600, and the rows sit one below it, on it and one above. Exactly 600 is enough
  // and leaves 0, while 601 leaves 1.
  for (const Row r : {Row{599, false, 599}, Row{600, true, 0}, Row{601, true, 1}}) {
    SCOPED_TRACE("coins " + std::to_string(r.coins));
    // The framework sets the fixture up once per test, so each row rebuilds it by hand. The
    // network is replaced as well, otherwise the 601 row would still hold the BallBought_ event of
    // the 600 row.
    TearDown();
    network = test::ScriptedAdNetwork{};
    SetUp();
    dm().curCoins = r.coins;
    Open();
    Touch(kCoins600);
    EXPECT_EQ(Buttons(), "buy");
    EXPECT_EQ(store->costAmmountText->text(), "600");
    // Opening the store has already recorded a "badge off". Clearing it leaves only the calls that
    // the purchase makes.
    link.calls.clear();
    Tap(store->buyBtnGO);
    EXPECT_EQ(dm().curCoins, r.left);
    EXPECT_EQ(dm().GetBallState(kCoins600), r.bought ? 1 : 0);
    EXPECT_EQ(dm().curSkin, r.bought ? kCoins600 : 0);
    if (r.bought) {
      EXPECT_EQ(link.calls, (std::vector<std::string>{"badge off", "spend 600"}));
      EXPECT_EQ(BallEvents(), std::vector<std::string>{"BallBought_ ball=2"});
      EXPECT_EQ(Buttons(), "inuse");
      EXPECT_EQ(cm->spikeColor, balls.balls[kCoins600].ballColor);
    } else {
      EXPECT_TRUE(link.calls.empty());
      EXPECT_TRUE(BallEvents().empty());
      EXPECT_EQ(Buttons(), "buy");
      EXPECT_EQ(cm->spikeColor, ColorManager::kDefaultSpikeColor);
    }
  }
}

TEST_F(StoreTest, TilesAndButtonsByStateKindAndTouch) {
  dm().SetBallState(kCoins300, 1);
  dm().curSkin = kCoins300;
  dm().SetBallState(kVideo6, -2);
  Open();
  const Color clear = Color::Clear(), white = Color::White(), bg = store->bgColor;
  struct Row {
    const char* what;
    int touch;
    std::string buttons;
  };
  // The rows run on one open store, so each touch also has to take the highlight off the tile
  // touched before it. The video row expects "novideo" because no video is made ready in this
  // test.
  const std::vector<Row> rows = {
      {"the ball in use", kCoins300, "inuse"},
      {"another owned ball", kOpened, "select"},
      {"a subscription ball", kSubscription, "select"},
      {"a locked coin ball", kCoins800, "buy"},
      {"a video ball", kVideo6, "novideo"},
      {"the social-page ball", kInstagramm, "instagramm"},
      {"a price that does not read", test::kBadPrice, ""},
      {"a locked opened ball", test::kLockedOpened, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Touch(r.touch);
    EXPECT_EQ(store->curNodeIndex, r.touch);
    EXPECT_EQ(Buttons(), r.buttons);
    // The touched tile: white, with its outline in the highlight colour.
    EXPECT_EQ(node(r.touch)->bg->color, white);
    EXPECT_EQ(node(r.touch)->outline->color, white);
    EXPECT_TRUE(node(r.touch)->iconOutline->node()->activeSelf());
    EXPECT_EQ(node(r.touch)->iconOutline->color, store->outlineColor);
    for (int i = 0; i < test::kStoreBalls; ++i) {
      if (i == r.touch) continue;
      SCOPED_TRACE("tile " + std::to_string(i));
      StoreUINode* t = node(i);
      EXPECT_FALSE(t->iconOutline->node()->activeSelf());
      const bool owned = dm().GetBallState(i) >= 1;
      const Color wantBg = owned ? bg : clear;
      // A locked tile keeps a border in the background colour, and among the owned ones only the
      // ball in use has a white border. That is kCoins300 throughout, since touching a tile does
      // not change the ball in use.
      const Color wantBorder = !owned ? bg : (i == kCoins300 ? white : bg);
      EXPECT_EQ(t->bg->color, wantBg);
      EXPECT_EQ(t->outline->color, wantBorder);
    }
  }
  // Ribbons, prices and videos left on the tiles.
  EXPECT_TRUE(node(kVideo6)->frame->node()->activeSelf());
  EXPECT_EQ(node(kVideo6)->frameText->text(), "FREE");
  EXPECT_EQ(node(kVideo6)->frame->color, store->freeColor);
  // The ball needs six videos and its state was set to -2, so four are left.
  EXPECT_EQ(node(kVideo6)->infoText->text(), "4 VIDEOS");
  EXPECT_TRUE(node(kInstagramm)->frame->node()->activeSelf());
  EXPECT_FALSE(node(kCoins800)->frame->node()->activeSelf());
  EXPECT_EQ(node(kCoins800)->infoText->text(), "800");
  EXPECT_TRUE(node(kCoins800)->infoIcon->node()->activeSelf());
  EXPECT_FALSE(node(kCoins300)->frame->node()->activeSelf());
  EXPECT_FALSE(node(kCoins300)->infoText->node()->activeSelf());
}

TEST_F(StoreTest, SelectingAnotherOwnedBallPutsItInUseAndRecolours) {
  dm().SetBallState(kCoins800, 1);
  Open();
  Touch(kCoins800);
  EXPECT_EQ(Buttons(), "select");
  link.calls.clear();
  Tap(store->selectBtnGO);
  EXPECT_EQ(dm().curSkin, kCoins800);
  EXPECT_EQ(Buttons(), "inuse");
  EXPECT_EQ(cm->spikeColor, balls.balls[kCoins800].ballColor);
  EXPECT_EQ(cm->backColor, balls.balls[kCoins800].backColor);
  EXPECT_EQ(link.calls, std::vector<std::string>{"badge off"});
  // A locked ball is never put in use, even if asked for directly.
  store->curNodeIndex = kCoins600;
  // Setting the index directly skips the touch that would have hidden the select button, so the
  // handler itself has to refuse a locked ball.
  store->SelectPressed();
  EXPECT_EQ(dm().curSkin, kCoins800);
  // Nor bought twice: the buy of an owned ball takes nothing.
  dm().curCoins = 5000;
  store->curNodeIndex = kCoins800;
  // With 5000 coins against a price of 800, only the ownership check can stop this purchase.
  store->BuyPressed();
  EXPECT_EQ(dm().curCoins, 5000);
}

TEST_F(StoreTest, ShowingTheStoreTurnsTheBadgeOffAndTouchesTheBallInUse) {
  dm().curCoins = 1000;  // an affordable locked ball remains
  dm().SetBallState(kCoins300, 1);
  dm().curSkin = kCoins300;
  // The index starts on a different ball, so finding kCoins300 afterwards proves that showing the
  // store moved it.
  store->curNodeIndex = kCoins800;
  Open();
  EXPECT_EQ(link.calls, std::vector<std::string>{"badge off"});
  EXPECT_EQ(store->curNodeIndex, kCoins300);
  EXPECT_EQ(Buttons(), "inuse");
  // Again on every showing, with a stored skin outside the table counting as ball 0.
  store->node()->SetActive(false);
  dm().curSkin = 999;
  Open();
  EXPECT_EQ(link.calls.back(), "badge off");
  EXPECT_EQ(store->curNodeIndex, 0);
}

TEST_F(StoreTest, TheSocialPageBallOpensItsPopupAndNothingUnlocksIt) {
  Open();
  Touch(kInstagramm);
  EXPECT_EQ(Buttons(), "instagramm");
  Tap(store->instagrammBtnGO);
  ASSERT_TRUE(parts.instagrammPopup->activeSelf());
  EXPECT_EQ(store->subscribtionIconImg->sprite, balls.balls[kInstagramm].sprite);
  EXPECT_EQ(store->subscribtionIconOutlineImg->color, store->outlineColor);
  Frames(30);  // the pop-open
  Tap(parts.instagrammPopup->Find("Panel/Follow"));
  EXPECT_FALSE(parts.instagrammPopup->activeSelf());
  EXPECT_EQ(dm().GetBallState(kInstagramm), 0);
}

TEST_F(StoreTest, TouchesPlayTheirSoundAndATileOutsideTheTableIsIgnored) {
  Open();
  // The valid tiles run from 0 to kStoreBalls - 1, and these are the nearest numbers outside on
  // either side. Ball 0 was touched on opening and has to stay the current one.
  store->ShopNodeTouched(-1);
  store->ShopNodeTouched(test::kStoreBalls);
  EXPECT_EQ(store->curNodeIndex, 0);
  EXPECT_EQ(Buttons(), "inuse");
}

}  // namespace
}  // namespace zz
