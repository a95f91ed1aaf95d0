// The rewarded video on screen: a full-screen overlay above everything with its countdown and
// close button; closing after the countdown collects the reward, closing before forfeits it.
#include "screens/ad_video_overlay.h"

#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "screens/ad_video_overlay_fixture.h"
#include "support/alloc_counter.h"
#include "screens/widgets/ui_button.h"

namespace zz {
namespace {

// Plays rewarded videos through the ads manager on a local network and checks what is on screen
// and when the reward callback runs. A test readies a video, shows it with a recorder that appends
// the callback's value to a shared list, then steps the engine frame by frame. With the hook in
// place the video stays up after its countdown until its button is tapped; without it the
// network's own screen closes itself.
class AdVideoOverlayTest : public test::AdVideoOverlayFixture {};

TEST_F(AdVideoOverlayTest, Tutorial_ThePlayerWatchesTheVideoAndClosesItForTheReward) {
  AdsMediationManager* ads = ReadyVideo();
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  Frames(1);
  AdVideoOverlay* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->node()->GetComponent<Canvas>()->sortingOrder, AdVideoOverlay::kSortingOrder);
  EXPECT_EQ(overlay->seconds->text(), "3");
  EXPECT_EQ(overlay->hint->text(), "Reward in 3 s");

  RunFor(1);
  EXPECT_EQ(overlay->seconds->text(), "2");
  // One frame ran before this second, so about 61 of the 180 frames are gone and the ring stands
  // near 0.66; the tolerance is worth under four frames.
  EXPECT_NEAR(overlay->ring->fillAmount(), 2.0f / 3, 0.02f);

  RunFor(2.1f);  // the countdown is over: the video waits for its close button
  ASSERT_EQ(Overlay(), overlay);
  EXPECT_EQ(overlay->hint->text(), "Reward earned! Close the video to collect it");
  EXPECT_TRUE(rewards.empty());

  Tap(overlay->closeButton->node());
  EXPECT_EQ(rewards, std::vector<bool>{true});
  EXPECT_EQ(OverlayRoot(), nullptr);
  EXPECT_TRUE(network->loading());  // the next video
}

TEST_F(AdVideoOverlayTest, WhenThePlayerClosesItDecidesTheReward) {
  struct Case {
    const char* name;
    float closeAfter;  // seconds into the video
    // Empty means the callback does not run at all: a call with false would add an entry and fail
    // the comparison.
    std::vector<bool> rewards;
  };
  // The 3 s video ends at frame 180. Waiting 2.8 s is 168 frames and the tap adds two, so that
  // close is still early; 3.1 s is 186 frames.
  const Case cases[] = {
      {"at once", 0.1f, {}},
      {"a moment before the end", 2.8f, {}},
      {"just after the end", 3.1f, {true}},
      {"long after the end", 30, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    rewards.clear();
    AdsMediationManager* ads = ReadyVideo();
    ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
    RunFor(c.closeAfter);
    ASSERT_NE(Overlay(), nullptr);
    Tap(Overlay()->closeButton->node());
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(OverlayRoot(), nullptr);
    RunFor(5);
    EXPECT_EQ(rewards, c.rewards);  // paid once at most
  }
}

TEST_F(AdVideoOverlayTest, TheGameUnderTheVideoTakesNoPress) {
  Node* gameCanvas = Node::Create("Game UI");
  gameCanvas->AddComponent<Canvas>()->sortingOrder = 1000;  // even above the scene cover's order
  RectTransform* rt = RectTransform::Create("Play", gameCanvas);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->node()->AddComponent<Image>();
  int clicks = 0;
  rt->node()->AddComponent<Button>()->onClick.Add([&clicks] { ++clicks; });

  AdsMediationManager* ads = ReadyVideo();
  // Proves the button can be hit at this point; otherwise an unchanged count under the video would
  // show nothing.
  TapAt(540, 960);
  EXPECT_EQ(clicks, 1);  // before the video
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  Frames(1);
  TapAt(540, 960);
  TapAt(100, 100);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdVideoOverlayTest, AVideoStaysOnScreenAcrossASceneChange) {
  SceneManager::Register("Menu", [](Scene&) {});
  SceneManager::Register("Game", [](Scene&) {});
  SceneManager::LoadScene("Menu");
  Frames(1);
  AdsMediationManager* ads = ReadyVideo();
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  Frames(1);
  SceneManager::LoadScene("Game");
  Frames(2);
  ASSERT_NE(Overlay(), nullptr);
  RunFor(3.1f);
  Tap(Overlay()->closeButton->node());
  EXPECT_EQ(rewards, std::vector<bool>{true});
}

TEST_F(AdVideoOverlayTest, WithoutTheHookTheNetworkShowsItsOwnScreenAndClosesAtTheEnd) {
  hook.reset();
  AdsMediationManager* ads = ReadyVideo();
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  Frames(1);
  ASSERT_NE(OverlayRoot(), nullptr);
  EXPECT_EQ(Overlay(), nullptr);  // the built-in screen, not the overlay
  RunFor(3.1f);
  EXPECT_EQ(rewards, std::vector<bool>{true});  // it closed itself
  EXPECT_EQ(OverlayRoot(), nullptr);
}

TEST_F(AdVideoOverlayTest, FramesOfAPlayingVideoAllocateNothing) {
  AdsMediationManager* ads = ReadyVideo();
  ASSERT_TRUE(ads->ShowRewardedVideo(Recorder()));
  Frames(2);  // built, started, the first texts set
  // Counts 150 frames after the first two, so it stops at 152 of 180, before the video ends. The
  // seconds shown change twice in that window, so text updates are covered too.
  test::CountAllocations count;
  RunFor(2.5f);
  EXPECT_EQ(count.count(), 0u);
}

}  // namespace
}  // namespace zz
