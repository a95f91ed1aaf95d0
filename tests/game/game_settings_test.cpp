// The level table: reading the levels text, the cell readers and writers, and the row chosen
// for a level number.
#include "game/game_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

// Checks the way from a levels text to the row picked for a level. The helpers join a header and
// rows into one text, a test puts it in levelAsset, and ApplyLevels either fills hardSettings or
// returns one LevelsError; RowForLevel then works on the table that was built. The cell readers
// and writers are also tested alone, as static calls. Cells are split by semicolons and count from
// 0, so the 19 columns are cells 0 ... 18 and the optional repeatFromIndex is cell 19 of the
// header. The rows are positional, so moving a column means changing the row literals too.
constexpr const char* kHeader =
    "name;toLevel;hardLevel;levelHeight;cannon;laser;platform;static;move;rotate;moveRotate;"
    "vertical;horizontal;spikePercent;switchPercent;spikeSide;switcherSide;coinLevel;"
    "coinsToSuperball";

// A plain row: `toLevel`, difficulty 1, 20 floors, platforms only.
std::string Row(int toLevel, const std::string& name = "row") {
  // The empty cells are 4 and 5 (cannon, laser) and 8 ... 17; the 1 between them is the platform
  // weight in cell 6, the 100 is cell 7 and the 10 is cell 18. A semicolon more or less would
  // shift the cells behind it.
  return name + ";" + std::to_string(toLevel) + ";1;20;;;1;100;;;;;;;;;;;10";
}

std::string Text(const std::vector<std::string>& rows, const std::string& header = kHeader) {
  std::string t = header;
  // The break goes before each row, not after it, because a text that ends with a line break is
  // refused.
  for (const auto& r : rows) t += "\n" + r;
  return t;
}

TEST(GameSettingsTest, Tutorial_BuildTheTableAndPickARow) {
  GameSettings gs;
  // With toLevel 1, 3 and 4, row 0 serves the first level, row 1 the second and third, and row 2
  // the fourth.
  gs.levelAsset = Text({Row(1, "warm-up"), Row(3, "two levels"), Row(4, "last")},
                       std::string(kHeader) + ";repeatFromIndex=1");
  ASSERT_FALSE(gs.ApplyLevels().has_value());
  ASSERT_EQ(gs.hardSettings.size(), 3u);
  EXPECT_EQ(gs.repeatFromIndex, 1);

  // Level numbers count from 0 here; toLevel counts from 1.
  EXPECT_EQ(gs.RowForLevel(0), 0);
  EXPECT_EQ(gs.RowForLevel(1), 1);
  EXPECT_EQ(gs.RowForLevel(2), 1);
  EXPECT_EQ(gs.RowForLevel(3), 2);
  // Past the table, rows 1 and 2 take turns.
  EXPECT_EQ(gs.RowForLevel(4), 2);
  // Past the table the row is repeatFromIndex + (level - row count) % (row count -
  // repeatFromIndex). Here level 4 gives 1 + (4 - 3) % 2 = 2 and level 5 gives 1 + (5 - 3) % 2 =
  // 1. It is the number of rows that is subtracted, not the last toLevel, which is why the cycle
  // starts on row 2.
  EXPECT_EQ(gs.RowForLevel(5), 1);
  EXPECT_EQ(gs.hardSettings[1].name, "two levels");
}

