// AudioDevice: the backends, moving sources between them, and what the loopback device mixes.
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zz {
namespace {

using testing_audio::OpenBackend;
using testing_audio::Tone;

class AudioDeviceTest : public testing_audio::AudioTest {
 protected:
  static float PeakOf(const std::vector<float>& pcm, size_t from = 0) {
    float peak = 0;
    for (size_t i = from; i < pcm.size(); ++i) peak = std::max(peak, std::fabs(pcm[i]));
    return peak;
  }
};

TEST_F(AudioDeviceTest, Tutorial_OpenALoopbackDeviceAndListenToTheMix) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  AudioDevice& device = AudioDevice::Get();
  std::vector<float> mix;  // interleaved stereo, one block per frame
  device.CaptureTo(&mix);
  auto tone = Tone(1.0, 440, 0.5f);
  AudioSource* source = Node::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(tone.get());
  source->Play();
  Engine::Get().RunFrames(30);
  EXPECT_EQ(device.renderedFrames(), 30 * 735);  // 1/60 s of 44.1 kHz a frame
  EXPECT_EQ(mix.size(), 2u * 30 * 735);
  EXPECT_GT(PeakOf(mix), 0.1f);  // the tone is heard ...
  EXPECT_LT(PeakOf(mix), 0.51f);  // ... and never louder than the clip
}

TEST_F(AudioDeviceTest, TheMixFollowsVolumePauseAndStop) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  AudioDevice& device = AudioDevice::Get();
  auto tone = Tone(4.0, 440, 0.8f);
  AudioSource* source = Node::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(tone.get());
  source->Play();
  Engine::Get().RunFrames(10);
  device.ResetRenderedPeak();
  Engine::Get().RunFrames(10);
  const float full = device.renderedPeak();
  ASSERT_GT(full, 0.2f);

  source->SetVolume(0.5f);
  Engine::Get().RunFrames(2);  // past the gain ramp
  device.ResetRenderedPeak();
  Engine::Get().RunFrames(10);
  EXPECT_NEAR(device.renderedPeak(), full * 0.5f, full * 0.02f);

  source->Pause();
  Engine::Get().RunFrames(2);
  device.ResetRenderedPeak();
  Engine::Get().RunFrames(10);
  EXPECT_EQ(device.renderedPeak(), 0.0f);

  source->Play();
  source->Stop();
  Engine::Get().RunFrames(2);
  device.ResetRenderedPeak();
  Engine::Get().RunFrames(10);
  EXPECT_EQ(device.renderedPeak(), 0.0f);
}

TEST_F(AudioDeviceTest, RenderingCanBeLeftToTheTest) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  AudioDevice& device = AudioDevice::Get();
  device.renderEachFrame = false;
  auto tone = Tone(2.0);
  AudioSource* source = Node::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(tone.get());
  source->Play();
  Engine::Get().RunFrames(30);
  EXPECT_NEAR(source->time(), 0.0f, 1e-4f);  // nothing mixed, nothing played
  device.RenderLoopback(44100 / 4);
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
}

TEST_F(AudioDeviceTest, SourcesMoveBetweenBackendsKeepingTheirSettings) {
  auto tone = Tone(2.0);
  AudioSource* source = Node::Create("Speaker")->AddComponent<AudioSource>();  // made on the null backend
  source->SetClip(tone.get());
  source->SetLoop(true);
  source->SetPitch(1.25f);
  source->SetVolume(0.3f);
  source->Play();
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  EXPECT_FALSE(source->isPlaying());  // a backend change stops what sounds
  EXPECT_EQ(source->clip(), tone.get());
  EXPECT_TRUE(source->loop());
  EXPECT_FLOAT_EQ(source->pitch(), 1.25f);
  EXPECT_FLOAT_EQ(source->volume(), 0.3f);
  EXPECT_NE(tone->alBuffer(), 0u);
  source->Play();
  Engine::Get().RunFrames(60);
  EXPECT_NEAR(source->time(), 1.25f, 2e-3f);
  AudioDevice::Get().Close();
  EXPECT_EQ(AudioDevice::Get().backend(), AudioBackend::Null);
  EXPECT_EQ(tone->alBuffer(), 0u);
  source->Play();
  Engine::Get().RunFrames(60);
  EXPECT_NEAR(source->time(), 1.25f, 1e-4f);
}

TEST_F(AudioDeviceTest, OpenALSoftsOwnNullDeviceOpensAsADevice) {
  ASSERT_TRUE(OpenBackend(AudioBackend::Device));
  EXPECT_EQ(AudioDevice::Get().backend(), AudioBackend::Device);
  EXPECT_GT(AudioDevice::Get().outputFrequency(), 0);
  auto tone = Tone(2.0);
  AudioSource* source = Node::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(tone.get());
  source->Play();
  EXPECT_TRUE(source->isPlaying());  // OpenAL's mixer thread keeps the time
  EXPECT_LT(source->time(), 1.0f);
}

