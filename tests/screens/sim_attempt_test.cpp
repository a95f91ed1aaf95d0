// Whole attempts with no window: the bot's play through the first level's tutorial, replays of
// recorded taps, the continue offer taken or declined, attempts that never end, and no heap use
// in a running attempt.
#include "screens/sim_attempt.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/laser_hum.h"
#include "persistence/data_manager.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/sound/sound_bank.h"
#include "screens/game_scene_ball.h"
#include "support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace zz {
namespace {

class SimAttemptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PreferenceStore::Close();  // a memory-only store
    std::optional<LevelsError> err;
    settings = GameSettings::Shipped(err);
    ASSERT_FALSE(err.has_value());
  }
  void TearDown() override { PreferenceStore::Close(); }

  SimResult Play(int level, SimPlayer player = SimPlayer::Bot, std::vector<uint64_t> taps = {},
                 bool revive = false, uint64_t maxFrames = SimOptions{}.maxFrames) {
    SimOptions o;
    o.level = level;
    o.player = player;
    o.taps = std::move(taps);
    o.revive = revive;
    o.maxFrames = maxFrames;
    return RunSimAttempt(o, settings);
  }

  GameSettings settings;
};

TEST_F(SimAttemptTest, Tutorial_TheBotWinsTheFirstLevelThroughItsHints) {
  const SimResult r = Play(1);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.outcome, SimOutcome::Win);
  EXPECT_GE(r.floorsBuilt, 15);  // the first level is 15 floors high
  EXPECT_FALSE(r.taps.empty());
  // Every hint nearly stops time until it is tapped; the bot taps each as soon as it shows, so
  // the attempt takes little more real time than game time, as a player's would.
  EXPECT_LT(static_cast<double>(r.frames) / 60.0, r.gameTime * 1.25);
  EXPECT_EQ(LayoutHashHex(r.layoutHash).size(), 16u);
}

TEST_F(SimAttemptTest, TheSameTapsGiveTheSameAttempt) {
  const SimResult bot = Play(9);
  ASSERT_EQ(bot.outcome, SimOutcome::Win);
  const SimResult replay = Play(9, SimPlayer::Taps, bot.taps);
  EXPECT_EQ(replay.outcome, SimOutcome::Win);  // a recorded win replays to a win
  EXPECT_EQ(replay.frames, bot.frames);
  EXPECT_EQ(replay.gameTime, bot.gameTime);
  EXPECT_EQ(replay.coins, bot.coins);
  EXPECT_EQ(replay.floorsBuilt, bot.floorsBuilt);
  EXPECT_EQ(replay.layoutHash, bot.layoutHash);
  EXPECT_EQ(replay.taps, bot.taps);
  const SimResult again = Play(9, SimPlayer::Taps, bot.taps);
  EXPECT_EQ(again.layoutHash, replay.layoutHash);
  EXPECT_EQ(again.frames, replay.frames);
}

TEST_F(SimAttemptTest, TheOfferIsDeclinedUnlessARevive) {
  const std::vector<uint64_t> oneTap = {20};  // the first tap, then nothing: the ball is lost
  const SimResult declined = Play(3, SimPlayer::Taps, oneTap);
  EXPECT_EQ(declined.outcome, SimOutcome::Loss);
  EXPECT_FALSE(declined.revived);

  // Revived by a video (no coins); the taps stop there, so the revived ball waits for ever.
  const SimResult video = Play(3, SimPlayer::Taps, oneTap, true, 2400);
  EXPECT_TRUE(video.revived);
  EXPECT_EQ(video.outcome, SimOutcome::Unfinished);

  // Paid with coins when the player has the price.
  DataManager::instance()->curCoins = 80;
  const SimResult coins = Play(3, SimPlayer::Taps, oneTap, true, 2400);
  EXPECT_TRUE(coins.revived);
  EXPECT_EQ(DataManager::instance()->curCoins, 80 - 50);
}

TEST_F(SimAttemptTest, AnAttemptThatNeverStartsEndsUnfinished) {
  const SimResult r = Play(2, SimPlayer::Taps, {}, false, 300);
  EXPECT_EQ(r.outcome, SimOutcome::Unfinished);
  EXPECT_EQ(r.frames, 300u);
  EXPECT_EQ(r.floorsBuilt, 0);
}

