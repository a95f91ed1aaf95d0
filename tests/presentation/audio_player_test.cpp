// AMPlayer: one-shots with their pitches, the climbing super pitch, music cross-fades that
// resume a track, and the mute switches followed through DataManager's events. Every case
// runs on the null backend and on an OpenAL Soft loopback device.
#include "presentation/audio/am_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "persistence/data_manager.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/audio/am_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zz {
namespace {

using testing_audio::BackendName;
using testing_audio::OpenBackend;
using testing_audio::Tone;

// One engine frame at the 60 frames a second that Seconds also assumes. Cases that compare
// playback positions use it as their tolerance, since a position is only looked at between whole
// frames.
constexpr float kFrame = 1.0f / 60.0f;

// The backend, and whether the music tracks are streamed clips (as the game's are).
struct Setup {
  AudioBackend backend;
  // Affects only trackA and trackB; the two short sounds are made by Tone in every setup.
  bool streamedTracks;
};

// Each case starts from a reset engine with empty preferences, and drives time only by running
// frames, so a fade or delay can be checked at an exact frame count.
class AudioPlayerTest : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PreferenceStore::Close();  // memory only, empty
    RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
    // A fatal failure here makes googletest skip the test body but still run TearDown, so no case
    // runs without its backend.
    ASSERT_TRUE(OpenBackend(GetParam().backend));
    shortSound = Tone(0.2, 880);
    longSound = Tone(3.0, 330);
    // Picks one of two functions with the same signature. Default arguments do not survive a call
    // through a function pointer, which is why the two calls below spell out all four arguments
    // while the Tone calls above give only two.
    auto track = GetParam().streamedTracks ? testing_audio::StreamedTone : Tone;
    // Track A must be longer than the furthest position read below, 42.5 s plus 2 s of further
    // play; the music source loops, so a shorter track would wrap round and report a small time.
    trackA = track(60.0, 220, 0.3f, 8000);
    trackB = track(20.0, 440, 0.3f, 8000);
  }
  // The engine, with its nodes and their sources, is reset while the device is still open. The
  // clips outlast both, because googletest destroys the fixture only after TearDown.
  void TearDown() override {
    Engine::Get().Reset();
    AudioDevice::Get().Close();
    PreferenceStore::Close();
  }

  // A player on its own node, past its first frame (it has read the mute switches) and the
  // one-second music fade-in its start runs.
  AMPlayer* MakePlayer() {
    AMPlayer* p = Node::Create("Audio")->AddComponent<AMPlayer>();
    // 62 frames are the 60 of that fade plus two to spare. Without the wait, the starting fade
    // would still be moving the music volume that the tests measure.
    Engine::Get().RunFrames(62);
    return p;
  }
  // The time argument means different things by type: for a Music clip it is the position the
  // track starts from, while a SuperPitched clip keeps the moment of its last play there. Callers
  // hold the returned clip in a named local, because activeMusic points at the clip itself.
  AMClip Bound(AMPlayer* p, const AudioClip* clip, AMClipType type, float volume = 1.0f, float time = 0) {
    AMClip c;
    c.clip = clip;
    c.type = type;
    c.volume = volume;
    c.time = time;
    c.Setup(p);
    return c;
  }
  // Rounds to the nearest frame, so a product that lands a hair under a whole number does not lose
  // a frame: 0.25 s gives 15.5, cut to 15.
  static void Seconds(double s) { Engine::Get().RunFrames(static_cast<int>(s * 60 + 0.5)); }
  static DataManager& Dm() { return *DataManager::instance(); }

  // These own the samples; an AMClip holds only a raw pointer to one, so they must outlive the
  // clips in a test body.
  std::unique_ptr<AudioClip> shortSound, longSound, trackA, trackB;
};

