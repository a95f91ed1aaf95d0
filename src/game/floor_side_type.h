// FloorSideType: the shape of one wall side of a floor. Obstacles receive it as a plain int.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zz {

enum class FloorSideType : int32_t {
  Wall_0 = 0,    // straight wall at the outer line
  Wall_1 = 1,    // straight wall one step in
  Wall_2 = 2,    // straight wall two steps in
  UP_1 = 3,      // short slope from Wall_0 in to Wall_1
  UP_2_1 = 4,    // lower half of the long slope in to Wall_2; its segment draws the whole slope
  UP_2_2 = 5,    // upper half of that slope; its own segment is moved out of view
  Down_1 = 6,    // short slope from Wall_1 out to Wall_0
  Down_2_1 = 7,  // upper half of the long slope out from Wall_2; its segment is out of view
  Down_2_2 = 8,  // lower half of that slope; its segment draws the whole slope
};

inline constexpr int kFloorSideTypeCount = 9;

// Straight walls (Wall_0, Wall_1, Wall_2) are the only sides a cannon or a laser can sit on.
constexpr bool IsStraight(FloorSideType t) { return static_cast<int32_t>(t) < 3; }

// "Wall_0", "UP_2_1", ...; "?" for a value outside the enumeration.
std::string_view FloorSideTypeName(FloorSideType t);
std::optional<FloorSideType> FloorSideTypeFromInt(int value);

}  // namespace zz