TEST_F(SimAttemptTest, BadLevelsAreRefused) {
  EXPECT_FALSE(Play(0).error.empty());
  GameSettings empty;
  SimOptions o;
  EXPECT_FALSE(RunSimAttempt(o, empty).error.empty());
}

TEST_F(SimAttemptTest, AnAttemptSynthesisesNoSound) {
  SimOptions o;
  o.level = 73;  // lasers (each with its hum) and coins; the ball carries the super ball's shimmer
  o.maxFrames = 600;
  SimSession s(o, settings);
  ASSERT_TRUE(s.error().empty());
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(s.Step());
  int lasers = 0;
  for (const Obstacle* ob : s.gc()->obstacles) lasers += dynamic_cast<const Laser*>(ob) != nullptr;
  EXPECT_GT(lasers, 0);
  s.RunToEnd();
  const AudioManager* am = AudioManager::instance.get();
  ASSERT_NE(am, nullptr);
  for (const AMClip* clip : {&am->GameTheme, &am->Bounce, &am->BounceWall, &am->CoinGame}) {
    ASSERT_NE(clip->clip, nullptr);
    EXPECT_EQ(clip->clip->samples(), 0) << clip->clip->name();
  }
  EXPECT_EQ(am->Bounce.clip->name(), "Bounce");  // the clips are still the game's, by name
  EXPECT_FALSE(SoundBank::Made()) << "the synthesised bank was started";
  for (const AudioClip* loop : {LaserHumClip(), SuperBallLoopClip()}) EXPECT_EQ(loop->samples(), 0) << loop->name();
  EXPECT_EQ(AudioDevice::Get().backend(), AudioBackend::Null);
  EXPECT_FALSE(AudioDevice::Get().opening());
}

TEST_F(SimAttemptTest, APlayingAttemptTakesNothingFromTheHeap) {
  // Level 54 has cannons, lasers, platforms (some switching) and coins; the bot's taps of a
  // first attempt are replayed, so the counted one is sure to climb through all of them.
  const SimResult warm = Play(54);
  ASSERT_EQ(warm.outcome, SimOutcome::Win);

  SimOptions o;
  o.level = 54;
  o.player = SimPlayer::Taps;
  o.taps = warm.taps;
  SimSession s(o, settings);
  ASSERT_TRUE(s.error().empty());
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(s.Step());  // the set-up and the first tap

  const int coinsBefore = s.gc()->levelCoins;
  const int floorsBefore = s.gc()->curMaxFloors;
  bool bullet = false, beam = false, signal = false;
  float lastFloorsTime = s.gc()->floorsTime;
  size_t allocations = 0;
  for (int i = 0; i < 420; ++i) {  // the climb, short of the finish
    test::CountAllocations count;
    ASSERT_TRUE(s.Step()) << "the attempt ended at frame " << s.frame();
    allocations += count.count();
    for (const Obstacle* ob : s.gc()->obstacles) {
      if (const auto* c = dynamic_cast<const Cannon*>(ob)) bullet = bullet || c->bulletFlying();
      if (const auto* l = dynamic_cast<const Laser*>(ob)) beam = beam || l->beamLive();
    }
    signal = signal || s.gc()->floorsTime < lastFloorsTime;
    lastFloorsTime = s.gc()->floorsTime;
  }
  EXPECT_GT(s.gc()->levelCoins, coinsBefore);
  EXPECT_GT(s.gc()->curMaxFloors, floorsBefore + 10);
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(beam);
  EXPECT_TRUE(signal);
  EXPECT_EQ(allocations, 0u);
}

// The bot's results over the first thirty levels, printed as a table.
TEST_F(SimAttemptTest, TheBotWinsMostOfTheFirstThirtyLevels) {
  int wins = 0;
  std::printf("level  result      frames  game s  coins  floors\n");
  for (int level = 1; level <= 30; ++level) {
    const SimResult r = Play(level);
    wins += r.win();
    std::printf("%5d  %-10s %7llu %7.2f %6d %7d\n", level, SimOutcomeName(r.outcome),
                static_cast<unsigned long long>(r.frames), r.gameTime, r.coins, r.floorsBuilt);
  }
  std::printf("wins: %d of 30\n", wins);
  EXPECT_GE(wins, 25);
}

}  // namespace
}  // namespace zz
