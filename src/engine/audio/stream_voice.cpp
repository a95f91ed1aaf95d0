/*
 * Feeds one OpenAL source from a StreamFeeder through a small circle of buffers. Start empties the
 * queue and gives the feeder a new reader; each Pump then takes back played buffers, fills free
 * ones with ready blocks and starts the source if it should sound but does not. state_ records
 * what the caller asked for, which can differ from the OpenAL state while blocks are awaited.
 */
#include "engine/audio/stream_voice.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_stream.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace zz {

StreamVoice::StreamVoice(uint32_t source, int channels) : source_(source), channels_(channels), feeder_(channels) {
  alGenBuffers(kQueueBuffers, buffers_.data());
  alSourcei(source_, AL_LOOPING, AL_FALSE);
}

StreamVoice::~StreamVoice() {
  // The queue is emptied first, as OpenAL does not delete buffers a source still holds.
  Unqueue(true);
  alDeleteBuffers(kQueueBuffers, buffers_.data());
}

void StreamVoice::Unqueue(bool all) {
  if (all) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // a stopped source lets go of its whole queue
    queued_ = 0;
    firstQueued_ = 0;
    return;
  }
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && queued_ > 0; --processed) {
    ALuint buffer = buffers_[static_cast<size_t>(firstQueued_)];
    alSourceUnqueueBuffers(source_, 1, &buffer);
    // In a looped clip of 10000 frames, a start of 8192 plus a played buffer of 4096 gives 12288,
    // which wraps to 2288.
    queueStart_ += bufferFrames_[static_cast<size_t>(firstQueued_)];
    if (loop_ && clipFrames_ > 0) queueStart_ %= clipFrames_;
    firstQueued_ = (firstQueued_ + 1) % kQueueBuffers;
    --queued_;
  }
}

void StreamVoice::Start(const AudioClip& clip, double seconds, bool loop) {
  Unqueue(true);
  alSourcei(source_, AL_LOOPING, AL_FALSE);
  clipFrames_ = clip.samples();
  frequency_ = clip.frequency();
  loop_ = loop;
  int64_t frame = std::llround(std::max(seconds, 0.0) * frequency_);
  frame = loop ? frame % std::max<int64_t>(clipFrames_, 1) : std::min(frame, clipFrames_);
  queueStart_ = frame;
  if (!clip.stream() || frame >= clipFrames_) {
    feeder_.Stop();
    state_ = State::Stopped;
    return;
  }
  feeder_.Start(clip.stream()->Open(frame), loop ? -1 : clipFrames_ - frame);
  state_ = State::Playing;
}

void StreamVoice::Stop(bool waitForWorker) {
  Unqueue(true);
  if (waitForWorker)
    feeder_.StopAndWait();
  else
    feeder_.Stop();
  state_ = State::Stopped;
  queueStart_ = 0;
}

void StreamVoice::Pause() {
  if (state_ != State::Playing) return;
  alSourcePause(source_);
  state_ = State::Paused;
}

void StreamVoice::Resume() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // With nothing queued yet, a later Pump starts the source once a block is there.
  if (queued_ > 0) alSourcePlay(source_);
}

double StreamVoice::time() const {
  if (state_ == State::Stopped) return 0;
  ALint offset = 0;
  if (queued_ > 0) alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  // The offset counts from the first buffer still queued, played or not, so it fits queueStart_,
  // which moves only when a buffer is unqueued.
  int64_t frame = queueStart_ + offset;
  frame = loop_ && clipFrames_ > 0 ? frame % clipFrames_ : std::min(frame, clipFrames_);
  return static_cast<double>(frame) / frequency_;
}

void StreamVoice::Pump(bool waitForWorker) {
  if (state_ == State::Stopped) return;
  // A restarted source begins at the front of its queue, so played buffers have to leave before
  // the restart below.
  Unqueue(false);
  const int channels = channels_;
  while (queued_ < kQueueBuffers) {
    int frames = 0;
    const int16_t* block = feeder_.Front(&frames);
    if (!block && waitForWorker && feeder_.WaitForBlock(std::chrono::seconds(5))) block = feeder_.Front(&frames);
    if (!block) break;
    const auto slot = static_cast<size_t>((firstQueued_ + queued_) % kQueueBuffers);
    ALuint buffer = buffers_[slot];
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, block,
                 frames * channels * static_cast<ALsizei>(sizeof(int16_t)), frequency_);
    alSourceQueueBuffers(source_, 1, &buffer);
    bufferFrames_[slot] = frames;
    ++queued_;
    // alBufferData has copied the samples by now; before that, Pop would let the worker overwrite
    // them.
    feeder_.Pop();
  }
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state_ == State::Playing && state != AL_PLAYING) {
    if (queued_ > 0)
      alSourcePlay(source_);  // the first blocks are here, or the worker fell behind
    else if (feeder_.finished())
      Stop();  // a stream played once has ended
  }
}

}  // namespace zz
