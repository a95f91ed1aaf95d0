/*
 * Reads the text line by line, appending frames as it goes, so those before a bad line stay in the
 * vector.
 */
#include "game/bot/tap_file.h"

#include <algorithm>
#include <charconv>

namespace zz {

bool ParseTapFile(std::string_view text, std::vector<uint64_t>& taps, std::string& error) {
  for (int n = 1; !text.empty(); ++n) {
    const size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    // A last line without a line feed uses up the rest, which ends the loop.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    const size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string_view::npos || line[b] == '#') continue;
    const size_t e = line.find_last_not_of(" \t\r") + 1;
    uint64_t frame = 0;
    const char* first = line.data() + b;
    const char* last = line.data() + e;
    const auto [end, ec] = std::from_chars(first, last, frame);
    // Parsing must reach the end of the trimmed line, so "12 40" and "12x" both fail.
    if (ec != std::errc() || end != last || frame == 0) {
      error = "line " + std::to_string(n) + ": not a frame number (1 or more): \"" +
              std::string(line.substr(b, std::min<size_t>(e - b, 40))) + "\"";
      return false;
    }
    taps.push_back(frame);
  }
  return true;
}

}  // namespace zz
