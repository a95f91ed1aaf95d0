// `zigzag sim`: one attempt with no window, through the real binary: the bot's win, a recording
// replayed, the player's progress left alone without --data-dir and kept with it, bad input.
#include "app/run_binary.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

// Runs the built binary with `sim` arguments and judges it by exit status, stdout, stderr and the
// files it leaves. Steps of a test share state only through a TempDir: a tap file or data folder
// that one run writes is read by the next. A finished attempt exits with 0 whether won or lost,
// one stopped by --max-frames exits with 3, and refused input gives a nonzero status with its
// message on stderr and nothing on stdout.
nlohmann::json Json(const RunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // With exceptions turned off, output that is not JSON comes back as a discarded value, so the
  // test fails on its own checks instead of on a throw.
  return nlohmann::json::parse(r.out, nullptr, false);
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the next run opens it.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SimCommandTest, Tutorial_TheBotWinsTheFirstLevel) {
  const nlohmann::json j = Json(RunZigzag({"sim", "--level", "1", "--bot", "--json"}));
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["result"], "win");
  EXPECT_GT(j["frames"].get<int>(), 0);
  EXPECT_GT(j["gameTime"].get<double>(), 1.0);
  EXPECT_GE(j["coins"].get<int>(), 0);
  EXPECT_EQ(j["revived"], false);
  EXPECT_GE(j["floorsBuilt"].get<int>(), 15);
  const std::string hash = j["layoutHash"];
  // Only the form is checked: 16 lowercase hex digits, so a hash with leading zeros must keep
  // them.
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(SimCommandTest, ARecordedAttemptReplaysTheSame) {
  TempDir dir;
  const std::string taps = dir.path() + "/taps.txt";
  // Neither --bot nor --taps is given, yet the run has to win: the bot plays by default.
  const RunResult bot = RunZigzag({"sim", "--level", "7", "--record", taps, "--json"});
  const nlohmann::json played = Json(bot);
  ASSERT_EQ(played["result"], "win");
  const nlohmann::json replayed = Json(RunZigzag({"sim", "--level", "7", "--taps", taps, "--json"}));
  // Compares the whole object, so a replay that ends one frame later or with one coin fewer fails
  // too.
  EXPECT_EQ(replayed, played);
  // Comments and blank lines are allowed in a tap file.
  std::ifstream in(taps);
  // The extra parentheses keep this from being parsed as a function declaration. The text must be
  // read before Write empties the same file.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Write(taps, "# the bot's taps\n\n" + text);
  EXPECT_EQ(Json(RunZigzag({"sim", "--level", "7", "--taps", taps, "--json"})), played);
}

