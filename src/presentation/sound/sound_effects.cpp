/*
 * Builds each short sound from a few layers mixed into one buffer. A function makes a silent
 * buffer of the final length, describes its layers through Struck, Glide or a NoiseBurst, adds
 * them at their start times, and hands the mix to Finish for scaling. Gains within a sound are
 * therefore relative to each other, while the last number given to Finish sets its loudness
 * against the other sounds. No state is shared between calls.
 */
#include "presentation/sound/sound_effects.h"

#include "presentation/sound/synth.h"

namespace zz::sound {

namespace {

// This length is final: layers are added without wrap, so whatever runs past the end is cut off,
// fade included. Start time plus length has to fit.
std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<size_t>(Samples(seconds)), 0.0f); }

// A struck note: quick attack, exponential ring, gentle release.
Tone Struck(Wave wave, double note, double seconds, double decay, float gain) {
  Tone t;
  t.wave = wave;
  t.hz = Midi(note);
  t.seconds = seconds;
  t.decay = decay;
  t.gain = gain;
  t.attack = 0.003;
  // The fade takes the last 30% of the note: a 0.45 s note starts fading at 0.315 s. Sustain is
  // left at 0, so the ring dies towards silence before that.
  t.release = seconds * 0.3;
  return t;
}

// When `glide` is shorter than `seconds`, the tone holds at toHz for the rest. Decay is left at 0,
// which means full level until the release unless the caller sets one.
Tone Glide(Wave wave, double fromHz, double toHz, double glide, double seconds, float gain) {
  Tone t;
  t.wave = wave;
  t.hz = fromHz;
  t.endHz = toHz;
  t.glideSeconds = glide;
  t.seconds = seconds;
  t.gain = gain;
  return t;
}

// Scaling comes last because the layers add up: two at full gain may peak near 2, and this brings
// the sum to `peak` without changing their balance.
std::vector<float> Finish(std::vector<float> pcm, float peak) {
  NormalizePeak(pcm, peak);
  return pcm;
}

}  // namespace

std::vector<float> Boop() {
  auto pcm = Silence(0.16);
  Tone body = Glide(Wave::Triangle, 260, 540, 0.05, 0.16, 1.0f);
  body.decay = 0.06;
  body.release = 0.05;
  AddTone(pcm, 0, body);
  // Copied after decay and release are set, so the overtone inherits them and needs just its
  // differences.
  Tone air = body;
  air.wave = Wave::Sine;
  // Both ends are doubled, which keeps the layer one octave above the body for the whole glide:
  // 520 to 1080 Hz over 260 to 540.
  air.hz *= 2;
  air.endHz *= 2;
  air.gain = 0.2f;
  air.decay = 0.03;
  AddTone(pcm, 0, air);
  return Finish(std::move(pcm), 0.6f);
}

std::vector<float> Knock() {
  auto pcm = Silence(0.14);
  Tone thud = Glide(Wave::Sine, 210, 115, 0.06, 0.14, 1.0f);
  thud.decay = 0.045;
  thud.release = 0.04;
  AddTone(pcm, 0, thud);
  NoiseBurst tap;
  tap.seconds = 0.05;
  tap.gain = 0.35f;
  // The tap fades almost four times as fast as the thud (12 ms against 45), so it colours the
  // start and leaves the low tone to ring.
  tap.decay = 0.012;
  tap.lowpassHz = 1400;
  AddNoise(pcm, 0, tap);
  return Finish(std::move(pcm), 0.5f);
}

std::vector<float> CoinChime() {
  auto pcm = Silence(0.45);
  AddTone(pcm, 0, Struck(Wave::Bright, 83, 0.1, 0.05, 0.8f));                   // B5
  // Starts 30 ms before the first note ends, so the two overlap. 0.07 + 0.38 gives 0.45 s, exactly
  // the buffer: a longer note here needs a longer buffer.
  AddTone(pcm, Samples(0.07), Struck(Wave::Bright, 88, 0.38, 0.12, 1.0f));      // E6
  AddTone(pcm, Samples(0.07), Struck(Wave::Sine, 100, 0.2, 0.04, 0.15f));       // E7 sparkle
  return Finish(std::move(pcm), 0.55f);
}

std::vector<float> Ding() {
  auto pcm = Silence(0.35);
  AddTone(pcm, 0, Struck(Wave::Bright, 93, 0.35, 0.1, 1.0f));  // A6
  // Twelve semitones above the main note, and gone much sooner, so it brightens the strike and not
  // the ring.
  AddTone(pcm, 0, Struck(Wave::Sine, 105, 0.15, 0.03, 0.12f));
  return Finish(std::move(pcm), 0.5f);
}

