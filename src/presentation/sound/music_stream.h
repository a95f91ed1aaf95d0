// MusicStream: a music track made from its score while it plays, a few blocks ahead, never
// held whole. What it gives is, sample for sample, the loop RenderLoop makes of the same score
// (converted to 16-bit), and it runs on from the loop's end into its start without a seam.
//
//   auto stream = std::make_unique<MusicStream>(sound::MenuScore);
//   AudioClip theme("MainTheme", 1, sound::kRate, stream->frames(), std::move(stream));
//
// The score is written on the first Open's worker, not before. The first reader also runs the
// whole loop once to learn its peak (the mix is scaled to the score's peak); later readers
// reuse the gain. Starting at frame f first runs the echo bus up to f (the echoes of the loop
// before it).
//
// Memory bound: the score (its events and drum hits, about 100 KB a track), kept from the first
// Open on; each open reader holds one voice per score event, an echo ring of the echo delay and
// a block of kBlockFrames floats (about 150 KB), and a second such state while it learns the
// peak.
#pragma once

#include "engine/audio/audio_stream.h"
#include "presentation/sound/music.h"

#include <memory>

namespace zz::sound {

class MusicStream : public AudioStream {
 public:
  using ScoreWriter = Score (*)();
  // `frames`: the loop length the score will have (its Tempo's frames()).
  MusicStream(ScoreWriter writer, int64_t frames);
  ~MusicStream() override;

  int64_t frames() const { return frames_; }
  std::unique_ptr<AudioStreamReader> Open(int64_t frame) const override;

  // Samples a reader renders at a time.
  static constexpr int kBlockFrames = 2048;

  struct Shared;  // the score and the learnt gain, shared with the readers

 private:
  std::shared_ptr<Shared> shared_;
  int64_t frames_;
};

// The menus' and the play field's tracks as streams.
std::unique_ptr<MusicStream> MenuThemeStream();
std::unique_ptr<MusicStream> PlayThemeStream();

}  // namespace zz::sound
