/*
 * Turns the semicolon-separated level text into a checked table of difficulty rows and finds the
 * row for a given level number. Shipped copies the built-in text into levelAsset and runs
 * ApplyLevels, which reads the header, then parses and range-checks one row per line. The first
 * fault empties the table and comes back as a LevelsError naming the line and, where there is one,
 * the cell. RowForLevel relies on the order ApplyLevels enforces: toLevel rises from row to row,
 * and past the last row the levels cycle from repeatFromIndex.
 */
#include "game/game_settings.h"

#include "engine/core/text.h"
#include "game/game_params.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace zz {

// Defined in the generated levels_text.cpp: assets/levels.txt as built into the game.
extern const unsigned char kLevelsText[];
// The length is given separately, so the bytes need no terminating zero.
extern const unsigned long kLevelsTextSize;

namespace {

constexpr std::string_view kRepeatKey = "repeatFromIndex=";

using text::Trim;

// Splits at ';' into views of `line`; reuses `out`.
void SplitCells(std::string_view line, std::vector<std::string_view>& out) { text::SplitViews(line, ';', out); }

std::string Quoted(std::string_view cell) {
  std::string q = "\"";
  q += Trim(cell);
  q += '"';
  return q;
}

LevelsError Fault(size_t lineIndex, int cell, std::string message) {
  LevelsError e;
  e.line = static_cast<int>(lineIndex) + 1;
  e.cell = cell;
  e.field = std::string(GameSettings::CellName(cell));
  e.message = std::move(message);
  return e;
}

// The first cell of a built row outside its documented range.
std::optional<LevelsError> CheckRanges(const HardSettings& row, size_t li) {
  // Bounds are inclusive. The test is written as "inside", so a NaN fails it and is reported too.
  auto outside = [&](int cell, auto value, auto lo, auto hi) -> std::optional<LevelsError> {
    if (value >= lo && value <= hi) return std::nullopt;
    std::string why = GameSettings::FormatCell(value) + " is outside " + GameSettings::FormatCell(lo) + " ... " +
                      GameSettings::FormatCell(hi);
    return Fault(li, cell, std::move(why));
  };
  std::optional<LevelsError> e;
  if ((e = outside(2, row.hardLevel, 1, GameParams::kHardLevels))) return e;
  // Tested ahead of the general range so that a height below 1 gets a message saying why; the next
  // check then matters for the upper bound.
  if (row.levelHeight < 1)
    return Fault(li, 3, std::to_string(row.levelHeight) +
                            " floors leave no floor for the finish; it needs at least 1");
  if ((e = outside(3, row.levelHeight, 1, GameSettings::kMaxLevelHeight))) return e;
  if ((e = outside(18, row.coinsToSuperball, 0, GameSettings::kMaxCoinsToSuperball))) return e;
  const Weights& w = row.weights;
  const float weights[] = {w.cannon, w.laser, w.platform};
  // Cells 4 to 6 hold these weights in the same order as the array, so 4 + i names the right
  // column.
  for (int i = 0; i < 3; ++i)
    if ((e = outside(4 + i, weights[i], 0.0f, GameSettings::kMaxWeight))) return e;
  const Platforms& p = w.platforms;
  const std::pair<int, int> percents[] = {{7, p.staticPercent}, {8, p.movePercent},  {9, p.rotatePercent},
                                          {10, p.moveRotatePercent}, {13, p.spikePercent}, {14, p.switchPercent}};
  for (auto [cell, value] : percents)
    if ((e = outside(cell, value, 0, 100))) return e;
  // The kind of a platform is drawn from the four shares in turn, and spikes before switchers,
  // so each group shares one hundred.
  const int kinds = p.staticPercent + p.movePercent + p.rotatePercent + p.moveRotatePercent;
  // Each share has already passed 0 ... 100, so the sum cannot overflow. Shares of 40, 30, 20 and
  // 20 make 110 and are reported at cell 10; a sum below 100 is accepted.
  if (kinds > 100)
    return Fault(li, 10, "the platform kinds (cells 7 to 10) add up to " + std::to_string(kinds) +
                             "%, more than 100");
  if (p.spikePercent + p.switchPercent > 100)
    return Fault(li, 14, "spiked and switching (cells 13 and 14) add up to " +
                             std::to_string(p.spikePercent + p.switchPercent) + "%, more than 100");
  return std::nullopt;
}

}  // namespace

