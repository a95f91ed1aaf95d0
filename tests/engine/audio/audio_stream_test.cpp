// Streamed clips: a StreamFeeder reads a stream ahead on its worker, a source queues it into
// OpenAL buffers. They sound exactly as the same samples in one buffer, loop without a seam,
// stop, restart and switch cleanly, and never read further ahead than their ring.
#include "engine/audio/audio_stream.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/stream_feeder.h"
#include "engine/audio/stream_voice.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace zz {
namespace {

using testing_audio::kLoopFrames;
using testing_audio::OpenBackend;
using testing_audio::SineStream;
using testing_audio::Wave;

std::unique_ptr<AudioClip> Streamed(const SineStream*& stream, double hz, int prepareSteps = 1) {
  auto owned = std::make_unique<SineStream>(hz, prepareSteps);
  stream = owned.get();
  return std::make_unique<AudioClip>("stream", 1, 44100, kLoopFrames, std::move(owned));
}

// Polls `done` for up to five seconds.
template <typename F>
bool Eventually(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class AudioStreamTest : public testing_audio::AudioTest {
 protected:
  static AudioSource* MakeSource() { return Node::Create("Speaker")->AddComponent<AudioSource>(); }

  // The loopback mix of `clip` looped from `start` seconds for `frames` frames of the game.
  static std::vector<float> Mix(const AudioClip* clip, float start, int frames) {
    std::vector<float> mix;
    AudioDevice::Get().CaptureTo(&mix);
    AudioSource* source = MakeSource();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetTime(start);
    source->Play();
    Engine::Get().RunFrames(frames);
    AudioDevice::Get().CaptureTo(nullptr);
    Node::Destroy(source->node());
    Engine::Get().RunFrames(1);
    return mix;
  }
};

TEST_F(AudioStreamTest, Tutorial_AStreamedClipSoundsExactlyAsTheSameSamplesInOneBuffer) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  const SineStream* stream = nullptr;
  auto streamed = Streamed(stream, 441.5, 3);
  AudioClip whole("whole", 1, 44100, stream->Whole());
  ASSERT_EQ(streamed->samples(), whole.samples());
  EXPECT_TRUE(streamed->streamed());
  EXPECT_EQ(streamed->alBuffer(), 0u);  // a stream has no buffer of its own
  // A second of play runs over four loop ends and ten block ends; from a start inside the loop
  // too, past the first frame (OpenAL fades in a buffer started part-way, a queue it does not).
  for (float start : {0.0f, 0.2f}) {
    const std::vector<float> expected = Mix(&whole, start, 60);
    const std::vector<float> heard = Mix(streamed.get(), start, 60);
    ASSERT_EQ(heard.size(), expected.size());
    const size_t from = start > 0 ? 2 * 735 : 0;
    size_t differing = 0;
    for (size_t i = from; i < heard.size(); ++i) differing += heard[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "from " << start << " s";
    float peak = 0;
    for (float s : heard) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.2f) << "heard at all";
  }
}

TEST_F(AudioStreamTest, StopRestartPauseAndSwitchKeepTheTime) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  const SineStream* a = nullptr;
  const SineStream* b = nullptr;
  auto first = Streamed(a, 300);
  auto second = Streamed(b, 600, 50);
  AudioSource* source = MakeSource();
  source->SetClip(first.get());
  source->SetLoop(true);
  source->SetTime(0.1f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());  // before its first block is there, too
  Engine::Get().RunFrames(30);
  EXPECT_NEAR(source->time(), std::fmod(0.1f + 0.5f, kLoopFrames / 44100.0f), 2e-3f);  // round the loop
  source->Pause();
  const float held = source->time();
  Engine::Get().RunFrames(10);
  EXPECT_TRUE(source->isPaused());
  EXPECT_FLOAT_EQ(source->time(), held);
  source->Play();
  Engine::Get().RunFrames(6);
  EXPECT_NEAR(source->time(), std::fmod(held + 0.1f, kLoopFrames / 44100.0f), 2e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);

