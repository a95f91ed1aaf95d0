// Small helpers for building UI node trees in code (canvas units; anchors 0 ... 1 of the parent).
//
//   RectTransform* bar = ui::Rect("Bar", parent, ui::kCenter, {0, 300}, {500, 24});
//   Image* fill = ui::MakeImage("Fill", bar->node(), ui::kStretch, {}, {}, art::kUiBar);
//   Text* label = ui::MakeText("Label", parent, ui::kTop, {0, -80}, {600, 90}, "LEVEL 3", 72);
//   UIButton* b = ui::MakeButton("Play", parent, ui::kCenter, {0, 0}, {420, 150}, art::kUiPanel);
//
// Pictures come from the image library by name; a name it does not hold draws nothing.
#pragma once

#include "engine/core/math.h"

#include <string>
#include <string_view>

namespace zz {

class Image;
class Node;
class RectTransform;
class Text;
class UIButton;
struct Sprite;

namespace ui {

// Anchor presets: the point (or area) of the parent a rectangle hangs from.
struct Anchor {
  Vec2 min, max;
};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}};

// The library's sprite, or null when it holds no such picture.
const Sprite* FindSprite(std::string_view name);

// A rectangle at `pos` from its anchor; `size` is its size (for kStretch: the growth).
RectTransform* Rect(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size);
Image* MakeImage(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
                 std::string_view sprite, Color color = Color::White());
Text* MakeText(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
               std::string_view text, int fontSize, Color color = Color::White());
// A button with a picture (its raycast target) that squashes on press.
UIButton* MakeButton(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
                     std::string_view sprite, Color color = Color::White());

}  // namespace ui
}  // namespace zz
