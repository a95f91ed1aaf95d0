// Playing sounds during a frame of play reaches no allocator: every voice and buffer is made
// when its source and clip are, and the loopback mix renders into a block made at open.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include "support/alloc_counter.h"

namespace zz {
namespace {

using testing_audio::BackendName;

class AudioNoAllocTest : public ::testing::TestWithParam<AudioBackend> {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    ASSERT_TRUE(testing_audio::OpenBackend(GetParam()));
  }
  void TearDown() override {
    Engine::Get().Reset();
    AudioDevice::Get().Close();
  }
};

TEST_P(AudioNoAllocTest, Tutorial_ASecondOfBusyPlayAllocatesNothing) {
  auto sound = testing_audio::Tone(0.2);
  auto music = testing_audio::Tone(5.0, 220);
  AudioSource* effects = Node::Create("Effects")->AddComponent<AudioSource>();
  AudioSource* track = Node::Create("Music")->AddComponent<AudioSource>();
  track->SetClip(music.get());
  track->SetLoop(true);
  Engine::Get().RunFrames(5);  // the engine's own first-frame bookkeeping

  test::CountAllocations allocations;
  track->Play();
  for (int frame = 0; frame < 60; ++frame) {
    effects->SetPitch(1.0f + 0.01f * static_cast<float>(frame % 7));
    effects->PlayOneShot(sound.get(), 0.8f);  // more than its voices: some are taken over
    track->SetVolume(static_cast<float>(frame) / 60.0f);
    if (frame == 20) track->Pause();
    if (frame == 30) track->Play();
    if (frame == 40) track->SetTime(1.5f);
    if (frame == 45) effects->Pause();
    if (frame == 50) effects->UnPause();
    (void)track->time();
    (void)effects->isPlaying();
    Engine::Get().RunFrames(1);
  }
  track->Stop();
  EXPECT_EQ(allocations.count(), 0u);
}

TEST_P(AudioNoAllocTest, AStreamedTrackPlaysOnWithoutAllocating) {
  auto track = std::make_unique<AudioClip>("stream", 1, 44100, testing_audio::kLoopFrames,
                                           std::make_unique<testing_audio::SineStream>(330));
  AudioSource* music = Node::Create("Music")->AddComponent<AudioSource>();
  music->SetClip(track.get());
  music->SetLoop(true);
  music->Play();  // its reader and voice are made here, as a track starts
  Engine::Get().RunFrames(10);

  test::CountAllocations allocations;
  for (int frame = 0; frame < 60; ++frame) {  // four rounds of the loop
    music->SetVolume(static_cast<float>(frame) / 60.0f);
    if (frame == 20) music->Pause();
    if (frame == 30) music->Play();
    (void)music->time();
    Engine::Get().RunFrames(1);
  }
  EXPECT_EQ(allocations.count(), 0u);
  music->Stop();
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioNoAllocTest, ::testing::Values(AudioBackend::Null, AudioBackend::Loopback),
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
}  // namespace zz