TEST_P(AudioPlayerTest, Tutorial_ClipsPlayThroughThePlayer) {
  AMPlayer* player = MakePlayer();
  AMClip click = Bound(player, shortSound.get(), AMClipType::Normal, 0.7f);
  click.Play();  // a one-shot on the normal source at pitch 1
  EXPECT_EQ(player->soundSourceNormal->playingOneShots(), 1);
  EXPECT_FLOAT_EQ(player->soundSourceNormal->pitch(), 1.0f);

  AMClip theme = Bound(player, trackA.get(), AMClipType::Music, 0.8f);
  theme.Play();  // becomes the music track after a half-second fade
  // activeMusic changes at the call itself, while the source still has to finish its fade-out
  // before it takes the new clip.
  EXPECT_EQ(player->activeMusic, &theme);
  // 66 frames: 30 to fade out, 30 to fade in and a few to spare.
  Seconds(1.1);
  EXPECT_EQ(player->musicSource->clip(), trackA.get());
  EXPECT_TRUE(player->musicSource->isPlaying());
  EXPECT_FLOAT_EQ(player->musicSource->volume(), 0.8f);
}

TEST_P(AudioPlayerTest, ThePlayerMakesFiveQuietSourcesAndOnlyMusicLoops) {
  AMPlayer* player = MakePlayer();
  AudioSource* sources[] = {player->musicSource.get(), player->soundSourceNormal.get(),
                            player->soundSourcePitched.get(), player->soundSourceSuperPitched.get(),
                            player->soundSourceCoin.get()};
  for (AudioSource* s : sources) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->node(), player->node());
    EXPECT_FALSE(s->isPlaying());
    // One comparison checks both sides: the music source must loop, and each of the others must
    // not.
    EXPECT_EQ(s->loop(), s == player->musicSource.get());
  }
  EXPECT_EQ(std::unique(std::begin(sources), std::end(sources)), std::end(sources));  // five different ones
}

TEST_P(AudioPlayerTest, ASuperPitchedClipClimbsWhileRepeatedAndFallsBackAfterAPause) {
  AMPlayer* player = MakePlayer();
  AMClip coin = Bound(player, shortSound.get(), AMClipType::SuperPitched);
  // The run is now about 3 s old (62 + 120 frames), longer than the pause that resets the climb,
  // so the first play is expected at 1. A first play in the opening second has its own case below.
  Seconds(2.0);
  std::vector<float> pitches;
  for (int i = 0; i < 5; ++i) {
    coin.Play();
    pitches.push_back(player->soundSourceSuperPitched->pitch());
    Seconds(0.3);
  }
  // The loop has already waited 0.3 s after the fifth play, so only 1.2 s is left to run.
  Seconds(1.5 - 0.3);  // 1.5 s after the fifth play
  coin.Play();
  pitches.push_back(player->soundSourceSuperPitched->pitch());
  // Plays 0.3 s apart each add 0.02; the sixth, after 1.5 s, is back at 1.
  const float expected[] = {1.0f, 1.02f, 1.04f, 1.06f, 1.08f, 1.0f};
  ASSERT_EQ(pitches.size(), std::size(expected));
  for (size_t i = 0; i < pitches.size(); ++i) EXPECT_NEAR(pitches[i], expected[i], 1e-5f) << "play " << i;
  EXPECT_FLOAT_EQ(player->soundSourceNormal->pitch(), 1.0f);  // other sources keep theirs
  EXPECT_FLOAT_EQ(player->soundSourcePitched->pitch(), 1.0f);
}

TEST_P(AudioPlayerTest, TheSuperPitchIsWorkedOutAtTheCallEvenWhenTheSoundComesLater) {
  // MakePlayer would not do here: its 62 frames carry the run past its first second, while 30
  // frames leave it at half a second.
  AMPlayer* player = Node::Create("Audio")->AddComponent<AMPlayer>();
  Engine::Get().RunFrames(30);
  ASSERT_LT(Time::time(), 1.0f);
  AMClip coin = Bound(player, shortSound.get(), AMClipType::SuperPitched);
  // The very first play of a run starts the climb at 1, even in the run's first second.
  coin.Play(0.5f);
  EXPECT_FLOAT_EQ(coin.pitchAdd, 1.0f);
  // Both calls fall in the same frame with their sounds still pending, so the climb to 1.02 can
  // only come from the calls and not from what has sounded.
  coin.Play(0.5f);
  EXPECT_NEAR(coin.pitchAdd, 1.02f, 1e-5f);
  EXPECT_NEAR(coin.time, Time::time(), 1e-6f);
  EXPECT_EQ(player->soundSourceSuperPitched->playingOneShots(), 0);  // nothing yet
  Seconds(0.5);
  EXPECT_EQ(player->soundSourceSuperPitched->playingOneShots(), 2);
  EXPECT_NEAR(player->soundSourceSuperPitched->pitch(), 1.02f, 1e-5f);  // the later call's pitch
}

