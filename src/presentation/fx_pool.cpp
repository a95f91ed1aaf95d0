/*
 * Plays short particle effects from a fixed set of reusable nodes and builds the bursts that fill
 * it. MakeFXPool runs a template once per slot and then calls Setup, which indexes the emitters
 * that PutFX restarts later. PutFX trusts that index and poolCount, so Setup has to run again
 * after any change to `pool`. The burst functions differ only in the BurstLook they hand to
 * BurstEffect.
 */
#include "presentation/fx_pool.h"

#include "engine/core/node.h"
#include "engine/render/particle_emitter.h"
#include "presentation/color_manager.h"

namespace zz {
namespace {
// In front of the level, the lava and the ball.
constexpr int kEffectOrder = 30;
// The coin's gold.
constexpr Color kGold{1.0f, 0.922f, 0.016f, 1};

Color ThemeSpike() {
  const ColorManager* cm = ColorManager::instance.get();
  return cm ? cm->spikeColor : ColorManager::kDefaultSpikeColor;
}
Color ThemeNormal() {
  const ColorManager* cm = ColorManager::instance.get();
  return cm ? cm->normalColor : ColorManager::kDefaultNormalColor;
}
}  // namespace

void FXPool::Setup() {
  poolCount = static_cast<int>(pool.size());
  poolTime.assign(static_cast<size_t>(poolCount), kNeverUsed);
  emitters_.clear();
  // One entry more than there are slots, so the last slot's range has an end too. Slots with 1, 0
  // and 2 emitters give 0, 1, 1, 3; a null slot gets an empty range.
  first_.assign(static_cast<size_t>(poolCount) + 1, 0);
  for (int i = 0; i < poolCount; ++i) {
    first_[static_cast<size_t>(i)] = static_cast<int>(emitters_.size());
    if (pool[static_cast<size_t>(i)])
      pool[static_cast<size_t>(i)]->GetComponentsInChildren(emitters_, true);
  }
  first_[static_cast<size_t>(poolCount)] = static_cast<int>(emitters_.size());
}

int FXPool::PutFX(float globalGameTime, float tOffset, float x, float y, float z) {
  return PutFX(globalGameTime, tOffset, Vec3{x, y, z});
}

int FXPool::PutFX(float globalGameTime, float tOffset, Vec3 xyz) {
  pos = xyz;
  for (int i = 0; i < poolCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // The wait is this request's tOffset, not one stored with the slot. A slot stamped 5 with
    // tOffset 1 is skipped at 5.9 and taken at exactly 6.
    if (globalGameTime < poolTime[k] + tOffset) continue;
    Node* fx = pool[k];
    if (fx) {
      fx->SetActive(false);
      fx->SetActive(true);
      fx->SetPosition(pos);
      // Played after the move, so a world-space burst starts at the new place.
      for (int e = first_[k]; e < first_[k + 1]; ++e) {
        ParticleEmitter* emitter = emitters_[static_cast<size_t>(e)];
        emitter->Clear();
        emitter->Play();
      }
    }
    // A null slot is stamped and returned like any other, so an index of 0 or more does not prove
    // that something played.
    poolTime[k] = globalGameTime;
    return i;
  }
  return -1;
}

NodeTemplate BurstEffect(const BurstLook& look) {
  // `look` is captured by value, as the template outlives the caller's local; its colour is
  // therefore fixed before any node is made.
  return [look](Node* parent) {
    Node* n = Node::Create("Burst", parent);
    ParticleEmitter* e = n->AddComponent<ParticleEmitter>();
    ParticleSettings& s = e->settings;
    s.looping = false;
    s.playOnAwake = false;
    s.duration = look.lifetime;
    // No steady emission: all particles come from the one burst, and maxParticles equals its count
    // so none are cut.
    s.rate = 0;
    s.burstCount = look.count;
    s.maxParticles = look.count;
    s.lifetime = look.lifetime;
    s.lifetimeMin = look.lifetime * 0.5f;
    s.speed = look.speed;
    s.speedMin = look.speed * 0.3f;
    s.size = look.size;
    s.sizeOverLifeEnd = 0;
    s.gravity = look.gravity;
    s.startColor = look.color;
    s.shape = EmitterShape::Circle;
    s.shapeRadius = 0.1f;
    s.simulationSpace = SimulationSpace::World;
    e->sortingOrder = kEffectOrder;
    return n;
  };
}

NodeTemplate CoinPickupBurst() {
  BurstLook look;
  look.count = 12;
  look.speed = 3;
  look.lifetime = 0.45f;
  look.size = 0.2f;
  look.color = kGold;
  return BurstEffect(look);
}

NodeTemplate GameOverBurst() {
  BurstLook look;
  look.count = 40;
  look.speed = 7;
  look.lifetime = 0.9f;
  look.size = 0.35f;
  look.gravity = 6;
  // Read once here, with the default colour standing in when there is no ColorManager.
  look.color = ThemeSpike();
  return BurstEffect(look);
}

NodeTemplate FinishBurst() {
  BurstLook look;
  look.count = 60;
  look.speed = 9;
  look.lifetime = 1.4f;
  look.size = 0.3f;
  look.gravity = 5;
  look.color = ThemeNormal();
  return BurstEffect(look);
}

FXPool* MakeFXPool(Node* parent, const char* name, int slots, const NodeTemplate& effect) {
  Node* n = Node::Create(name, parent);
  FXPool* fx = n->AddComponent<FXPool>();
  // An empty template still fills the slot, with a bare node that has no emitter.
  for (int i = 0; i < slots; ++i) fx->pool.push_back(effect ? effect(n) : Node::Create("FX", n));
  fx->Setup();
  return fx;
}

}  // namespace zz
