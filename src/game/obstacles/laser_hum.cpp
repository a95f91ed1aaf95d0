#include "game/obstacles/laser_hum.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "presentation/sound/sound_bank.h"
#include "presentation/sound/synth.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zz {
namespace {

// Whole cycles per loop for every partial, so the end meets the start exactly. Two close low
// partials beat four times a second; the octave and the fifth above give the buzz its edge.
constexpr sound::Partial kPartials[] = {{110, 0.40f}, {114, 0.30f}, {220, 0.16f}, {330, 0.08f},
                                        {441, 0.05f}};

std::vector<float> SynthesiseHum() { return sound::SteadyChord(kPartials, kLaserHumSeconds, 0.8f); }

}  // namespace

const AudioClip* LaserHumClip() {
  // Kept for the whole run (sources may hold it until the very end).
  static const AudioClip* clip = SoundBank::MakeLoop("LaserHum", SynthesiseHum);  // silent in a headless run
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