TEST_P(AudioPlayerTest, PitchedClipsSpreadWithinTheirRange) {
  struct Case {
    AMClipType type;
    float spread;
  };
  const Case cases[] = {{AMClipType::Pitched1, 0.01f}, {AMClipType::Pitched2, 0.02f}, {AMClipType::Pitched3, 0.03f},
                        {AMClipType::Pitched4, 0.04f}, {AMClipType::Pitched5, 0.05f}, {AMClipType::Pitched10, 0.1f}};
  AMPlayer* player = MakePlayer();
  for (const Case& c : cases) {
    AMClip clip = Bound(player, shortSound.get(), c.type);
    // Both start outside every range tested, so the first play replaces them.
    float low = 2, high = 0;
    for (int i = 0; i < 400; ++i) {
      // No frame runs inside the loop; the pitch is set by Play at once and read straight back.
      clip.Play();
      const float pitch = player->soundSourcePitched->pitch();
      low = std::min(low, pitch);
      high = std::max(high, pitch);
    }
    EXPECT_GE(low, 1 - c.spread) << static_cast<int>(c.type);
    EXPECT_LE(high, 1 + c.spread) << static_cast<int>(c.type);
    // The outer tenth of the range at each end must be hit: for Pitched10 that is a pitch below
    // 0.92 and one above 1.08. If pitches are spread evenly, 400 plays miss one end with a chance
    // of 0.9^400, about 5e-19, so a random failure is not a concern.
    EXPECT_LT(low, 1 - 0.8f * c.spread) << "uses the range";
    EXPECT_GT(high, 1 + 0.8f * c.spread) << "uses the range";
  }
  EXPECT_FLOAT_EQ(player->soundSourceNormal->pitch(), 1.0f);
  EXPECT_FLOAT_EQ(player->soundSourceSuperPitched->pitch(), 1.0f);
}

TEST_P(AudioPlayerTest, ChangingMusicFadesOutHalfASecondThenInHalfASecond) {
  AMPlayer* player = MakePlayer();
  AMClip first = Bound(player, trackA.get(), AMClipType::Music);
  first.Play();
  Seconds(1.5);  // playing at full volume
  ASSERT_FLOAT_EQ(player->musicSource->volume(), 1.0f);

  AMClip second = Bound(player, trackB.get(), AMClipType::Music, 0.6f, 2.0f);
  player->ChangeMusicTo(second, 0);
  std::vector<float> volume;
  std::vector<const AudioClip*> track;
  // The values are taken before the frame is run, so index 0 is the state right after the call and
  // index n the state n frames later. The 60 frames of fading are followed by ten that show the
  // volume holding.
  for (int frame = 0; frame < 70; ++frame) {
    volume.push_back(player->musicSource->volume());
    track.push_back(player->musicSource->clip());
    Engine::Get().RunFrames(1);
  }
  // Out: the old track falls from 1 to 0 over 30 frames (0.5 s) ...
  EXPECT_NEAR(volume[0], 1 - 1.0f / 30, 1e-4f);  // the first step happens at the call
  // With the first step at index 0, the volume at index k is 1 - (k + 1) / 30, so index 15 gives
  // 14/30, or about 0.467, not 0.5.
  EXPECT_NEAR(volume[15], 0.5f - 1.0f / 30, 1e-3f);
  EXPECT_EQ(track[29], trackA.get());
  EXPECT_NEAR(volume[29], 0.0f, 1e-5f);
  EXPECT_TRUE(std::is_sorted(volume.begin(), volume.begin() + 30, std::greater<>()));
  // ... then the new one rises to its own volume over the next 30 frames.
  EXPECT_EQ(track[30], trackB.get());
  // The rise counts the same way from index 30: index 45 is its 16th step, 0.6 * 16 / 30 = 0.32.
  EXPECT_NEAR(volume[45], 0.6f * 16 / 30, 1e-3f);
  EXPECT_TRUE(std::is_sorted(volume.begin() + 30, volume.begin() + 61));
  EXPECT_FLOAT_EQ(volume[60], 0.6f);
  EXPECT_FLOAT_EQ(volume[69], 0.6f);
  EXPECT_EQ(player->activeMusic, &second);
}

