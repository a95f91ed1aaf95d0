// Playing in the window: the options of `zigzag` without a subcommand and the run they start.
//
//   zigzag                          play at the stored level, attempt after attempt
//   zigzag --tall --fullscreen      9:19.5 canvas, desktop fullscreen
//   zigzag --autoplay --exit-after 3   the built-in player plays three attempts, then quits
//
// The options are options of the root command, so `zigzag --autoplay` needs no subcommand.
#pragma once

#include "app/command_registry.h"

#include <string>

namespace zz::app {

struct PlayOptions {
  bool tall = false;        // 9:19.5 canvas (540 x 1170) instead of 9:16
  bool fullscreen = false;  // start in desktop fullscreen, whatever was remembered
  bool autoplay = false;    // the built-in player taps, through the same input as a person
  int exitAfter = 0;        // quit once this many attempts are over; 0: until the window closes
  std::string timingsPath;  // where to write the start-up report (JSON); empty: nowhere
  bool reduceFlashing = false;  // fewer, softer flashes for this run, whatever the stored switch
};

// The options given to this run (filled while the command line is parsed).
PlayOptions& PlayOptionsOfRun();

// The game in its window, until the player closes it; the process's exit code.
int RunPlay(const CommandContext& ctx, const PlayOptions& options);

}  // namespace zz::app
