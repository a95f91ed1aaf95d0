/*
 * Renders tones and noise by adding them into a caller's buffer. A ToneVoice steps through a wave
 * table by a running phase while an Envelope shapes its level; AddTone drives one voice per call,
 * and AddNoise filters a pseudo-random sequence under an envelope of its own. A Cursor decides
 * where samples land for both and for AddSound, so cutting and wrapping follow one rule. Voices
 * and envelopes carry state between samples and must be stepped in order from 0. Sums are not
 * limited while mixing; NormalizePeak scales them afterwards.
 */
#include "presentation/sound/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zz::sound {

namespace {

constexpr int kTableSize = 1 << 12;
using Table = WaveTable;
static_assert(std::tuple_size_v<Table> == kTableSize + 1);

struct Harmonic {
  int n;
  double amplitude;
};

Table BuildTable(std::span<const Harmonic> harmonics) {
  Table t{};
  double peak = 0;
  // Runs to kTableSize inclusive: the extra entry lies one full turn on and matches the first, so
  // interpolation across the join needs no wrap test.
  for (int i = 0; i <= kTableSize; ++i) {
    const double x = 2 * std::numbers::pi * i / kTableSize;
    double v = 0;
    for (const Harmonic& h : harmonics) v += h.amplitude * std::sin(h.n * x);
    t[i] = static_cast<float>(v);
    peak = std::max(peak, std::fabs(v));
  }
  for (float& v : t) v = static_cast<float>(v / peak);  // every timbre peaks at 1
  return t;
}

// Wave is used as the index, so the tables must stand in the order of the enum. The static is
// initialised once even when several threads arrive together.
const Table& TableOf(Wave wave) {
  // Never destroyed: a worker may still be synthesising while the program ends.
  static const std::array<Table, 6>* tables = new std::array<Table, 6>([] {
    const Harmonic sine[] = {{1, 1}};
    const Harmonic triangle[] = {{1, 1}, {3, -1.0 / 9}, {5, 1.0 / 25}, {7, -1.0 / 49}};
    const Harmonic square[] = {{1, 1}, {3, 1.0 / 3}, {5, 1.0 / 5}, {7, 1.0 / 7}};
    const Harmonic saw[] = {{1, 1},       {2, 1.0 / 2}, {3, 1.0 / 3}, {4, 1.0 / 4},
                            {5, 1.0 / 5}, {6, 1.0 / 6}, {7, 1.0 / 7}, {8, 1.0 / 8}};
    const Harmonic organ[] = {{1, 1}, {2, 0.45}, {4, 0.15}};
    const Harmonic bright[] = {{1, 1}, {2, 0.5}, {3, 0.25}, {4, 0.12}};
    return std::array<Table, 6>{BuildTable(sine),  BuildTable(triangle), BuildTable(square),
                                BuildTable(saw),   BuildTable(organ),    BuildTable(bright)};
  }());
  return (*tables)[static_cast<size_t>(wave)];
}

inline float Lookup(const Table& t, double phase) {
  // phase must be at least 0 and below 1. At 0.99999, x is about 4095.96, so i is 4095 and i + 1
  // reads the guard entry.
  const double x = phase * kTableSize;
  const auto i = static_cast<int>(x);
  const auto frac = static_cast<float>(x - i);
  return t[i] + (t[i + 1] - t[i]) * frac;
}

// 0 -> 0, 1 -> 1 with flat ends: fades that never click.
inline double Smooth(double x) { return x * x * (3 - 2 * x); }

// Walks the buffer from a start sample: each Take() is where the next sample lands (-1 when it
// falls outside), wrapping round to the start when asked.
class Cursor {
 public:
  // The double remainder brings a negative start into range: with size 10, -3 becomes 7 and 12
  // becomes 2. Wrapping needs a size above zero, which the callers check first.
  Cursor(int64_t start, int64_t size, bool wrap)
      : at_(wrap ? ((start % size) + size) % size : start), size_(size), wrap_(wrap) {}
  int64_t Take() {
    const int64_t here = at_;
    // Advances for samples that fall outside too, so a negative start without wrap counts up to 0
    // and the rest of the sound arrives on time.
    if (++at_ == size_ && wrap_) at_ = 0;
    return wrap_ || (here >= 0 && here < size_) ? here : -1;
  }
  bool past() const { return !wrap_ && at_ >= size_; }

