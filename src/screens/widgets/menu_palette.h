// The colours the menus share: the green of a go button (play, video, open), the gold of a coin
// button, the dark text that sits on both, and the track under a countdown ring.
#pragma once

#include "engine/core/math.h"

namespace zz::palette {

inline constexpr Color kGo{0.31f, 0.78f, 0.47f, 1};
inline constexpr Color kCoin{1.0f, 0.78f, 0.22f, 1};
inline constexpr Color kDarkText{0.10f, 0.11f, 0.20f, 1};
inline constexpr Color kRingTrack{1, 1, 1, 0.18f};

}  // namespace zz::palette