std::vector<float> CashChime() {
  auto pcm = Silence(0.6);
  const double notes[] = {84, 88, 91};  // C6 E6 G6
  // Starts at 0, 0.06 and 0.12 s; the last note ends at 0.57, inside the 0.6 s buffer.
  for (int i = 0; i < 3; ++i) AddTone(pcm, Samples(0.06 * i), Struck(Wave::Bright, notes[i], 0.45, 0.13, 0.7f));
  NoiseBurst ching;
  ching.seconds = 0.2;
  ching.gain = 0.25f;
  ching.decay = 0.06;
  ching.highpassHz = 6000;
  // The seed picks the noise sequence, so this burst differs from those with other seeds yet is
  // the same on each call.
  ching.seed = 7;
  AddNoise(pcm, 0, ching);
  return Finish(std::move(pcm), 0.6f);
}

std::vector<float> BlipUp() {
  auto pcm = Silence(0.16);
  Tone t = Glide(Wave::Sine, 420, 860, 0.08, 0.16, 1.0f);
  t.decay = 0.07;
  t.release = 0.05;
  AddTone(pcm, 0, t);
  Tone edge = t;
  // A quiet layer an octave up that shares the main tone's decay and release, so both fade
  // together.
  edge.wave = Wave::Triangle;
  edge.hz *= 2;
  edge.endHz *= 2;
  edge.gain = 0.15f;
  AddTone(pcm, 0, edge);
  return Finish(std::move(pcm), 0.45f);
}

std::vector<float> BlipDown() {
  auto pcm = Silence(0.16);
  Tone t = Glide(Wave::Sine, 780, 380, 0.08, 0.16, 1.0f);
  t.decay = 0.07;
  t.release = 0.05;
  AddTone(pcm, 0, t);
  Tone edge = t;
  edge.wave = Wave::Triangle;
  edge.hz *= 2;
  edge.endHz *= 2;
  edge.gain = 0.15f;
  AddTone(pcm, 0, edge);
  return Finish(std::move(pcm), 0.45f);
}

std::vector<float> Fanfare() {
  auto pcm = Silence(1.0);
  const double lead[] = {79, 84, 88};  // G5 C6 E6
  // Each lead note lasts 0.12 s but the next comes after 0.09, so they run into each other without
  // a gap.
  for (int i = 0; i < 3; ++i) AddTone(pcm, Samples(0.09 * i), Struck(Wave::SoftSquare, lead[i], 0.12, 0.08, 0.45f));
  const double chord[] = {84, 88, 91};  // C6 E6 G6, held
  for (double note : chord) {
    Tone t = Struck(Wave::Organ, note, 0.72, 0.35, 0.45f);
    t.attack = 0.01;
    t.release = 0.25;
    t.vibratoHz = 5.5;
    t.vibratoDepth = 0.004;
    // 0.27 is 3 x 0.09, the beat where a fourth lead note would fall. The chord lasts until 0.99
    // s, just within the buffer.
    AddTone(pcm, Samples(0.27), t);
  }
  return Finish(std::move(pcm), 0.65f);
}

std::vector<float> GentleFall() {
  auto pcm = Silence(0.9);
  const double notes[] = {76, 72, 69};  // E5 C5 A4
  for (int i = 0; i < 3; ++i) {
    const bool last = i == 2;
    // The first two notes last 0.24 s at 0.22 s spacing, a slight overlap. The last starts at
    // 0.44, is held longer and ends at 0.84.
    Tone t = Struck(Wave::Triangle, notes[i], last ? 0.4 : 0.24, last ? 0.25 : 0.12, 0.9f);
    t.attack = 0.008;
    if (last) {
      t.vibratoHz = 5;
      t.vibratoDepth = 0.006;
    }
    AddTone(pcm, Samples(0.22 * i), t);
  }
  return Finish(std::move(pcm), 0.55f);
}

std::vector<float> RisingArpeggio() {
  auto pcm = Silence(1.3);
  const double notes[] = {72, 76, 79, 84, 88, 91, 96};  // C5 ... C7
  for (int i = 0; i < 7; ++i) AddTone(pcm, Samples(0.06 * i), Struck(Wave::SoftSquare, notes[i], 0.2, 0.09, 0.35f));
  const double chord[] = {72, 76, 79, 84};
  for (double note : chord) {
    Tone t = Struck(Wave::Organ, note, 0.85, 0.4, 0.35f);
    t.attack = 0.012;
    t.release = 0.3;
    // The seventh arpeggio note starts at 0.36 s, so the chord enters one 0.06 s step later and
    // ends at 1.27 of 1.3.
    AddTone(pcm, Samples(0.42), t);
  }
  return Finish(std::move(pcm), 0.7f);
}

