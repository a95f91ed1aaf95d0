#include "presentation/sound/music.h"

#include "presentation/sound/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace zz::sound {

namespace {

// Writes notes and drum hits on a beat grid of a loop into a score. Notes sent to the echo bus
// repeat every `echoBeats`, each repeat `echoFeedback` as loud, and the echoes carry round the
// loop too.
class Arranger {
 public:
  explicit Arranger(Tempo tempo) {
    score_.beatsPerMinute = tempo.beatsPerMinute;
    score_.bars = tempo.bars;
    score_.samplesPerBeat = int64_t{kRate} * 60 / tempo.beatsPerMinute;
    score_.frames = tempo.frames();
  }

  double beatSeconds() const { return static_cast<double>(score_.samplesPerBeat) / kRate; }
  void Note(double beat, const Tone& tone) { AddToneEvent(beat, tone, false); }
  void EchoedNote(double beat, const Tone& tone) { AddToneEvent(beat, tone, true); }
  // Keeps a drum sound for Hit.
  int Sound(std::vector<float> pcm) {
    score_.sounds.push_back(std::move(pcm));
    return static_cast<int>(score_.sounds.size() - 1);
  }
  void Hit(double beat, int sound, float gain) {
    const auto length = static_cast<int64_t>(score_.sounds[static_cast<size_t>(sound)].size());
    if (length == 0) return;
    ScoreEvent e;
    e.at = At(beat);
    e.length = std::min(length, score_.frames);
    e.sound = sound;
    e.gain = gain;
    score_.events.push_back(e);
  }

  Score Take(float peak, double echoBeats, float echoFeedback) {
    score_.peak = peak;
    score_.echoDelay = std::max<int64_t>(At(echoBeats), 1);
    score_.echoFeedback = echoFeedback;
    return std::move(score_);
  }

 private:
  int64_t At(double beat) const {
    const int64_t at = std::llround(beat * static_cast<double>(score_.samplesPerBeat));
    return ((at % score_.frames) + score_.frames) % score_.frames;
  }
  void AddToneEvent(double beat, const Tone& tone, bool echo) {
    const int64_t length = ToneVoice(tone).length();
    if (length <= 0) return;
    ScoreEvent e;
    e.at = At(beat);
    e.length = std::min(length, score_.frames);
    e.echo = echo;
    e.tone = tone;
    score_.events.push_back(e);
  }
  Score score_;
};

std::vector<float> Render(double seconds, auto&& draw) {
  std::vector<float> pcm(static_cast<size_t>(Samples(seconds)), 0.0f);
  draw(pcm);
  return pcm;
}

std::vector<float> KickDrum() {
  return Render(0.3, [](std::vector<float>& pcm) {
    Tone body;
    body.hz = 160;
    body.endHz = 48;
    body.glideSeconds = 0.07;
    body.seconds = 0.3;
    body.gain = 1.0f;
    body.attack = 0.002;
    body.decay = 0.11;
    body.release = 0.06;
    AddTone(pcm, 0, body);
    NoiseBurst click;
    click.seconds = 0.02;
    click.gain = 0.3f;
    click.decay = 0.004;
    click.lowpassHz = 2500;
    click.seed = 3;
    AddNoise(pcm, 0, click);
  });
}

std::vector<float> SnareDrum() {
  return Render(0.18, [](std::vector<float>& pcm) {
    NoiseBurst rattle;
    rattle.seconds = 0.18;
    rattle.gain = 0.8f;
    rattle.decay = 0.05;
    rattle.highpassHz = 900;
    rattle.lowpassHz = 7000;
    rattle.seed = 17;
    AddNoise(pcm, 0, rattle);
    Tone skin;
    skin.wave = Wave::Triangle;
    skin.hz = 190;
    skin.endHz = 165;
    skin.glideSeconds = 0.03;
    skin.seconds = 0.12;
    skin.gain = 0.5f;
    skin.attack = 0.001;
    skin.decay = 0.04;
    skin.release = 0.04;
    AddTone(pcm, 0, skin);
  });
}

std::vector<float> HiHat(double decay, uint32_t seed) {
  return Render(decay * 4 + 0.01, [&](std::vector<float>& pcm) {
    NoiseBurst hat;
    hat.seconds = decay * 4 + 0.01;
    hat.gain = 0.6f;
    hat.decay = decay;
    hat.highpassHz = 7000;
    hat.lowpassHz = 15000;
    hat.seed = seed;
    AddNoise(pcm, 0, hat);
  });
}

Tone Voice(Wave wave, double note, double seconds, float gain, double decay, float sustain = 0) {
  Tone t;
  t.wave = wave;
  t.hz = Midi(note);
  t.seconds = seconds;
  t.gain = gain;
  t.attack = 0.004;
  t.decay = decay;
  t.sustain = sustain;
  t.release = std::min(0.06, seconds * 0.4);
  return t;
}

// A melody of eighth notes, 0 for a rest; a note holds over the rests after it (up to three).
void Melody(Arranger& a, double firstBeat, std::span<const int> slots, Wave wave, float gain, double decay) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == 0) continue;
    size_t length = 1;
    while (i + length < slots.size() && slots[i + length] == 0 && length < 3) ++length;
    const double seconds = 0.5 * static_cast<double>(length) * a.beatSeconds() * 0.95;
    a.EchoedNote(firstBeat + 0.5 * static_cast<double>(i), Voice(wave, slots[i], seconds, gain, decay, 0.25f));
  }
}

