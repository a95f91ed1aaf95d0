// The two music tracks: loops of whole bars at 44.1 kHz mono whose last sample joins the first
// without a seam (every note that rings past the end is carried over to the start), so the
// OpenAL loop is sample-exact and continuous.
#pragma once

#include <cstdint>
#include <vector>

namespace zz::sound {

struct MusicLoop {
  std::vector<float> pcm;
  int beatsPerMinute = 0;
  int bars = 0;
  int64_t samplesPerBeat = 0;
};

// The menus' track: 105 beats a minute, 8 bars of C major pop with off-beat organ stabs, a
// bouncing bass, a pentatonic bell melody and light drums (18.3 s).
MusicLoop MenuTheme();
// The play field's track: 126 beats a minute, 8 bars in A minor with a sixteenth-note
// arpeggio, a driving bass, four-on-the-floor drums and a lead in the second half (15.2 s).
MusicLoop PlayTheme();

}  // namespace zz::sound
