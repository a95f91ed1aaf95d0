// AudioSource: play, pause, pitch, loop, play position and one-shots, the same on the null
// backend and on an OpenAL Soft loopback device driven by the frame clock.
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace zz {
namespace {

using testing_audio::BackendName;
using testing_audio::OpenBackend;
using testing_audio::Tone;

// Loopback positions step in whole output samples; a few samples of slack.
constexpr float kTolerance = 2e-3f;

// Runs each case below once per backend, with the backend as the test parameter. A test makes
// sources on nodes, lends them the fixture's two clips by raw pointer, steps the engine by whole
// frames and reads the position back. The engine and the audio device are process-wide singletons,
// so SetUp and TearDown reset them around each test. No real time is waited for: the clock moves
// only when a test runs frames.
class AudioSourceTest : public ::testing::TestWithParam<AudioBackend> {
 protected:
  // Opening the null backend only closes the device, so the backend check is what confirms the
  // device really is in that state. The clip lengths matter: the expected positions below count on
  // 2 s for `clip` and 0.25 s for `other`.
  void SetUp() override {
    Engine::Get().Reset();
    ASSERT_TRUE(OpenBackend(GetParam()));
    ASSERT_EQ(AudioDevice::Get().backend(), GetParam());
    clip = Tone(2.0);
    other = Tone(0.25, 660);
  }
  // The clips are members, so unless a test frees them itself they outlive both calls here and go
  // with the fixture.
  void TearDown() override {
    Engine::Get().Reset();
    AudioDevice::Get().Close();
  }
  AudioSource* MakeSource() { return Node::Create("Speaker")->AddComponent<AudioSource>(); }
  // Turns seconds into frames at 60 to the second: 0.25 gives 15 and 0.05 gives 3. Rounding keeps
  // a product that lands just under a whole number from losing a frame.
  static void Seconds(double s) { Engine::Get().RunFrames(static_cast<int>(std::lround(s * 60))); }

  std::unique_ptr<AudioClip> clip;
  std::unique_ptr<AudioClip> other;
};

TEST_P(AudioSourceTest, Tutorial_PlayAClipAndFollowItsPosition) {
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->SetVolume(0.8f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Seconds(0.5);
  EXPECT_NEAR(source->time(), 0.5f, kTolerance);  // seconds of the clip heard so far
  source->Pause();
  Seconds(0.5);
  EXPECT_NEAR(source->time(), 0.5f, kTolerance);  // held
  source->Play();                                 // resumes
  Seconds(0.25);
  EXPECT_NEAR(source->time(), 0.75f, kTolerance);
  // Unlike Pause, Stop gives up the position, so the time reads zero and not 0.75.
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_P(AudioSourceTest, PositionAdvancesByPitchInRealTime) {
  struct Case {
    float pitch;
    float timeScale;  // game time runs slow or fast; sound does not
    float expected;   // seconds of the clip after one real second
  };
  // The last case slows game time to a tenth and still expects a full second of sound. The
  // furthest position is 1.5 s, inside the 2 s clip, so no case reaches the end and drops back to
  // zero.
  const Case cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {1.5f, 1.0f, 1.5f}, {1.0f, 0.1f, 1.0f}};
  for (const Case& c : cases) {
    AudioSource* source = MakeSource();
    source->SetClip(clip.get());
    source->SetPitch(c.pitch);
    // The time scale is global, so each case sets its own and does not inherit the one before.
    Time::SetTimeScale(c.timeScale);
    source->Play();
    Seconds(1.0);
    EXPECT_NEAR(source->time(), c.expected, kTolerance) << "pitch " << c.pitch << " scale " << c.timeScale;
    Node::Destroy(source->node());
  }
}

TEST_P(AudioSourceTest, AClipEndsAndALoopWraps) {
  AudioSource* once = MakeSource();
  once->SetClip(clip.get());
  AudioSource* looped = MakeSource();
  looped->SetClip(clip.get());
  looped->SetLoop(true);
  once->Play();
  looped->Play();
  // Half a second past the end of the 2 s clip: the single play is over and reads zero, the loop
  // reads 2.5 - 2 = 0.5.
  Seconds(2.5);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_FLOAT_EQ(once->time(), 0.0f);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.5f, kTolerance);
  once->Play();  // an ended clip starts again from the top
  Seconds(0.25);
  EXPECT_NEAR(once->time(), 0.25f, kTolerance);
}

TEST_P(AudioSourceTest, PlayOnAPlayingSourceCarriesOn) {
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->Play();
  Seconds(0.5);
  // A restart here would leave the position at 0.25 and not 0.75.
  source->Play();
  Seconds(0.25);
  EXPECT_NEAR(source->time(), 0.75f, kTolerance);
}

TEST_P(AudioSourceTest, SetTimeMovesThePositionOrWhereTheNextPlayStarts) {
  struct Case {
    bool loop;
    bool playing;
    float set;
    float expected;      // time() right after
    bool stillPlaying;
  };
  // With the 2 s clip, 5.5 wraps to 5.5 - 4 = 1.5 and 4.25 to 0.25. No frame runs between SetTime
  // and the checks, so the playing cases have not moved on either.
  const Case cases[] = {
      {false, false, 1.25f, 1.25f, false},  // stopped: kept for Play
      {false, true, 1.25f, 1.25f, true},
      {true, true, 5.5f, 1.5f, true},       // looping: wrapped into the clip
      {true, false, 4.25f, 0.25f, false},
      {false, false, -3.0f, 0.0f, false},
      {false, false, std::numeric_limits<float>::quiet_NaN(), 0.0f, false},
      {false, false, 9.0f, 2.0f, false},    // past the end: clamped
      {false, true, 9.0f, 0.0f, false},     // past the end while playing: over
  };
  for (const Case& c : cases) {
    AudioSource* source = MakeSource();
    source->SetClip(clip.get());
    source->SetLoop(c.loop);
    if (c.playing) source->Play();
    source->SetTime(c.set);
    EXPECT_NEAR(source->time(), c.expected, kTolerance) << "set " << c.set << " loop " << c.loop;
    EXPECT_EQ(source->isPlaying(), c.stillPlaying) << "set " << c.set;
    Node::Destroy(source->node());
  }
  // The table reads the position only right after setting it; this shows that Play starts from the
  // kept one, 1.5 + 0.25 = 1.75.
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->SetTime(1.5f);
  source->Play();
  Seconds(0.25);
  EXPECT_NEAR(source->time(), 1.75f, kTolerance);
}

TEST_P(AudioSourceTest, OneShotsOverlapAndTheOldestGivesWay) {
  AudioSource* source = MakeSource();
  // When counted, the first one-shot is 0.15 s into its 0.25 s, so all three still sound.
  for (int i = 0; i < 3; ++i) {
    source->PlayOneShot(other.get(), 0.5f);
    Seconds(0.05);
  }
  EXPECT_EQ(source->playingOneShots(), 3);
  // Asks for two more than the limit on top of the three already playing; the count stops at the
  // limit.
  for (int i = 0; i < AudioSource::kOneShotVoices + 2; ++i) source->PlayOneShot(other.get());
  EXPECT_EQ(source->playingOneShots(), AudioSource::kOneShotVoices);
  Seconds(0.3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->clip());  // one-shots never touch the main clip
}

TEST_P(AudioSourceTest, TheMainVoiceKeepsTimeWhileOneShotsComeAndGo) {
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->SetLoop(true);
  source->Play();
  for (int i = 0; i < 3; ++i) source->PlayOneShot(other.get());
  Seconds(0.5);  // the one-shots end, the loop plays on
  EXPECT_EQ(source->playingOneShots(), 0);
  EXPECT_NEAR(source->time(), 0.5f, kTolerance);
  source->Pause();
  source->PlayOneShot(other.get());  // drops nothing playing, starts beside the held main voice
  source->UnPause();
  Seconds(0.5);
  EXPECT_NEAR(source->time(), 1.0f, kTolerance);
  // Stop rewinds from 1.0, so 2.25 s of looping ends at 2.25 - 2 = 0.25.
  source->Stop();
  source->Play();
  Seconds(2.25);  // wraps
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, kTolerance);
}

TEST_P(AudioSourceTest, PauseHoldsOneShotsAndTheNextOneShotDropsThem) {
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->Play();
  source->PlayOneShot(other.get());
  source->Pause();
  EXPECT_TRUE(source->isPaused());
  EXPECT_FALSE(source->isPlaying());
  Seconds(1.0);
  // The count of one shows that the held one-shot was dropped and not resumed beside the new one.
  source->PlayOneShot(other.get());
  EXPECT_EQ(source->playingOneShots(), 1);
  Seconds(0.3);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());  // the main voice still waits for Play or UnPause
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // The source was paused before any frame ran, so its main voice is still at the start.
  EXPECT_NEAR(source->time(), 0.0f, kTolerance);
}

