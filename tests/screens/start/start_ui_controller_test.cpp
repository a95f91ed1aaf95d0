// The start screen's menu flow: its two entry states, the coin credit, the chest every few
// levels, the store's own opening, the skip button, Play, the keys and the back key.
#include "screens/start/start_ui_controller.h"

#include "engine/render/material.h"
#include "engine/render/ui/text.h"
#include "persistence/rsettings.h"
#include "presentation/color_manager.h"
#include "screens/cloud_progress_node_script.h"
#include "screens/global_splash.h"
#include "screens/start/free_chest_node_script.h"
#include "screens/start/gift_script.h"
#include "screens/start/skip_node_script.h"
#include "screens/start/start_screen_fixture.h"
#include "screens/store_ui_controller.h"
#include "support/alloc_counter.h"

#include <algorithm>

namespace zz {
namespace {

using test::StartScreenFixture;

// Plays whole visits to the start screen and reads back the labels and nodes they leave. A test
// first puts saved values into dm() and, where it matters, sets whether a video is ready, then
// adds a finished level with AfterLevel and calls Load, because the entry state is decided from
// what is already there. RunFor and Frames then move time on, so the checks fall at chosen moments
// of the start sequence. Tests with a case table rebuild the fixture inside their loop, so levels
// and counters from one case do not reach the next.
class StartUIControllerTest : public StartScreenFixture {};

// A linear search over a copy of the list. The list must have begin and end members: a plain C
// array would decay to a pointer here and not compile.
bool IsOneOf(const std::string& word, auto list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

TEST_F(StartUIControllerTest, Tutorial_TheTwoEntryStatesAndTheLevelsCoins) {
  enum class Word { None, Good, Bad };
  struct Case {
    const char* name;
    bool afterGame, won;
    int levelCoins;
    const char* playText;
    const char* levelText;
    Word word;
    int flying;  // coin icons in the air 1 s into the sequence
    int coinsAfter;
    int failsToSkip;
    const char* event;  // "" for none
  };
  // Icons and coins are separate numbers: 4 coins fly as 4 icons, but 25 coins fly as 10 and still
  // credit 25, so 100 becomes 125. A win moves the label from LEVEL 1 to LEVEL 2, while a loss
  // keeps the level and adds one to failsToSkip.
  const Case cases[] = {
      {"first launch ever", false, true, 0, "PLAY", "LEVEL 1", Word::None, 0, 100, 0, ""},
      {"a win with 0 coins", true, true, 0, "PLAY", "LEVEL 2", Word::Good, 0, 100, 0, "LevelWin_ level=1"},
      {"a win with 25 coins", true, true, 25, "PLAY", "LEVEL 2", Word::Good, 10, 125, 0, "LevelWin_ level=1"},
      {"a win with 4 coins", true, true, 4, "PLAY", "LEVEL 2", Word::Good, 4, 104, 0, "LevelWin_ level=1"},
      {"a loss", true, false, 0, "REPLAY", "LEVEL 1", Word::Bad, 0, 100, 1, "LevelLoose_ level=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once for this test, so the loop tears down before
    // setting up. The last case is left for the framework's own TearDown.
    TearDown();
    SetUp();
    dm().curCoins = 100;
    if (c.afterGame) AfterLevel(c.won, c.levelCoins);
    ASSERT_TRUE(Load());
    EXPECT_EQ(TextOf(sui->playBtnText), c.playText);
    EXPECT_EQ(TextOf(sui->playLevelText), c.levelText);
    EXPECT_EQ(Shown(sui->mainLogoGO), !c.afterGame);
    EXPECT_EQ(Shown(sui->wordsBack), c.afterGame);
    // The old total is still on the label at load, even after a win with coins, because the credit
    // belongs to the sequence that follows.
    EXPECT_EQ(TextOf(sui->allCoinsText), "100");
    if (c.afterGame) {
      const ColorManager* cm = ColorManager::instance.get();
      EXPECT_EQ(sui->wbMat->GetColor("_Color"), c.won ? cm->spikeColor : cm->looseColor);
    }
    RunFor(1.1f);
    EXPECT_EQ(FlyingCoins(), c.flying);
    // The pending coins are cleared while the icons are still in the air, so landing is not what
    // clears them.
    EXPECT_EQ(dm().levelCoins, 0);
    const std::string word = TextOf(sui->wordsBackText);
    switch (c.word) {
      case Word::None: EXPECT_EQ(word, ""); break;
      case Word::Good: EXPECT_TRUE(IsOneOf(word, StartUIController::GoodWords)) << word; break;
      case Word::Bad: EXPECT_TRUE(IsOneOf(word, StartUIController::BadWords)) << word; break;
    }
    EXPECT_EQ(Shown(sui->wordStars), c.afterGame && c.won);
    // This brings the clock to 3.6 s, past the end of the count-up at about 2.2 s (0.2 s to the
    // credit, 1 s of delay, 1 s of counting).
    RunFor(2.5f);
    EXPECT_EQ(dm().curCoins, c.coinsAfter);
    EXPECT_EQ(TextOf(sui->allCoinsText), std::to_string(c.coinsAfter));
    EXPECT_EQ(FlyingCoins(), 0);  // all landed
    EXPECT_EQ(dm().failsToSkip, c.failsToSkip);
    // Compares emptiness on both sides, so the first launch must send nothing at all and the other
    // entries must send something.
    EXPECT_EQ(network.events.empty(), std::string(c.event).empty());
    if (*c.event) {
      EXPECT_TRUE(HasEvent(c.event));
    }
    EXPECT_FALSE(GlobalSplash::instance->covering());  // opened before the first frame
  }
}

TEST_F(StartUIControllerTest, TheCountUpStartsOneSecondInAndEndsOnTheTotal) {
  dm().curCoins = 10;
  AfterLevel(true, 25);
  ASSERT_TRUE(Load());
  // The credit comes 0.2 s into the sequence; its count starts 1 s later and lasts 1 s.
  RunFor(1.1f);
  // At 1.1 s the count, due at 1.2 s, has not begun, so the label still holds the total from
  // before the level.
  EXPECT_EQ(TextOf(sui->allCoinsText), "10");
  int last = 10;
  // About 1.1 s of the count-up is left. At 60 frames a second 70 frames last about 1.17 s, just
  // enough to reach the end, so a shorter loop could stop below 35.
  for (int frame = 0; frame < 70; ++frame) {
    Frames(1);
    const int shown = std::stoi(TextOf(sui->allCoinsText));
    // The label may stand still between frames but must not step back. Starting from 10 also
    // catches a first step below the old total.
    EXPECT_GE(shown, last);
    last = shown;
  }
  EXPECT_EQ(last, 35);
}

TEST_F(StartUIControllerTest, TheChestComesEveryThirdLevelWhenAVideoIsReady) {
  struct Case {
    const char* name;
    int sessionLevels;  // before this level
    bool videoReady;
    bool chest;
    int sessionLevelsAfter;
  };
  // The level just played is counted before the decision, so 2 becomes 3 and brings the chest.
  // Showing it resets the count to 0, while a missing video leaves the 3 in place.
  const Case cases[] = {
      {"third level, video ready", 2, true, true, 0},
      {"third level, no video", 2, false, false, 3},
      {"a later level with a video", 5, true, true, 0},
      {"second level", 1, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    network.ready = c.videoReady;
    dm().sessionLevels = c.sessionLevels;
    AfterLevel(true, 5);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Shown(sui->freeChestNode->node()), c.chest);
    EXPECT_EQ(sui->chestOnScreen, c.chest);
    EXPECT_EQ(dm().sessionLevels, c.sessionLevelsAfter);
    RunFor(2);
    // The sequence holds its word and coins while the chest is up.
    EXPECT_EQ(TextOf(sui->wordsBackText).empty(), c.chest);
    // The 5 coins stay pending under the chest instead of being credited out of sight.
    EXPECT_EQ(dm().levelCoins, c.chest ? 5 : 0);
    if (!c.chest) continue;
    // Closing the chest is what releases the held sequence: the word and the credit both arrive
    // within the next 0.2 s.
    sui->freeChestNode->Close();
    EXPECT_FALSE(sui->chestOnScreen);
    RunFor(0.2f);
    EXPECT_FALSE(TextOf(sui->wordsBackText).empty());
    EXPECT_EQ(dm().levelCoins, 0);
  }
}

TEST_F(StartUIControllerTest, TheStoreOpensOnItsOwnAfterTheFourthLevelWhenABallIsAffordable) {
  struct Case {
    const char* name;
    int playsToShop;
    int coins;
    bool chest;
    bool store;
  };
  // A count of 3 becomes 4 with this level. The store needs that fourth level, an affordable ball
  // and no chest, and only an actual opening resets the count; the two refused fourth levels leave
  // it at 4.
  const Case cases[] = {
      {"fourth level, affordable", 3, 1000000, false, true},
      {"fourth level, nothing affordable", 3, 0, false, false},
      {"fourth level with the chest", 3, 1000000, true, false},
      {"third level", 2, 1000000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    dm().playsToShop = c.playsToShop;
    dm().curCoins = c.coins;
    if (c.chest) {
      // Two earlier levels make this one the third of the session, so the chest and the store fall
      // due together and the chest wins.
      dm().sessionLevels = 2;
      network.ready = true;
    }
    // A loss worth 0 coins keeps the balance exactly as the case set it.
    AfterLevel(false, 0);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Shown(sui->storeNode->node()), c.store);
    EXPECT_EQ(Shown(sui->mainNiode), !c.store);
    EXPECT_EQ(dm().playsToShop, c.store ? 0 : c.playsToShop + 1);
  }
}

TEST_F(StartUIControllerTest, TheBackKeyClosesTheFirstOpenPanelOnly) {
  ASSERT_TRUE(Load());
  RunFor(0.5f);
  sui->OpenSettings();
  ASSERT_NE(sui->cloudProgress, nullptr);
  sui->cloudProgress->node()->SetActive(true);  // the cloud merge, opened from the settings
  sui->OpenInfoPopupNode("hello");
  Frames(1);
  struct Step {
    bool info, cloud, settings;
  };
  // One row for the state after each press: the popup goes first, then the cloud merge, then the
  // settings, and the fourth press finds nothing left to close.
  const Step after[] = {{false, true, true}, {false, false, true}, {false, false, false}, {false, false, false}};
  for (const Step& s : after) {
    InputSystem::Get().InjectKey(SDLK_ESCAPE, true);
    Frames(1);
    // The release and its own frame make the next round a new press rather than a key still held.
    InputSystem::Get().InjectKey(SDLK_ESCAPE, false);
    Frames(1);
    EXPECT_EQ(Shown(sui->infoPopupNode), s.info);
    EXPECT_EQ(Shown(sui->cloudProgress->node()), s.cloud);
    EXPECT_EQ(Shown(sui->settingsNode), s.settings);
    EXPECT_TRUE(Shown(sui->mainNiode));  // the bare menu: nothing happens, no quit
  }
  sui->OpenStore();
  Frames(1);
  InputSystem::Get().InjectKey(SDLK_ESCAPE, true);
  Frames(2);
  EXPECT_FALSE(Shown(sui->storeNode->node()));
  EXPECT_TRUE(Shown(sui->mainNiode));
}

TEST_F(StartUIControllerTest, PlayConfirmsThePrivacyNoticeAndLoadsTheGameBehindTheCover) {
  ASSERT_TRUE(Load());
  EXPECT_TRUE(Shown(sui->mainNiode->Find("PrivacyNotice")));
  EXPECT_FALSE(Shown(sui->giftNode->node()));
  RunFor(0.5f);
  sui->PlayPressed();
  sui->PlayPressed();  // a second press changes nothing
  EXPECT_TRUE(dm().privacyConfirmed);
  // Exactly one event is the proof that the second press was ignored.
  EXPECT_EQ(std::count(network.events.begin(), network.events.end(), "BallPlay_ type=0"), 1);
  // The load is staged: at 0.3 s the cover is closed with the old scene still active, and by 0.6 s
  // the game scene has replaced it.
  RunFor(0.3f);
  EXPECT_TRUE(GlobalSplash::instance->covering());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
  RunFor(0.3f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");

  // The next visit shows the menu without the notice.
  dm().afterGame = true;
  ASSERT_TRUE(Load());
  // The fixture was not rebuilt, so the confirmation given by Play is still stored. The gift takes
  // its turn now that the notice is gone.
  EXPECT_FALSE(Shown(sui->mainNiode->Find("PrivacyNotice")));
  EXPECT_TRUE(Shown(sui->giftNode->node()));
}

TEST_F(StartUIControllerTest, SpaceEnterAndTheGamepadsAPressPlayOnTheBareMenuOnly) {
  struct Case {
    const char* name;
    bool settingsOpen;
    bool key;  // a key, else the gamepad's A
    bool plays;
  };
  const Case cases[] = {
      {"Space on the menu", false, true, true},
      {"A on the menu", false, false, true},
      {"Space over the settings", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_TRUE(Load());
    RunFor(0.5f);
    if (c.settingsOpen) sui->OpenSettings();
    if (c.key)
      InputSystem::Get().InjectKey(SDLK_SPACE, true);
    else
      InputSystem::Get().InjectGamepadButton(SDL_CONTROLLER_BUTTON_A, true);
    // Injected input is acted on when a frame runs, so playing() can only be read after this.
    Frames(1);
    EXPECT_EQ(sui->playing(), c.plays);
  }
}

TEST_F(StartUIControllerTest, TheSkipButtonShowsAfterFailsToSkipLossesInARow) {
  struct Case {
    const char* name;
    int failsBefore;
    bool won;
    bool shown;
  };
  // The level just lost counts too: 1 becomes 2 and is too few, 2 becomes 3 and is enough. The
  // fifth loss shows that the button stays beyond the threshold, and a win withdraws it whatever
  // came before.
  const Case cases[] = {
      {"the second loss", 1, false, false},
      {"the third loss", 2, false, true},
      {"a fifth loss", 4, false, true},
      {"a win after three", 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    dm().failsToSkip = c.failsBefore;
    AfterLevel(c.won, 0);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Shown(sui->skipBtn), c.shown);
  }
  // With a threshold of 0, comparing the two numbers alone would offer a skip with no loss at all,
  // so zero losses is a case of its own.
  EXPECT_FALSE(StartUIController::SkipOffered(0, 0));  // never before a loss
  EXPECT_TRUE(StartUIController::SkipOffered(1, 0));
}

TEST_F(StartUIControllerTest, TheMenuAllocatesNothingPerFrameOnceShown) {
  dm().privacyConfirmed = true;
  AfterLevel(true, 25);
  ASSERT_TRUE(Load());
  RunFor(4);  // the word, the coins and the count-up are over; the word rocks, the gift counts
  // Opening and closing the settings once before counting keeps their first-use work out of the
  // measurement.
  sui->OpenSettings();
  RunFor(0.5f);
  sui->CloseSettings();
  RunFor(0.5f);
  // Declared only after the warm-up, so that loading and the start sequence are not counted.
  test::CountAllocations count;
  Frames(240);
  EXPECT_EQ(count.count(), 0u);
}

}  // namespace
}  // namespace zz