// to_chars writes the shortest text that reads back as the same float, so 0.1f shows as 0.1 in
// messages rather than with trailing digits.
std::string GameSettings::FormatCell(float value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string GameSettings::FormatCell(int value) { return std::to_string(value); }

std::string LevelsError::ToString() const {
  std::string s = "levels text line " + std::to_string(line);
  if (cell >= 0) {
    s += ", cell " + std::to_string(cell);
    if (!field.empty()) s += " (" + field + ")";
  }
  s += ": " + message;
  return s;
}

std::string_view GameSettings::CellName(int cell) {
  // The order is the column order of the text and must stay in step with the cell numbers used in
  // CheckRanges and ApplyLevels.
  static constexpr std::string_view kNames[kCells] = {
      "name",           "toLevel",          "hardLevel",        "levelHeight",
      "weights.cannon", "weights.laser",    "weights.platform", "staticPercent",
      "movePercent",    "rotatePercent",    "moveRotatePercent", "vertical",
      "horizontal",     "spikePercent",     "switchPercent",    "spikeSide",
      "switcherSide",   "coinLevel",        "coinsToSuperball"};
  return cell >= 0 && cell < kCells ? kNames[cell] : std::string_view();
}

// Any non-blank cell is true, even "0"; false has to be left blank, which is how BoolToString
// writes it.
bool GameSettings::StringToBool(std::string_view value) { return !Trim(value).empty(); }

// A blank cell is a valid 0, while an empty result means the text is not an integer. Callers that
// cannot accept a blank must test for it first.
std::optional<int> GameSettings::StringToInt(std::string_view value) {
  if (Trim(value).empty()) return 0;
  return text::ParseInt(value);
}

std::optional<float> GameSettings::StringToFloat(std::string_view value) {
  if (Trim(value).empty()) return 0.0f;
  return text::ParseFloat(value);
}

// Zero becomes an empty cell, which StringToFloat reads back as 0.
std::string GameSettings::FloatToString(float value) {
  if (value == 0) return {};
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string GameSettings::BoolToString(bool value) { return value ? "1" : ""; }

std::optional<LevelsError> GameSettings::ApplyLevels() {
  // Cleared before parsing and again by fail, so a failed call leaves no rows behind.
  // repeatFromIndex is not restored: it keeps its earlier value if the header has no key, and may
  // already hold the new one when a later row fails.
  hardSettings.clear();
  std::vector<std::string_view> lines;
  {
    std::string_view text = levelAsset;
    size_t start = 0;
    while (true) {
      const size_t lf = text.find('\n', start);
      // The piece after the last line break is added too, even when empty. So lines[0] exists for
      // an empty text, and a final line break yields a blank last row that is rejected below.
      lines.push_back(text.substr(start, lf == std::string_view::npos ? lf : lf - start));
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
  }

  std::vector<std::string_view> cells;
  auto fail = [&](LevelsError e) {
    hardSettings.clear();
    return std::optional<LevelsError>(std::move(e));
  };

  // The header names the columns and may carry the repeat index.
  int repeatCell = -1;
  SplitCells(lines[0], cells);
  for (size_t c = 0; c < cells.size(); ++c) {
    const std::string_view cell = Trim(cells[c]);
    if (cell.substr(0, kRepeatKey.size()) != kRepeatKey) continue;
    const std::string_view number = cell.substr(kRepeatKey.size());
    // StringToInt would turn a blank into 0, so a key with no number is made an error here instead
    // of quietly meaning row 0.
    const std::optional<int> r = Trim(number).empty() ? std::nullopt : StringToInt(number);
    if (!r) {
      LevelsError e = Fault(0, static_cast<int>(c), Quoted(number) + " is not an integer");
      e.field = "repeatFromIndex";
      return fail(std::move(e));
    }
    repeatFromIndex = *r;
    repeatCell = static_cast<int>(c);
  }

  if (lines.size() < 2)
    return fail(Fault(0, -1, "the text has a header but no rows"));

  hardSettings.reserve(lines.size() - 1);
  for (size_t li = 1; li < lines.size(); ++li) {
    SplitCells(lines[li], cells);
    // Extra cells are ignored. Since cells count from 0, the number present is also the index of
    // the first missing one: 17 cells means cell 17 is missing.
    if (cells.size() < static_cast<size_t>(kCells)) {
      std::string why = std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                        " where a row needs " + std::to_string(kCells) + ", so cell " +
                        std::to_string(cells.size()) + " is missing";
      if (li + 1 == lines.size() && Trim(lines[li]).empty())
        why += " (the text must not end with a line break)";
      return fail(Fault(li, static_cast<int>(cells.size()), why));
    }

    // Keeps the first bad cell in reading order. The readers return 0 for it and carry on, and the
    // row is rejected once all its cells have been read.
    std::optional<LevelsError> cellError;
    auto requiredInt = [&](int c) {
      const std::string_view cell = cells[c];
      if (Trim(cell).empty()) {
        if (!cellError) cellError = Fault(li, c, "is blank; it needs an integer");
        return 0;
      }
      const std::optional<int> v = StringToInt(cell);
      if (!v && !cellError) cellError = Fault(li, c, Quoted(cell) + " is not an integer");
      return v.value_or(0);
    };
    auto readInt = [&](int c) {
      const std::optional<int> v = StringToInt(cells[c]);
      if (!v && !cellError) cellError = Fault(li, c, Quoted(cells[c]) + " is not an integer");
      return v.value_or(0);
    };
    auto readFloat = [&](int c) {
      const std::optional<float> v = StringToFloat(cells[c]);
      if (!v && !cellError) cellError = Fault(li, c, Quoted(cells[c]) + " is not a number");
      return v.value_or(0.0f);
    };

    HardSettings row;
    const bool coinFlag = StringToBool(cells[17]);
    // Copied because the cells are views into levelAsset, while the row outlives the parse.
    row.name = std::string(cells[0]);
    if (coinFlag) row.name += " bonus";
    row.toLevel = requiredInt(1);
    row.hardLevel = requiredInt(2);
    row.levelHeight = requiredInt(3);
    row.coinsToSuperball = readInt(18);
    // On a coin row cells 4 to 16 are not read, so whatever they hold is not reported and the
    // weights keep their defaults.
    if (coinFlag) {
      row.coinLevel = true;
    } else {
      Weights& w = row.weights;
      w.cannon = readFloat(4);
      w.laser = readFloat(5);
      w.platform = readFloat(6);
      w.platforms.staticPercent = readInt(7);
      w.platforms.movePercent = readInt(8);
      w.platforms.rotatePercent = readInt(9);
      w.platforms.moveRotatePercent = readInt(10);
      w.platforms.spikePercent = readInt(13);
      w.platforms.switchPercent = readInt(14);
      // Horizontal wins when both flags are set.
      if (StringToBool(cells[12]))
        w.platforms.platformDirection = PlatformDirection::Horizontal;
      else if (StringToBool(cells[11]))
        w.platforms.platformDirection = PlatformDirection::Vertical;
      else
        w.platforms.platformDirection = PlatformDirection::Random;
      w.platforms.spikeSide = StringToBool(cells[15]);
      w.platforms.switcherSide = StringToBool(cells[16]);
    }
    // Must come before the rules below, or the 0 standing in for an unreadable cell would be
    // reported as out of range.
    if (cellError) return fail(*cellError);

    // Rules that keep every level number on a valid row and every table index in range.
    const int64_t minTo =
        hardSettings.empty() ? 1 : static_cast<int64_t>(hardSettings.back().toLevel) + 1;
    // After a row with toLevel 5 the next needs at least 6. The minimum is 64-bit, so a previous
    // toLevel at the int limit does not overflow. Starting at 1 and rising also keeps the last
    // toLevel at or above the row count, which RowForLevel needs.
    if (row.toLevel < minTo) {
      std::string why = std::to_string(row.toLevel) + " must be at least " +
                        std::to_string(minTo);
      why += hardSettings.empty() ? " on the first row" : ": toLevel must rise from row to row";
      return fail(Fault(li, 1, why));
    }
    if (std::optional<LevelsError> e = CheckRanges(row, li)) return fail(std::move(*e));
    hardSettings.push_back(std::move(row));
  }

  const int n = static_cast<int>(hardSettings.size());
  // Checked last because the limit is the number of rows. It also catches a value set before the
  // call when the header carries none; the error then names no cell.
  if (repeatFromIndex < 0 || repeatFromIndex >= n) {
    const std::string why = "repeatFromIndex " + std::to_string(repeatFromIndex) +
                            " is outside the rows 0 ... " + std::to_string(n - 1);
    LevelsError e = Fault(0, repeatCell, why);
    e.field = repeatCell < 0 ? "" : "repeatFromIndex";
    return fail(std::move(e));
  }
  return std::nullopt;
}

// curLevel counts from 0 and toLevel is inclusive from 1. With toLevel 3, 6, 10, level 2 uses row
// 0 and level 3 uses row 1. An empty table gives -1, which callers must check before indexing.
int GameSettings::RowForLevel(int curLevel) const {
  const int64_t n = static_cast<int64_t>(hardSettings.size());
  if (n == 0) return -1;
  const int64_t level = curLevel;
  // Past the table each level takes one row, whatever span the rows had. With toLevel 3, 6, 10 and
  // repeatFromIndex 1, level 10 gives 1 + (10 - 3) % 2 = 2, level 11 gives 1, level 12 gives 2
  // again.
  if (level + 1 > hardSettings.back().toLevel) {
    // Kept within the rows also for a table filled in by hand.
    const int64_t r = std::clamp<int64_t>(repeatFromIndex, 0, n - 1);
    // The table's rules keep L >= n here, so the remainder is never negative.
    return static_cast<int>(r + (level - n) % (n - r));
  }
  for (int64_t i = 0; i < n; ++i)
    if (hardSettings[i].toLevel >= level + 1) return static_cast<int>(i);
  return static_cast<int>(n - 1);
}

std::string_view GameSettings::ShippedLevelsText() {
  return std::string_view(reinterpret_cast<const char*>(kLevelsText), kLevelsTextSize);
}

// error is overwritten either way and is empty on success. After a fault the returned settings
// still hold the text but no rows, so RowForLevel answers -1.
GameSettings GameSettings::Shipped(std::optional<LevelsError>& error) {
  GameSettings gs;
  gs.levelAsset = std::string(ShippedLevelsText());
  error = gs.ApplyLevels();
  return gs;
}

}  // namespace zz
