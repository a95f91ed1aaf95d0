/*
 * Builds a level with a GameController under a temporary node and copies each floor into plain
 * records. BuildLevelLayout checks the column's height with LayoutColumnFloors, wires the
 * templates, calls BuildLevel and then raises the camera target frame by frame. Floors are reused
 * as they move to the top, so RecordFloor and RecordObstacle must read them right after
 * FloorToTop, before a later frame changes them.
 */
#include "game/level_layout.h"

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_renderer.h"
#include "game/floor.h"
#include "game/game_controller.h"
#include "game/game_params.h"
#include "game/obstacles/cannon.h"
#include "game/obstacles/coin.h"
#include "game/obstacles/laser.h"
#include "game/obstacles/platform.h"
#include "game/templates/level_templates.h"

namespace zz {

FloorRecord RecordFloor(const Floor& f, int n) {
  FloorRecord r;
  r.n = n;
  r.posY = f.posY;
  r.sideTypes = f.sideTypes;
  r.isSpike = f.isSpike;
  r.isSwitcher = f.isSwitcher;
  r.centerX = f.centerX;
  // Both values are distances from x = 0, so they add up to the free width: 5 and 3 give 8.
  r.width = GameParams::WallsPosX(f.sideTypes[0]) + GameParams::WallsPosX(f.sideTypes[1]);
  return r;
}

ObstacleRecord RecordObstacle(const Obstacle& o) {
  ObstacleRecord r;
  r.type = o.obstacleType;
  r.x = o.node()->position().x;
  if (const auto* p = dynamic_cast<const Platform*>(&o)) {
    r.platformType = p->type;
    r.length = p->length;
    r.spike = p->spike;
    r.isSwitcher = p->isSwitcher;
    r.moveSpeed = p->moveSpeed;
    r.rotSpeed = p->rotSpeed;
    r.angle = p->node()->localEulerAngles().z;
  } else if (const auto* c = dynamic_cast<const Cannon*>(&o)) {
    r.shootSpeed = c->shootSpeed;
    // PutObstacle has already added one flight to this delay, so it is larger than the value given
    // to SetupPlatform.
    r.shootDelay = c->shootDelay;
  } else if (const auto* l = dynamic_cast<const Laser*>(&o)) {
    r.shootSpeed = l->shootSpeed;
    r.shootDelay = l->shootDelay;
  } else if (const auto* coin = dynamic_cast<const Coin*>(&o)) {
    r.posX = coin->posX;
  }
  return r;
}

int64_t LayoutColumnFloors(const GameSettings& gs, int level, int floorsPastFinish) {
  if (gs.hardSettings.empty() || level < 1) return 0;
  // RowForLevel counts levels from 0 and gives -1 for an empty table, which the cast would turn
  // into a huge index; the check above must therefore come first.
  const HardSettings& row = gs.hardSettings[static_cast<size_t>(gs.RowForLevel(level - 1))];
  // Widened before adding, so a large floorsPastFinish cannot overflow. A row of 40 floors gives
  // 45 with 5 past the finish, and 40 with -5.
  return int64_t{row.levelHeight} + std::max(0, floorsPastFinish);
}

std::optional<LevelLayout> BuildLevelLayout(const GameSettings& gs, int level,
                                            int floorsPastFinish) {
  const int64_t column = LayoutColumnFloors(gs, level, floorsPastFinish);
  if (column == 0 || column > kMaxLayoutFloors) return std::nullopt;

  GameSettings settings = gs;  // the controller refers to its own copy while it builds
  Node* root = Node::Create("LevelLayout");
  GameController* gc = root->AddComponent<GameController>();
  gc->gameSettings = &settings;
  const LevelArt art;  // no pictures: only the layout is read
  gc->floorTemplate = FloorTemplate(art);
  gc->cannonTemplate = CannonTemplate(art);
  gc->platformTemplate = PlatformTemplate(art);
  gc->coinTemplate = CoinTemplate(art);
  gc->laserTemplate = LaserTemplate(art);
  Node* decoration = nullptr;
  Node* finish = CreateFinishLine(root, art, &decoration);
  gc->finishSr = finish->GetComponent<SpriteRenderer>();
  gc->finishAddTR = decoration;

  LevelLayout layout;
  layout.level = level;
  gc->BuildLevel(level - 1);
  layout.rowIndex = gc->hardSettingsLevel;
  layout.row = settings.hardSettings[gc->hardSettingsLevel];
  layout.maxFloors = gc->maxFloors;
  const int lastFloor = gc->maxGameFloors + std::max(0, floorsPastFinish);
  layout.floors.reserve(gc->gameFloors.size() + static_cast<size_t>(lastFloor));
  for (const Floor* f : gc->gameFloors) layout.floors.push_back(RecordFloor(*f, 0));

  // One frame per floor: the camera target climbs a floor, the lowest floor moves to the top
  // once it is 35 below the target, then obstacles that far below retire.
  for (int frame = 1; gc->curMaxFloors < lastFloor; ++frame) {
    // Computed from the frame number rather than summed up, so rounding errors do not build up in
    // a tall column.
    gc->newCameraPos.y = static_cast<float>(frame) * GameParams::floorHeigth;
    const float retireBelow = gc->newCameraPos.y + gc->minFloorPosY;
    if (gc->gameFloors[gc->activeFloor]->posY < retireBelow) {
      // Taken before FloorToTop, so f is the floor that was moved even if the call changes
      // activeFloor.
      const int built = gc->activeFloor;
      gc->FloorToTop();
      const Floor& f = *gc->gameFloors[built];
      FloorRecord r = RecordFloor(f, gc->curMaxFloors);
      r.finish = gc->curMaxFloors == gc->maxGameFloors;
      // The match is exact float equality, so an obstacle must carry the very posY of its floor.
      // If two active ones did, the later in the list would be recorded.
      for (const Obstacle* o : gc->obstacles)
        if (o->active && o->posY == f.posY) r.obstacle = RecordObstacle(*o);
      layout.floors.push_back(std::move(r));
    }
    // Runs after the floor has moved, so an obstacle leaving the range in this frame still counts
    // as active while the new floor is built.
    for (Obstacle* o : gc->obstacles)
      if (o->active && o->posY < retireBelow) o->Diactivate();
    // Nothing steps the physics here, which alone would empty the broad phase's list of moved
    // shapes; left to grow it makes each removal slower than the last.
    PhysicsWorld::Get().FindNewContacts();
  }

  // The controller holds a pointer to settings, so it is destroyed while that local still exists;
  // layout holds its own copies.
  World::DestroyNow(root);
  return layout;
}

}  // namespace zz
