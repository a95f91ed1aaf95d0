// `zigzag difficulty --from A --to B [--json] [--plot FILE.png] [--levels FILE]`: the difficulty
// figure of each level from A to B: the share of attempts the built-in player wins at a
// person's limits over a set of reaction times, beside a beginner's rhythm. --levels measures
// another levels text, for authors tuning it. Reads no stored progress.
#include "app/command_registry.h"
#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "game/game_settings.h"
#include "screens/difficulty.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace zz::app {
namespace {

// The levels text is a few kilobytes; anything past this is not one.
constexpr std::uintmax_t kMaxLevelsBytes = 1 << 20;
// More than this many levels in one run is a mistake, not a sweep (each takes a second or so).
constexpr int kMaxLevels = 5000;

// Both ends are inclusive and counted from 1. An empty plotFile means no picture is drawn, and an
// empty levelsFile means the built-in table is measured.
struct DifficultyCliOptions {
  int from = 1;
  int to = 1;
  bool json = false;
  std::string plotFile;
  std::string levelsFile;
};

// Reads the whole file into gs.levelAsset and has ApplyLevels turn it into the table. Every false
// return leaves a message in error. The text is replaced before it is checked, so after a failure
// gs must not be used.
bool LoadLevels(const std::string& path, GameSettings& gs, std::string& error) {
  std::error_code ec;
  // Tested first so that a folder gets its own message instead of the general one from the size
  // query. If this test itself fails, file_size below sets ec anew and reports it.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a folder, not a levels text";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read the levels text " + path;
    return false;
  }
  // The limit is checked before any byte is loaded. A file of exactly 1048576 bytes passes and one
  // of 1048577 is refused.
  if (size > kMaxLevelsBytes) {
    error = "the levels text " + path + " is larger than " + std::to_string(kMaxLevelsBytes) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // Streaming a buffer that yields no characters sets failbit, so an empty file is refused here as
  // well.
  if (!in || !(text << in.rdbuf())) {
    error = "cannot read the levels text " + path;
    return false;
  }
  gs.levelAsset = text.str();
  if (const std::optional<LevelsError> err = gs.ApplyLevels()) {
    error = err->ToString();
    return false;
  }
  return true;
}

// Wins are paired with reaction times by index, so o must be the same options that
// MeasureDifficulty was given for d.
nlohmann::json ToJson(const LevelDifficulty& d, const DifficultyOptions& o) {
  nlohmann::json wins = nlohmann::json::object();
  for (size_t i = 0; i < d.wins.size(); ++i) {
    char key[16];
    // Two decimals give fixed keys: 0.2 becomes "0.20". Reaction times that round to the same
    // hundredth would share a key, and the later one would replace the earlier.
    std::snprintf(key, sizeof key, "%.2f", o.reactions[i]);
    wins[key] = static_cast<bool>(d.wins[i]);
  }
  return {{"level", d.level},       {"row", d.row},   {"hardLevel", d.hardLevel},
          {"coinLevel", d.coinLevel}, {"figure", d.figure}, {"wins", wins},
          {"beginnerWins", d.beginnerWins}};
}

// Returns 2 for options that make no sense together and 1 for failures while loading, measuring or
// plotting. The plot's name and folder are checked before measuring, so a long run is not spent on
// a mistyped path.
int RunDifficulty(const DifficultyCliOptions& o) {
  if (o.to < o.from) {
    std::cerr << "zigzag: --to " << o.to << " comes before --from " << o.from << "\n";
    return 2;
  }
  // Levels 1 to 5000 differ by 4999 and pass; 1 to 5001 differ by 5000 and are refused. Both ends
  // are at least 1 and already in order, so the subtraction cannot overflow.
  if (o.to - o.from >= kMaxLevels) {
    std::cerr << "zigzag: at most " << kMaxLevels << " levels in one run\n";
    return 2;
  }
  if (!o.plotFile.empty()) {
    const std::filesystem::path plot(o.plotFile);
    std::error_code ec;
    if (plot.extension() != ".png") {
      std::cerr << "zigzag: the plot is written as PNG: name it FILE.png\n";
      return 2;
    }
    // A bare name such as curve.png has no parent path, so the current folder is checked instead.
    const std::filesystem::path dir = plot.has_parent_path() ? plot.parent_path() : ".";
    if (!std::filesystem::is_directory(dir, ec)) {
      std::cerr << "zigzag: no folder " << dir.string() << " to write the plot in\n";
      return 2;
    }
  }
  GameSettings gs;
  std::string error;
  if (o.levelsFile.empty()) {
    std::optional<LevelsError> err;
    gs = GameSettings::Shipped(err);
    if (err) error = "the built-in level table is broken: " + err->ToString();
  } else {
    // The result can be dropped because a failure always fills error, which is tested below for
    // both sources.
    LoadLevels(o.levelsFile, gs, error);
  }
  if (!error.empty()) {
    std::cerr << "zigzag: " << error << "\n";
    return 1;
  }

  PreferenceStore::Close();
  Engine::Get().renderEnabled = false;
  const DifficultyOptions options;
  std::vector<LevelDifficulty> levels;
  // With --json the heading is left out, so that stdout holds nothing but one object per line.
  if (!o.json) {
    std::printf("level  row  hard  coin  figure  wins by reaction (s):");
    for (float r : options.reactions) std::printf(" %.2f", r);
    std::printf("  beginner %.2f\n", options.beginnerReaction);
  }
  for (int level = o.from; level <= o.to; ++level) {
    LevelDifficulty d = MeasureDifficulty(level, gs, options);
    if (!d.error.empty()) {
      std::cerr << "zigzag: level " << level << ": " << d.error << "\n";
      return 1;
    }
    if (o.json) {
      std::cout << ToJson(d, options).dump() << "\n";
    } else {
      // The row is printed counted from 1, while ToJson gives the stored index: row 0 shows here
      // as 1.
      std::printf("%5d %4d %5d %5s %7.3f  ", d.level, d.row + 1, d.hardLevel, d.coinLevel ? "yes" : "", d.figure);
      for (bool w : d.wins) std::printf("  %s  ", w ? "W" : ".");
      std::printf("  %s\n", d.beginnerWins ? "win" : "loss");
    }
    // A level can take a second or so, and stdout is usually buffered when piped; flushing shows
    // each result as it is measured.
    std::fflush(stdout);
    // Moved only after printing, since d is not to be read afterwards.
    levels.push_back(std::move(d));
  }
  Engine::Get().Reset();
  // The plot needs every level, so it comes last; if writing it fails, the figures are already on
  // stdout and only the exit status tells.
  if (!o.plotFile.empty() && !WriteDifficultyPlot(levels, o.plotFile, error)) {
    std::cerr << "zigzag: " << error << "\n";
    return 1;
  }
  return 0;
}

// The callback holds the shared options by value, so they outlive this function; ctx is held by
// reference and must still exist when parsing runs the callback.
void SetupDifficulty(CLI::App& root, CommandContext& ctx) {
  auto o = std::make_shared<DifficultyCliOptions>();
  CLI::App* cmd = root.add_subcommand("difficulty", "Print the difficulty figure of each level, from the built-in player at human limits");
  cmd->footer(
      "Each level is played by the built-in player at a person's limits (a reaction of at least\n"
      "0.2 s after the ball starts to fall, at most 3 taps a second) once for each of the 15\n"
      "reaction times from 0.20 s to 0.34 s in steps of 0.01 s, and by a beginner's rhythm (a tap\n"
      "0.25 s after each fall starts). Levels 1 to 200 take well under a minute on one core.\n"
      "The figure is the share of the reaction times won: 1 is easy, 0 is won by nobody. Every\n"
      "attempt is a fresh one, without the tutorial and without the revive; the same levels\n"
      "give the same figures on every run. --plot writes the curve as a PNG picture, with the\n"
      "mean of each 20 levels.\n"
      "Exit status: 0 measured, 1 an error, 2 a bad option.");
  // Each range check sees one option alone, so the order of the two ends is left to RunDifficulty.
  cmd->add_option("--from", o->from, "First level, counted from 1")->required()->check(CLI::Range(1, INT_MAX))->type_name("A");
  cmd->add_option("--to", o->to, "Last level, counted from 1")->required()->check(CLI::Range(1, INT_MAX))->type_name("B");
  cmd->add_flag("--json", o->json,
                "Print one JSON object per level: level, row, hardLevel, coinLevel, figure, wins, beginnerWins");
  cmd->add_option("--plot", o->plotFile, "Write the figure against the level as a PNG plot")->type_name("FILE.png");
  cmd->add_option("--levels", o->levelsFile, "Measure this levels text instead of the game's own")->type_name("FILE");
  cmd->callback([&ctx, o] { ctx.exitCode = RunDifficulty(*o); });
}

const CommandRegistrar kDifficultyCommand(35, SetupDifficulty);

}  // namespace
}  // namespace zz::app