 private:
  int64_t at_;
  int64_t size_;
  bool wrap_;
};

}  // namespace

// The floors on attack and release keep both fades at least one sample long, so Next never divides
// by zero. A decay of 0.1 s is 4410 samples: the factor is exp(-1/4410), and the decay stands near
// 0.37 after that time. A decay of 0 gives a factor of 1, which holds full level whatever the
// sustain.
Envelope::Envelope(int64_t n, double attackSeconds, double decaySeconds, double sustainLevel, double releaseSeconds)
    : length(n),
      attack(std::max<int64_t>(Samples(std::max(attackSeconds, 0.001)), 1)),
      release(std::max<int64_t>(Samples(std::max(releaseSeconds, 0.002)), 1)),
      decayStep(decaySeconds > 0 ? std::exp(-1.0 / (decaySeconds * kRate)) : 1.0),
      sustain(std::clamp(sustainLevel, 0.0, 1.0)) {}

double Envelope::Next(int64_t i) {
  double env = i < attack ? Smooth(static_cast<double>(i) / attack) : 1.0;
  // left is 0 on the final sample, so the sound ends at exactly zero. Where attack and release
  // overlap in a short sound, the two fades multiply.
  const int64_t left = length - 1 - i;
  if (left < release) env *= Smooth(static_cast<double>(left) / release);
  const double level = sustain + (1 - sustain) * decay;
  // This changes state, so i must rise by one per call. The fall waits until the attack is over.
  if (i >= attack) decay *= decayStep;
  return env * level;
}

ToneVoice::ToneVoice(const Tone& tone)
    : table_(&TableOf(tone.wave)),
      sine_(&TableOf(Wave::Sine)),
      env_(Samples(tone.seconds), tone.attack, tone.decay, tone.sustain, tone.release),
      length_(tone.hz > 0 ? std::max<int64_t>(Samples(tone.seconds), 0) : 0),
      gain_(tone.gain),
      hz_(tone.hz),
      vibratoStep_(tone.vibratoHz / kRate),
      depth_(tone.vibratoDepth) {
  if (tone.endHz > 0 && tone.glideSeconds > 0) {
    glideSamples_ = std::max<int64_t>(Samples(tone.glideSeconds), 1);
    // One constant ratio per sample makes the glide even in pitch: 220 to 880 Hz over 0.4 s takes
    // 17640 steps and stands at 440 after 8820.
    glideStep_ = std::pow(tone.endHz / tone.hz, 1.0 / static_cast<double>(glideSamples_));
  }
}

float ToneVoice::Next() {
  const double level = env_.Next(i_);
  const float value = gain_ * static_cast<float>(level) * Lookup(*table_, phase_);
  // Vibrato bends f and leaves hz_ alone, so the wobble never builds up in the glide.
  const double f = depth_ != 0 ? hz_ * (1 + depth_ * Lookup(*sine_, vibratoPhase_)) : hz_;
  phase_ += f / kRate;
  // Phase counts cycles, not radians. One subtraction is enough while the pitch stays below kRate,
  // and it keeps the phase in the range Lookup needs.
  if (phase_ >= 1) phase_ -= 1;
  vibratoPhase_ += vibratoStep_;
  if (vibratoPhase_ >= 1) vibratoPhase_ -= 1;
  if (i_ < glideSamples_) hz_ *= glideStep_;
  ++i_;
  return value;
}