struct Chord {
  int root;                 // bass note
  std::array<int, 3> keys;  // close voicing around middle C
};

}  // namespace

MusicLoop RenderLoop(const Score& score) {
  const auto n = static_cast<size_t>(score.frames);
  std::vector<float> pcm(n, 0.0f);
  std::vector<float> echo(n, 0.0f);
  for (const ScoreEvent& e : score.events) {
    std::vector<float>& bus = e.echo ? echo : pcm;
    if (e.sound >= 0)
      AddSound(bus, e.at, score.sounds[static_cast<size_t>(e.sound)], e.gain, true);
    else
      AddTone(bus, e.at, e.tone, true);
  }
  // y[n] = x[n] + g y[n - d] round the ring: the second pass starts from the first pass's
  // end, and g^(loop / d) is far below a float's resolution, so two passes are exact.
  const auto d = static_cast<size_t>(score.echoDelay);
  std::vector<float> wet(n, 0.0f);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) {
      const size_t from = i >= d ? i - d : i - d + n;
      wet[i] = echo[i] + score.echoFeedback * wet[from];
    }
  for (size_t i = 0; i < n; ++i) pcm[i] += wet[i];
  NormalizePeak(pcm, score.peak);
  return MusicLoop{std::move(pcm), score.beatsPerMinute, score.bars, score.samplesPerBeat};
}

MusicLoop MenuTheme() { return RenderLoop(MenuScore()); }
MusicLoop PlayTheme() { return RenderLoop(PlayScore()); }

