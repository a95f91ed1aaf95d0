// The free chest popup: its set-up each time it shows, the prize from the remote list, the
// free openings and then the video, the opening's frames and timing, and every way it closes.
#include "screens/start/free_chest_node_script.h"

#include "engine/core/node.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "engine/render/image_library.h"
#include "persistence/random_helper.h"
#include "presentation/art/reward_art.h"
#include "screens/start/rewards_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace zz {
namespace {

// Drives the free chest popup by taps, direct calls and simulated time, and reads the outcome from
// screen.calls, where the recording start screen notes each credited prize and each closing. SetUp
// fills the image library and builds the popup; Open then shows it, and it goes away through Close
// or at the end of an opening. The buttons and the prize are settled on showing, so chestsFree and
// the remote list have to be set before Open. A test that shows the popup repeatedly hides it
// between rounds, so that each Open is a new showing.
class FreeChestTest : public test::RewardsFixture {
 protected:
  void SetUp() override {
    RewardsFixture::SetUp();
    // The chest's frames, small: the test tells them apart by picture.
    std::vector<art::ArtJob> jobs;
    art::AppendRewardJobs(jobs, 0.25f);
    // The pictures are made before the popup is built, because frame() recognises a chest state by
    // comparing its sprite with the entries of chestSpr.
    art::RunArtJobs(jobs, ImageLibrary::Main(), 2);
    chest = BuildFreeChestPopup();
    Frames(1);
  }
  // The start screen's OpenFreeChest.
  void Open() {
    chest->node()->SetActive(true);
    Frames(1);
  }
  // Press and release fall in separate frames, so one tap moves the simulated time on by two
  // frames; timed tests have to count them.
  static void TapAt(float x, float y) {
    InputSystem::Get().InjectPointerDown(x, y);
    Frames(1);
    InputSystem::Get().InjectPointerUp(x, y);
    Frames(1);
  }
  // Asks for the state in the hierarchy, so a button also counts as hidden when the popup above it
  // is switched off.
  bool shown(Node* n) const { return n->activeInHierarchy(); }
  int frame() const {
    for (size_t i = 0; i < chest->chestSpr.size(); ++i)
      if (chest->chestImg->sprite == chest->chestSpr[i]) return static_cast<int>(i);
    // No entry of chestSpr is on the image, which keeps an unexpected picture from passing as
    // frame 0.
    return -1;
  }

  FreeChestNodeScript* chest = nullptr;
};

TEST_F(FreeChestTest, Tutorial_TheFirstChestOpensForFreeAndPaysItsPrize) {
  // A list with a single entry leaves the random draw only one result, so the exact prize can be
  // checked.
  RemoteConfig::Set("ChestAmmount", std::string("75"));
  dm().curCoins = 10;
  Open();
  EXPECT_EQ(chest->coinsAmmount, 75);
  EXPECT_EQ(chest->coinsAmmountSmallText->text(), "+75");
  EXPECT_EQ(chest->coinsAmmountBigText->text(), "75");
  EXPECT_TRUE(shown(chest->openBtnGO));
  EXPECT_FALSE(shown(chest->videoBtnGO));
  EXPECT_FALSE(shown(chest->claimBtnGO));
  EXPECT_TRUE(shown(chest->chestAddGO));
  EXPECT_FALSE(shown(chest->chestCoinsGO));
  EXPECT_EQ(frame(), 0);

  Tap(chest->openBtnGO);
  EXPECT_EQ(dm().chestsFree, 1);
  // Long enough for 0.05 s per chest frame plus the second the prize stays up; about ten frames or
  // more would outgrow it.
  RunFor(1.5f);
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"chest 75", "closed"}));
  EXPECT_FALSE(chest->node()->activeSelf());
}

