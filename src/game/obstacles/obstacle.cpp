/*
 * Default hooks for obstacles: each does nothing, except Diactivate, which clears active.
 */
#include "game/obstacles/obstacle.h"

namespace zz {

void Obstacle::Upd(float /*delta*/) {}
void Obstacle::DiactivateRevive() {}
void Obstacle::Diactivate() { active = false; }
void Obstacle::ApplyChanges() {}
void Obstacle::Switch() {}

}  // namespace zz
