// The HUD's and menus' icons: coin (in colour), progress marker, the "x2" multiplier sign, a
// tapping hand, the countdown ring (for a radial fill), close and back, and plain bar, panel and
// circle shapes for sliced UI images. White unless named otherwise, so the UI tints them.
// Pixels per unit are 100 x pixel scale: a picture's canvas size is pixels x 100 / pixelsPerUnit.
#pragma once

#include "presentation/art/game_art.h"
#include "presentation/art/paint.h"

namespace zz::art {

Picture DrawHudIcon(std::string_view name, float pixelScale);
void AppendHudJobs(std::vector<ArtJob>& jobs, float pixelScale);

}  // namespace zz::art
