// The laser's looping hum: a low buzz with a slow beat, synthesised once on first use (not in a
// headless run) and kept for the whole run, and the silent-until-played source that a laser template carries.
//
//   l->laserLoopSound = AddLaserHum(laserNode);   // in the laser's template
//   l->laserLoopSound->Play();  ...  Stop();      // the shot does this
#pragma once

namespace zz {

class AudioClip;
class AudioSource;
class Node;

// Seconds of the loop; a whole number of the beat's periods so it joins without a seam.
inline constexpr double kLaserHumSeconds = 1.0;
inline constexpr float kLaserHumVolume = 0.35f;

const AudioClip* LaserHumClip();
// A looping source with the hum on `node`, not playing.
AudioSource* AddLaserHum(Node* node);

}  // namespace zz
