// A contact sheet of the drawn art for people to look at: every ball with its name, the level
// art as the game shows it (tinted by the theme, sliced to real lengths, two-colour pictures at
// rest and charged), the background tiles over the background gradient and the HUD icons.
//
//   zigzag art-sheet --out /tmp/art.png [--scale 2]
#pragma once

#include "engine/render/image_library.h"
#include "presentation/ball_settings.h"

#include <string>
#include <vector>

namespace zz::art {

// Writes the sheet of `library` (drawn with `balls`) as a PNG; false with `error` on failure.
bool WriteContactSheet(const ImageLibrary& library, const std::vector<BallTableRow>& balls,
                       const std::string& path, std::string& error);

}  // namespace zz::art
