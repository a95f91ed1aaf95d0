// The two music tracks: loops of whole bars at 44.1 kHz mono whose last sample joins the first
// without a seam (every note that rings past the end is carried over to the start).
//
// A track is written down as a Score (its notes and drum hits on the loop, and the mix); the
// game plays it as a stream made from the score while it plays (music_stream.h), never holding
// the whole loop. RenderLoop makes the whole loop at once, the same samples (tests, benchmarks).
#pragma once

#include "presentation/sound/synth.h"

#include <cstdint>
#include <vector>

namespace zz::sound {

// One note or drum hit of a score.
struct ScoreEvent {
  int64_t at = 0;      // first sample, 0 ... loop length - 1
  int64_t length = 0;  // samples it sounds, at most the loop's length
  bool echo = false;   // into the echo bus instead of the dry mix
  int sound = -1;      // a hit: index into Score::sounds; -1: a tone
  float gain = 1;      // a hit's gain
  Tone tone;           // a tone's sound
};

struct Score {
  int beatsPerMinute = 0;
  int bars = 0;
  int64_t samplesPerBeat = 0;
  int64_t frames = 0;  // loop length, samples
  // In the order they are mixed: every sample sums its events in this order.
  std::vector<ScoreEvent> events;
  std::vector<std::vector<float>> sounds;  // the drum hits' samples
  // The echo bus: y[n] = x[n] + echoFeedback * y[n - echoDelay], round the loop.
  int64_t echoDelay = 1;
  float echoFeedback = 0;
  // The mix is scaled so its largest magnitude over the loop is `peak`.
  float peak = 1;
};

struct MusicLoop {
  std::vector<float> pcm;
  int beatsPerMinute = 0;
  int bars = 0;
  int64_t samplesPerBeat = 0;
};

struct Tempo {
  int beatsPerMinute;
  int bars;
  // Loop length, samples.
  constexpr int64_t frames() const { return int64_t{kRate} * 60 / beatsPerMinute * 4 * bars; }
};
inline constexpr Tempo kMenuTempo{105, 8};
inline constexpr Tempo kPlayTempo{126, 8};

// The menus' track: 105 beats a minute, 8 bars of C major pop with off-beat organ stabs, a
// bouncing bass, a pentatonic bell melody and light drums (18.3 s).
Score MenuScore();
// The play field's track: 126 beats a minute, 8 bars in A minor with a sixteenth-note
// arpeggio, a driving bass, four-on-the-floor drums and a lead in the second half (15.2 s).
Score PlayScore();
// The whole loop of a score, rendered at once.
MusicLoop RenderLoop(const Score& score);
MusicLoop MenuTheme();  // RenderLoop(MenuScore())
MusicLoop PlayTheme();  // RenderLoop(PlayScore())

}  // namespace zz::sound
