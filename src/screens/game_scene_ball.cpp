#include "screens/game_scene_ball.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/layers.h"
#include "game/player_controller.h"
#include "persistence/data_manager.h"
#include "presentation/color_manager.h"
#include "presentation/sound/sound_bank.h"
#include "presentation/sound/synth.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace zz {
namespace {

constexpr int kBallOrder = 30;
constexpr int kTrailOrder = 29;
constexpr int kParticlesOrder = 31;
constexpr float kTrailSeconds = 0.22f;
constexpr float kLoopSeconds = 1.0f;
constexpr float kLoopVolume = 0.25f;

Color Accent() {
  const ColorManager* cm = ColorManager::instance.get();
  return cm ? cm->spikeColor : ColorManager::kDefaultSpikeColor;
}

ParticleEmitter* Emitter(Node* parent, const char* name) {
  Node* n = Node::Create(name, parent);
  ParticleEmitter* e = n->AddComponent<ParticleEmitter>();
  e->sortingOrder = kParticlesOrder;
  return e;
}

// A bright shimmer: close partials that beat slowly under a high twinkle, every partial a whole
// number of cycles per loop so the loop joins without a seam.
std::vector<float> SynthesiseShimmer() {
  constexpr sound::Partial kPartials[] = {{660, 0.30f}, {663, 0.25f}, {990, 0.15f}, {1320, 0.08f}, {1986, 0.05f}};
  return sound::SteadyChord(kPartials, kLoopSeconds, 0.6f);
}

}  // namespace

const AudioClip* SuperBallLoopClip() {
  // Kept for the whole run: sources may hold it until the very end.
  static const AudioClip* clip = SoundBank::MakeLoop("SuperBallLoop", SynthesiseShimmer);  // silent in a headless run
  return clip;
}

PlayerController* MakeBall(Node* parent) {
  Node* n = Node::Create("Ball", parent);
  n->SetLayer(Layers::Player);
  n->SetPosition({0, 0, 0});

  Rigidbody2D* rb = n->AddComponent<Rigidbody2D>();
  rb->SetMass(BallFeel::kMass);
  rb->SetGravityScale(BallFeel::kGravityScale);
  rb->SetDrag(BallFeel::kDrag);
  rb->SetAngularDrag(BallFeel::kAngularDrag);
  rb->SetSharedMaterial(PhysicsMaterial2D{BallFeel::kFriction, BallFeel::kBounciness});
  rb->SetIsKinematic(true);  // held until the first tap

  CircleCollider2D* solid = n->AddComponent<CircleCollider2D>();
  solid->SetRadius(BallFeel::kRadius);
  Node* areaNode = Node::Create("BallArea", n);
  areaNode->SetLayer(Layers::Player);
  CircleCollider2D* area = areaNode->AddComponent<CircleCollider2D>();
  area->SetIsTrigger(true);
  area->SetRadius(BallFeel::kTriggerRadius);

  PlayerController* ball = n->AddComponent<PlayerController>();
  ball->rb = rb;

  // The skin pictures are one unit across.
  Node* picture = Node::Create("BallPicture", n);
  const float d = 2 * BallFeel::kRadius;
  picture->SetLocalScale({d, d, 1});
  ball->sr = picture->AddComponent<SpriteRenderer>();
  ball->sr->sortingOrder = kBallOrder;

  TrailRenderer* trail = n->AddComponent<TrailRenderer>();
  trail->time = kTrailSeconds;
  trail->startWidth = d * 0.9f;
  trail->endWidth = 0;
  trail->sortingOrder = kTrailOrder;
  const Color accent = Accent();
  trail->SetStartColor({accent.r, accent.g, accent.b, 0.6f});
  trail->SetEndColor({accent.r, accent.g, accent.b, 0});
  ball->trail = trail;

  // The super ball: an aura streaming off the ball, and sparks thrown around it.
  ParticleEmitter* aura = Emitter(n, "SuperBallParticles");
  aura->settings.rate = 40;
  aura->settings.lifetime = 0.35f;
  aura->settings.speed = 0.6f;
  aura->settings.size = d * 0.7f;
  aura->settings.sizeOverLifeEnd = 0;
  aura->settings.shapeRadius = BallFeel::kRadius * 0.5f;
  aura->settings.simulationSpace = SimulationSpace::World;
  aura->settings.startColor = accent;
  ball->particles = aura;
  ParticleEmitter* sparks = Emitter(n, "SuperBallSparks");
  sparks->settings.rate = 18;
  sparks->settings.lifetime = 0.5f;
  sparks->settings.lifetimeMin = 0.25f;
  sparks->settings.speed = 3;
  sparks->settings.speedMin = 1.5f;
  sparks->settings.size = 0.12f;
  sparks->settings.sizeOverLifeEnd = 0;
  sparks->settings.shapeRadius = BallFeel::kRadius;
  sparks->settings.simulationSpace = SimulationSpace::World;
  ball->sparkparticles = sparks;

  AudioSource* loop = n->AddComponent<AudioSource>();
  loop->SetClip(SuperBallLoopClip());
  loop->SetLoop(true);
  loop->SetVolume(kLoopVolume);
  // Silent with the sound switched off, like every other sound of play.
  loop->playOnAwake = !DataManager::instance()->soundMute;
  loop->SetEnabled(false);  // enabled (and so playing) while the super ball is on
  ball->superballLoop = loop;
  return ball;
}

ParticleEmitter* MakeSuperBallBurst(Node* ball, const char* name) {
  ParticleEmitter* e = Emitter(ball, name);
  e->settings.looping = false;
  e->settings.rate = 0;
  e->settings.burstCount = 24;
  e->settings.duration = 0.5f;
  e->settings.lifetime = 0.5f;
  e->settings.lifetimeMin = 0.3f;
  e->settings.speed = 5;
  e->settings.speedMin = 2;
  e->settings.size = 0.2f;
  e->settings.sizeOverLifeEnd = 0;
  e->settings.shapeRadius = BallFeel::kRadius;
  e->settings.simulationSpace = SimulationSpace::World;
  e->settings.startColor = Accent();
  return e;
}

BurstLook DustLook() {
  BurstLook look;
  look.count = 10;
  look.speed = 2.5f;
  look.lifetime = 0.4f;
  look.size = 0.22f;
  look.gravity = -1;  // dust drifts up a little
  look.color = {1, 1, 1, 0.7f};
  return look;
}

}  // namespace zz
