// AudioManager: the one set of the game's clips, reachable from every scene, bound to its
// player before the first frame, with the synthesised sounds and their mix from its template.
#include "presentation/audio/audio_manager.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/storage/preference_store.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/audio/am_player.h"
#include "presentation/sound/sound_bank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PreferenceStore::Close();
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    ASSERT_TRUE(testing_audio::OpenBackend(AudioBackend::Null));
  }
  void TearDown() override {
    Engine::Get().Reset();
    AudioDevice::Get().Close();
    PreferenceStore::Close();
  }
};

TEST_F(AudioManagerTest, Tutorial_OneManagerForTheWholeRun) {
  AudioManagerTemplate();  // at start-up, in the splash scene
  SoundBank::Get().WaitUntilMade();  // the game never waits: a frame step takes each sound in as it comes
  Engine::Get().RunFrames(1);
  AudioManager* am = AudioManager::instance.get();
  ASSERT_NE(am, nullptr);
  am->Bounce.Play();  // what the ball does on every jump
  EXPECT_TRUE(am->amp->soundSourcePitched->isPlaying());

  SceneManager::Register("Game", [](Scene&) {});
  SceneManager::LoadScene("Game");
  Engine::Get().RunFrames(1);
  EXPECT_EQ(AudioManager::instance.get(), am);  // survives scene loads
  EXPECT_EQ(am->node()->scene(), SceneManager::persistentScene());
}

TEST_F(AudioManagerTest, EveryClipIsBoundToThePlayerBeforeTheFirstFrame) {
  Node* node = AudioManagerTemplate();
  AudioManager* am = node->GetComponent<AudioManager>();
  ASSERT_NE(am->amp, nullptr);
  EXPECT_EQ(node->GetComponent<AMPlayer>(), am->amp);
  for (AMClip* clip : am->clips()) EXPECT_EQ(clip->amp.get(), am->amp);
}

TEST_F(AudioManagerTest, ASecondManagerRegistersNothingAndPlaysNothing) {
  AudioManager* first = AudioManagerTemplate()->GetComponent<AudioManager>();
  Node* second = AudioManagerTemplate();
  Engine::Get().RunFrames(1);
  AudioManager* other = second->GetComponent<AudioManager>();
  EXPECT_EQ(AudioManager::instance.get(), first);
  EXPECT_EQ(other->amp, nullptr);
  EXPECT_EQ(second->GetComponent<AMPlayer>(), nullptr);
  other->Coin.Play();  // bound to no player: silent, harmless
  EXPECT_EQ(other->Coin.amp.get(), nullptr);

  Node::Destroy(first->node());
  Engine::Get().RunFrames(1);
  EXPECT_FALSE(AudioManager::instance);  // a destroyed manager counts as none
}

TEST_F(AudioManagerTest, TheTemplateHoldsEverySynthesisedSoundWithItsMix) {
  AudioManager* am = AudioManagerTemplate()->GetComponent<AudioManager>();
  const auto clips = am->clips();
  for (int i = 0; i < AudioManager::kClipCount; ++i) {
    const AMClip& clip = *clips[static_cast<size_t>(i)];
    const auto sound = static_cast<GameSound>(i);
    ASSERT_NE(clip.clip, nullptr);
    EXPECT_EQ(clip.clip, SoundBank::Get().clip(sound));
    EXPECT_EQ(clip.clip->name(), SoundBank::NameOf(sound));  // the fields are in the bank's order
    EXPECT_GT(clip.volume, 0.0f);
    EXPECT_LE(clip.volume, 1.0f);
  }
  EXPECT_EQ(am->MainTheme.type, AMClipType::MusicWithTime);  // the menu theme picks up where it was
  EXPECT_EQ(am->GameTheme.type, AMClipType::Music);          // every attempt starts its theme afresh
  EXPECT_EQ(am->Coin.type, AMClipType::SuperPitched);        // a chain of coins climbs
  EXPECT_EQ(am->ButtonNormal.type, AMClipType::Normal);
  for (const AMClip* clip : clips) {
    const bool music = clip == &am->MainTheme || clip == &am->GameTheme;
    EXPECT_EQ(clip->type == AMClipType::Music || clip->type == AMClipType::MusicWithTime, music);
  }
}

TEST_F(AudioManagerTest, TheThemesStreamAndTheMenuThemeResumesWhereItWasLeft) {
  ASSERT_TRUE(testing_audio::OpenBackend(AudioBackend::Loopback));
  AudioDevice& device = AudioDevice::Get();
  AudioManager* am = AudioManagerTemplate()->GetComponent<AudioManager>();
  Engine::Get().RunFrames(62);
  AudioSource* music = am->amp->musicSource.get();
  am->MainTheme.Play();
  Engine::Get().RunFrames(30 + 120);  // the fade-out of nothing, then two seconds of the theme
  EXPECT_EQ(music->clip(), SoundBank::Get().clip(GameSound::MainTheme));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 2.0f, 0.05f);
  device.ResetRenderedPeak();
  Engine::Get().RunFrames(30);
  EXPECT_GT(device.renderedPeak(), 0.1f) << "the streamed theme is heard";

  am->GameTheme.Play();
  const float left = am->MainTheme.time;
  EXPECT_NEAR(left, 2.5f, 0.05f);
  Engine::Get().RunFrames(30 + 90);
  EXPECT_EQ(music->clip(), SoundBank::Get().clip(GameSound::GameTheme));
  EXPECT_NEAR(music->time(), 1.5f, 0.05f);  // a Music track starts at its beginning
  am->MainTheme.Play();
  Engine::Get().RunFrames(30 + 60);
  EXPECT_EQ(music->clip(), SoundBank::Get().clip(GameSound::MainTheme));
  EXPECT_NEAR(music->time(), left + 1.0f, 0.05f);
}

TEST_F(AudioManagerTest, TheBusiestMomentOfPlayStillLeavesHeadroom) {
  ASSERT_TRUE(testing_audio::OpenBackend(AudioBackend::Loopback));
  AudioDevice& device = AudioDevice::Get();
  AudioManager* am = AudioManagerTemplate()->GetComponent<AudioManager>();
  Engine::Get().RunFrames(62);
  am->GameTheme.Play();
  Engine::Get().RunFrames(90);
  device.ResetRenderedPeak();
  // Two seconds of the densest play: a jump every quarter second, a chain of coins, cannons
  // firing and hitting, the wall, the super ball switching on, and the finish line at the end.
  struct Cue {
    int frame;
    AMClip* clip;
  };
  std::vector<Cue> cues;
  for (int f = 0; f < 120; f += 15) cues.push_back({f, &am->Bounce});
  for (int f = 3; f < 120; f += 9) cues.push_back({f, &am->Coin});
  for (int f : {30, 72}) cues.push_back({f, &am->CannonShot});
  for (int f : {54, 96}) cues.push_back({f, &am->CannonContact});
  for (int f : {36, 84}) cues.push_back({f, &am->BounceWall});
  cues.push_back({60, &am->PowerDown});
  cues.push_back({108, &am->Win});
  for (int frame = 0; frame < 180; ++frame) {
    for (const Cue& c : cues)
      if (c.frame == frame) c.clip->Play();
    Engine::Get().RunFrames(1);
  }
  EXPECT_GT(device.renderedPeak(), 0.2f);
  EXPECT_LT(device.renderedPeak(), 1.0f) << "the mix clips";
}

}  // namespace
}  // namespace zz
