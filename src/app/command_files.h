// The files a subcommand is given, checked the same way by every command: a read is bounded (a
// clear error past its stated size, never a run out of memory), a folder is refused as a file,
// and an output is tried before the work that fills it, so a bad path fails at once.
//
//   std::string text, error;
//   if (!ReadCommandFile(path, "tap file", kMaxTapFileBytes, text, error)) { ... error ... }
//   if (!CheckOutputFile(recordPath, "recording", error)) { ... before the attempt runs ... }
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zz::app {

inline constexpr std::size_t kMaxTapFileBytes = std::size_t{1} << 20;   // 1 MiB: hours of taps
inline constexpr std::size_t kMaxLevelsFileBytes = std::size_t{4} << 20;  // 4 MiB

// The whole of `path` in `text`; false with `error` ("the tap file X is a folder, not a file",
// "... is larger than 1 MiB") for a missing or unreadable file, a folder, or one past `maxBytes`.
// `what` names the file in the messages.
bool ReadCommandFile(const std::string& path, std::string_view what, std::size_t maxBytes, std::string& text,
                     std::string& error);

// Whether `path` can be written: not a folder, in a folder that exists and takes a new file (or
// an existing file that opens for writing). Nothing is changed: a file made to try is removed.
bool CheckOutputFile(const std::string& path, std::string_view what, std::string& error);

// The name ends in ".png", in any letter case.
bool HasPngName(std::string_view path);

// "16 MiB", "512 KiB", "100 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace zz::app