  // Switching to another stream (slow to get ready) and straight back, and to a resident clip.
  source->SetClip(second.get());
  source->Play();
  source->SetClip(first.get());
  source->Play();
  Engine::Get().RunFrames(12);
  EXPECT_NEAR(source->time(), 0.2f, 2e-3f);
  auto tone = testing_audio::Tone(1.0);
  source->SetClip(tone.get());
  source->Play();
  Engine::Get().RunFrames(6);
  EXPECT_NEAR(source->time(), 0.1f, 2e-3f);
  // A source destroyed while its worker reads, and a device closed under a playing stream.
  source->SetClip(second.get());
  source->Play();
  Node::Destroy(source->node());
  Engine::Get().RunFrames(1);
  AudioSource* other = MakeSource();
  other->SetClip(first.get());
  other->SetLoop(true);
  other->Play();
  Engine::Get().RunFrames(3);
  AudioDevice::Get().Close();
  EXPECT_FALSE(other->isPlaying());
  other->Play();  // on the null backend a stream keeps time like any clip, unmade
  Engine::Get().RunFrames(30);
  EXPECT_NEAR(other->time(), std::fmod(0.5f, kLoopFrames / 44100.0f), 1e-4f);
}

TEST_F(AudioStreamTest, AStreamPlayedOnceEndsAndAOneShotOfItPlaysNothing) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  const SineStream* stream = nullptr;
  auto clip = Streamed(stream, 440);
  AudioSource* source = MakeSource();
  source->SetClip(clip.get());
  source->Play();
  Engine::Get().RunFrames(6);
  EXPECT_TRUE(source->isPlaying());
  Engine::Get().RunFrames(20);  // past its 0.23 s
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(stream->framesRead.load(), kLoopFrames);  // read to its end, not past it
  source->PlayOneShot(clip.get());
  EXPECT_EQ(source->playingOneShots(), 0);
}

TEST_F(AudioStreamTest, TheFeederReadsAheadNoFurtherThanItsRingAndNeverHandsOutAnOldStart) {
  constexpr int64_t kRing = int64_t{StreamFeeder::kRingBlocks} * StreamFeeder::kBlockFrames;
  SineStream low(100), high(5000);
  StreamFeeder feeder(1);
  feeder.Start(low.Open(0), -1);
  ASSERT_TRUE(Eventually([&] { return low.framesRead.load() == kRing; }));
  // Every block taken makes room for exactly one more.
  for (int taken = 1; taken <= 3; ++taken) {
    int frames = 0;
    ASSERT_NE(feeder.Front(&frames), nullptr);
    EXPECT_EQ(frames, StreamFeeder::kBlockFrames);
    feeder.Pop();
    ASSERT_TRUE(Eventually([&] { return low.framesRead.load() == kRing + taken * StreamFeeder::kBlockFrames; }));
  }
  EXPECT_EQ(low.framesRead.load(), kRing + 3 * StreamFeeder::kBlockFrames);

  // A new start: only its blocks come out, from its first frame on.
  feeder.Start(high.Open(0), -1);
  for (int block = 0; block < 2 * StreamFeeder::kRingBlocks; ++block) {
    ASSERT_TRUE(feeder.WaitForBlock(std::chrono::seconds(5)));
    int frames = 0;
    const int16_t* pcm = feeder.Front(&frames);
    ASSERT_NE(pcm, nullptr);
    const int64_t first = int64_t{block} * StreamFeeder::kBlockFrames;
    for (int i = 0; i < frames; i += 97)
      ASSERT_EQ(pcm[i], AudioClip::ToPcm16(Wave((first + i) % kLoopFrames, 5000))) << block << ":" << i;
    feeder.Pop();
  }
  feeder.Stop();
  int frames = 0;
  EXPECT_EQ(feeder.Front(&frames), nullptr);
}

TEST_F(AudioStreamTest, ABoundedReadEndsWithAShortBlock) {
  SineStream stream(440);
  StreamFeeder feeder(1);
  feeder.Start(stream.Open(5), StreamFeeder::kBlockFrames + 10);
  int64_t total = 0;
  while (feeder.WaitForBlock(std::chrono::seconds(5))) {
    int frames = 0;
    ASSERT_NE(feeder.Front(&frames), nullptr);
    total += frames;
    feeder.Pop();
  }
  EXPECT_EQ(total, StreamFeeder::kBlockFrames + 10);
  EXPECT_TRUE(feeder.finished());
}

}  // namespace
}  // namespace zz