TEST_F(FreeChestTest, EachShowingSetsUpTheButtonsForTheFreeOpeningsLeft) {
  struct Case {
    int chestsFree;
    bool freeButton;
  };
  // A count below zero is treated like zero: -3 offers the video, not a free opening.
  for (const Case& c : {Case{2, true}, Case{1, true}, Case{0, false}, Case{-3, false}}) {
    SCOPED_TRACE(c.chestsFree);
    dm().chestsFree = c.chestsFree;
    Open();
    EXPECT_EQ(shown(chest->openBtnGO), c.freeButton);
    EXPECT_EQ(shown(chest->videoBtnGO), !c.freeButton);
    EXPECT_FALSE(shown(chest->claimBtnGO));
    EXPECT_TRUE(shown(chest->closeBtn->node()));
    EXPECT_TRUE(chest->closerBTN->interactable);
    EXPECT_TRUE(shown(chest->chestImg->node()));
    EXPECT_EQ(frame(), 0);
    // Without this the next Open would find the popup still active and the new chestsFree would
    // not be tested on a fresh showing.
    chest->Close();
  }
}

TEST_F(FreeChestTest, TheFirstTwoChestsAreFreeThenOnlyTheVideoOpens) {
  std::vector<bool> freeOffered;
  // The count starts at 2 and falls with each free opening, 2 to 1 to 0, so rounds three and four
  // find only the video button and just close.
  for (int i = 0; i < 4; ++i) {
    Open();
    freeOffered.push_back(shown(chest->openBtnGO));
    if (shown(chest->openBtnGO)) {
      chest->OpenChest();
      RunFor(1.5f);
    } else {
      chest->Close();
    }
  }
  EXPECT_EQ(freeOffered, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(dm().chestsFree, 0);
}

TEST_F(FreeChestTest, ThePrizeIsDrawnFromTheListEveryTime) {
  // A fixed seed makes the 60 draws the same on each run, so finding all three prizes does not
  // depend on luck.
  RandomHelper::SeedSystem(12);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    Open();
    seen.insert(chest->coinsAmmount);
    chest->Close();
  }
  EXPECT_EQ(seen, (std::set<int>{50, 75, 100}));

  struct Case {
    const char* remote;
    int prize;
  };
  // A negative entry is a usable number but pays 0, while text that is no number makes the whole
  // list unusable.
  for (const Case& c : {Case{"40", 40}, Case{"-20", 0}, Case{"abc", 50}}) {
    SCOPED_TRACE(c.remote);
    RemoteConfig::Set("ChestAmmount", std::string(c.remote));
    std::set<int> prizes;
    for (int i = 0; i < 10; ++i) {
      Open();
      prizes.insert(chest->coinsAmmount);
      chest->Close();
    }
    // An unusable list falls back to the built-in one.
    if (std::string(c.remote) == "abc")
      EXPECT_TRUE(prizes.count(50) + prizes.count(75) + prizes.count(100) == prizes.size());
    else
      EXPECT_EQ(prizes, std::set<int>{c.prize});
  }
}

TEST_F(FreeChestTest, TheOpeningShowsEachFrameForAFrameTimeThenThePrizeForASecond) {
  RemoteConfig::Set("ChestAmmount", std::string("100"));
  Open();
  // Called directly rather than tapped, so no frames pass between the start of the opening and the
  // checks of the lock.
  chest->OpenChest();
  // Locked while it opens.
  EXPECT_FALSE(shown(chest->closeBtn->node()));
  EXPECT_FALSE(chest->closerBTN->interactable);
  EXPECT_FALSE(shown(chest->chestAddGO));
  EXPECT_FALSE(shown(chest->openBtnGO));
  // The lock has to hold in Close itself, not only in the hidden button and the disabled backdrop.
  chest->Close();
  TapAt(20, 20);  // the backdrop
  EXPECT_TRUE(chest->node()->activeSelf());

  struct Mark {
    float at;    // seconds since the press
    int frame;   // -1: the chest is gone and the prize shows
    bool paid;
  };
  const int n = static_cast<int>(chest->chestSpr.size());
  ASSERT_GE(n, 4);
  std::vector<Mark> marks;
  // Each frame is sampled in the middle of its 0.05 s, away from the switch: frame 2 shows from
  // 0.10 to 0.15 s and is read at 0.125 s.
  for (int i = 0; i < n; ++i) marks.push_back({0.05f * i + 0.025f, i, false});
  // With 8 frames, for example, the chest is gone at 0.4 s, the prize is read at 0.45 and 1.35 s,
  // and the payment is expected by 1.45 s.
  const float opened = 0.05f * n;
  marks.push_back({opened + 0.05f, -1, false});
  marks.push_back({opened + 0.95f, -1, false});
  marks.push_back({opened + 1.05f, -1, true});
  float now = 2.0f / 60;  // the two frames of the backdrop's tap
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.at);
    RunFor(m.at - now);
    now = m.at;
    if (m.frame >= 0) {
      EXPECT_TRUE(shown(chest->chestImg->node()));
      EXPECT_EQ(frame(), m.frame);
      EXPECT_FALSE(shown(chest->chestCoinsGO));
    } else if (!m.paid) {
      EXPECT_FALSE(shown(chest->chestImg->node()));
      EXPECT_TRUE(shown(chest->chestCoinsGO));
    }
    // Checked at each mark, so a prize credited while the chest still moves or the amount still
    // shows fails here.
    EXPECT_EQ(!screen.calls.empty(), m.paid);
  }
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"chest 100", "closed"}));
}

