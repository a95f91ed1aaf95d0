// Runs build/zigzag with arguments and collects its exit code and output, for the tests that
// drive the real binary.
#pragma once

#include <string>
#include <vector>

namespace zz::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the game binary with `args` (no shell involved); `env` entries are "NAME=value".
RunResult RunZigzag(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// A fresh temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zz::testing
