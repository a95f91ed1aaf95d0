// GameColors: colours written as hexadecimal text, and the chest button's colours.
//
//   Color ready = GameColors::getColorFromHexStr(GameColors::Chest_ReadyToOpen);  // (253/255, 158/255, 41/255, 1)
//   Color sky = GameColors::getColorFromSmallHexStr("87ceeb");                    // alpha 1
//
// Digits may be upper or lower case; characters after the fields read are ignored. A text that
// is too short or holds a non-hexadecimal digit in a field reads as transparent black
// (TryColorFromHexStr tells the two apart).
#pragma once

#include "engine/core/math.h"

#include <optional>
#include <string_view>

namespace zz {

class GameColors {
 public:
  // RRGGBBAA.
  static constexpr std::string_view Chest_ReadyToOpen = "FD9E29FF";
  static constexpr std::string_view Chest_ReadyToBuy = "4758AF87";
  static constexpr std::string_view Chest_InProgress = "4758AF87";
  static constexpr std::string_view Chest_Pressed = "FFFFFFAA";

  // What a malformed text reads as.
  static constexpr Color kInvalidColor{0, 0, 0, 0};

  // RRGGBBAA at positions 0, 2, 4, 6; each field / 255.
  static Color getColorFromHexStr(std::string_view str);
  // RRGGBB at positions 0, 2, 4; alpha 1.
  static Color getColorFromSmallHexStr(std::string_view str);

  // The same reads, empty for a malformed text.
  static std::optional<Color> TryColorFromHexStr(std::string_view str);
  static std::optional<Color> TryColorFromSmallHexStr(std::string_view str);
};

}  // namespace zz
