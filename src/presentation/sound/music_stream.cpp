#include "presentation/sound/music_stream.h"

#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace zz::sound {

struct MusicStream::Shared {
  ScoreWriter writer;
  std::once_flag written;
  Score score;
  std::atomic<float> gain{-1};  // < 0 until a reader has run the loop once

  const Score& Get() {
    std::call_once(written, [this] { score = writer(); });
    return score;
  }
};

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The score's mix from a stream position on. Position 0 is the start of a loop that has
// always been playing: what rings past the loop's end already sounds at it. The dry mix can be
// left out (only the echo bus runs) until Seed brings it in at the position reached.
class Mixer {
 public:
  explicit Mixer(const Score& score)
      : score_(&score), voices_(score.events.size()), ring_(static_cast<size_t>(score.echoDelay), 0.0f),
        echo_(MusicStream::kBlockFrames, 0.0f) {
    SeedBus(true);
  }

  int64_t position() const { return position_; }
  bool dry() const { return dry_; }
  // Brings the dry mix in from here on.
  void SeedDry() {
    SeedBus(false);
    dry_ = true;
  }

  // The next `out.size()` (at most kBlockFrames) samples of the mix, before the gain; with no
  // `out`, `count` samples of the echo bus alone.
  void Render(float* out, int64_t count) {
    const int64_t from = position_;
    const int64_t to = from + count;
    std::fill(echo_.begin(), echo_.begin() + count, 0.0f);
    if (out) std::fill(out, out + count, 0.0f);
    const std::vector<ScoreEvent>& events = score_->events;
    for (size_t j = 0; j < events.size(); ++j) {
      const ScoreEvent& e = events[j];
      if (!e.echo && !out) continue;
      float* bus = e.echo ? echo_.data() : out;
      Voice& v = voices_[j];
      for (int64_t pos = from; pos < to;) {
        if (!v.active) {
          const int64_t start = e.at + FloorDiv(pos - e.at + score_->frames - 1, score_->frames) * score_->frames;
          if (start >= to) break;
          Start(v, e, start);
          pos = start;
        }
        const int64_t end = std::min(to, v.start + e.length);
        for (; pos < end; ++pos) bus[pos - from] += Next(v, e);
        if (end == v.start + e.length) v.active = false;
      }
    }
    const auto d = static_cast<int64_t>(ring_.size());
    const float g = score_->echoFeedback;
    for (int64_t i = 0; i < count; ++i) {
      float& back = ring_[static_cast<size_t>((from + i) % d)];  // y[n - d], then y[n]
      const float wet = echo_[static_cast<size_t>(i)] + g * back;
      back = wet;
      if (out) out[i] += wet;
    }
    position_ = to;
  }

 private:
  struct Voice {
    bool active = false;
    int64_t start = 0;
    int64_t played = 0;  // samples of a hit given so far
    ToneVoice tone{Tone{}};
  };

  void Start(Voice& v, const ScoreEvent& e, int64_t start) {
    v.active = true;
    v.start = start;
    v.played = 0;
    if (e.sound < 0) v.tone = ToneVoice(e.tone);
  }
  float Next(Voice& v, const ScoreEvent& e) {
    if (e.sound < 0) return v.tone.Next();
    return e.gain * score_->sounds[static_cast<size_t>(e.sound)][static_cast<size_t>(v.played++)];
  }
  // Every event of the bus sounding at the current position starts where it is by now.
  void SeedBus(bool echo) {
    const int64_t n = score_->frames;
    for (size_t j = 0; j < voices_.size(); ++j) {
      const ScoreEvent& e = score_->events[j];
      if (e.echo != echo) continue;
      const int64_t start = e.at + FloorDiv(position_ - e.at, n) * n;
      if (position_ >= start + e.length) continue;
      Voice& v = voices_[j];
      Start(v, e, start);
      for (int64_t i = start; i < position_; ++i) Next(v, e);
    }
  }

