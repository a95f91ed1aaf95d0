// The music streams: what they give is the whole loop of the same score, sample for sample in
// 16 bits, from any start and on over the loop's end, however many read it at once.
#include "presentation/sound/music_stream.h"

#include "engine/audio/audio_clip.h"
#include "presentation/sound/music.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace zz::sound {
namespace {

// `frames` samples of a fresh reader from `start`.
std::vector<int16_t> Read(const MusicStream& stream, int64_t start, int64_t frames) {
  auto reader = stream.Open(start);
  while (!reader->Prepare()) {
  }
  std::vector<int16_t> pcm(static_cast<size_t>(frames));
  // In uneven pieces, as a feeder might ask.
  for (size_t at = 0; at < pcm.size();) {
    const size_t n = std::min<size_t>(pcm.size() - at, 1000 + at % 3001);
    reader->Read(std::span<int16_t>(pcm.data() + at, n));
    at += n;
  }
  return pcm;
}

// Samples of `pcm` that differ from the loop read from `start` on, round and round.
size_t Differences(const std::vector<int16_t>& pcm, const MusicLoop& loop, int64_t start) {
  const auto n = static_cast<int64_t>(loop.pcm.size());
  size_t wrong = 0;
  for (size_t i = 0; i < pcm.size(); ++i)
    wrong += pcm[i] != AudioClip::ToPcm16(loop.pcm[static_cast<size_t>((start + static_cast<int64_t>(i)) % n)]);
  return wrong;
}

TEST(AudioMusicStreamTest, Tutorial_AStreamIsTheWholeLoopSampleForSampleOverItsEnd) {
  const MusicLoop whole = MenuTheme();
  auto stream = MenuThemeStream();
  ASSERT_EQ(stream->frames(), static_cast<int64_t>(whole.pcm.size()));
  // Two loops and a bit: two joins of the end with the start.
  const std::vector<int16_t> heard = Read(*stream, 0, 2 * stream->frames() + 5000);
  EXPECT_EQ(Differences(heard, whole, 0), 0u);
}

TEST(AudioMusicStreamTest, FromAnyStartAndWithOtherReadersAtOnce) {
  struct Case {
    const char* name;
    std::unique_ptr<MusicStream> (*make)();
    MusicLoop (*whole)();
  };
  const Case cases[] = {{"menu", MenuThemeStream, MenuTheme}, {"play", PlayThemeStream, PlayTheme}};
  for (const Case& c : cases) {
    const MusicLoop whole = c.whole();
    auto stream = c.make();
    const int64_t n = stream->frames();
    // Three readers learn the gain side by side; the later ones reuse it.
    const int64_t starts[] = {1, n / 3, n - 777};
    std::vector<std::future<std::vector<int16_t>>> reads;
    for (int64_t start : starts)
      reads.push_back(std::async(std::launch::async, [&, start] { return Read(*stream, start, 30000); }));
    for (size_t k = 0; k < reads.size(); ++k)
      EXPECT_EQ(Differences(reads[k].get(), whole, starts[k]), 0u) << c.name << " from " << starts[k];
    for (int64_t start : {int64_t{0}, n - 1, n / 2})
      EXPECT_EQ(Differences(Read(*stream, start, 3000), whole, start), 0u) << c.name << " again from " << start;
  }
}

}  // namespace
}  // namespace zz::sound