TEST(GameSettingsTest, ARowReadsEveryCell) {
  GameSettings gs;
  // Neighbouring cells mostly hold different values, so a reader that is off by one column shows
  // up. The platform kinds add up to 60 + 40 = 100, and spikes and switchers to 30, both within
  // the limit of 100.
  gs.levelAsset = Text({"tower;1;1;20;1;0;2;60;40;;;;1;20;10;1;;;5"});
  ASSERT_FALSE(gs.ApplyLevels().has_value());
  const HardSettings& r = gs.hardSettings.at(0);
  EXPECT_EQ(r.name, "tower");
  EXPECT_EQ(r.toLevel, 1);
  EXPECT_EQ(r.hardLevel, 1);
  EXPECT_EQ(r.levelHeight, 20);
  EXPECT_FLOAT_EQ(r.weights.cannon, 1);
  EXPECT_FLOAT_EQ(r.weights.laser, 0);
  EXPECT_FLOAT_EQ(r.weights.platform, 2);
  const Platforms& p = r.weights.platforms;
  EXPECT_EQ(p.staticPercent, 60);
  EXPECT_EQ(p.movePercent, 40);
  EXPECT_EQ(p.rotatePercent, 0);
  EXPECT_EQ(p.moveRotatePercent, 0);
  // Only cell 12, horizontal, is filled; cell 11 is empty.
  EXPECT_EQ(p.platformDirection, PlatformDirection::Horizontal);
  EXPECT_EQ(p.spikePercent, 20);
  EXPECT_EQ(p.switchPercent, 10);
  EXPECT_TRUE(p.spikeSide);
  EXPECT_FALSE(p.switcherSide);
  EXPECT_EQ(r.coinsToSuperball, 5);
  EXPECT_FALSE(r.coinLevel);
}

TEST(GameSettingsTest, ACoinRowIgnoresTheObstacleCells) {
  GameSettings gs;
  // Cells 4 ... 16 hold junk that a coin row never reads.
  gs.levelAsset = Text({"tower;1;1;20;x;y;z;60;40;;;1;1;20;10;1;1;yes;5"});
  // Cell 17 holds "yes", which sets coinLevel as any other text would. In an ordinary row the x in
  // cell 4 would be refused as a weight, so success here depends on the coin flag being looked at
  // before the obstacle cells are judged.
  ASSERT_FALSE(gs.ApplyLevels().has_value());
  const HardSettings& r = gs.hardSettings.at(0);
  // A coin row gets " bonus" added to the name in its first cell.
  EXPECT_EQ(r.name, "tower bonus");
  EXPECT_TRUE(r.coinLevel);
  EXPECT_EQ(r.coinsToSuperball, 5);
  EXPECT_FLOAT_EQ(r.weights.cannon + r.weights.laser + r.weights.platform, 0);
  EXPECT_EQ(r.weights.platforms.staticPercent, 0);
  // The row has both direction flags set, which would otherwise give Horizontal; Random is what
  // remains when they are not read.
  EXPECT_EQ(r.weights.platforms.platformDirection, PlatformDirection::Random);
  EXPECT_FALSE(r.weights.platforms.spikeSide);
  EXPECT_FALSE(r.weights.platforms.switcherSide);
}

TEST(GameSettingsTest, DirectionFlags) {
  struct Case {
    const char* vertical;
    const char* horizontal;
    PlatformDirection expected;
  };
  const Case cases[] = {
      {"", "", PlatformDirection::Random},
      {"1", "", PlatformDirection::Vertical},
      {"", "1", PlatformDirection::Horizontal},
      {"1", "1", PlatformDirection::Horizontal},  // horizontal wins
      {"0", " ", PlatformDirection::Vertical},    // any text is set, a blank is not
  };
  for (const Case& c : cases) {
    GameSettings gs;
    // The four semicolons after 100 leave cells 8, 9 and 10 empty, so the two flags land in cells
    // 11 and 12; the 10 at the end is cell 18.
    gs.levelAsset = Text({std::string("r;1;1;20;;;1;100;;;;") + c.vertical + ";" + c.horizontal +
                          ";;;;;;10"});
    ASSERT_FALSE(gs.ApplyLevels().has_value());
    EXPECT_EQ(gs.hardSettings[0].weights.platforms.platformDirection, c.expected)
        << "vertical '" << c.vertical << "' horizontal '" << c.horizontal << "'";
  }
}