TEST_P(AudioPlayerTest, AMusicDelayIsASilentPauseInTheCrossFade) {
  AMPlayer* player = MakePlayer();
  AMClip first = Bound(player, trackA.get(), AMClipType::Music);
  AMClip second = Bound(player, trackB.get(), AMClipType::Music);
  first.Play();
  Seconds(1.5);
  // The delay sits between the two halves: 30 frames out, 15 silent with the old track still set,
  // then 30 in. The waits below stop at the end of each part.
  second.Play(0.25f);
  Seconds(0.5);
  EXPECT_EQ(player->musicSource->clip(), trackA.get());
  EXPECT_NEAR(player->musicSource->volume(), 0.0f, 1e-5f);
  Seconds(0.25);
  EXPECT_EQ(player->musicSource->clip(), trackB.get());
  Seconds(0.5);
  EXPECT_FLOAT_EQ(player->musicSource->volume(), 1.0f);
}

TEST_P(AudioPlayerTest, AMusicWithTimeTrackResumesWhereItWasLeft) {
  AMPlayer* player = MakePlayer();
  AMClip menu = Bound(player, trackA.get(), AMClipType::MusicWithTime);
  AMClip game = Bound(player, trackB.get(), AMClipType::Music, 1.0f, 3.0f);
  menu.Play();
  // Once the fade-out is over the source holds track A. The loop then steps single frames to the
  // one nearest 42.5 s, a position that 20-second track B cannot have, so it cannot be mistaken
  // for one of B's.
  Seconds(0.5);
  while (player->musicSource->time() < 42.5f - 0.5f * kFrame) Engine::Get().RunFrames(1);
  const float left = player->musicSource->time();
  ASSERT_NEAR(left, 42.5f, kFrame);

  game.Play();
  // The position is stored at the call, before the fade-out, although the old track plays on for
  // another half second. That is why the resume below is expected at 42.5 s and not at 43 s.
  EXPECT_FLOAT_EQ(menu.time, left);  // kept the moment it was replaced
  Seconds(0.5);
  EXPECT_EQ(player->musicSource->clip(), trackB.get());
  EXPECT_NEAR(player->musicSource->time(), 3.0f, 2e-3f);  // a Music track starts at its time
  // Lets track B run well past 3 s, so an unchanged game.time shows that its position was not
  // stored.
  Seconds(4.0);

  menu.Play();
  EXPECT_FLOAT_EQ(game.time, 3.0f);  // a Music track never remembers
  Seconds(0.5);
  EXPECT_EQ(player->musicSource->clip(), trackA.get());
  EXPECT_NEAR(player->musicSource->time(), 42.5f, kFrame + 2e-3f);
  Seconds(2.0);
  EXPECT_NEAR(player->musicSource->time(), left + 2.0f, 2 * kFrame);

  game.Play();
  Seconds(0.5);
  EXPECT_NEAR(player->musicSource->time(), 3.0f, 2e-3f);  // restarts at its time again
}

