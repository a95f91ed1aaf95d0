// The tap file of `zigzag sim --taps` and `--record`: one frame number (1 or more) per line;
// blank lines and lines starting with '#' are skipped.
//
//   std::vector<uint64_t> taps;
//   std::string error;
//   if (!ParseTapFile("# a replay\n12\n40\n", taps, error)) std::cerr << error;   // taps {12, 40}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

// Appends the frames of `text` to `taps`; false at the first line that is not a frame number,
// with `error` "line N: not a frame number (1 or more): "..."" (the line cut at 40 characters).
bool ParseTapFile(std::string_view text, std::vector<uint64_t>& taps, std::string& error);

}  // namespace zz
