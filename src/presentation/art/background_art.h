// The background tiles: subtle white patterns on transparent that repeat seamlessly, drawn over
// the background gradient through "_TileTex" (one per level in turn).
#pragma once

#include "presentation/art/game_art.h"
#include "presentation/art/paint.h"

namespace zz::art {

inline constexpr int kTilePixels = 128;  // at pixel scale 1

// Tile `index` (0 ... kBackgroundTileCount - 1).
Picture DrawBackgroundTile(int index, float pixelScale);
void AppendBackgroundJobs(std::vector<ArtJob>& jobs, float pixelScale);

}  // namespace zz::art