std::vector<float> FallingTone() {
  auto pcm = Silence(0.9);
  Tone t = Glide(Wave::SoftSquare, 520, 130, 0.7, 0.9, 0.6f);
  t.attack = 0.006;
  t.decay = 0.6;
  // The level falls towards 0.2 and not to nothing, so the slide stays audible at its low end
  // until the release takes over for the last 0.18 s.
  t.sustain = 0.2f;
  t.release = 0.18;
  t.vibratoHz = 7;
  t.vibratoDepth = 0.02;
  AddTone(pcm, 0, t);
  Tone thud = Glide(Wave::Sine, 140, 60, 0.1, 0.25, 0.6f);
  thud.decay = 0.08;
  thud.release = 0.08;
  AddTone(pcm, 0, thud);
  return Finish(std::move(pcm), 0.6f);
}

std::vector<float> RisingSweep() {
  auto pcm = Silence(0.8);
  // Reaches 1200 Hz after 0.5 s and holds there for the remaining 0.1.
  Tone sweep = Glide(Wave::Triangle, 300, 1200, 0.5, 0.6, 0.7f);
  sweep.attack = 0.02;
  sweep.sustain = 0.6f;
  sweep.decay = 0.3;
  sweep.release = 0.15;
  AddTone(pcm, 0, sweep);
  const double shimmer[] = {84, 91, 96};  // C6 G6 C7
  // Starts at 0.3, 0.4 and 0.5 s, over the upper part of the sweep; the last note ends at 0.8, the
  // buffer's very end.
  for (int i = 0; i < 3; ++i) AddTone(pcm, Samples(0.3 + 0.1 * i), Struck(Wave::Bright, shimmer[i], 0.3, 0.1, 0.4f));
  return Finish(std::move(pcm), 0.6f);
}

std::vector<float> CannonThump() {
  auto pcm = Silence(0.35);
  Tone boom = Glide(Wave::Sine, 140, 45, 0.12, 0.35, 1.0f);
  boom.attack = 0.002;
  boom.decay = 0.1;
  boom.release = 0.1;
  AddTone(pcm, 0, boom);
  NoiseBurst blast;
  blast.seconds = 0.3;
  blast.gain = 0.9f;
  blast.decay = 0.06;
  blast.lowpassHz = 3000;
  // The filter closes as the burst fades, so the noise turns from bright to dull: about 949 Hz at
  // the halfway point.
  blast.lowpassEndHz = 300;
  blast.seed = 11;
  AddNoise(pcm, 0, blast);
  return Finish(std::move(pcm), 0.75f);
}

std::vector<float> Crack() {
  auto pcm = Silence(0.25);
  NoiseBurst crack;
  crack.seconds = 0.2;
  crack.gain = 0.9f;
  crack.decay = 0.035;
  crack.lowpassHz = 5000;
  crack.lowpassEndHz = 800;
  crack.seed = 23;
  AddNoise(pcm, 0, crack);
  Tone thud = Glide(Wave::Sine, 220, 90, 0.05, 0.2, 0.7f);
  thud.decay = 0.04;
  thud.release = 0.06;
  AddTone(pcm, 0, thud);
  return Finish(std::move(pcm), 0.6f);
}

namespace {
// A buzzing saw sweep with a sine an octave below it, from `fromHz` to `toHz`.
std::vector<float> PowerSweep(double fromHz, double toHz) {
  auto pcm = Silence(0.5);
  Tone t = Glide(Wave::SoftSaw, fromHz, toHz, 0.4, 0.5, 0.5f);
  t.attack = 0.01;
  t.release = 0.1;
  t.vibratoHz = 12;
  t.vibratoDepth = 0.03;
  AddTone(pcm, 0, t);
  Tone under = t;
  under.wave = Wave::Sine;
  // Halving both ends keeps it an octave below throughout. The copied vibrato is a fraction of the
  // pitch, so the two layers wobble together.
  under.hz /= 2;
  under.endHz /= 2;
  under.gain = 0.4f;
  AddTone(pcm, 0, under);
  return Finish(std::move(pcm), 0.55f);
}
}  // namespace

// Two octaves in 0.4 s; the glide is even in pitch, so it passes 440 Hz at 0.2 s.
std::vector<float> PowerRise() { return PowerSweep(220, 880); }

std::vector<float> PowerFall() { return PowerSweep(880, 220); }

std::vector<float> Tick() {
  auto pcm = Silence(0.06);
  Tone t = Glide(Wave::Sine, 1400, 900, 0.02, 0.06, 1.0f);
  // One millisecond is the shortest attack the envelope accepts; a smaller value would change
  // nothing.
  t.attack = 0.001;
  t.decay = 0.012;
  t.release = 0.02;
  AddTone(pcm, 0, t);
  NoiseBurst click;
  click.seconds = 0.02;
  click.gain = 0.3f;
  click.decay = 0.005;
  // Cuts the low part of the noise, which leaves the body of the click to the tone.
  click.highpassHz = 3000;
  click.seed = 5;
  AddNoise(pcm, 0, click);
  return Finish(std::move(pcm), 0.45f);
}

}  // namespace zz::sound
