// `zigzag layout`: the column of a level as the game would build it, printed by the real binary.
#include "app/run_binary.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

// Pins the shape of the JSON: the row chosen for the level, then the column from below the first
// floor to the floors above the finish.
TEST(LayoutCommandTest, Tutorial_PrintALevelAsJson) {
  RunResult r = RunZigzag({"layout", "--level", "3", "--floors", "2", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["level"], 3);
  // Row indices start at 0 and levels at 1, so level 3 is served by row 2 here.
  EXPECT_EQ(j["row"]["index"], 2);
  EXPECT_EQ(j["row"]["toLevel"], 3);
  EXPECT_TRUE(j["row"]["weights"].contains("platform"));
  EXPECT_TRUE(j["row"]["platforms"]["platformDirection"].is_string());
  EXPECT_EQ(j["maxFloors"], 19);
  const int height = j["row"]["levelHeight"];
  const auto& floors = j["floors"];
  // 19 entries come before floor 1, then the level's own floors, then the 2 asked for with
  // --floors. With a height of 20 that makes 41 entries.
  ASSERT_EQ(floors.size(), static_cast<size_t>(19 + height + 2));
  EXPECT_EQ(floors[0]["n"], 0);
  EXPECT_EQ(floors[0]["sideTypes"][0], "Wall_0");
  EXPECT_TRUE(floors[0]["obstacle"].is_null());
  EXPECT_EQ(floors[19]["n"], 1);
  // Floor 1 sits at index 19, so the last floor of the level is at 19 + height - 1: index 38 for a
  // height of 20.
  EXPECT_EQ(floors[19 + height - 1]["finish"], true);
  for (const auto& f : floors) {
    for (const char* key : {"n", "posY", "sideTypes", "isSpike", "isSwitcher", "centerX", "width",
                            "finish", "obstacle"})
      EXPECT_TRUE(f.contains(key)) << key;
    if (!f["obstacle"].is_null()) {
      // The type decides which further keys must be there; whatever is neither a platform nor a
      // coin is expected to have the shooting keys.
      const std::string type = f["obstacle"]["type"];
      EXPECT_TRUE(f["obstacle"].contains("x"));
      if (type == "Platform") {
        for (const char* key : {"platformType", "length", "spike", "isSwitcher", "moveSpeed",
                                "rotSpeed", "angle"})
          EXPECT_TRUE(f["obstacle"].contains(key)) << key;
      } else if (type == "Coin") {
        EXPECT_TRUE(f["obstacle"].contains("posX"));
      } else {
        EXPECT_TRUE(f["obstacle"].contains("shootSpeed"));
        EXPECT_TRUE(f["obstacle"].contains("shootDelay"));
      }
    }
  }
}

// Each run is its own process, so equal output means that the column depends on the arguments and
// not on anything left in memory or on a seed that changes between runs.
TEST(LayoutCommandTest, TwoRunsPrintTheSameColumn) {
  for (const char* level : {"1", "57", "133"}) {
    RunResult a = RunZigzag({"layout", "--level", level, "--json"});
    RunResult b = RunZigzag({"layout", "--level", level, "--json"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out) << "level " << level;
  }
  RunResult text = RunZigzag({"layout", "--level", "57"});
  EXPECT_EQ(text.exitCode, 0);
  // The text form counts rows from 0 as the JSON does, so level 57 shows row 56.
  EXPECT_NE(text.out.find("level 57: row 56"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("FINISH"), std::string::npos);
}

TEST(LayoutCommandTest, ItNeverTouchesTheStoredProgress) {
  TempDir dir;
  RunResult r = RunZigzag({"--data-dir", dir.path(), "layout", "--level", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The folder starts empty and must stay so: the command may not even create a store there.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(LayoutCommandTest, ABrokenLevelsTextIsRefusedWithItsLineAndCell) {
  struct Case {
    const char* text;
    const char* says;
  };
  const std::string header =
      "name;toLevel;hardLevel;levelHeight;cannon;laser;platform;static;move;rotate;moveRotate;"
      "vertical;horizontal;spikePercent;switchPercent;spikeSide;switcherSide;coinLevel;"
      "coinsToSuperball;repeatFromIndex=0\n";
  const std::string good = "a;1;1;20;;;1;100;;;;;;;;;;;10\n";
  // In order: a row that stops after cell 7, a cell that is not a number, a second row whose
  // toLevel does not rise above the first one's, a height out of range, and a percentage above
  // 100.
  const Case cases[] = {
      {"a;1;1;20;;;1;100", "line 2, cell 8 (movePercent)"},
      {"a;1;x;20;;;1;100;;;;;;;;;;;10", "line 2, cell 2 (hardLevel)"},
      {"a;1;1;20;;;1;100;;;;;;;;;;;10\nb;1;1;20;;;1;100;;;;;;;;;;;10", "line 3, cell 1 (toLevel)"},
      // A level height near the largest int once overflowed the column and ran out of memory.
      {"a;1;1;2147483647;;;1;100;;;;;;;;;;;10", "line 2, cell 3 (levelHeight): 2147483647 is outside 1 ... 10000"},
      {"a;1;1;20;;;1;101;;;;;;;;;;;10", "line 2, cell 7 (staticPercent)"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/levels.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command reads it. Each case overwrites the same file.
    std::ofstream(path) << header << c.text;
    RunResult r = RunZigzag({"layout", "--level", "1", "--levels", path});
    EXPECT_EQ(r.exitCode, 1) << c.text;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  // A text that reads cleanly is laid out.
  const std::string path = dir.path() + "/good.txt";
  // Cuts the final line break, so the text ends the way the refused ones do and only the cells
  // differ.
  std::ofstream(path) << header << good.substr(0, good.size() - 1);
  // Level 9 lies past the only row's toLevel of 1 and must still find a row to be built from.
  RunResult ok = RunZigzag({"layout", "--level", "9", "--levels", path, "--json"});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  RunResult missing = RunZigzag({"layout", "--level", "1", "--levels", dir.path() + "/none.txt"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

// Checks both sides of the limit of 100000 floors, which counts the level height and the extra
// floors together.
TEST(LayoutCommandTest, AColumnTallerThanTheBoundIsRefusedBeforeItIsBuilt) {
  const std::string header =
      "name;toLevel;hardLevel;levelHeight;cannon;laser;platform;static;move;rotate;moveRotate;"
      "vertical;horizontal;spikePercent;switchPercent;spikeSide;switcherSide;coinLevel;"
      "coinsToSuperball;repeatFromIndex=0\n";
  TempDir dir;
  const std::string path = dir.path() + "/tall.txt";
  std::ofstream(path) << header << "tall;1;1;10000;;;1;100;;;;;;;;;;;10";
  // 10000 floors of the level and 90001 extra make 100001, one too many; the 90000 used further
  // down make exactly 100000, which is allowed.
  RunResult tooTall = RunZigzag({"layout", "--level", "1", "--floors", "90001", "--levels", path});
  EXPECT_EQ(tooTall.exitCode, 1);
  EXPECT_NE(tooTall.err.find("100001 floors"), std::string::npos) << tooTall.err;
  EXPECT_NE(tooTall.err.find("more than the 100000"), std::string::npos) << tooTall.err;
  EXPECT_TRUE(tooTall.out.empty());
  RunResult atTheBound = RunZigzag({"layout", "--level", "1", "--floors", "90000", "--levels", path});
  EXPECT_EQ(atTheBound.exitCode, 0) << atTheBound.err;
  // The line break in front makes sure that the number starts a line and is not the tail of
  // something else.
  EXPECT_NE(atTheBound.out.find("\n100000 "), std::string::npos);  // the last floor built
}

// Mistakes in the arguments exit with 2 and show the usage, while a levels text that cannot be
// used exits with 1.
TEST(LayoutCommandTest, BadArgumentsShowTheUsage) {
  // Covers a missing level, one below the first, one that is not a number, and a negative count of
  // floors.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"layout"}, {"layout", "--level", "0"}, {"layout", "--level", "x"},
           {"layout", "--level", "2", "--floors", "-1"}}) {
    RunResult r = RunZigzag(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_NE(r.err.find("Usage"), std::string::npos);
  }
}

}  // namespace
}  // namespace zz::testing
