// The motion types and angle rules of platforms. They live apart from Platform so that the level
// table can name a direction without pulling in the platform's drawing and physics.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zz {

enum class PlatformType : int32_t {
  Undefined = 0,           // no motion; used when only the appearance is re-applied
  MovePlatform = 1,        // slides left and right between the walls
  StaticPlatform = 2,      // stands still
  RotatePlatform = 3,      // turns about its centre
  RotateMovePlatform = 4,  // slides and swings its angle with the slide
};

// The angle given to static and sliding platforms.
enum class PlatformDirection : int32_t {
  Random = 0,      // 0 or 90 degrees, even chance
  Horizontal = 1,  // 0 degrees
  Vertical = 2,    // 90 degrees
};

constexpr std::string_view PlatformTypeName(PlatformType t) {
  switch (t) {
    case PlatformType::Undefined: return "Undefined";
    case PlatformType::MovePlatform: return "MovePlatform";
    case PlatformType::StaticPlatform: return "StaticPlatform";
    case PlatformType::RotatePlatform: return "RotatePlatform";
    case PlatformType::RotateMovePlatform: return "RotateMovePlatform";
  }
  return "?";
}

constexpr std::string_view PlatformDirectionName(PlatformDirection d) {
  switch (d) {
    case PlatformDirection::Random: return "Random";
    case PlatformDirection::Horizontal: return "Horizontal";
    case PlatformDirection::Vertical: return "Vertical";
  }
  return "?";
}

}  // namespace zz
