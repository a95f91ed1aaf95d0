// Reading the words a screenshot shows, as a player reads them: one line of a region through
// tesseract (scripts/install-deps --test), after ImageMagick has cut it out, made it grey, light
// on dark turned dark on light, and enlarged it.
//
//   std::optional<std::string> label = ReadLine("/tmp/shot.png", {330, 1500, 420, 90});
//   if (label && label->find("READY") != std::string::npos) ...
//   ReadLine(path, box, "0123456789:");   // only these characters: a countdown
//
// Nullopt when tesseract is not installed (the caller skips); the text has its surrounding
// blanks trimmed.
#pragma once

#include "e2e/screen_image.h"

#include <optional>
#include <string>

namespace zz::testing {

bool HaveTesseract();
std::optional<std::string> ReadLine(const std::string& pngPath, Box box, const std::string& onlyCharacters = "");

}  // namespace zz::testing
