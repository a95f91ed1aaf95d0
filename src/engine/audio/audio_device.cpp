/*
 * Owns the one OpenAL device and context and keeps the registered clips and sources in step with
 * them. The opening methods call Close first, and a device that opens passes through Install,
 * which makes its context current, fills in the fields and then moves the live objects over.
 * PollInput is the step for each frame: it takes in what workers have finished, feeds streams,
 * advances voices and renders the loopback mix. Clips and sources are held as plain pointers, so
 * they have to unregister before they die.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace zz {

namespace {
// Early in the input phase, so positions have advanced before any logic of the frame reads them.
constexpr int kSystemOrder = -100;
}  // namespace

// The object is created on first use and not deleted, so clips and sources destroyed late in the
// program's exit can still unregister. Close at exit only puts it back on the null backend.
AudioDevice& AudioDevice::Get() {
  static AudioDevice* device = [] {
    auto* d = new AudioDevice();
    Engine::Get().AddSystem(d, kSystemOrder);
    // OpenAL Soft complains about devices left open at exit.
    std::atexit([] { AudioDevice::Get().Close(); });
    return d;
  }();
  return *device;
}

AudioDevice::AudioDevice() = default;

// Runs on a worker for a background open, so it touches no member and does not make the context
// current; everything goes back in Opened. Both pointers stay null on failure, which Install reads
// as no device.
AudioDevice::Opened AudioDevice::OpenDefaultDevice() {
  Opened opened;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return opened;
  // No effect sends (0.8 MB of OpenAL Soft's voices) and no HRTF: the game uses neither.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, ALC_HRTF_SOFT, ALC_FALSE, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    return opened;
  }
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  opened.device = device;
  opened.context = context;
  opened.name = name ? name : "OpenAL device";
  return opened;
}

AudioBackend AudioDevice::OpenDefault() {
  Close();
  // A failed Install leaves backend_ at Null, where Close left it, so the result needs no check.
  Install(OpenDefaultDevice(), AudioBackend::Device, false);
  return backend_;
}

void AudioDevice::OpenDefaultInBackground() {
  Close();
  opening_ = std::async(std::launch::async, &AudioDevice::OpenDefaultDevice);
}

AudioBackend AudioDevice::WaitUntilOpen() {
  TakeInOpenedDevice(true);
  return backend_;
}

void AudioDevice::TakeInOpenedDevice(bool wait) {
  if (!opening_.valid()) return;
  // A zero wait only asks whether the worker is done, so the frame is not held up.
  if (!wait && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get() empties opening_, so a failed open is reported once and not tried again in the next
  // frame.
  Install(opening_.get(), AudioBackend::Device, true);
}

// Takes ownership of the device and context: they are either stored in the members or destroyed
// here. Callers have closed the old backend before, so a failure leaves the null one in place.
bool AudioDevice::Install(Opened opened, AudioBackend backend, bool resumeLoops) {
  auto* device = static_cast<ALCdevice*>(opened.device);
  auto* context = static_cast<ALCcontext*>(opened.context);
  if (!device || !context) {
    Log::Warning("Audio: no sound device could be opened; the game plays silent");
    return false;
  }
  if (!alcMakeContextCurrent(context)) {
    alcDestroyContext(context);
    alcCloseDevice(device);
    renderSamples_ = nullptr;
    Log::Warning("Audio: no OpenAL context on '" + opened.name + "'; the game plays silent");
    return false;
  }
  device_ = device;
  context_ = context;
  backend_ = backend;
  deviceName_ = opened.name;
  ALCint frequency = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  outputFrequency_ = frequency > 0 ? frequency : 44100;
  directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels");
  // No sound of the game is placed in space: nothing fades with distance.
  alDistanceModel(AL_NONE);
  // Comes last: uploads need the context current, and MoveObjectsToBackend skips them while
  // backend_ is Null.
  MoveObjectsToBackend(resumeLoops);
  return true;
}

bool AudioDevice::OpenLoopback(int frequency) {
  Close();
  if (frequency < AudioClip::kMinFrequency || frequency > AudioClip::kMaxFrequency) {
    Log::Error("Audio: loopback frequency " + std::to_string(frequency) + " Hz is out of range");
    return false;
  }
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::Warning("Audio: OpenAL has no loopback device");
    return false;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device) {
    Log::Warning("Audio: the loopback device did not open");
    return false;
  }
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(device, "alcIsRenderFormatSupportedSOFT"));
  // Kept untyped for RenderLoopback, which casts it back. The failure paths after this point set
  // it to null again as they close the device.
  renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
  if (!supported || !renderSamples_ || !supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    Log::Warning("Audio: the loopback device cannot mix float stereo at " + std::to_string(frequency) + " Hz");
    alcCloseDevice(device);
    renderSamples_ = nullptr;
    return false;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, frequency, 0};
  // Two floats a frame: 1024 stereo frames need 2048. The counters below start over with each
  // loopback device, but a sink set by CaptureTo stays in use.
  block_.assign(2 * kLoopbackBlockFrames, 0.0f);
  renderCarry_ = 0;
  renderedFrames_ = 0;
  renderedPeak_ = 0;
  return OpenContext(device, attributes, AudioBackend::Loopback, "loopback");
}

bool AudioDevice::OpenContext(void* rawDevice, const int* attributes, AudioBackend backend, const char* name) {
  auto* device = static_cast<ALCdevice*>(rawDevice);
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    renderSamples_ = nullptr;
    Log::Warning(std::string("Audio: no OpenAL context on '") + name + "'; the game plays silent");
    return false;
  }
  return Install(Opened{device, context, name}, backend, false);
}

void AudioDevice::Close() {
  if (opening_.valid()) {
    // A background open still under way: wait for it and close what it opened.
    Opened opened = opening_.get();
    if (opened.context) alcDestroyContext(static_cast<ALCcontext*>(opened.context));
    if (opened.device) alcCloseDevice(static_cast<ALCdevice*>(opened.device));
  }
  // Nothing else is open on the null backend, so the opening methods can call Close without asking
  // first.
  if (backend_ == AudioBackend::Null) return;
  // Has to run while the context is still current, since deleting buffers works on the current
  // one.
  ReleaseObjects();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = nullptr;
  device_ = nullptr;
  renderSamples_ = nullptr;
  backend_ = AudioBackend::Null;
  deviceName_ = "null";
  outputFrequency_ = 44100;
  directChannels_ = false;
  // With backend_ already Null no clip is uploaded; only the sources are set up anew, with
  // resumeLoops false.
  MoveObjectsToBackend();
}

// Clips go first, so their buffers exist before a source is set up on the backend.
void AudioDevice::MoveObjectsToBackend(bool resumeLoops) {
  if (backend_ != AudioBackend::Null)
    for (AudioClip* clip : clips_) clip->Upload();
  for (AudioSource* source : sources_) source->AcquireBackend(resumeLoops);
}

void AudioDevice::TakeReadyClips() {
  // A clip whose making failed leaves the list too: it counts as ready, and Upload returns at once
  // for its 0 frames.
  std::erase_if(pending_, [this](AudioClip* clip) {
    if (!clip->TakeSamplesIfReady()) return false;
    if (backend_ != AudioBackend::Null) clip->Upload();
    return true;
  });
}

void AudioDevice::ReleaseObjects() {
  // Sources first: OpenAL keeps a buffer that a source still holds.
  for (AudioSource* source : sources_) source->ReleaseBackend();
  for (AudioClip* clip : clips_) clip->Release();
}

void AudioDevice::Register(AudioClip* clip) {
  clips_.push_back(clip);
  // A waiting clip is uploaded later by TakeReadyClips. One that is ready on the null backend
  // waits until Install goes through the whole list.
  if (!clip->ready())
    pending_.push_back(clip);
  else if (backend_ != AudioBackend::Null)
    clip->Upload();
}

void AudioDevice::Unregister(AudioClip* clip) {
  // Sources let go before the buffer is deleted. The clip then leaves both lists, so no later
  // frame meets a dangling pointer.
  for (AudioSource* source : sources_) source->ForgetClip(clip);
  if (backend_ != AudioBackend::Null) clip->Release();
  std::erase(clips_, clip);
  std::erase(pending_, clip);
}

void AudioDevice::Register(AudioSource* source) {
  sources_.push_back(source);
  source->AcquireBackend(false);
}

void AudioDevice::Unregister(AudioSource* source) {
  source->ReleaseBackend();
  std::erase(sources_, source);
}

void AudioDevice::PollInput() {
  if (opening_.valid()) TakeInOpenedDevice(false);
  if (!pending_.empty()) TakeReadyClips();
  // The loopback device mixes only what is fed before it renders: there the worker is waited for.
  const bool waitForStreams = backend_ == AudioBackend::Loopback;
  // Comes before the time check, so streams are fed even in a frame of zero length.
  for (AudioSource* source : sources_) source->PumpStream(waitForStreams);
  const double seconds = Time::unscaledDeltaTime();
  if (seconds <= 0) return;
  // Voices without an OpenAL source (all of them on the null backend) keep time here.
  for (AudioSource* source : sources_) source->AdvanceNull(seconds);
  if (backend_ == AudioBackend::Loopback && renderEachFrame) {
    // Carries the fraction over so that rounding does not add up: at 44100 Hz, frames of 0.0625 s
    // are worth 2756.25, so three render 2756 and the fourth 2757.
    renderCarry_ += seconds * outputFrequency_;
    const auto frames = static_cast<int64_t>(std::floor(renderCarry_));
    renderCarry_ -= static_cast<double>(frames);
    RenderLoopback(frames);
  }
}

// Mixes in pieces that fit block_: 2500 frames go as 1024, 1024 and 452. The backend check guards
// the call, since renderSamples_ is set only for a loopback device.
void AudioDevice::RenderLoopback(int64_t frames) {
  if (backend_ != AudioBackend::Loopback || frames <= 0) return;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_);
  auto* device = static_cast<ALCdevice*>(device_);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, kLoopbackBlockFrames));
    render(device, block_.data(), n);
    const float* begin = block_.data();
    // n frames are 2n floats, left and right in turn. The peak covers both channels and only rises
    // until it is reset.
    const float* end = begin + 2 * n;
    for (const float* s = begin; s != end; ++s) renderedPeak_ = std::max(renderedPeak_, std::fabs(*s));
    if (capture_) capture_->insert(capture_->end(), begin, end);
    renderedFrames_ += n;
    frames -= n;
  }
}

}  // namespace zz