TEST(GameSettingsTest, CellReaders) {
  EXPECT_EQ(GameSettings::StringToInt(" 7 "), 7);
  // A blank cell reads as 0, so a column where blank must be an error needs its own check;
  // ApplyLevels has one for toLevel.
  EXPECT_EQ(GameSettings::StringToInt("  "), 0);
  EXPECT_EQ(GameSettings::StringToInt(""), 0);
  EXPECT_EQ(GameSettings::StringToInt("-3"), -3);
  EXPECT_EQ(GameSettings::StringToInt("+3"), 3);
  EXPECT_EQ(GameSettings::StringToInt("12\r"), 12);  // a line ending from another system
  // The whole cell has to be a number: trailing text, a lone sign and a value too large for an int
  // are refused rather than cut short.
  for (const char* bad : {"7x", "1.5", "x", "+", "--1", "99999999999"})
    EXPECT_FALSE(GameSettings::StringToInt(bad).has_value()) << bad;

  EXPECT_FLOAT_EQ(GameSettings::StringToFloat("1.5").value(), 1.5f);
  EXPECT_FLOAT_EQ(GameSettings::StringToFloat(" 2 ").value(), 2);
  EXPECT_FLOAT_EQ(GameSettings::StringToFloat("").value(), 0);
  // "inf" and "nan" are listed because common library parsers accept them as floats, while a
  // weight has to be an ordinary number.
  for (const char* bad : {"1,5", "abc", "inf", "nan", "1.5.2"})
    EXPECT_FALSE(GameSettings::StringToFloat(bad).has_value()) << bad;

  // A flag is judged by whether the cell has text, not by what the text says. To switch a flag
  // off, the cell must be left blank.
  EXPECT_TRUE(GameSettings::StringToBool("0"));
  EXPECT_TRUE(GameSettings::StringToBool("false"));
  EXPECT_FALSE(GameSettings::StringToBool(" \t"));
  EXPECT_FALSE(GameSettings::StringToBool(""));
}

TEST(GameSettingsTest, CellWritersAreTheReadersInverse) {
  // Zero is written as an empty cell, which StringToFloat reads back as 0, so the round trip still
  // holds.
  EXPECT_EQ(GameSettings::FloatToString(0), "");
  EXPECT_EQ(GameSettings::BoolToString(false), "");
  EXPECT_EQ(GameSettings::BoolToString(true), "1");
  for (float v : {1.0f, 2.5f, -0.75f, 0.1f, 1234.5f}) {
    const std::string s = GameSettings::FloatToString(v);
    EXPECT_FALSE(s.empty());
    // The comparison is exact on purpose. 0.1f has no exact binary form, so the writer must give
    // enough digits for the reader to land on the same float.
    EXPECT_EQ(GameSettings::StringToFloat(s).value(), v) << s;
  }
  EXPECT_EQ(GameSettings::StringToBool(GameSettings::BoolToString(true)), true);
  EXPECT_EQ(GameSettings::StringToBool(GameSettings::BoolToString(false)), false);
}

TEST(GameSettingsTest, LineCountsAndExtraCells) {
  GameSettings gs;
  // This header has no repeatFromIndex cell, and the table is still accepted.
  gs.levelAsset = Text({Row(1), Row(2), Row(3)});
  ASSERT_FALSE(gs.ApplyLevels().has_value());
  EXPECT_EQ(gs.hardSettings.size(), 3u);

  // Cells after the 19th are the authors' notes.
  gs.levelAsset = Text({Row(1) + ";note;more"});
  ASSERT_FALSE(gs.ApplyLevels().has_value());
  // The same object held three rows a moment ago; a count of 1 shows that a new build replaces the
  // table instead of adding to it.
  EXPECT_EQ(gs.hardSettings.size(), 1u);
}

