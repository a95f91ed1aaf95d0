// The synthesiser's building blocks: tones land at the right pitch, glide where they are told,
// rise from and fall back to silence, and wrap round a loop without a seam.
#include "presentation/sound/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zz::sound {
namespace {

// The fundamental of a periodic stretch around `at` seconds, by autocorrelation, searched
// within a third of `expectedHz` either way (so an octave never passes for the note).
double MeasuredHz(const std::vector<float>& pcm, double at, double expectedHz) {
  const auto from = static_cast<size_t>(Samples(at));
  const size_t window = 4096;
  const auto shortest = static_cast<size_t>(kRate / (expectedHz * 1.33));
  const auto longest = static_cast<size_t>(kRate / (expectedHz / 1.33)) + 1;
  size_t best = shortest;
  double bestScore = -1e30;
  for (size_t lag = shortest; lag <= longest; ++lag) {
    double score = 0;
    for (size_t i = from; i < from + window; ++i) score += pcm[i] * pcm[i + lag];
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return kRate / static_cast<double>(best);
}

float PeakIn(const std::vector<float>& pcm, double from, double to) {
  float peak = 0;
  for (auto i = static_cast<size_t>(Samples(from)); i < static_cast<size_t>(Samples(to)); ++i)
    peak = std::max(peak, std::fabs(pcm[i]));
  return peak;
}

TEST(AudioSynthTest, Tutorial_AToneIntoABuffer) {
  std::vector<float> pcm(static_cast<size_t>(Samples(0.5)));
  Tone a4;                 // a sine at 440 Hz ...
  a4.seconds = 0.5;        // ... half a second long ...
  a4.gain = 0.8f;          // ... peaking at 0.8
  AddTone(pcm, 0, a4);
  EXPECT_NEAR(MeasuredHz(pcm, 0.2, 440), 440, 5);
  EXPECT_NEAR(Peak(pcm), 0.8f, 0.01f);
  EXPECT_EQ(pcm.front(), 0.0f);          // rises from silence
  EXPECT_NEAR(pcm.back(), 0.0f, 1e-6f);  // and falls back to it
  NormalizePeak(pcm, 0.5f);
  EXPECT_FLOAT_EQ(Peak(pcm), 0.5f);
}

TEST(AudioSynthTest, EveryTimbreSoundsAtItsNote) {
  const Wave waves[] = {Wave::Sine, Wave::Triangle, Wave::SoftSquare, Wave::SoftSaw, Wave::Organ, Wave::Bright};
  const double notes[] = {45, 69, 88};  // A2, A4, E6
  for (Wave wave : waves) {
    for (double note : notes) {
      std::vector<float> pcm(static_cast<size_t>(Samples(1.0)));
      Tone t;
      t.wave = wave;
      t.hz = Midi(note);
      t.seconds = 1.0;
      AddTone(pcm, 0, t);
      // Within one sample of period.
      const double hz = Midi(note);
      EXPECT_NEAR(MeasuredHz(pcm, 0.3, hz), hz, hz * hz / kRate * 1.1)
          << "wave " << static_cast<int>(wave) << " note " << note;
      EXPECT_LE(Peak(pcm), t.gain + 1e-4f);
    }
  }
}

TEST(AudioSynthTest, GlidesReachTheirTargetAndStayThere) {
  std::vector<float> pcm(static_cast<size_t>(Samples(1.0)));
  Tone t;
  t.hz = 200;
  t.endHz = 800;
  t.glideSeconds = 0.4;
  t.seconds = 1.0;
  AddTone(pcm, 0, t);
  // Halfway through the glide (the measuring window is centred 2048 samples later), the pitch
  // is halfway in octaves: 200 Hz x 4^(t / 0.4).
  const double centre = 0.2 + 2048.0 / kRate;
  EXPECT_NEAR(MeasuredHz(pcm, 0.2, 400), 200 * std::pow(4.0, centre / 0.4), 20);
  EXPECT_NEAR(MeasuredHz(pcm, 0.6, 800), 800, 16);
}

TEST(AudioSynthTest, EnvelopesDecayAndNeverClick) {
  std::vector<float> pcm(static_cast<size_t>(Samples(1.0)));
  Tone t;
  t.hz = 1000;
  t.seconds = 1.0;
  t.gain = 1.0f;
  t.attack = 0.005;
  t.decay = 0.1;
  t.release = 0.05;
  AddTone(pcm, 0, t);
  // One time constant after the attack the level has fallen to about 1/e.
  EXPECT_NEAR(PeakIn(pcm, 0.103, 0.107), std::exp(-1.0), 0.03);
  // The edges move in small steps only.
  for (size_t i = 1; i < static_cast<size_t>(Samples(0.002)); ++i) EXPECT_LT(std::fabs(pcm[i] - pcm[i - 1]), 0.05f);
  EXPECT_EQ(pcm.front(), 0.0f);
  EXPECT_NEAR(pcm.back(), 0.0f, 1e-6f);
}

TEST(AudioSynthTest, WrappingCarriesTheTailToTheStart) {
  const int64_t size = Samples(0.5);
  Tone t;
  t.wave = Wave::Organ;
  t.hz = 330;
  t.seconds = 0.3;
  t.decay = 0.2;
  const int64_t start = size - Samples(0.1);
  std::vector<float> loop(static_cast<size_t>(size));
  AddTone(loop, start, t, /*wrap=*/true);
  std::vector<float> straight(static_cast<size_t>(2 * size));
  AddTone(straight, start, t);
  for (int64_t i = 0; i < size; ++i) {
    const float expected = straight[static_cast<size_t>(i)] + straight[static_cast<size_t>(i + size)];
    ASSERT_FLOAT_EQ(loop[static_cast<size_t>(i)], expected) << "sample " << i;
  }
  std::vector<float> cut(static_cast<size_t>(size));
  AddTone(cut, start, t);  // without wrap the tail is simply dropped
  EXPECT_EQ(Peak(std::span<const float>(cut).first(static_cast<size_t>(start))), 0.0f);
}

TEST(AudioSynthTest, NoiseIsRepeatableAndItsFiltersShapeIt) {
  // How large the steps between samples are against the signal: high for bright noise.
  auto roughness = [](const std::vector<float>& pcm) {
    double steps = 0, level = 0;
    for (size_t i = 1; i < pcm.size(); ++i) {
      steps += (pcm[i] - pcm[i - 1]) * (pcm[i] - pcm[i - 1]);
      level += pcm[i] * pcm[i];
    }
    return std::sqrt(steps / level);
  };
  auto burst = [](double lowpass, double highpass, uint32_t seed) {
    std::vector<float> pcm(static_cast<size_t>(Samples(0.2)));
    NoiseBurst n;
    n.seconds = 0.2;
    n.decay = 0;
    n.lowpassHz = lowpass;
    n.highpassHz = highpass;
    n.seed = seed;
    AddNoise(pcm, 0, n);
    return pcm;
  };
  EXPECT_EQ(burst(4000, 0, 9), burst(4000, 0, 9));
  EXPECT_NE(burst(4000, 0, 9), burst(4000, 0, 10));
  EXPECT_LT(roughness(burst(500, 0, 9)), roughness(burst(8000, 0, 9)) / 4);
  EXPECT_GT(roughness(burst(18000, 6000, 9)), roughness(burst(18000, 0, 9)));
  const auto quiet = burst(4000, 0, 9);
  EXPECT_EQ(quiet.front(), 0.0f);
  EXPECT_NEAR(quiet.back(), 0.0f, 1e-6f);
}

TEST(AudioSynthTest, DegenerateInputsAddNothing) {
  std::vector<float> pcm(1000, 0.0f);
  Tone silent;
  silent.hz = 0;
  AddTone(pcm, 0, silent);
  Tone empty;
  empty.seconds = 0;
  AddTone(pcm, 0, empty);
  AddTone(pcm, 5000, Tone{});  // entirely past the end
  AddTone(std::span<float>(), 0, Tone{}, true);
  NoiseBurst none;
  none.seconds = -1;
  AddNoise(pcm, 0, none);
  EXPECT_EQ(Peak(pcm), 0.0f);
  NormalizePeak(pcm, 0.5f);  // silence stays silence
  EXPECT_EQ(Peak(pcm), 0.0f);
}

}  // namespace
}  // namespace zz::sound
