// The synthesised sounds and music: clean edges, headroom, sane lengths, seamless loops.
#include "presentation/sound/sound_bank.h"

#include "presentation/sound/music.h"
#include "presentation/sound/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zz {
namespace {

float MaxStep(std::span<const float> pcm, size_t from, size_t to) {
  float step = 0;
  for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(pcm[i] - pcm[i - 1]));
  return step;
}

const std::array<std::vector<float>, kGameSoundCount>& Synthesised() {
  static const auto pcm = SoundBank::Synthesise(4);
  return pcm;
}

TEST(AudioSoundBankTest, Tutorial_EverySoundIsAClipAtOnceAndItsSamplesFollow) {
  const SoundBank& bank = SoundBank::Get();  // returns at once; a worker makes the sounds
  EXPECT_TRUE(SoundBank::Made());
  const AudioClip* coin = bank.clip(GameSound::Coin);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name(), "Coin");
  EXPECT_EQ(coin->frequency(), 44100);
  EXPECT_EQ(coin->channels(), 1);
  bank.WaitUntilMade();  // the game never waits: the frame step takes them in
  EXPECT_TRUE(coin->ready());
  EXPECT_GT(coin->length(), 0.1);
  EXPECT_EQ(&SoundBank::Get(), &bank);  // made once for the whole run
}

TEST(AudioSoundBankTest, ShortClipsHoldTheirSoundIn16BitMonoAndTheMusicIsStreamed) {
  const SoundBank& bank = SoundBank::Get();
  bank.WaitUntilMade();
  for (int i = 0; i < kGameSoundCount; ++i) {
    const auto sound = static_cast<GameSound>(i);
    const AudioClip* clip = bank.clip(sound);
    const std::vector<float>& pcm = Synthesised()[static_cast<size_t>(i)];
    const std::string name(SoundBank::NameOf(sound));
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_EQ(clip->samples(), static_cast<int64_t>(pcm.size())) << name;
    EXPECT_EQ(clip->streamed(), SoundBank::IsMusic(sound)) << name;
    if (SoundBank::IsMusic(sound)) {
      EXPECT_TRUE(clip->data().empty()) << name << ": a stream keeps no samples";
      continue;
    }
    // No device is open here, so the clip still has its own copy: the sound, in 16 bits.
    ASSERT_EQ(clip->data().size(), pcm.size()) << name;
    size_t wrong = 0;
    for (size_t k = 0; k < pcm.size(); ++k) wrong += clip->data()[k] != AudioClip::ToPcm16(pcm[k]);
    EXPECT_EQ(wrong, 0u) << name;
  }
}

TEST(AudioSoundBankTest, EveryClipHasHeadroomAndASaneLength) {
  for (int i = 0; i < kGameSoundCount; ++i) {
    const auto sound = static_cast<GameSound>(i);
    const std::vector<float>& pcm = Synthesised()[static_cast<size_t>(i)];
    const std::string name(SoundBank::NameOf(sound));
    ASSERT_FALSE(pcm.empty()) << name;
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](float s) { return std::isfinite(s); })) << name;
    const float peak = sound::Peak(pcm);
    EXPECT_LT(peak, 0.8f) << name;  // well below full scale, before any volume
    EXPECT_GT(peak, 0.3f) << name;  // and not a whisper
    const double seconds = static_cast<double>(pcm.size()) / sound::kRate;
    if (SoundBank::IsMusic(sound)) {
      EXPECT_GE(seconds, 8.0) << name;
      EXPECT_LE(seconds, 20.0) << name;
    } else {
      EXPECT_GE(seconds, 0.04) << name;
      EXPECT_LE(seconds, 1.5) << name;
    }
  }
}

TEST(AudioSoundBankTest, SoundsStartAndEndInSilenceWithoutAClick) {
  const auto firstMs = static_cast<size_t>(sound::Samples(0.001));
  for (int i = 0; i < kGameSoundCount; ++i) {
    const auto sound = static_cast<GameSound>(i);
    if (SoundBank::IsMusic(sound)) continue;
    const std::vector<float>& pcm = Synthesised()[static_cast<size_t>(i)];
    const std::string name(SoundBank::NameOf(sound));
    EXPECT_LT(std::fabs(pcm.front()), 1e-4f) << name;
    EXPECT_LT(std::fabs(pcm.back()), 1e-3f) << name;
    EXPECT_LT(MaxStep(pcm, 0, firstMs), 0.15f) << name;                                 // a soft attack
    EXPECT_LT(MaxStep(pcm, pcm.size() - 4 * firstMs, pcm.size()), 0.05f) << name;       // a soft release
  }
}

TEST(AudioSoundBankTest, MusicLoopsAreWholeBarsAndJoinWithoutASeam) {
  const sound::MusicLoop tracks[] = {sound::MenuTheme(), sound::PlayTheme()};
  for (const sound::MusicLoop& track : tracks) {
    const std::span<const float> pcm = track.pcm;
    const size_t n = pcm.size();
    EXPECT_EQ(track.samplesPerBeat * track.beatsPerMinute, int64_t{sound::kRate} * 60);  // whole samples a beat
    EXPECT_EQ(static_cast<int64_t>(n), track.samplesPerBeat * 4 * track.bars);
    // Read as a ring, the join bends the waveform no more than the samples beside it do: the
    // second difference across it is in line with those of its neighbours.
    auto at = [&](int64_t i) { return pcm[static_cast<size_t>((i % static_cast<int64_t>(n) + n) % n)]; };
    auto bend = [&](int64_t i) { return std::fabs(at(i - 1) - 2 * at(i) + at(i + 1)); };
    float neighbours = 0;
    for (int64_t k = 2; k <= 12; ++k) neighbours = std::max({neighbours, bend(-k), bend(k - 1)});
    const float join = std::max(bend(-1), bend(0));
    EXPECT_LE(join, 4 * neighbours + 1e-5f) << track.beatsPerMinute << " bpm";
    EXPECT_LT(std::fabs(pcm[0] - pcm[n - 1]), 0.02f);
    // What rings past the end was carried round: the loop does not start from silence.
    EXPECT_GT(std::fabs(pcm[1]) + std::fabs(pcm[2]), 0.0f);
    double energy = 0;
    for (float s : pcm) energy += s * s;
    const double rms = std::sqrt(energy / static_cast<double>(n));
    EXPECT_GT(rms, 0.04) << "audible throughout";
    EXPECT_LT(rms, 0.25) << "background level";
  }
}

TEST(AudioSoundBankTest, SynthesisGivesTheSameSoundsOnAnyNumberOfThreads) {
  const auto one = SoundBank::Synthesise(1);
  const auto several = SoundBank::Synthesise(5);
  for (int i = 0; i < kGameSoundCount; ++i)
    EXPECT_EQ(one[static_cast<size_t>(i)], several[static_cast<size_t>(i)]) << SoundBank::NameOf(static_cast<GameSound>(i));
}

}  // namespace
}  // namespace zz