TEST(GameSettingsTest, RowSelection) {
  struct Case {
    const char* what;
    // One entry for each row, in order; a row serves the levels after the previous entry up to its
    // own.
    std::vector<int> toLevels;
    int repeatFrom;
    int level;  // 0-based
    int row;
  };
  std::vector<int> thirty;
  for (int i = 1; i <= 30; ++i) thirty.push_back(i);
  // Four rows cover eight levels, so row count and level count differ. Level 8 is the first one
  // past the table and gives 2 + (8 - 4) % 2 = 2.
  const std::vector<int> pairs = {2, 4, 6, 8};
  const Case cases[] = {
      {"last row of the table", thirty, 20, 29, 29},
      {"first level past the table", thirty, 20, 30, 20},
      {"end of the first cycle", thirty, 20, 39, 29},
      {"start of the second cycle", thirty, 20, 40, 20},
      {"far past the table", thirty, 20, 1000000, 20 + (1000000 - 30) % 10},
      {"repeat the whole table", thirty, 0, 31, 1},
      {"repeat only the last row", thirty, 29, 77, 29},
      {"rows of two levels, first", pairs, 0, 0, 0},
      {"rows of two levels, second", pairs, 0, 1, 0},
      {"rows of two levels, third", pairs, 0, 2, 1},
      {"rows of two levels, past", pairs, 2, 8, 2 + (8 - 4) % 2},
      {"a stored level gone negative", thirty, 20, -5, 0},
      {"the largest level number", thirty, 20, 2147483647, 20 + (2147483647 - 30) % 10},
  };
  for (const Case& c : cases) {
    GameSettings gs;
    std::vector<std::string> rows;
    for (int t : c.toLevels) rows.push_back(Row(t));
    gs.levelAsset = Text(rows, std::string(kHeader) + ";repeatFromIndex=" +
                                   std::to_string(c.repeatFrom));
    ASSERT_FALSE(gs.ApplyLevels().has_value()) << c.what;
    // The largest int is among the levels, so adding 1 to the level to compare it with toLevel
    // would overflow. A negative level falls back to row 0.
    EXPECT_EQ(gs.RowForLevel(c.level), c.row) << c.what;
  }
  EXPECT_EQ(GameSettings().RowForLevel(3), -1);  // no table yet
}

