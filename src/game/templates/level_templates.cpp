/*
 * Builds the node trees that levels are made of. Each template function returns a lambda holding
 * its own copy of the art, and every call of that lambda makes a fresh tree under the given parent
 * and returns its root; the finish line is built at once instead. Components keep direct pointers
 * to the renderers, colliders and nodes made here, so those are created and assigned before any
 * set-up call. The layer given to each node decides how the ball reacts to touching it.
 */
#include "game/templates/level_templates.h"

#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/floor.h"
#include "game/game_params.h"
#include "game/layers.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/laser_hum.h"
#include "game/obstacles/platform.h"
#include "game/templates/owned_material.h"
#include "game/theme_colors.h"
#include "presentation/color_relays.h"

namespace zz {
namespace {

// Draw order, back to front.
constexpr int kWallOrder = 10;
constexpr int kPlatformOrder = 12;
// Parts of one obstacle stack upwards from here: cannon body and laser beam at 14, bullet and guns
// at 15, the bullet's core at 16, level with the coins.
constexpr int kObstacleOrder = 14;
constexpr int kCoinOrder = 16;
// Below the walls' 10, so the line at 8 and its decoration at 9 are drawn behind them.
constexpr int kFinishOrder = 8;

// Leaves the renderer's size unset, so the caller or the owning component has to provide it.
SpriteRenderer* Sliced(Node* n, const Sprite* sprite, int order) {
  SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
  sr->SetSprite(sprite);
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->sortingOrder = order;
  return sr;
}

CapsuleCollider2D* HorizontalCapsule(Node* n) {
  CapsuleCollider2D* cc = n->AddComponent<CapsuleCollider2D>();
  cc->SetDirection(CapsuleDirection2D::Horizontal);
  return cc;
}

// Reports overlaps without blocking the ball, unlike the solid capsules above.
CircleCollider2D* TriggerCircle(Node* n, float radius) {
  CircleCollider2D* c = n->AddComponent<CircleCollider2D>();
  c->SetIsTrigger(true);
  c->SetRadius(radius);
  return c;
}

}  // namespace

NodeTemplate FloorTemplate(const LevelArt& art) {
  return [art](Node* parent) {
    Node* n = Node::Create("Floor", parent);
    Floor* f = n->AddComponent<Floor>();
    f->normalSpr = art.wallNormal;
    f->spikeSpr = art.wallSpike;
    // Straight walls send the ball back at full speed; slopes take a little of it.
    f->upMat = PhysicsMaterial2D{0.0f, 1.0f};
    // The second number is the bounce: a ball meeting a slope head-on at 10 units/s leaves at
    // about 8.
    f->downMat = PhysicsMaterial2D{0.0f, 0.8f};
    const char* names[2] = {"WallL", "WallR"};
    // Side 0 is left and 1 is right; the names, walls and wallsCC all rely on this same index.
    for (int side = 0; side < 2; ++side) {
      Node* wall = Node::Create(names[side], n);
      wall->SetLayer(Layers::Platform);
      f->walls[side] = Sliced(wall, art.wallNormal, kWallOrder);
      f->wallsCC[side] = HorizontalCapsule(wall);
    }
    // Comes after the loop so that the sprites, materials and both walls are already assigned.
    f->ApplyChanges();
    return n;
  };
}

NodeTemplate PlatformTemplate(const LevelArt& art) {
  return [art](Node* parent) {
    Node* n = Node::Create("Platform", parent);
    n->SetLayer(Layers::Platform);
    Rigidbody2D* rb = n->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    Platform* p = n->AddComponent<Platform>();
    p->normalSpr = art.platformNormal;
    p->spikeSpr = art.platformSpike;
    p->sr = Sliced(n, art.platformNormal, kPlatformOrder);
    p->cc = HorizontalCapsule(n);
    // Must follow the lines above, so that the set-up finds the picture, collider and both sprites
    // in place.
    p->SetupPlatform(1, 1, false, 0, Platform::Direction::Horizontal, Platform::Type::Undefined);
    return n;
  };
}

NodeTemplate CannonTemplate(const LevelArt& art) {
  return [art](Node* parent) {
    Node* n = Node::Create("Cannon", parent);
    Cannon* c = n->AddComponent<Cannon>();
    c->sr = n->AddComponent<SpriteRenderer>();
    c->sr->SetSprite(art.cannonBody);
    c->sr->drawMode = SpriteDrawMode::Sliced;
    c->sr->size = {LevelTemplateSizes::kCannonBodyWidth, LevelTemplateSizes::kCannonBodyHeight};
    c->sr->sortingOrder = kObstacleOrder;
    // The material is a member of this Cannon, so recolouring one cannon leaves the others alone.
    // The renderer only points at it, which holds because both components sit on the same node.
    c->sr->material = &c->bodyMat;
    const Color normal = ThemeColors::Normal();
    c->bodyMat.SetColor("_WhiteColor", normal);
    c->bodyMat.SetColor("_BlackColor", normal);

    // The bullet flies in world space, so it is not moved along with its cannon.
    Node* bullet = Node::Create("Bullet", parent);
    // On this layer the bullet's trigger circle makes the ball lose, or spends its super ball.
    bullet->SetLayer(Layers::Spikes);
    // As a sibling, the bullet is not part of the cannon's subtree; this pointer is the cannon's
    // link to it.
    c->bulletTr = bullet;
    c->bulletSR = bullet->AddComponent<SpriteRenderer>();
    c->bulletSR->SetSprite(art.bullet);
    c->bulletSR->sortingOrder = kObstacleOrder + 1;
    const Color spike = ThemeColors::Spike();
    c->bulletSR->color = {spike.r, spike.g, spike.b, 0.5f};
    c->bulletTR = bullet->AddComponent<TrailRenderer>();
    c->bulletTR->time = 0.2f;
    // Twice the radius, so the trail leaves the bullet as wide as its deadly circle, then tapers
    // to nothing.
    c->bulletTR->startWidth = 2 * LevelTemplateSizes::kBulletRadius;
    c->bulletTR->endWidth = 0;
    c->bulletTR->SetStartColor(spike);
    // Keeps the spike colour and drops only the alpha, so the tail fades out without darkening.
    c->bulletTR->SetEndColor({spike.r, spike.g, spike.b, 0});
    TriggerCircle(bullet, LevelTemplateSizes::kBulletRadius);
    // The bullet's core, smaller than its glow, throbs between the theme's two colours in flight.
    Node* core = Node::Create("BulletCore", bullet);
    // The core has no collider; hits are judged by the bullet's own circle.
    core->SetLocalScale({0.6f, 0.6f, 1});
    SpriteRenderer* coreSR = core->AddComponent<SpriteRenderer>();
    coreSR->SetSprite(art.bullet);
    coreSR->sortingOrder = kObstacleOrder + 2;
    c->bulletSCR = core->AddComponent<SpriteColorRelay>();
    c->bulletSCR->image = coreSR;
    c->bulletSCR->speed = 0.15f;
    c->bulletSCR->SetupColors(spike, normal);
    // Switched off last, once everything is attached. The core is a child, so it disappears and
    // returns with the bullet.
    bullet->SetActive(false);
    return n;
  };
}

NodeTemplate LaserTemplate(const LevelArt& art) {
  return [art](Node* parent) {
    Node* n = Node::Create("Laser", parent);
    Laser* l = n->AddComponent<Laser>();
    const Color normal = ThemeColors::Normal();
    // Captures by reference because it is used only during this call. Each gun gets its own
    // material, a member of the Laser, so the two can be coloured separately.
    auto gun = [&](const char* name, Material* mat, bool flip) {
      Node* g = Node::Create(name, n);
      SpriteRenderer* sr = g->AddComponent<SpriteRenderer>();
      sr->SetSprite(art.laserGun);
      sr->drawMode = SpriteDrawMode::Sliced;
      sr->size = {LevelTemplateSizes::kLaserGunSize, LevelTemplateSizes::kLaserGunSize};
      sr->sortingOrder = kObstacleOrder + 1;
      sr->flipX = flip;
      sr->material = mat;
      mat->SetColor("_WhiteColor", normal);
      mat->SetColor("_BlackColor", normal);
      return sr;
    };
    l->leftGun = gun("GunL", &l->leftGunMat, false);
    // The same picture serves both guns; flipping it makes the right one mirror the left.
    l->rightGun = gun("GunR", &l->rightGunMat, true);

    Node* beam = Node::Create("Beam", n);
    beam->SetLayer(Layers::Spikes);
    l->fireSR = Sliced(beam, art.laserBeam, kObstacleOrder);
    // Replaces the sliced mode set by the helper, so the beam's pattern repeats along its length
    // instead of stretching.
    l->fireSR->drawMode = SpriteDrawMode::Tiled;
    l->fireMat.SetMainTexture(art.laserBeamTexture);
    l->fireSR->material = &l->fireMat;
    // Zero height flattens the beam to nothing while its node stays active.
    beam->SetLocalScale({1, 0, 1});
    BoxCollider2D* bc = beam->AddComponent<BoxCollider2D>();
    bc->SetIsTrigger(true);
    // Switched off separately from the picture, so that an idle beam cannot hurt the ball.
    bc->SetEnabled(false);
    l->fireBC = bc;
    ParticleEmitter* sparks = beam->AddComponent<ParticleEmitter>();
    sparks->settings.shape = EmitterShape::Edge;
    sparks->settings.rate = 40;
    sparks->settings.lifetime = 0.4f;
    sparks->settings.speed = 2;
    sparks->settings.size = 0.12f;
    sparks->settings.sizeOverLifeEnd = 0;
    sparks->settings.startColor = ThemeColors::Spike();
    l->parts = sparks;
    const Color spike = ThemeColors::Spike();
    // The spike colour at half opacity, which sets it apart from the fully opaque theme colour.
    l->readyColor = {spike.r, spike.g, spike.b, 0.5f};
    l->laserLoopSound = AddLaserHum(n);
    return n;
  };
}

NodeTemplate CoinTemplate(const LevelArt& art) {
  return [art](Node* parent) {
    Node* n = Node::Create("Coin", parent);
    n->SetLayer(Layers::Coin);
    Coin* c = n->AddComponent<Coin>();
    SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
    sr->SetSprite(art.coin);
    sr->sortingOrder = kCoinOrder;
    // Belongs on the coin's root, because the ball passes this collider's node straight to
    // PickCoin.
    TriggerCircle(n, LevelTemplateSizes::kCoinRadius);
    // A node has one layer, so the magnet area needs a node of its own. It must stay a direct
    // child of the coin: the ball hands the area's parent to MagnetCoin, and an extra node in
    // between would be taken for the coin.
    Node* magnet = Node::Create("Magnet", n);
    magnet->SetLayer(Layers::CoinMagnet);
    TriggerCircle(magnet, LevelTemplateSizes::kCoinMagnetRadius);
    Node* sparkle = Node::Create("Sparkle", n);
    ParticleEmitter* shine = sparkle->AddComponent<ParticleEmitter>();
    shine->settings.rate = 3;
    shine->settings.lifetime = 0.6f;
    shine->settings.speed = 0.3f;
    shine->settings.size = 0.15f;
    shine->settings.sizeOverLifeEnd = 0;
    // Ties the shine to the coin's pick-up radius, so both change together.
    shine->settings.shapeRadius = LevelTemplateSizes::kCoinRadius;
    shine->settings.playOnAwake = true;
    // Holds the sparkle's node, not its emitter.
    c->parts = sparkle;
    return n;
  };
}

Node* CreateFinishLine(Node* parent, const LevelArt& art, Node** decoration) {
  Node* n = Node::Create("FinishLine", parent);
  n->SetLayer(Layers::Finish);
  // The renderer below only points at this material, so its owner sits on the same node and lasts
  // as long as the line does.
  OwnedMaterial* owned = n->AddComponent<OwnedMaterial>();
  owned->material.name = "Finish";
  owned->material.SetMainTexture(art.finishTexture);
  SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
  sr->SetSprite(art.finishLine);
  sr->drawMode = SpriteDrawMode::Tiled;
  sr->size = {1.28f, LevelTemplateSizes::kFinishHeight};
  sr->sortingOrder = kFinishOrder;
  sr->material = &owned->material;
  BoxCollider2D* area = n->AddComponent<BoxCollider2D>();
  area->SetIsTrigger(true);
  // Must match the picture's size above, so that the ball wins where the line is drawn.
  area->SetSize({1.28f, LevelTemplateSizes::kFinishHeight});
  // Parked out of the column until the finish floor is built.
  n->SetPosition({100, 1000, 0});

  // The decoration rides on the line; level building scales it with the line.
  Node* deco = Node::Create("FinishDecoration", n);
  SpriteRenderer* dsr = deco->AddComponent<SpriteRenderer>();
  dsr->SetSprite(art.finishDecoration);
  dsr->sortingOrder = kFinishOrder + 1;
  // A caller with no use for the decoration may pass null.
  if (decoration) *decoration = deco;
  return n;
}

}  // namespace zz