TEST_P(AudioSourceTest, DisabledSourcesAreSilentAndPlayOnAwakeStartsOnEnable) {
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->PlayOneShot(other.get());
  EXPECT_FALSE(source->isPlaying());
  // Play was refused while disabled, so this flag is set before enabling to have the clip start
  // then.
  source->playOnAwake = true;
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  source->node()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, ChangingOrDestroyingTheClipStopsTheSource) {
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->Play();
  Seconds(0.5);
  source->SetClip(other.get());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  source->Play();
  // The two clips swap roles: `other` is on the main voice and `clip` is the one-shot. Freeing the
  // first clears the main clip but leaves the one-shot playing; freeing the second ends that too.
  source->PlayOneShot(clip.get());
  other.reset();
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_EQ(source->playingOneShots(), 1);
  clip.reset();
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // nothing to play: no effect
  EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, SettingsAreKeptInRange) {
  struct Case {
    float in;
    float volume;
    float pitch;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One input goes to both setters, whose ranges differ: 3.0 is cut to 1 as a volume but kept as a
  // pitch. NaN becomes silence for volume and normal speed for pitch.
  const Case cases[] = {{0.5f, 0.5f, 0.5f},
                        {-1.0f, 0.0f, AudioSource::kMinPitch},
                        {0.0f, 0.0f, AudioSource::kMinPitch},
                        {3.0f, 1.0f, 3.0f},
                        {100.0f, 1.0f, AudioSource::kMaxPitch},
                        {nan, 0.0f, 1.0f}};
  AudioSource* source = MakeSource();
  for (const Case& c : cases) {
    source->SetVolume(c.in);
    source->SetPitch(c.in);
    EXPECT_FLOAT_EQ(source->volume(), c.volume) << c.in;
    EXPECT_FLOAT_EQ(source->pitch(), c.pitch) << c.in;
  }
}

// The lambda supplies the suffix of each test's name, which GoogleTest needs to be unique and free
// of punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest,
                         ::testing::Values(AudioBackend::Null, AudioBackend::Loopback),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace zz
