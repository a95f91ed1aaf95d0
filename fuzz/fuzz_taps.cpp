// The tap file of `zigzag sim`: any text gives frame numbers of 1 or more, or a refusal that
// names its line; what reads writes back (one number a line) to the same frames.
#include "game/bot/tap_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<uint64_t> taps;
  std::string error;
  if (!zz::ParseTapFile(text, taps, error)) {
    if (!error.starts_with("line ")) std::abort();
    return 0;
  }
  std::string written;
  for (uint64_t frame : taps) {
    if (frame == 0) std::abort();
    written += std::to_string(frame) + "\n";
  }
  std::vector<uint64_t> again;
  if (!zz::ParseTapFile(written, again, error) || again != taps) std::abort();
  return 0;
}
