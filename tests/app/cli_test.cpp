// The command line: what a player or a script sees from `zigzag --help`, `--version` and typos.
#include "app/run_binary.h"

#include <gtest/gtest.h>

namespace zz::testing {
namespace {

TEST(CliTest, Tutorial_HelpAndVersionGoToStandardOutput) {
  RunResult help = RunZigzag({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: zigzag"), std::string::npos);
  EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  RunResult version = RunZigzag({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("zigzag ", 0), 0u);
  EXPECT_GT(version.out.size(), std::string("zigzag \n").size());
}

TEST(CliTest, MistakesExitWithTwoAndShowTheUsage) {
  const std::vector<std::vector<std::string>> mistakes = {
      {"--bogus"},
      {"no-such-command"},
      {"--data-dir"},  // missing its value
  };
  for (const auto& args : mistakes) {
    RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(firstLine.rfind("zigzag: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Usage: zigzag"), std::string::npos) << args[0];
    EXPECT_TRUE(r.out.empty()) << args[0];
  }
}

}  // namespace
}  // namespace zz::testing
