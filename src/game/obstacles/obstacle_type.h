// ObstacleType: the kind of a pooled obstacle; the game loop searches its pool by it.
#pragma once

#include <cstdint>
#include <string_view>

namespace zz {

enum class ObstacleType : int32_t {
  Undefined = 0,
  Cannon = 1,
  Platform = 2,
  Coin = 3,
  Circle = 4,
  Laser = 5,
};

constexpr std::string_view ObstacleTypeName(ObstacleType t) {
  switch (t) {
    case ObstacleType::Undefined: return "Undefined";
    case ObstacleType::Cannon: return "Cannon";
    case ObstacleType::Platform: return "Platform";
    case ObstacleType::Coin: return "Coin";
    case ObstacleType::Circle: return "Circle";
    case ObstacleType::Laser: return "Laser";
  }
  return "?";
}

}  // namespace zz