TEST(SimCommandTest, WithoutADataFolderNothingIsStored) {
  TempDir home;
  // Both variables point into the scratch folder, so a default data folder created under either
  // would show up there, even an empty one.
  const std::vector<std::string> env = {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path() + "/data"};
  const RunResult r = RunZigzag({"sim", "--level", "2"}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("level 2: win"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST(SimCommandTest, WithADataFolderTheWinIsStoredAsInTheGame) {
  TempDir dir;
  const RunResult r = RunZigzag({"--data-dir", dir.path(), "sim", "--level", "4", "--json"});
  ASSERT_EQ(Json(r)["result"], "win");
  // A separate run reads the value back, which shows that the win reached the disk and not just
  // the memory of the first run.
  const RunResult level = RunZigzag({"--data-dir", dir.path(), "prefs", "get", "kglc"});
  ASSERT_EQ(level.exitCode, 0) << level.err;
  EXPECT_EQ(level.out, "4\n");  // level 5 next (0-based 4)
  const RunResult best = RunZigzag({"--data-dir", dir.path(), "prefs", "get", "kgbs"});
  EXPECT_EQ(best.out, "4\n");
}

TEST(SimCommandTest, TheOfferIsTakenOnlyWithRevive) {
  TempDir dir;
  const std::string taps = dir.path() + "/one.txt";
  Write(taps, "20\n");  // the first tap and nothing more: the ball is lost
  // Json expects status 0, so this also pins that a lost attempt counts as a finished one.
  const nlohmann::json declined = Json(RunZigzag({"sim", "--level", "3", "--taps", taps, "--json"}));
  EXPECT_EQ(declined["result"], "loss");
  EXPECT_EQ(declined["revived"], false);
  // The frame limit is what ends this run, since no further tap will come.
  const RunResult revived = RunZigzag({"sim", "--level", "3", "--taps", taps, "--revive", "--max-frames", "1500"});
  EXPECT_EQ(revived.exitCode, 3);  // revived, then waiting for a tap the file does not have
  EXPECT_NE(revived.out.find("unfinished"), std::string::npos) << revived.out;
  EXPECT_NE(revived.out.find("revived"), std::string::npos) << revived.out;
}

TEST(SimCommandTest, WithADataFolderTheOffersEventsAreRecordedAsInTheGame) {
  // The purse decides how a revive is paid: with --revive, 500 coins give COINS and 0 coins give
  // VIDEO.
  struct Case {
    const char* name;
    bool revive;
    int coins;
    const char* type;  // ContinueComplete_'s
  };
  const Case cases[] = {
      {"declined", false, 0, "NoCONTINUE"},
      {"a coin revive", true, 500, "COINS"},
      {"a video revive", true, 0, "VIDEO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string taps = dir.path() + "/one.txt";
    Write(taps, "20\n");  // the first tap and nothing more: the ball is lost
    // Not a first run, which would start from no coins.
    ASSERT_EQ(RunZigzag({"--data-dir", dir.path(), "prefs", "set-int", "kgfr", "1"}).exitCode, 0);
    ASSERT_EQ(RunZigzag({"--data-dir", dir.path(), "prefs", "set-int", "kgcc", std::to_string(c.coins)}).exitCode, 0);
    std::vector<std::string> args = {"--data-dir", dir.path(), "sim", "--level", "3", "--taps", taps, "--max-frames", "1500"};
    if (c.revive) args.push_back("--revive");
    // The exit status is left unchecked because it differs by case: a declined offer ends in a
    // loss, a revived run stops unfinished.
    RunZigzag(args);
    std::ifstream in(dir.path() + "/events.jsonl");
    std::string line, found;
    while (std::getline(in, line)) {
      const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      // The is_object test must come first, as value() throws on anything else, including a
      // discarded line. If several events match, the last one is kept.
      if (j.is_object() && j.value("name", "") == "ContinueComplete_") found = j.dump();
    }
    ASSERT_FALSE(found.empty()) << "no ContinueComplete_ in events.jsonl";
    // dump() writes no spaces, so the text searched for is exact, and it matches at whatever depth
    // the type is nested.
    EXPECT_NE(found.find(std::string("\"type\":\"") + c.type + "\""), std::string::npos) << found;
  }
}

struct BadInput {
  const char* name;
  // An empty tap file therefore cannot be expressed here; the last test writes one itself.
  std::string tapFile;                 // empty: no file written
  std::vector<std::string> args;       // "TAPS" stands for the file's path
  const char* message;                 // in stderr
};

class SimBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(SimBadInput, IsRefusedWithAClearMessage) {
  const BadInput c = GetParam();
  TempDir dir;
  const std::string path = dir.path() + "/taps.txt";
  if (!c.tapFile.empty()) Write(path, c.tapFile);
  std::vector<std::string> args = {"sim"};
  // The path is known only once the TempDir exists, so the table holds a placeholder that is
  // swapped here.
  for (const std::string& a : c.args) args.push_back(a == "TAPS" ? path : a);
  const RunResult r = RunZigzag(args);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimBadInput,
    ::testing::Values(BadInput{"NoFile", "", {"--level", "2", "--taps", "TAPS"}, "cannot read the tap file"},
                      BadInput{"Words", "12\nabc\n", {"--level", "2", "--taps", "TAPS"}, "line 2"},
                      BadInput{"FrameZero", "0\n", {"--level", "2", "--taps", "TAPS"}, "line 1"},
                      BadInput{"Negative", "-4\n", {"--level", "2", "--taps", "TAPS"}, "not a frame number"},
                      BadInput{"LevelZero", "", {"--level", "0"}, "--level"},
                      BadInput{"NoLevel", "", {"--bot"}, "--level"},
                      BadInput{"BotAndTaps", "5\n", {"--level", "2", "--bot", "--taps", "TAPS"}, "excludes"}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

TEST(SimCommandTest, ATapFileThatNeverStartsTheLevelIsUnfinished) {
  TempDir dir;
  const std::string taps = dir.path() + "/none.txt";
  Write(taps, "");
  const RunResult r = RunZigzag({"sim", "--level", "2", "--taps", taps, "--max-frames", "120", "--json"});
  EXPECT_EQ(r.exitCode, 3);
  // Parsed directly because Json would fail the test on the expected status 3.
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["result"], "unfinished");
  EXPECT_EQ(j["frames"], 120);
}

}  // namespace
}  // namespace zz::testing