TEST_P(AudioPlayerTest, MutingSoundsStopsNormalAndPitchedButLetsTheSuperPitchedFinish) {
  AMPlayer* player = MakePlayer();
  AMClip normal = Bound(player, longSound.get(), AMClipType::Normal);
  AMClip pitched = Bound(player, longSound.get(), AMClipType::Pitched5);
  AMClip super = Bound(player, longSound.get(), AMClipType::SuperPitched);
  AMClip later = Bound(player, shortSound.get(), AMClipType::Normal);
  normal.Play();
  pitched.Play();
  super.Play();
  // Due 1 s from now, while the mute below comes after 0.5 s, so the delay runs out during the
  // mute.
  later.Play(1.0f);
  Seconds(0.5);

  // No frame runs before the checks: the assignment raises the event and the player reacts within
  // it.
  Dm().soundMute = true;  // the settings switch; DataManager raises OnSoundMuteChanged
  EXPECT_TRUE(player->sMute);
  EXPECT_FALSE(player->soundSourceNormal->isPlaying());
  EXPECT_FALSE(player->soundSourcePitched->isPlaying());
  EXPECT_TRUE(player->soundSourceSuperPitched->isPlaying());
  normal.Play();  // muted: nothing new sounds
  pitched.Play();
  super.Play();
  Seconds(1.0);  // the delayed sound comes due while muted
  EXPECT_FALSE(player->soundSourceNormal->isPlaying());
  // One, not two: the play from before the mute goes on, and the muted one added nothing.
  EXPECT_EQ(player->soundSourceSuperPitched->playingOneShots(), 1);

  Dm().soundMute = false;
  EXPECT_FALSE(player->sMute);
  EXPECT_FALSE(player->soundSourceNormal->isPlaying());  // nothing resumes
  EXPECT_FALSE(player->soundSourcePitched->isPlaying());
  normal.Play();  // later sounds play again
  EXPECT_EQ(player->soundSourceNormal->playingOneShots(), 1);
  // Brings the super-pitched sound to 3.5 s after its start, past its 3 s length.
  Seconds(2.0);
  EXPECT_FALSE(player->soundSourceSuperPitched->isPlaying());  // it ran its course
}

TEST_P(AudioPlayerTest, MutingMusicPausesItAndUnmutingFadesToFullVolume) {
  AMPlayer* player = MakePlayer();
  AMClip theme = Bound(player, trackA.get(), AMClipType::MusicWithTime, 0.4f);
  theme.Play();
  Seconds(2.0);
  ASSERT_FLOAT_EQ(player->musicSource->volume(), 0.4f);
  const float at = player->musicSource->time();

  Dm().musicMute = true;
  EXPECT_TRUE(player->mMute);
  EXPECT_FALSE(player->musicSource->isPlaying());
  Seconds(1.0);
  EXPECT_NEAR(player->musicSource->time(), at, 1e-3f);  // held

  Dm().musicMute = false;
  EXPECT_TRUE(player->musicSource->isPlaying());
  EXPECT_NEAR(player->musicSource->time(), at, 1e-3f);  // resumed where it paused
  // The fade after unmuting lasts a whole second, not the half second of a cross-fade's rise, so
  // the halfway level is 0.5. The next wait takes it to 1.1 s, past the end.
  Seconds(0.5);
  EXPECT_NEAR(player->musicSource->volume(), 0.5f, 0.02f);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(player->musicSource->volume(), 1.0f);  // 1, not the track's 0.4
}

TEST_P(AudioPlayerTest, MutedMusicStillChangesTrackButStaysSilent) {
  AMPlayer* player = MakePlayer();
  AMClip menu = Bound(player, trackA.get(), AMClipType::Music);
  AMClip game = Bound(player, trackB.get(), AMClipType::Music, 0.7f, 5.0f);
  menu.Play();
  Seconds(1.5);
  Dm().musicMute = true;
  game.Play();
  // Longer than the one-second cross-fade, which runs its full course while muted: clip and volume
  // reach their final values though nothing plays.
  Seconds(1.5);
  EXPECT_EQ(player->musicSource->clip(), trackB.get());
  EXPECT_FALSE(player->musicSource->isPlaying());
  EXPECT_FLOAT_EQ(player->musicSource->volume(), 0.7f);
  Dm().musicMute = false;
  EXPECT_TRUE(player->musicSource->isPlaying());
  // The new track did not advance while muted, so it begins at its own start time of 5 s.
  EXPECT_NEAR(player->musicSource->time(), 5.0f, 2e-3f);
}