TEST_F(AudioDeviceTest, BadClipsAreEmptyWithAnError) {
  struct Case {
    int channels;
    int frequency;
    size_t samples;
    int64_t expectedFrames;
    bool error;
  };
  const Case cases[] = {
      {1, 44100, 100, 100, false}, {2, 22050, 101, 50, false},  // a stray half frame is dropped
      {3, 44100, 90, 0, true},     {0, 44100, 90, 0, true},
      {1, 100, 90, 0, true},       {1, 1000000, 90, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
    AudioClip clip("bad", c.channels, c.frequency, std::vector<float>(c.samples, 0.25f));
    Log::SetSink(previous);
    EXPECT_EQ(clip.samples(), c.expectedFrames) << c.channels << " ch " << c.frequency << " Hz";
    EXPECT_EQ(errors.size(), c.error ? 1u : 0u) << c.channels << " ch " << c.frequency << " Hz";
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  AudioClip wild("wild", 1, 44100, {nan, inf, -inf, 2.0f, -0.5f, 0.25f});
  const std::vector<int16_t> expected = {0, 0, 0, 32767, -16384, 8192};  // kept as 16-bit
  EXPECT_TRUE(std::equal(wild.data().begin(), wild.data().end(), expected.begin(), expected.end()));
}

std::vector<float> Ramp() {
  std::vector<float> pcm(4410);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
  return pcm;
}

TEST_F(AudioDeviceTest, AClipLivesIn16BitInItsBufferAloneAndItsMakerRemakesItForANewDevice) {
  std::promise<std::vector<int16_t>> made;
  AudioClip clip("made", 1, 44100, made.get_future(), Ramp);
  AudioSource* source = Node::Create("Speaker")->AddComponent<AudioSource>();
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  EXPECT_FALSE(clip.ready());
  EXPECT_EQ(clip.samples(), 0);
  source->PlayOneShot(&clip);  // asked for before its samples are there: nothing plays
  EXPECT_EQ(source->playingOneShots(), 0);

  std::vector<int16_t> pcm;
  for (float s : Ramp()) pcm.push_back(AudioClip::ToPcm16(s));
  made.set_value(pcm);
  EXPECT_EQ(AudioDevice::Get().pendingClips(), 1);
  Engine::Get().RunFrames(1);  // the frame step takes the samples in
  EXPECT_EQ(AudioDevice::Get().pendingClips(), 0);
  EXPECT_EQ(clip.samples(), 4410);
  source->PlayOneShot(&clip);
  EXPECT_EQ(source->playingOneShots(), 1);

  // In the buffer alone, in the format it plays: 16-bit mono, two bytes a frame.
  for (int device = 0; device < 2; ++device) {
    ASSERT_NE(clip.alBuffer(), 0u) << device;
    EXPECT_TRUE(clip.data().empty()) << device;
    ALint bits = 0, channels = 0, size = 0;
    alGetBufferi(clip.alBuffer(), AL_BITS, &bits);
    alGetBufferi(clip.alBuffer(), AL_CHANNELS, &channels);
    alGetBufferi(clip.alBuffer(), AL_SIZE, &size);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(size, 2 * 4410);
    ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));  // a second device: the maker makes it again
  }
  // Without a maker, a clip whose samples went to the first device says it is silent on the next.
  AudioClip given("given", 1, 44100, Ramp());
  EXPECT_NE(given.alBuffer(), 0u);
  std::vector<std::string> warnings;
  auto previous = Log::SetSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  ASSERT_TRUE(OpenBackend(AudioBackend::Loopback));
  Log::SetSink(previous);
  EXPECT_EQ(given.alBuffer(), 0u);
  EXPECT_EQ(given.samples(), 4410);  // it keeps its length (and time) all the same
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("given"), std::string::npos);
}

TEST_F(AudioDeviceTest, ADeviceOpenedInTheBackgroundIsTakenInByAFrameAndTheMusicCarriesOn) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  auto track = Tone(4.0);
  AudioSource* music = Node::Create("Music")->AddComponent<AudioSource>();
  music->SetClip(track.get());
  music->SetLoop(true);
  AudioDevice& device = AudioDevice::Get();
  music->Play();
  Engine::Get().RunFrames(30);  // half a second on the null backend first
  device.OpenDefaultInBackground();
  EXPECT_EQ(device.backend(), AudioBackend::Null);  // nothing waits for it
  // Frames run on (many of them, headless: the 4 s loop may come round) until a frame takes
  // the device in; the track is picked up where the null backend had it at that frame.
  float lastOnNull = music->time();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (device.backend() == AudioBackend::Null && std::chrono::steady_clock::now() < deadline) {
    lastOnNull = music->time();
    Engine::Get().RunFrames(1);
  }
  ASSERT_EQ(device.backend(), AudioBackend::Device);
  EXPECT_FALSE(device.opening());
  EXPECT_NE(track->alBuffer(), 0u);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), lastOnNull, 0.2f);  // the mixer may have run on a little since
  // Closed while a background open is still under way: it waits for it and closes it too.
  device.OpenDefaultInBackground();
  device.Close();
  EXPECT_FALSE(device.opening());
  EXPECT_EQ(device.backend(), AudioBackend::Null);
}

TEST_F(AudioDeviceTest, AnOutOfRangeLoopbackFrequencyIsRefused) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  auto previous = Log::SetSink([](LogLevel, std::string_view) {});
  EXPECT_FALSE(AudioDevice::Get().OpenLoopback(10));
  Log::SetSink(previous);
  EXPECT_EQ(AudioDevice::Get().backend(), AudioBackend::Null);
}

}  // namespace
}  // namespace zz