TEST(GameSettingsTest, BrokenTextsNameTheLineAndTheCell) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    // Counts from 0. It is -1, with an empty field name, when the fault lies in the text as a
    // whole, such as having no rows.
    int cell;
    const char* field;
    const char* says;
  };
  const std::string h = kHeader;
  const Case cases[] = {
      {"a missing cell", Text({Row(1), "short;2;1;20;;;1"}), 3, 7, "staticPercent", "is missing"},
      {"a line break after the last row", Text({Row(1)}) + "\n", 3, 1, "toLevel",
       "must not end with a line break"},
      {"a blank toLevel", Text({"r; ;1;20;;;1;100;;;;;;;;;;;10"}), 2, 1, "toLevel", "blank"},
      {"a word for hardLevel", Text({"r;1;easy;20;;;1;100;;;;;;;;;;;10"}), 2, 2, "hardLevel",
       "\"easy\" is not an integer"},
      {"a decimal levelHeight", Text({"r;1;1;20.5;;;1;100;;;;;;;;;;;10"}), 2, 3, "levelHeight",
       "not an integer"},
      {"a word for a weight", Text({"r;1;1;20;;lots;1;100;;;;;;;;;;;10"}), 2, 5, "weights.laser",
       "not a number"},
      {"a comma decimal", Text({"r;1;1;20;1,5;;1;100;;;;;;;;;;;10"}), 2, 4, "weights.cannon",
       "not a number"},
      {"a word for a percentage", Text({"r;1;1;20;;;1;all;;;;;;;;;;;10"}), 2, 7, "staticPercent",
       "not an integer"},
      {"a word for the coins", Text({"r;1;1;20;;;1;100;;;;;;;;;;;ten"}), 2, 18,
       "coinsToSuperball", "not an integer"},
      {"toLevel not rising", Text({Row(1), Row(5), Row(5)}), 4, 1, "toLevel", "must rise"},
      {"toLevel falling", Text({Row(1), Row(5), Row(3)}), 4, 1, "toLevel", "must rise"},
      {"a first toLevel of 0", Text({Row(0)}), 2, 1, "toLevel", "at least 1"},
      {"a difficulty of 6", Text({"r;1;6;20;;;1;100;;;;;;;;;;;10"}), 2, 2, "hardLevel",
       "outside 1 ... 5"},
      {"a difficulty of 0", Text({"r;1;0;20;;;1;100;;;;;;;;;;;10"}), 2, 2, "hardLevel",
       "outside 1 ... 5"},
      {"no floors", Text({"r;1;1;0;;;1;100;;;;;;;;;;;10"}), 2, 3, "levelHeight", "at least 1"},
      {"a repeat index past the rows", Text({Row(1), Row(2)}, h + ";repeatFromIndex=2"), 1, 19,
       "repeatFromIndex", "outside the rows 0 ... 1"},
      {"a negative repeat index", Text({Row(1)}, h + ";repeatFromIndex=-1"), 1, 19,
       "repeatFromIndex", "outside"},
      {"a word for the repeat index", Text({Row(1)}, h + ";repeatFromIndex=half"), 1, 19,
       "repeatFromIndex", "not an integer"},
      {"a blank repeat index", Text({Row(1)}, h + ";repeatFromIndex="), 1, 19, "repeatFromIndex",
       "not an integer"},
      {"a header and no rows", h, 1, -1, "", "no rows"},
      {"an empty text", "", 1, -1, "", "no rows"},
  };
  for (const Case& c : cases) {
    GameSettings gs;
    gs.levelAsset = c.text;
    const std::optional<LevelsError> err = gs.ApplyLevels();
    ASSERT_TRUE(err.has_value()) << c.what;
    EXPECT_EQ(err->line, c.line) << c.what;
    EXPECT_EQ(err->cell, c.cell) << c.what;
    EXPECT_EQ(err->field, c.field) << c.what;
    // Only a part of the message is compared, so its wording may grow around that part.
    EXPECT_NE(err->message.find(c.says), std::string::npos) << c.what << ": " << err->message;
    EXPECT_TRUE(gs.hardSettings.empty()) << c.what << ": a broken table is never half used";
    const std::string shown = err->ToString();
    EXPECT_NE(shown.find("line " + std::to_string(c.line)), std::string::npos) << shown;
    // An error without a cell has no cell part to look for.
    if (c.cell >= 0) {
      EXPECT_NE(shown.find("cell " + std::to_string(c.cell) + " (" + c.field + ")"),
                std::string::npos)
          << shown;
    }
  }
}

// Row(2) with some cells replaced: {cell, text}.
std::string RowWith(const std::vector<std::pair<int, std::string>>& cells) {
  // A valid row to start from. Its toLevel is 2 so that it can follow Row(1), since toLevel must
  // rise.
  std::vector<std::string> c = {"r", "2", "1", "20", "", "", "1", "100", "", "", "", "", "", "", "", "", "", "", "10"};
  // The index is not checked here, so it must lie in 0 ... 18.
  for (const auto& [i, text] : cells) c[static_cast<size_t>(i)] = text;
  std::string row = c[0];
  for (size_t i = 1; i < c.size(); ++i) row += ";" + c[i];
  return row;
}

