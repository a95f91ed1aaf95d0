// The command line: what a player or a script sees from `zigzag --help`, `--version` and typos.
#include "app/run_binary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

TEST(CliTest, Tutorial_HelpAndVersionGoToStandardOutput) {
  RunResult help = RunZigzag({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: zigzag"), std::string::npos);
  EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
  // Help that was asked for is not an error, so standard error stays empty; the mistakes below are
  // the opposite and leave standard output empty.
  EXPECT_TRUE(help.err.empty());

  RunResult version = RunZigzag({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("zigzag ", 0), 0u);
  // "zigzag \n" is 8 characters, so the output needs at least 9: something must stand where the
  // version goes.
  EXPECT_GT(version.out.size(), std::string("zigzag \n").size());
}

// Each mistake gives exit code 2, a first line that names the program, and then the usage, all on
// standard error.
TEST(CliTest, MistakesExitWithTwoAndShowTheUsage) {
  const std::vector<std::vector<std::string>> mistakes = {
      {"--bogus"},
      {"no-such-command"},
      {"--data-dir"},  // missing its value
  };
  for (const auto& args : mistakes) {
    RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    // Without a line break find gives npos, and substr then takes the whole text.
    const std::string firstLine = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(firstLine.rfind("zigzag: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Usage: zigzag"), std::string::npos) << args[0];
    EXPECT_TRUE(r.out.empty()) << args[0];
  }
}

// The names in the "Subcommands:" part of a help text.
std::vector<std::string> SubcommandsOf(const std::string& help) {
  std::vector<std::string> names;
  // Without the heading the stream starts at the end of the text, so it is empty and so is the
  // list of names; commands that have no subcommands rely on this.
  std::istringstream lines(help.substr(help.find("Subcommands:") == std::string::npos ? help.size()
                                                                                       : help.find("Subcommands:")));
  std::string line;
  // Drops the heading line itself.
  std::getline(lines, line);
  // The list ends at the first line that is not indented by two spaces, a blank line included.
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    std::istringstream words(line);
    std::string name;
    // Only the first word is the name; the description after it is ignored.
    words >> name;
    names.push_back(name);
  }
  return names;
}

TEST(CliTest, HelpListsEverySubcommandAndEachTakesTheDataFolder) {
  const RunResult help = RunZigzag({"--help"});
  const std::vector<std::string> names = SubcommandsOf(help.out);
  // These must be present, but others may be added: the checks below walk the names found in the
  // help, not this list.
  for (const char* known : {"sim", "layout", "prefs", "time", "shot", "art-sheet"})
    EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known << " missing from\n" << help.out;
  // Every command's own help, and every prefs action's, says that it takes --data-dir and --verbose.
  std::vector<std::vector<std::string>> commands;
  for (const std::string& name : names) {
    commands.push_back({name});
    // A command whose help has no "Subcommands:" part adds only itself; one with actions also adds
    // a pair such as {"prefs", action}.
    for (const std::string& sub : SubcommandsOf(RunZigzag({name, "--help"}).out)) commands.push_back({name, sub});
  }
  EXPECT_GT(commands.size(), names.size());  // prefs has its actions
  // Taken by value, because "--help" is appended to each copy.
  for (std::vector<std::string> args : commands) {
    // Built before "--help" is added, so the size still tells a command (1) from a command with
    // its action (2).
    const std::string line = args.size() == 1 ? args[0] : args[0] + " " + args[1];
    args.push_back("--help");
    const RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, 0) << line;
    EXPECT_NE(r.out.find("--data-dir DIR"), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("--verbose"), std::string::npos) << line;
  }
}

TEST(CliTest, TheLogShowsWarningsAndErrorsUnlessVerbose) {
  // A played attempt on a data folder brings up every service, and each has its notes.
  struct Case {
    std::vector<std::string> options;
    bool notes;
  };
  const Case cases[] = {{{}, false}, {{"--verbose"}, true}};
  for (const Case& c : cases) {
    // A fresh folder for each case, so the second run does not start from what the first one
    // stored.
    TempDir dir;
    std::vector<std::string> args = {"--data-dir", dir.path(), "sim", "--level", "1", "--max-frames", "120"};
    // The options go after the subcommand and its arguments, so this also shows that --verbose is
    // accepted there.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = RunZigzag(args);
    // No taps are given and the run is limited to 120 frames; exit code 3 is expected for that,
    // not 0.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    // One known note stands for all of them: it must appear exactly when the case asks for notes.
    EXPECT_EQ(r.err.find("Analytics activated") != std::string::npos, c.notes) << r.err;
    if (!c.notes) {
      EXPECT_EQ(r.err, "") << "a quiet run says nothing";
    }
  }
}

TEST(CliTest, MakePlayBuildsTheGameAlone) {
  // What `make play` would run, without running it.
  const std::string command = std::string("make -n -C ") + ZIGZAG_SOURCE_DIR + " play BUILD=build-that-is-not-there 2>&1";
  // The -n in the command makes make print its recipe without running it, and 2>&1 brings the
  // error text into the same pipe.
  std::FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = pclose(p);
  // Only a shell that cannot find make skips the test; if make itself fails, the checks below
  // still run and show its output.
  if (status != 0 && out.find("make: not found") != std::string::npos) GTEST_SKIP() << "make is not installed";
  EXPECT_NE(out.find("--build build-that-is-not-there --target zigzag"), std::string::npos) << out;
  // A -j straight after the folder means that no target was named, which would build everything.
  EXPECT_EQ(out.find("cmake --build build-that-is-not-there -j"), std::string::npos) << "a build of everything\n"
                                                                                      << out;
}

}  // namespace
}  // namespace zz::testing
