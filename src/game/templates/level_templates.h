// The templates of level building: factory functions that make a floor, each obstacle kind
// and the finish line as node trees with their components, colliders on the layers the ball
// expects. The pictures come from the art library; any left null draws nothing (headless tools).
//
//   LevelArt art = ...;                    // sprites drawn at start-up
//   gc->floorTemplate = FloorTemplate(art);
//   gc->platformTemplate = PlatformTemplate(art);
//   Node* floor = gc->floorTemplate(gc->node());
#pragma once

#include "engine/core/node.h"
#include "presentation/art/level_pictures.h"

namespace zz {

// A floor: the Floor component with a left and a right wall, each a sliced picture and a solid
// capsule on one node (named "WallL", "WallR"), set up as two plain outer walls.
NodeTemplate FloorTemplate(const LevelArt& art);
// A Platform on a kinematic body, so a sliding one pushes the ball instead of jumping through it.
NodeTemplate PlatformTemplate(const LevelArt& art);
// A Cannon and its hidden bullet ("Bullet": glow, trail and a deadly trigger area).
NodeTemplate CannonTemplate(const LevelArt& art);
// A Laser with its two guns ("GunL", "GunR") and its beam ("Beam": a deadly trigger area, off
// until the beam is live, and sparks).
NodeTemplate LaserTemplate(const LevelArt& art);
// A Coin: its pick-up area and, on the child "Magnet", its magnet area; "Sparkle" is its shine.
NodeTemplate CoinTemplate(const LevelArt& art);
// The finish line under `parent`, parked out of the column: a tiled picture with the finish
// trigger area on its node, its material owned there, and its decoration on the child
// "FinishDecoration" (returned through `decoration`).
Node* CreateFinishLine(Node* parent, const LevelArt& art, Node** decoration);

}  // namespace zz