TEST_P(AudioPlayerTest, TheSwitchesAreReadBeforeTheFirstFrameAndFollowedOnlyWhileEnabled) {
  // Set before the player exists, so no event can reach it; it has to read the stored switches
  // itself.
  Dm().soundMute = true;
  Dm().musicMute = true;
  AMPlayer* player = MakePlayer();
  EXPECT_TRUE(player->sMute);
  EXPECT_TRUE(player->mMute);
  AMClip click = Bound(player, shortSound.get(), AMClipType::Normal);
  click.Play();
  EXPECT_FALSE(player->soundSourceNormal->isPlaying());

  player->SetEnabled(false);
  Dm().soundMute = false;
  EXPECT_TRUE(player->sMute);  // not listening
  player->SetEnabled(true);
  // The switch is already false from the change made while the player was disabled. It is written
  // again now, and only after this second write is sMute expected to follow.
  Dm().soundMute = false;
  EXPECT_FALSE(player->sMute);
  click.Play();
  EXPECT_TRUE(player->soundSourceNormal->isPlaying());
}

TEST_P(AudioPlayerTest, ARewardedVideoSilencesTheMusicThroughTheSameEvent) {
  AMPlayer* player = MakePlayer();
  AMClip theme = Bound(player, trackA.get(), AMClipType::Music);
  theme.Play();
  Seconds(1.5);
  DataManager::OnMusicMuteChanged.Invoke(true);  // what DataManager raises while a video shows
  EXPECT_FALSE(player->musicSource->isPlaying());
  // Ends the silence by passing on the stored switch instead of a plain false, so music the user
  // had muted would stay muted.
  DataManager::OnMusicMuteChanged.Invoke(Dm().musicMute);
  EXPECT_TRUE(player->musicSource->isPlaying());
  EXPECT_FALSE(Dm().musicMute);  // the stored switch never moved
}

TEST_P(AudioPlayerTest, QuickMusicChangesRunSideBySideAndTheLastDecides) {
  AMPlayer* player = MakePlayer();
  AMClip a = Bound(player, trackA.get(), AMClipType::Music, 0.9f);
  AMClip b = Bound(player, trackB.get(), AMClipType::Music, 0.5f);
  a.Play();
  // Only 12 frames in, the first change is still fading out when the second begins, so both move
  // the same source's volume for a while. The second also ends 12 frames later, which leaves its
  // clip and volume in place.
  Seconds(0.2);
  b.Play();
  Seconds(2.0);
  EXPECT_EQ(player->activeMusic, &b);
  EXPECT_EQ(player->musicSource->clip(), trackB.get());
  EXPECT_FLOAT_EQ(player->musicSource->volume(), 0.5f);
}

TEST_P(AudioPlayerTest, AClipWithoutAPlayerOrSoundIsQuiet) {
  AMClip unbound;
  unbound.clip = shortSound.get();
  unbound.Play();  // nothing bound: nothing happens
  unbound.Play(0.1f);
  AMPlayer* player = MakePlayer();
  // The opposite gap to the clip above: a player but no sound.
  AMClip empty = Bound(player, nullptr, AMClipType::Pitched3);
  empty.Play();
  EXPECT_FALSE(player->soundSourcePitched->isPlaying());
  AMClip bound = Bound(player, shortSound.get(), AMClipType::Normal);
  Node::Destroy(player->node());
  // The frame lets the destruction take effect; after it the clip's amp reads false without the
  // clip having been told.
  Engine::Get().RunFrames(1);
  bound.Play();  // the player is gone: still nothing
  EXPECT_FALSE(bound.amp);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioPlayerTest,
                         ::testing::Values(Setup{AudioBackend::Null, false}, Setup{AudioBackend::Loopback, false},
                                           Setup{AudioBackend::Loopback, true}),
                         [](const auto& info) {
                           // googletest needs a unique name for each parameter, and two setups
                           // share the loopback backend, so the suffix tells them apart.
                           return BackendName(info.param.backend) + (info.param.streamedTracks ? "StreamedMusic" : "");
                         });

}  // namespace
}  // namespace zz
