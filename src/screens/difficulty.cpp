/*
 * Plays one level many times with the bot, each time with a different reaction delay, and turns
 * the wins into a share; a second part draws a list of such results as a PNG with cairo. Measuring
 * looks up the level's table row, runs one attempt per reaction time, then a separate beginner
 * attempt that stays out of the share. Plotting runs no attempts: it reads the finished results,
 * so the levels must be measured first. Attempts run one after another on the caller's settings
 * object.
 */
#include "screens/difficulty.h"

#include "engine/storage/preference_store.h"
#include "game/bot/zigzag_bot.h"
#include "screens/sim_attempt.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace zz {
namespace {

SimResult Attempt(int level, GameSettings& settings, ZigzagBot::Style style) {
  PreferenceStore::Close();  // a memory-only store for every attempt
  SimOptions o;
  o.level = level;
  o.player = SimPlayer::Bot;
  o.botStyle = style;
  o.tutorial = false;
  return RunSimAttempt(o, settings);
}

}  // namespace

LevelDifficulty MeasureDifficulty(int level, GameSettings& settings, const DifficultyOptions& options) {
  LevelDifficulty d;
  d.level = level;
  if (settings.hardSettings.empty() || level < 1) {
    d.error = settings.hardSettings.empty() ? "no level table" : "levels are counted from 1";
    return d;
  }
  // Levels count from 1 and rows from 0, so level 7 asks for index 6. The result indexes the table
  // directly, which is why an empty table has to be turned away above.
  d.row = settings.RowForLevel(level - 1);
  const HardSettings& row = settings.hardSettings[static_cast<size_t>(d.row)];
  d.coinLevel = row.coinLevel;
  d.hardLevel = row.coinLevel ? 1 : row.hardLevel;
  int won = 0;
  for (float reaction : options.reactions) {
    const SimResult r = Attempt(level, settings, ZigzagBot::HumanLimits(reaction));
    if (!r.error.empty()) {
      // The first failed attempt ends the measurement: wins gathered so far stay in the list, but
      // the figure is still 0, so callers must look at the error before reading it.
      d.error = r.error;
      return d;
    }
    d.wins.push_back(r.win());
    won += r.win();
  }
  // 9 wins out of 15 give 0.6. Without the casts, integer division would give 0 for anything short
  // of a full set of wins; an empty set gives 0 instead of dividing by zero.
  d.figure = options.reactions.empty() ? 0 : static_cast<double>(won) / static_cast<double>(options.reactions.size());
  d.beginnerWins = Attempt(level, settings, ZigzagBot::Beginner(options.beginnerReaction)).win();
  return d;
}

bool WriteDifficultyPlot(const std::vector<LevelDifficulty>& levels, const std::string& path, std::string& error) {
  constexpr int kWidth = 1200, kHeight = 480;
  constexpr int kBandLevels = 20;
  constexpr double kLeft = 60, kRight = 20, kTop = 30, kBottom = 50;
  // On failure cairo returns an error object, not null; drawing to it does nothing and the PNG
  // write at the end reports the status.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  int first = levels.empty() ? 1 : levels.front().level, last = first;
  for (const LevelDifficulty& d : levels) {
    first = std::min(first, d.level);
    last = std::max(last, d.level);
  }
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // The plot area is 1120 by 400. With levels 1 to 101, level 51 lands at 60 + 1120 * 0.5 = 620; a
  // single level goes in the middle, which avoids a zero divisor.
  auto x = [&](int level) { return kLeft + plotW * (last > first ? double(level - first) / (last - first) : 0.5); };
  // Cairo's y grows downwards, hence 1 - figure: a figure of 1 is at 30, 0 at 430.
  auto y = [&](double figure) { return kTop + plotH * (1 - figure); };

  // Grid and axes.
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  cairo_set_line_width(cr, 1);
  char label[32];
  for (int k = 0; k <= 4; ++k) {
    const double f = k / 4.0;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, kLeft, y(f));
    cairo_line_to(cr, kWidth - kRight, y(f));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    std::snprintf(label, sizeof label, "%.2f", f);
    cairo_move_to(cr, 12, y(f) + 4);
    cairo_show_text(cr, label);
  }
  // Integer division rounds the step down to a multiple of 10: a range of 250 gives 25, then 20. A
  // range under 100 gives 0, which the max lifts to 1, or the loop would never advance.
  const int step = std::max(1, (last - first) / 10 / 10 * 10);
  for (int level = first; level <= last; level += step) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    std::snprintf(label, sizeof label, "%d", level);
    cairo_move_to(cr, x(level) - 8, kHeight - kBottom + 20);
    cairo_show_text(cr, label);
  }
  cairo_move_to(cr, kLeft, kHeight - 12);
  cairo_show_text(cr, "level   (figure: share of reaction times won at human limits; green: coin level; "
                      "ring: lost at a beginner's rhythm; orange: mean of each 20 levels)");

  // The trend under the single levels: the mean of each band of 20 levels.
  cairo_set_source_rgb(cr, 0.95, 0.55, 0.1);
  cairo_set_line_width(cr, 3);
  // Bands count from the first level present, not from level 1: a list starting at 5 has bands 5
  // to 24, 25 to 44 and so on.
  for (int bandFirst = first; bandFirst <= last; bandFirst += kBandLevels) {
    double sum = 0;
    int count = 0;
    for (const LevelDifficulty& d : levels)
      if (d.level >= bandFirst && d.level < bandFirst + kBandLevels) {
        sum += d.figure;
        ++count;
      }
    // A gap in the levels can leave a band empty, and it has no mean to draw.
    if (count == 0) continue;
    const int bandLast = std::min(last, bandFirst + kBandLevels - 1);
    cairo_move_to(cr, x(bandFirst), y(sum / count));
    cairo_line_to(cr, x(bandLast), y(sum / count));
    cairo_stroke(cr);
  }

  // The curve, then each level's point.
  cairo_set_source_rgb(cr, 0.15, 0.35, 0.8);
  cairo_set_line_width(cr, 1.5);
  bool started = false;
  for (const LevelDifficulty& d : levels) {
    // Points are joined in list order, so the list should be sorted by level or the curve doubles
    // back.
    if (started) cairo_line_to(cr, x(d.level), y(d.figure));
    else cairo_move_to(cr, x(d.level), y(d.figure));
    started = true;
  }
  cairo_stroke(cr);
  // A second pass, so the dots lie over the finished curve.
  for (const LevelDifficulty& d : levels) {
    if (d.coinLevel) cairo_set_source_rgb(cr, 0.1, 0.65, 0.2);
    else cairo_set_source_rgb(cr, 0.15, 0.35, 0.8);
    cairo_arc(cr, x(d.level), y(d.figure), 3, 0, 6.2832);
    cairo_fill(cr);
    if (!d.beginnerWins) {
      cairo_set_source_rgb(cr, 0.85, 0.2, 0.1);
      // The fill above cleared the path, so no line links dot and ring. At line width 1.5 the ring
      // starts 4.75 from the centre, clear of the dot's radius of 3.
      cairo_arc(cr, x(d.level), y(d.figure), 5.5, 0, 6.2832);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  // The status is kept before the surface is released, so both outcomes free it.
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace zz