  const Score* score_;
  std::vector<Voice> voices_;
  std::vector<float> ring_;  // the echo bus's last echoDelay samples
  std::vector<float> echo_;  // the echo bus of the block being rendered
  int64_t position_ = 0;
  bool dry_ = false;
};

class MusicReader : public AudioStreamReader {
 public:
  MusicReader(std::shared_ptr<MusicStream::Shared> shared, int64_t frame) : shared_(std::move(shared)), frame_(frame) {}

  bool Prepare() override {
    if (ready_) return true;
    if (!score_) {
      score_ = &shared_->Get();
      frame_ = std::clamp<int64_t>(frame_, 0, std::max<int64_t>(score_->frames - 1, 0));
      block_.assign(MusicStream::kBlockFrames, 0.0f);
      // The first loop only feeds the echo bus; the one after it is the one heard.
      target_ = score_->frames + frame_;
      gain_ = shared_->gain.load();
      if (gain_ < 0) learner_.emplace(*score_);
      else mixer_.emplace(*score_);
      return false;
    }
    if (learner_) return Learn();
    return Advance(*mixer_, target_) ? (ready_ = true) : false;
  }

  void Read(std::span<int16_t> out) override {
    for (size_t done = 0; done < out.size();) {
      const auto count = std::min<size_t>(out.size() - done, MusicStream::kBlockFrames);
      mixer_->Render(block_.data(), static_cast<int64_t>(count));
      for (size_t i = 0; i < count; ++i) out[done + i] = AudioClip::ToPcm16(block_[i] * gain_);
      done += count;
    }
  }

 private:
  // Steps `m` towards `to` by at most one block; true when there. The dry mix comes in at the
  // last stretch only.
  bool Advance(Mixer& m, int64_t to) {
    if (m.position() == to) {
      if (!m.dry()) m.SeedDry();
      return true;
    }
    const int64_t count = std::min<int64_t>(to - m.position(), MusicStream::kBlockFrames);
    m.Render(nullptr, count);
    return false;
  }

  // Runs the heard loop once for its peak; the reader's own mixer is copied from it on the way.
  bool Learn() {
    Mixer& m = *learner_;
    const int64_t n = score_->frames;
    if (m.position() < n) {
      Advance(m, n);
      return false;
    }
    if (!m.dry()) m.SeedDry();
    if (m.position() == target_) mixer_.emplace(m);
    if (m.position() < 2 * n) {
      int64_t stop = 2 * n;
      if (m.position() < target_) stop = target_;
      const int64_t count = std::min<int64_t>(stop - m.position(), MusicStream::kBlockFrames);
      m.Render(block_.data(), count);
      for (int64_t i = 0; i < count; ++i) peak_ = std::max(peak_, std::fabs(block_[static_cast<size_t>(i)]));
      return false;
    }
    gain_ = peak_ > 0 ? score_->peak / peak_ : 1.0f;
    shared_->gain.store(gain_);
    learner_.reset();
    ready_ = true;
    return true;
  }

  std::shared_ptr<MusicStream::Shared> shared_;
  const Score* score_ = nullptr;
  int64_t frame_;
  int64_t target_ = 0;
  float gain_ = 1;
  float peak_ = 0;
  bool ready_ = false;
  std::optional<Mixer> learner_;
  std::optional<Mixer> mixer_;
  std::vector<float> block_;
};

}  // namespace

MusicStream::MusicStream(ScoreWriter writer, int64_t frames) : shared_(std::make_shared<Shared>()), frames_(frames) {
  shared_->writer = writer;
}

MusicStream::~MusicStream() = default;

std::unique_ptr<AudioStreamReader> MusicStream::Open(int64_t frame) const {
  return std::make_unique<MusicReader>(shared_, frame);
}

std::unique_ptr<MusicStream> MenuThemeStream() { return std::make_unique<MusicStream>(MenuScore, kMenuTempo.frames()); }
std::unique_ptr<MusicStream> PlayThemeStream() { return std::make_unique<MusicStream>(PlayScore, kPlayTempo.frames()); }

}  // namespace zz::sound
