/*
 * Checks the files named on a command line before they are used, and words the errors. Failures
 * come back as false plus a sentence in `error` that names the file through one shared helper, so
 * messages read alike. Reading goes in chunks under a size cap, while the output check opens the
 * path for writing and closes it again.
 */
#include "app/command_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zz::app {
namespace {

std::string Named(std::string_view what, const std::string& path) {
  return "the " + std::string(what) + " " + path;
}

}  // namespace

// Uses a larger unit only when it divides exactly, so nothing is rounded: 1048576 gives "1 MiB",
// 1536 stays "1536 bytes" and 0 gives "0 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadCommandFile(const std::string& path, std::string_view what, std::size_t maxBytes, std::string& text,
                     std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = Named(what, path) + " is a folder, not a file";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + Named(what, path) + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char chunk[64 * 1024];
  bool tooLarge = false, failed = false;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
    // Tested before appending, so `text` never grows past the cap. A file of exactly 1 MiB under a
    // 1 MiB cap passes: 16 full chunks, then a read of 0 bytes ends the loop.
    if (text.size() + n > maxBytes) {
      tooLarge = true;
      break;
    }
    text.append(chunk, n);
    // A short count means end of file or a read error; only ferror tells them apart, and it must
    // be asked before fclose.
    if (n < sizeof chunk) {
      failed = std::ferror(f) != 0;
      break;
    }
  }
  std::fclose(f);
  if (tooLarge) {
    error = Named(what, path) + " is larger than " + SizeText(maxBytes) + ", the most it may be";
    text.clear();
    return false;
  }
  if (failed) {
    error = "cannot read " + Named(what, path);
    text.clear();
    return false;
  }
  return true;
}

bool CheckOutputFile(const std::string& path, std::string_view what, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) {
    error = "cannot write " + Named(what, path) + ": it is a folder";
    return false;
  }
  // Noted before fopen, which creates a missing file; only a file made here may be removed below.
  const bool existed = std::filesystem::exists(status);
  // Append mode opens an existing file for writing without touching what it holds.
  std::FILE* f = std::fopen(path.c_str(), existed ? "ab" : "wb");
  if (!f) {
    error = "cannot write " + Named(what, path) + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

bool HasPngName(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view end = path.substr(path.size() - 4);
  const char want[] = ".png";
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(end[i])) != want[i]) return false;
  return true;
}

}  // namespace zz::app
