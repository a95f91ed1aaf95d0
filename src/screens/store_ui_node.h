// StoreUINode: one tile of the ball store: a background, a border, the ball's picture with its
// outline picture, and a ribbon with a label ("FREE" on video balls).
//
//   StoreUINode* tile = node->AddComponent<StoreUINode>();   // fields set by the store's builder
//   tile->SetIcon(ball.sprite, ball.outline);
//   tile->SetColor(Color::Clear(), bgColor);           // a locked ball
//   tile->SetFrame(true, freeColor, "FREE");
//   tile->SetOutline(outlineColor, true);              // the touched tile
//
// Every field may be null (that part is then left alone). Nothing here allocates once the
// ribbon's label has held its longest text.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string_view>

namespace zz {

class Image;
class Text;
struct Sprite;

class StoreUINode : public Component {
 public:
  // The cost line's colour on a light tile.
  static constexpr Color kDarkText{0.10f, 0.11f, 0.20f, 1};

  Image* bg = nullptr;           // the tile's background
  Image* outline = nullptr;      // the tile's border
  Image* icon = nullptr;         // the ball
  Image* iconOutline = nullptr;  // the ring around the ball
  Image* frame = nullptr;        // the ribbon
  Text* frameText = nullptr;     // the ribbon's label
  Text* infoText = nullptr;      // what a locked ball costs: its price, or the videos still needed
  Image* infoIcon = nullptr;     // the coin beside a price

  void SetIcon(const Sprite* icon, const Sprite* iconOutline);
  // Colours the ball's outline picture and shows or hides it.
  void SetOutline(Color color, bool active);
  // Colours the background and the border (and the cost line to read on that background).
  void SetColor(Color bg, Color outline);
  // Shows or hides the ribbon, colours it and sets its label.
  void SetFrame(bool active, Color color, std::string_view text);
  // The tile's cost line: a price with the coin, the videos still needed, or nothing.
  void ShowPrice(int coins);
  void ShowVideosLeft(int videos);
  void HideInfo();
};

}  // namespace zz
