/*
 * Turns wall shapes into names and plain ints back into shapes; both directions check the range 0
 * to 8 first, so 9 gives "?" or nullopt.
 */
#include "game/floor_side_type.h"

namespace zz {

std::string_view FloorSideTypeName(FloorSideType t) {
  static constexpr std::string_view kNames[kFloorSideTypeCount] = {
      "Wall_0", "Wall_1", "Wall_2", "UP_1", "UP_2_1", "UP_2_2", "Down_1", "Down_2_1", "Down_2_2"};
  const auto i = static_cast<int32_t>(t);
  return i >= 0 && i < kFloorSideTypeCount ? kNames[i] : std::string_view("?");
}

std::optional<FloorSideType> FloorSideTypeFromInt(int value) {
  if (value < 0 || value >= kFloorSideTypeCount) return std::nullopt;
  return static_cast<FloorSideType>(value);
}

}  // namespace zz
