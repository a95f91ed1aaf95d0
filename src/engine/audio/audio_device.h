// AudioDevice: where the sound goes. One per process, reached with AudioDevice::Get().
//
//   AudioDevice::Get().OpenDefault();   // the system's sound device, or the null backend
//   ... AudioClips and AudioSources work the same whichever backend is in use ...
//   AudioDevice::Get().Close();         // at quit
//
// Backends:
//   Null     no OpenAL at all (the start state, and what OpenDefault falls back to when no device
//            opens). Sources keep their full behaviour: play positions advance with the frame's
//            real time x pitch, clips end, loops wrap, pause holds, so game code never branches.
//   Device   an OpenAL Soft playback device; OpenAL mixes on its own thread. With
//            ALSOFT_DRIVERS=null in the environment OpenAL Soft opens its own null device.
//   Loopback an OpenAL Soft loopback device (ALC_SOFT_loopback) that mixes only when asked: every
//            frame renders exactly the frame's real time of sound (float stereo), so positions
//            follow the frame clock to the sample and tests can read the mix.
//
// Opening or closing moves every live clip and source to the new backend (sources stop). A
// device opened in the background (OpenDefaultInBackground) is taken in by the frame step once
// it is open; looping main voices playing on the null backend then carry on aloud.
//
// The device is asked for no auxiliary effect sends (the game has no effects; each send costs
// OpenAL Soft memory in every one of its 256 voices) and no HRTF (no tables loaded).
#pragma once

#include "engine/core/engine.h"

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace zz {

class AudioClip;
class AudioSource;

enum class AudioBackend : uint8_t { Null, Device, Loopback };

class AudioDevice : public FrameSystem {
 public:
  static AudioDevice& Get();

  // Opens the default playback device; on failure logs one warning and stays on the null
  // backend. Returns the backend now in use.
  AudioBackend OpenDefault();
  // The same on a worker thread: the game carries on (on the null backend) meanwhile, and the
  // frame step takes the device in once it is open. Close waits for it.
  void OpenDefaultInBackground();
  // A background open is under way.
  bool opening() const { return opening_.valid(); }
  // Waits for a background open and takes its device in (tests, tools).
  AudioBackend WaitUntilOpen();
  // Opens a loopback device mixing float stereo at `frequency` Hz. False (and the null backend)
  // when OpenAL Soft cannot.
  bool OpenLoopback(int frequency = 44100);
  // Back to the null backend.
  void Close();

  AudioBackend backend() const { return backend_; }
  // The device's name, or "null".
  const std::string& deviceName() const { return deviceName_; }
  // Output frames per second (Hz) of the open device; 44100 for the null backend.
  int outputFrequency() const { return outputFrequency_; }

  // --- loopback only ---
  // Each frame renders the frame's real time of sound; off, only RenderLoopback mixes.
  bool renderEachFrame = true;
  // Mixes `frames` frames now (any amount, in blocks) into the peak meter and the capture.
  void RenderLoopback(int64_t frames);
  // Largest absolute sample value rendered since the last reset.
  float renderedPeak() const { return renderedPeak_; }
  void ResetRenderedPeak() { renderedPeak_ = 0; }
  // Appends every rendered block (interleaved stereo) to `sink` (tests; null to stop).
  void CaptureTo(std::vector<float>* sink) { capture_ = sink; }
  // Frames rendered since the loopback device opened.
  int64_t renderedFrames() const { return renderedFrames_; }

  // Takes in the samples of every clip whose samples have been made (AudioClip's made clips).
  void TakeReadyClips();
  // Clips still waiting for their samples.
  int pendingClips() const { return static_cast<int>(pending_.size()); }

  // Frame loop, before the frame's logic runs: a device opened in the background and made
  // clips are taken in, streamed voices are fed, voices without an OpenAL source (all of them on
  // the null backend) advance by the frame's real time, and the loopback device mixes as much.
  void PollInput() override;

  static constexpr int kLoopbackBlockFrames = 1024;

 private:
  friend class AudioClip;
  friend class AudioSource;
  AudioDevice();

  void Register(AudioClip* clip);
  void Unregister(AudioClip* clip);
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

  struct Opened {
    void* device = nullptr;   // ALCdevice*
    void* context = nullptr;  // ALCcontext*
    std::string name;
  };
  static Opened OpenDefaultDevice();
  bool Install(Opened opened, AudioBackend backend, bool resumeLoops);
  bool OpenContext(void* device, const int* attributes, AudioBackend backend, const char* name);
  void TakeInOpenedDevice(bool wait);
  void MoveObjectsToBackend(bool resumeLoops = false);
  void ReleaseObjects();

  AudioBackend backend_ = AudioBackend::Null;
  std::string deviceName_ = "null";
  int outputFrequency_ = 44100;
  bool directChannels_ = false;  // AL_SOFT_direct_channels: stereo clips skip virtual speakers
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT

  std::future<Opened> opening_;
  std::vector<AudioClip*> clips_;
  std::vector<AudioClip*> pending_;  // clips waiting for their samples
  std::vector<AudioSource*> sources_;

  double renderCarry_ = 0;  // fractional frames owed to the next render
  int64_t renderedFrames_ = 0;
  float renderedPeak_ = 0;
  std::vector<float>* capture_ = nullptr;
  std::vector<float> block_;
};

}  // namespace zz
