#include "game/obstacles/laser_hum.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "presentation/sound/synth.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zz {
namespace {

// Whole cycles per loop for every partial, so the end meets the start exactly. Two close low
// partials beat four times a second; the octave and the fifth above give the buzz its edge.
struct Partial {
  double hz;
  float gain;
};
constexpr Partial kPartials[] = {{110, 0.40f}, {114, 0.30f}, {220, 0.16f}, {330, 0.08f},
                                 {441, 0.05f}};

std::vector<float> SynthesiseHum() {
  const int64_t n = sound::Samples(kLaserHumSeconds);
  std::vector<float> pcm(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sound::kRate;
    double v = 0;
    for (const Partial& p : kPartials) v += p.gain * std::sin(2 * std::numbers::pi * p.hz * t);
    pcm[static_cast<size_t>(i)] = static_cast<float>(v);
  }
  sound::NormalizePeak(pcm, 0.8f);
  return pcm;
}

}  // namespace

const AudioClip* LaserHumClip() {
  // Kept for the whole run (sources may hold it until the very end).
  static const AudioClip* clip = new AudioClip("LaserHum", 1, sound::kRate, SynthesiseHum());
  return clip;
}

AudioSource* AddLaserHum(Node* node) {
  AudioSource* source = node->AddComponent<AudioSource>();
  source->SetClip(LaserHumClip());
  source->SetLoop(true);
  source->SetVolume(kLaserHumVolume);
  return source;
}

}  // namespace zz
