// The start screen's reward pictures: the gift box, the video sign of the free coins and of
// the chest's video opening, the chest's opening frames (0 closed ... last wide open, with
// coins inside) and the rays behind the prize. The gift box and the video sign are white, so
// the UI tints them; the chest is in colour.
// Pixels per unit are 100 x pixel scale: a picture's canvas size is its design size.
#pragma once

#include "presentation/art/game_art.h"
#include "presentation/art/paint.h"

#include <string>
#include <string_view>

namespace zz::art {

inline constexpr std::string_view kIconGift = "icon_gift";
inline constexpr std::string_view kIconVideo = "icon_video";
inline constexpr std::string_view kChestRays = "chest_rays";
inline constexpr int kChestFrameCount = 6;
inline std::string ChestFrameName(int index) { return "chest_" + std::to_string(index); }

// Frame `index` of the chest opening, 0 (closed) ... kChestFrameCount - 1.
Picture DrawChestFrame(int index, float pixelScale);
Picture DrawRewardIcon(std::string_view name, float pixelScale);
void AppendRewardJobs(std::vector<ArtJob>& jobs, float pixelScale);

}  // namespace zz::art