TEST(GameSettingsTest, CellsOutsideTheirRangesAreRefusedWithTheirLineAndCell) {
  struct Case {
    std::vector<std::pair<int, std::string>> cells;
    int cell;
    const char* field;
    const char* says;
  };
  // Cases for cells 8 ... 10 clear the 100 in cell 7, so the bad cell is the only thing wrong. A
  // sum above 100 is reported at the last cell of its group: 60 + 30 + 20 = 110 at cell 10, and 70
  // + 40 = 110 at cell 14.
  const Case cases[] = {
      {{{3, "10001"}}, 3, "levelHeight", "10001 is outside 1 ... 10000"},
      {{{3, "2147483647"}}, 3, "levelHeight", "outside 1 ... 10000"},
      {{{3, "-5"}}, 3, "levelHeight", "at least 1"},
      {{{18, "-1"}}, 18, "coinsToSuperball", "-1 is outside 0 ... 1000"},
      {{{18, "1001"}}, 18, "coinsToSuperball", "outside 0 ... 1000"},
      {{{4, "-0.5"}}, 4, "weights.cannon", "-0.5 is outside 0 ... 1000"},
      {{{5, "1e30"}}, 5, "weights.laser", "outside 0 ... 1000"},
      {{{6, "1000.5"}}, 6, "weights.platform", "outside"},
      {{{7, "101"}}, 7, "staticPercent", "101 is outside 0 ... 100"},
      {{{7, ""}, {8, "-1"}}, 8, "movePercent", "-1 is outside 0 ... 100"},
      {{{7, "0"}, {9, "250"}}, 9, "rotatePercent", "outside 0 ... 100"},
      {{{7, "0"}, {10, "-2147483648"}}, 10, "moveRotatePercent", "outside 0 ... 100"},
      {{{13, "101"}}, 13, "spikePercent", "outside 0 ... 100"},
      {{{14, "-3"}}, 14, "switchPercent", "outside 0 ... 100"},
      {{{7, "60"}, {8, "30"}, {9, "20"}}, 10, "moveRotatePercent", "add up to 110%"},
      {{{7, "25"}, {8, "25"}, {9, "25"}, {10, "26"}}, 10, "moveRotatePercent", "add up to 101%"},
      {{{13, "70"}, {14, "40"}}, 14, "switchPercent", "add up to 110%"},
  };
  for (const Case& c : cases) {
    GameSettings gs;
    gs.levelAsset = Text({Row(1), RowWith(c.cells)});
    const std::string row = RowWith(c.cells);
    const std::optional<LevelsError> err = gs.ApplyLevels();
    ASSERT_TRUE(err.has_value()) << row;
    EXPECT_EQ(err->line, 3) << row;
    EXPECT_EQ(err->cell, c.cell) << row;
    EXPECT_EQ(err->field, c.field) << row;
    EXPECT_NE(err->message.find(c.says), std::string::npos) << row << ": " << err->message;
    EXPECT_TRUE(gs.hardSettings.empty()) << row;
  }
}

TEST(GameSettingsTest, CellsAtTheEndsOfTheirRangesAreTaken) {
  // Both ends of a range belong to it. The kinds may add up to 0 as well as to 100, and the three
  // weights may all be 0.
  const std::vector<std::pair<int, std::string>> edges[] = {
      {{3, "1"}},
      {{3, "10000"}},
      {{18, "0"}, {4, "0"}, {5, "0"}, {6, "0"}},
      {{18, "1000"}, {4, "1000"}, {5, "1000"}, {6, "1000"}},
      {{7, "25"}, {8, "25"}, {9, "25"}, {10, "25"}, {13, "100"}},
      {{7, "0"}, {14, "100"}},
      {{7, "0"}, {13, "50"}, {14, "50"}},
      // A coin level reads none of the obstacle cells, so what they hold does not matter.
      {{17, "1"}, {7, "500"}, {13, "-4"}, {4, "-1"}},
  };
  for (const auto& cells : edges) {
    GameSettings gs;
    gs.levelAsset = Text({RowWith(cells)});
    const std::optional<LevelsError> err = gs.ApplyLevels();
    EXPECT_FALSE(err.has_value()) << RowWith(cells) << ": " << (err ? err->ToString() : "");
  }
}

TEST(GameSettingsTest, ABrokenRebuildDropsTheOldTable) {
  GameSettings gs;
  gs.levelAsset = Text({Row(1), Row(2)});
  ASSERT_FALSE(gs.ApplyLevels().has_value());
  gs.levelAsset = Text({Row(1), "r;x;1;20;;;1;100;;;;;;;;;;;10"});
  ASSERT_TRUE(gs.ApplyLevels().has_value());
  EXPECT_TRUE(gs.hardSettings.empty());
  // After a failed build the answer is -1, the same as before a first build, so callers have to
  // handle it in both situations.
  EXPECT_EQ(gs.RowForLevel(0), -1);
}

}  // namespace
}  // namespace zz
