// Helpers of the storage tests: a scratch data folder and a capture of the engine log.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace zz::testing {

class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/zz_store_XXXXXX";
    path_ = mkdtemp(pattern) ? pattern : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Collects log lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { Log::SetSink(previous_); }
  std::vector<std::string> lines;

 private:
  Log::Sink previous_;
};

}  // namespace zz::testing
