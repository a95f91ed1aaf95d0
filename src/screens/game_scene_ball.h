// The ball and its effects, as the game scene builds them: the body with the feel of
// BallFeel (docs/feel.md), a solid circle and a smaller trigger circle, the picture, the trail,
// the super ball's particles, sparks and looping shimmer, and the bursts and dust of play.
//
//   PlayerController* ball = MakeBall(root);        // at (0, 0), held until the first tap
//   ParticleEmitter* up = MakeSuperBallBurst(ball->node(), "SuperBallUp");
#pragma once

#include "presentation/fx_pool.h"

namespace zz {

class AudioClip;
class Node;
class ParticleEmitter;
class PlayerController;

// The ball "Ball" under `parent` on the player's layer, kinematic until its first jump.
PlayerController* MakeBall(Node* parent);
// A burst that follows the ball (the super ball switching on or off), not playing.
ParticleEmitter* MakeSuperBallBurst(Node* ball, const char* name);
// The puff of dust at wall contacts and cannon shots.
BurstLook DustLook();
// The super ball's looping shimmer, synthesised once on first use and kept for the run.
const AudioClip* SuperBallLoopClip();

}  // namespace zz
