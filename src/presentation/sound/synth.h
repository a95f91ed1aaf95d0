// The synthesiser's building blocks: band-limited tones with glides and envelopes, filtered noise
// bursts, and the little mixing helpers the game's sounds and music are made of.
//
//   std::vector<float> pcm(Samples(0.3));
//   Tone boop;  boop.hz = 330;  boop.endHz = 520;  boop.glideSeconds = 0.06;  boop.seconds = 0.2;
//   AddTone(pcm, 0, boop);
//   NormalizePeak(pcm, 0.6f);
//
// Everything is mono at kRate. Every tone and burst starts from silence and returns to it
// (smooth attack and release), so nothing clicks. With `wrap`, what rings past the end of the
// buffer continues at its start: a loop rendered that way joins without a seam.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zz::sound {

// Sample frames per second, Hz.
constexpr int kRate = 44100;

// Sample frames in `seconds`.
constexpr int64_t Samples(double seconds) { return static_cast<int64_t>(seconds * kRate + 0.5); }
// Frequency (Hz) of a MIDI note number (69 = A4 = 440 Hz).
double Midi(double note);

// Timbres, each a sum of a few harmonics (none above the 8th), so notes up to ~2.5 kHz stay clean.
enum class Wave : uint8_t {
  Sine,
  Triangle,    // odd harmonics, 1/n^2: soft and round
  SoftSquare,  // odd harmonics to the 7th: hollow, chiptune-like
  SoftSaw,     // all harmonics to the 8th: bright, for bass and pads
  Organ,       // 1st, 2nd and 4th: a warm electric piano / organ colour
  Bright,      // 1st to 4th, falling: a bell-like ping for chimes
};

struct Tone {
  Wave wave = Wave::Sine;
  double hz = 440;            // start frequency
  double endHz = 0;           // glide target, 0 for none
  double glideSeconds = 0;    // time to reach endHz (exponential, in pitch)
  double seconds = 0.2;       // whole length, release included
  float gain = 0.5f;          // peak amplitude
  double attack = 0.004;      // rise from silence, seconds (at least 1 ms)
  double decay = 0;           // time constant of the fall after the attack, seconds; 0: none
  float sustain = 0;          // level the decay falls towards, 0 ... 1
  double release = 0.02;      // fade to silence at the end, seconds (at least 2 ms)
  double vibratoHz = 0;       // pitch wobble rate
  double vibratoDepth = 0;    // pitch wobble, fraction of the frequency
};

struct NoiseBurst {
  double seconds = 0.1;
  float gain = 0.5f;
  double attack = 0.001;
  double decay = 0.03;        // 0: none
  double release = 0.01;
  double lowpassHz = 18000;   // two-pole low-pass cut-off at the start ...
  double lowpassEndHz = 0;    // ... swept to this one over the burst (0: fixed)
  double highpassHz = 0;      // one-pole high-pass, 0 for none
  uint32_t seed = 1;
};

// One band-limited wave period, sampled, with a guard point for interpolation. One table per
// Wave is made on first use and kept for the run: six tables of 4097 floats (98 KB), no more.
using WaveTable = std::array<float, (1 << 12) + 1>;

// The attack / decay / sustain / release level of a sound `length` samples long, sample by sample.
struct Envelope {
  int64_t length, attack, release;
  double decayStep;  // per-sample factor of the decay
  double sustain;
  double decay = 1;

  Envelope(int64_t n, double attackSeconds, double decaySeconds, double sustainLevel, double releaseSeconds);
  double Next(int64_t i);
};

// A tone, sample by sample: what AddTone adds, one value at a time, so a tone can be rendered
// in pieces (a music stream) with exactly the values it has when rendered whole.
class ToneVoice {
 public:
  explicit ToneVoice(const Tone& tone);
  // Samples the tone lasts; 0 for one that makes no sound.
  int64_t length() const { return length_; }
  // Samples given so far.
  int64_t position() const { return i_; }
  // The next sample (call at most length() times).
  float Next();

 private:
  const WaveTable* table_;
  const WaveTable* sine_;
  Envelope env_;
  int64_t length_;
  float gain_;
  double hz_;
  int64_t glideSamples_ = 0;
  double glideStep_ = 1;
  double vibratoStep_;
  double depth_;
  double phase_ = 0;
  double vibratoPhase_ = 0;
  int64_t i_ = 0;
};

// Adds the tone / burst into `out` from sample `start` on (cut at the end unless `wrap`).
void AddTone(std::span<float> out, int64_t start, const Tone& tone, bool wrap = false);
void AddNoise(std::span<float> out, int64_t start, const NoiseBurst& noise, bool wrap = false);
// Adds `sound` x gain into `out` from `start` on.
void AddSound(std::span<float> out, int64_t start, std::span<const float> sound, float gain, bool wrap = false);

// A steady chord of sine partials, `seconds` long and scaled to `peak`. It loops without a click
// when every partial makes whole cycles in `seconds`.
struct Partial {
  double hz;
  float gain;
};
std::vector<float> SteadyChord(std::span<const Partial> partials, double seconds, float peak);

float Peak(std::span<const float> pcm);
// Scales so the largest magnitude is `peak` (silence stays silence).
void NormalizePeak(std::span<float> pcm, float peak);

}  // namespace zz::sound