Score MenuScore() {
  Arranger a(kMenuTempo);
  const Chord progression[8] = {
      {48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}},  // C G Am F
      {48, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},  // C G F G
  };
  const double beat = a.beatSeconds();
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = progression[bar];
    const double b0 = 4.0 * bar;
    // Organ stabs on the off-beats give the lift.
    for (int k = 0; k < 4; ++k)
      for (int key : c.keys) a.Note(b0 + k + 0.5, Voice(Wave::Organ, key, 0.42 * beat, 0.16f, 0.12));
    // Bouncing bass: root, root, fifth, octave, root.
    const struct {
      double at, length;
      int offset;
    } bass[] = {{0, 0.9, 0}, {1.5, 0.4, 0}, {2, 0.9, 7}, {3, 0.4, 12}, {3.5, 0.45, 0}};
    for (const auto& n : bass) a.Note(b0 + n.at, Voice(Wave::SoftSaw, c.root + n.offset, n.length * beat, 0.45f, 0.25, 0.3f));
  }
  static constexpr int melody[8][8] = {
      {76, 0, 79, 0, 81, 79, 76, 0}, {74, 0, 79, 0, 79, 81, 79, 0},  // E G A G E   D G G A G
      {72, 0, 76, 0, 81, 0, 79, 76}, {81, 0, 79, 0, 77, 0, 76, 74},  // C E A G E   A G F E D
      {76, 0, 79, 0, 84, 0, 81, 79}, {74, 0, 79, 0, 83, 0, 86, 0},  // E G C A G   D G B D
      {84, 0, 81, 0, 77, 0, 81, 0},  {79, 0, 0, 0, 74, 0, 71, 74},  // C A F A     G D B D
  };
  for (int bar = 0; bar < 8; ++bar) Melody(a, 4.0 * bar, melody[bar], Wave::Bright, 0.3f, 0.22);

  const int kick = a.Sound(KickDrum());
  const int snare = a.Sound(SnareDrum());
  const int hat = a.Sound(HiHat(0.018, 29));
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = 4.0 * bar;
    a.Hit(b0, kick, 0.8f);
    a.Hit(b0 + 2, kick, 0.8f);
    if (bar % 2 == 1) a.Hit(b0 + 2.5, kick, 0.5f);
    a.Hit(b0 + 1, snare, 0.45f);
    a.Hit(b0 + 3, snare, 0.45f);
    for (int e = 0; e < 8; ++e) a.Hit(b0 + 0.5 * e, hat, e % 2 ? 0.3f : 0.18f);
  }
  return a.Take(0.42f, 0.75, 0.3f);  // dotted-eighth echo on the melody
}

Score PlayScore() {
  Arranger a(kPlayTempo);
  const Chord progression[8] = {
      {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}},  // Am F C G
      {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}, {40, {56, 59, 64}},  // Am F G E
  };
  const double beat = a.beatSeconds();
  static constexpr int arpOrder[4] = {0, 1, 2, 1};
  static constexpr int bassOffsets[8] = {0, 0, 12, 0, 0, 0, 12, 7};
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = progression[bar];
    const double b0 = 4.0 * bar;
    // Sixteenth-note arpeggio an octave up, climbing an octave more in the second half.
    for (int s = 0; s < 16; ++s) {
      const int key = c.keys[arpOrder[s % 4]] + 12 + (s >= 8 && s % 4 == 3 ? 12 : 0);
      a.Note(b0 + 0.25 * s, Voice(Wave::SoftSquare, key, 0.24 * beat, 0.09f, 0.05));
    }
    // A soft pad holds the chord under it.
    for (int key : c.keys) {
      Tone pad = Voice(Wave::Organ, key, 3.9 * beat, 0.07f, 0);
      pad.attack = 0.15;
      pad.release = 0.3;
      a.Note(b0, pad);
    }
    for (int e = 0; e < 8; ++e)
      a.Note(b0 + 0.5 * e, Voice(Wave::SoftSaw, c.root + bassOffsets[e], 0.45 * beat, 0.4f, 0.1, 0.2f));
  }
  static constexpr int lead[4][8] = {
      {81, 0, 84, 0, 88, 0, 86, 84}, {84, 0, 81, 0, 77, 0, 81, 0},  // A C E D C   C A F A
      {83, 0, 86, 0, 91, 0, 88, 86}, {88, 0, 0, 0, 83, 0, 80, 0},   // B D G E D   E B G#
  };
  for (int bar = 0; bar < 4; ++bar) Melody(a, 4.0 * (bar + 4), lead[bar], Wave::Bright, 0.22f, 0.18);

  const int kick = a.Sound(KickDrum());
  const int snare = a.Sound(SnareDrum());
  const int closed = a.Sound(HiHat(0.012, 31));
  const int open = a.Sound(HiHat(0.05, 37));
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = 4.0 * bar;
    for (int k = 0; k < 4; ++k) a.Hit(b0 + k, kick, 0.85f);
    a.Hit(b0 + 1, snare, 0.5f);
    a.Hit(b0 + 3, snare, 0.5f);
    for (int s = 0; s < 16; ++s) {
      if (s % 4 == 2)
        a.Hit(b0 + 0.25 * s, open, 0.28f);
      else
        a.Hit(b0 + 0.25 * s, closed, s % 2 ? 0.12f : 0.18f);
    }
  }
  return a.Take(0.42f, 0.75, 0.3f);
}

}  // namespace zz::sound
