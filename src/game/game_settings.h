// GameSettings: the level table and the levels text it is built from.
//
//   GameSettings gs;
//   gs.levelAsset = text;                  // header line, then one row of 19 cells per line
//   if (auto err = gs.ApplyLevels()) { std::cerr << err->ToString(); return; }
//   const HardSettings& row = gs.hardSettings[gs.RowForLevel(curLevel)];
//
// The text: lines split at line feeds; line 1 is a header naming the columns; every further line
// is a row split at ';' (no quoting). A header cell "repeatFromIndex=N" sets the first row of
// the block that repeats after the last row. Blank cells read as 0 and false.
#pragma once

#include "game/obstacles/platform_kind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

// A row's platform and wall settings. Percentages are 0 ... 100.
struct Platforms {
  int staticPercent = 0;
  int movePercent = 0;
  int rotatePercent = 0;
  int moveRotatePercent = 0;
  int spikePercent = 0;   // of static platforms, spiked
  int switchPercent = 0;  // of static, unspiked platforms, switchers
  PlatformDirection platformDirection = PlatformDirection::Random;
  bool spikeSide = false;     // side walls may get spikes
  bool switcherSide = false;  // side walls may get switchers
};

// The obstacle mix: relative weights of the three kinds, and the platform settings.
struct Weights {
  float cannon = 0;
  float laser = 0;
  float platform = 0;
  Platforms platforms;
};

// One row of the level table.
struct HardSettings {
  std::string name;
  int toLevel = 0;      // last level number, counted from 1, that uses this row
  int hardLevel = 0;    // difficulty 1 ... 5
  int levelHeight = 0;  // floors up to and including the finish floor
  int coinsToSuperball = 0;
  bool coinLevel = false;  // only coins; flat walls; difficulty 1 in play
  Weights weights;
};

// Where a levels text is broken. `line` counts from 1 (the header is line 1); `cell` counts
// from 0, -1 when the fault is the line as a whole.
struct LevelsError {
  int line = 0;
  int cell = -1;
  std::string field;  // the cell's column name, empty when the fault is the line
  std::string message;
  // "levels text line 7, cell 2 (hardLevel): ..."
  std::string ToString() const;
};

class GameSettings {
 public:
  static constexpr int kCells = 19;
  // The documented ranges of the cells: difficulty 1 ... 5; level height 1 ... kMaxLevelHeight
  // floors; coins to the super ball 0 ... kMaxCoinsToSuperball (0: the first coin charges it);
  // weights 0 ... kMaxWeight; every percentage 0 ... 100, the four platform kinds together at
  // most 100 and spiked plus switching at most 100.
  static constexpr int kMaxLevelHeight = 10'000;
  static constexpr int kMaxCoinsToSuperball = 1'000;
  static constexpr float kMaxWeight = 1'000;

  std::string levelAsset;     // the levels text
  std::string outLevelAsset;  // a second text slot, kept for the authors; never read
  int repeatFromIndex = 0;
  std::vector<HardSettings> hardSettings;

  // Rebuilds hardSettings (and repeatFromIndex, when the header names it) from levelAsset and
  // checks the table: at least one row, toLevel rising from at least 1, every cell within its
  // range (above), repeatFromIndex within the rows. On a fault the table is left empty and the
  // first fault is returned, with its line and cell.
  std::optional<LevelsError> ApplyLevels();

  // Index of the row for the 0-based level number; past the last row, rows repeatFromIndex ...
  // n - 1 cycle. -1 while the table is empty.
  int RowForLevel(int curLevel) const;

  // The name of a cell of a row, for messages ("toLevel", "weights.cannon", ...).
  static std::string_view CellName(int cell);

  // Cell readers: blank (or missing) is false / 0; a non-numeric cell is nullopt.
  static bool StringToBool(std::string_view value);
  static std::optional<int> StringToInt(std::string_view value);
  static std::optional<float> StringToFloat(std::string_view value);
  // Cell writers: 0 and false are written blank.
  static std::string FloatToString(float value);
  static std::string BoolToString(bool value);
  // A cell's value in a message: the shortest text that reads back as it.
  static std::string FormatCell(float value);
  static std::string FormatCell(int value);

  // The levels text built into the game (assets/levels.txt).
  static std::string_view ShippedLevelsText();
  // A settings asset holding the built-in text, applied. On a fault, `error` says where.
  static GameSettings Shipped(std::optional<LevelsError>& error);
};

}  // namespace zz
