// The difficulty of a level as a person meets it: the built-in player plays it at a person's
// limits (ZigzagBot::HumanLimits) once for each reaction time of a set, from the quickest a
// person manages to a slow one, and the figure is the share of those attempts won: 1 for a
// level that even a slow player wins, 0 for one nobody wins. A beginner's rhythm (a tap
// 0.25 s after the ball starts to fall, no planning) is played beside it.
//
//   DifficultyOptions o;                         // the reaction times, the beginner's
//   LevelDifficulty d = MeasureDifficulty(7, settings, o);
//   d.figure, d.wins[i] (reaction o.reactions[i]), d.beginnerWins, d.row, d.coinLevel ...
//   WriteDifficultyPlot(levels, "docs/difficulty.png", error);
//
// Each attempt is a fresh one without the tutorial and without the revive, as a player's
// retry is; the same level gives the same figure on every run.
#pragma once

#include "game/game_settings.h"

#include <string>
#include <vector>

namespace zz {

struct DifficultyOptions {
  // Seconds from the ball starting to fall to the earliest tap, one attempt each.
  // Fifteen steps of 0.01 s: fine enough that neighbouring levels' figures tell a trend from
  // the noise of one attempt.
  std::vector<float> reactions = {0.20f, 0.21f, 0.22f, 0.23f, 0.24f, 0.25f, 0.26f, 0.27f,
                                  0.28f, 0.29f, 0.30f, 0.31f, 0.32f, 0.33f, 0.34f};
  float beginnerReaction = 0.25f;
};

struct LevelDifficulty {
  int level = 0;          // counted from 1
  int row = 0;            // the level table row it plays
  int hardLevel = 1;      // as played (a coin level plays at 1)
  bool coinLevel = false;
  std::vector<bool> wins;  // one per reaction time
  bool beginnerWins = false;
  double figure = 0;       // the share of `wins` that are wins
  std::string error;       // set when the level could not be played
};

LevelDifficulty MeasureDifficulty(int level, GameSettings& settings, const DifficultyOptions& options);

// A PNG plot of the figure against the level number, coin levels marked, with the mean of each
// 20 levels; false with `error` set when it cannot be written.
bool WriteDifficultyPlot(const std::vector<LevelDifficulty>& levels, const std::string& path, std::string& error);

}  // namespace zz
