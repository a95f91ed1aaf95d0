// The scratch folder of the running test: /tmp/PREFIX-PID-NAME. A parameterised test's name
// holds a '/' ("Case/Param"), which would make NAME two folders, and removing the leaf would
// leave its parent behind after every run; the '/' becomes '_' so the folder is one level.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace zz::testing {

inline std::filesystem::path TestScratchDir(const std::string& prefix) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace zz::testing
