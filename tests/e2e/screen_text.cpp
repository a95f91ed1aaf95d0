/*
 * Reads text by running two programs in turn: convert writes a prepared cut-out to a scratch
 * folder, and tesseract prints what it reads there. Nullopt means only that tesseract was not
 * found; a failed command or a blank reading gives an empty string.
 */
#include "e2e/screen_text.h"

#include "e2e/child_process.h"

#include <unistd.h>

#include <chrono>

namespace zz::testing {

// Looks in two fixed places, not along PATH, so a tesseract elsewhere counts as absent.
bool HaveTesseract() {
  for (const char* path : {"/usr/bin/tesseract", "/usr/local/bin/tesseract"})
    if (access(path, X_OK) == 0) return true;
  return false;
}

std::optional<std::string> ReadLine(const std::string& pngPath, Box box, const std::string& onlyCharacters) {
  if (!HaveTesseract()) return std::nullopt;
  TempFolder scratch;
  const std::string cut = scratch.path() + "/line.png";
  // Size first, then offset: {330, 1500, 420, 90} becomes 420x90+330+1500.
  const std::string geometry =
      std::to_string(box.width) + "x" + std::to_string(box.height) + "+" + std::to_string(box.x) + "+" + std::to_string(box.y);
  const CommandResult c = RunCommand({"convert", pngPath, "-crop", geometry, "+repage", "-colorspace", "Gray",
                                      "-negate", "-resize", "200%", cut},
                                     {}, std::chrono::seconds(20));
  if (c.exitCode != 0) return std::string();
  // The "-" sends the text to standard output, and mode 7 treats the picture as a single line.
  std::vector<std::string> args = {"tesseract", cut, "-", "--psm", "7"};
  if (!onlyCharacters.empty()) args.insert(args.end(), {"-c", "tessedit_char_whitelist=" + onlyCharacters});
  const CommandResult r = RunCommand(args, {}, std::chrono::seconds(30));
  if (r.exitCode != 0) return std::string();
  std::string text = r.out;
  const size_t first = text.find_first_not_of(" \t\r\n\f");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n\f");
  return text.substr(first, last - first + 1);
}

}  // namespace zz::testing
