// SpriteRenderer: a sprite drawn at its node, tinted. In Sliced mode the picture is stretched to
// `size` (world units) keeping its nine-slice borders at their own size; in Simple mode it is
// drawn at the sprite's own size (and `size` follows it when the sprite is set).
//
//   SpriteRenderer* sr = wall->AddComponent<SpriteRenderer>();
//   sr->SetSprite(&art.wall);
//   sr->drawMode = SpriteDrawMode::Sliced;
//   sr->size = {0.6f, 2.74f};
//   sr->color = theme.spike;
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"

namespace zz {

class Material;

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer final : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color = Color::White();
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  // World units; the draw size in Sliced and Tiled modes.
  Vec2 size{1, 1};
  bool flipX = false;
  bool flipY = false;
  // Higher draws on top; ties keep scene order.
  int sortingOrder = 0;
  // Null: the default sprite drawing. Not owned.
  Material* material = nullptr;

  // Sets the picture; in Simple mode `size` becomes the sprite's world size.
  void SetSprite(const Sprite* s);
  // The drawn size in world units before the node's scale (Simple: the sprite's; else `size`).
  Vec2 DrawSize() const;
  // The drawn rectangle in the node's local units, placed by the sprite's pivot.
  Rect LocalBounds() const;
  // The world-space box around the drawn picture (node scale, rotation and position applied).
  Rect WorldBounds() const;
};

}  // namespace zz