double Midi(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

void AddTone(std::span<float> out, int64_t start, const Tone& tone, bool wrap) {
  const auto size = static_cast<int64_t>(out.size());
  ToneVoice voice(tone);
  const int64_t n = voice.length();
  if (size == 0 || n <= 0) return;
  Cursor cursor(start, size, wrap);
  for (int64_t i = 0; i < n && !cursor.past(); ++i) {
    // Taken even when the sample lands nowhere, which keeps the voice's phase and envelope in step
    // with the cursor.
    const float value = voice.Next();
    const int64_t idx = cursor.Take();
    if (idx >= 0) out[idx] += value;
  }
}

void AddNoise(std::span<float> out, int64_t start, const NoiseBurst& noise, bool wrap) {
  const auto size = static_cast<int64_t>(out.size());
  const int64_t n = Samples(noise.seconds);
  if (size == 0 || n <= 0) return;
  Envelope env(n, noise.attack, noise.decay, 0, noise.release);
  const auto coefficient = [](double hz) {
    // Turns a cut-off into the factor of a one-pole filter. The clamp holds it between 10 and
    // 19845 Hz, below half the sample rate.
    return 1.0 - std::exp(-2 * std::numbers::pi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
  };
  const double lp0 = noise.lowpassHz;
  const double lp1 = noise.lowpassEndHz > 0 ? noise.lowpassEndHz : noise.lowpassHz;
  const double hp = noise.highpassHz > 0 ? coefficient(noise.highpassHz) : 0;
  // A state of zero would stay zero through the shifts below and give silence, so it is replaced.
  uint32_t state = noise.seed != 0 ? noise.seed : 0x9E3779B9u;
  double a = coefficient(lp0);
  double low1 = 0, low2 = 0, hpLow = 0;
  Cursor cursor(start, size, wrap);
  for (int64_t i = 0; i < n && !cursor.past(); ++i) {
    // Updated once per 32 samples, which saves an exp and a pow on the others. The sweep moves by
    // ratio, not by equal steps in Hz.
    if ((i & 31) == 0 && lp1 != lp0) a = coefficient(lp0 * std::pow(lp1 / lp0, static_cast<double>(i) / n));
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    double x = static_cast<int32_t>(state) / 2147483648.0;
    if (hp > 0) {
      // hpLow follows the slow part of the noise; subtracting it leaves the high part.
      hpLow += hp * (x - hpLow);
      x -= hpLow;
    }
    low1 += a * (x - low1);
    low2 += a * (low1 - low2);
    const double level = env.Next(i);
    const int64_t idx = cursor.Take();
    if (idx >= 0) out[idx] += noise.gain * static_cast<float>(level * low2);
  }
}

void AddSound(std::span<float> out, int64_t start, std::span<const float> sound, float gain, bool wrap) {
  const auto size = static_cast<int64_t>(out.size());
  if (size == 0) return;
  Cursor cursor(start, size, wrap);
  for (size_t i = 0; i < sound.size() && !cursor.past(); ++i) {
    const int64_t idx = cursor.Take();
    if (idx >= 0) out[idx] += gain * sound[i];
  }
}

float Peak(std::span<const float> pcm) {
  float peak = 0;
  for (float s : pcm) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::vector<float> SteadyChord(std::span<const Partial> partials, double seconds, float peak) {
  std::vector<float> pcm(static_cast<size_t>(Samples(seconds)));
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Time comes from the index and not from a running sum, so rounding errors don't pile up over
    // a long chord.
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const Partial& p : partials) v += p.gain * std::sin(2 * std::numbers::pi * p.hz * t);
    pcm[i] = static_cast<float>(v);
  }
  NormalizePeak(pcm, peak);
  return pcm;
}

void NormalizePeak(std::span<float> pcm, float peak) {
  const float current = Peak(pcm);
  // Silence has no peak to divide by. Otherwise a mix peaking at 1.5 with a target of 0.6 is
  // scaled by 0.4.
  if (current <= 0) return;
  const float gain = peak / current;
  for (float& s : pcm) s *= gain;
}

}  // namespace zz::sound