TEST_F(FreeChestTest, AVideoOpeningPaysOnlyForAVideoThatEarnedItsReward) {
  dm().chestsFree = 0;
  network.ready = true;
  Open();
  Tap(chest->videoBtnGO);
  EXPECT_EQ(network.shows, 1);
  test::ScriptedAdNetwork::CloseVideo(false);  // closed early: no report, the popup stays
  Frames(1);
  EXPECT_TRUE(chest->node()->activeSelf());
  EXPECT_FALSE(chest->opening());
  EXPECT_TRUE(screen.calls.empty());

  network.ready = true;
  chest->WatchVideo();
  test::ScriptedAdNetwork::CloseVideo(true);
  // Events collects from the whole test, so a single entry also proves that the video closed early
  // was not reported.
  EXPECT_EQ(Events("WatchedVideo_"), std::vector<std::string>{"WatchedVideo_ type=CHEST"});
  EXPECT_TRUE(chest->opening());
  RunFor(1.6f);
  ASSERT_EQ(screen.calls.size(), 2u);
  // No remote list is set, so the amount is random and only the kind of call is compared.
  EXPECT_EQ(screen.calls[0].rfind("chest ", 0), 0u);
  EXPECT_EQ(screen.calls[1], "closed");
  // An opening paid for with a video leaves the count at 0 instead of taking it to -1.
  EXPECT_EQ(dm().chestsFree, 0);
}

TEST_F(FreeChestTest, NoVideoReadyClosesThePopupWithoutAPrize) {
  dm().chestsFree = 0;
  network.ready = false;
  Open();
  Tap(chest->videoBtnGO);
  // The press ends in a plain close: the start screen hears "closed" but no chest prize, and no
  // video is shown.
  EXPECT_FALSE(chest->node()->activeSelf());
  EXPECT_EQ(screen.calls, std::vector<std::string>{"closed"});
  EXPECT_EQ(network.shows, 0);
}

TEST_F(FreeChestTest, BothCloseButtonsAndTheBackKeyReportTheCloseOnce) {
  struct Case {
    const char* name;
    void (*close)(FreeChestNodeScript*);
  };
  const Case cases[] = {
      {"close button", [](FreeChestNodeScript* c) { Tap(c->closeBtn->node()); }},
      {"backdrop", [](FreeChestNodeScript*) { TapAt(20, 20); }},  // beside the panel
      {"back key", [](FreeChestNodeScript* c) { c->Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record outlives each round, so without clearing it the second way to close would see two
    // "closed" entries.
    screen.calls.clear();
    Open();
    c.close(chest);
    EXPECT_FALSE(chest->node()->activeSelf());
    chest->Close();  // a second close of a hidden popup says nothing
    EXPECT_EQ(screen.calls, std::vector<std::string>{"closed"});
    // Closing unopened costs nothing; both free openings remain after each round.
    EXPECT_EQ(dm().chestsFree, 2);
  }
}

}  // namespace
}  // namespace zz
