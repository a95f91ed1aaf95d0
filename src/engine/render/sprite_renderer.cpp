/*
 * Works out how large a sprite is drawn and where. DrawSize picks the size for the mode,
 * LocalBounds places it around the pivot, and WorldBounds carries that rectangle through the
 * node's transform.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/node.h"

#include <algorithm>

namespace zz {

void SpriteRenderer::SetSprite(const Sprite* s) {
  sprite = s;
  // In the other modes `size` is the caller's and is left alone.
  if (s && drawMode == SpriteDrawMode::Simple) size = s->worldSize();
}

Vec2 SpriteRenderer::DrawSize() const {
  if (drawMode == SpriteDrawMode::Simple) return sprite ? sprite->worldSize() : Vec2{};
  return size;
}

Rect SpriteRenderer::LocalBounds() const {
  const Vec2 s = DrawSize();
  Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
  // A flipped picture mirrors about the node, so its pivot mirrors too.
  if (flipX) pivot.x = 1 - pivot.x;
  if (flipY) pivot.y = 1 - pivot.y;
  // Puts the pivot at the node's origin: width 2 with pivot.x 0.25 starts at -0.5, or at -1.5 when
  // flipped.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect SpriteRenderer::WorldBounds() const {
  const Rect r = LocalBounds();
  // All four corners are needed, since under rotation any of them can be the extreme.
  const Vec3 corners[4] = {node()->TransformPoint({r.xMin(), r.yMin(), 0}), node()->TransformPoint({r.xMax(), r.yMin(), 0}),
                           node()->TransformPoint({r.xMax(), r.yMax(), 0}), node()->TransformPoint({r.xMin(), r.yMax(), 0})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec3& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace zz
