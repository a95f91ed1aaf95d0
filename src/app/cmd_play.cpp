// The root command's play options; main runs RunPlay when no subcommand is given.
#include "app/cmd_play.h"

#include "app/command_files.h"
#include "app/game_app.h"

#include <iostream>

namespace zz::app {
namespace {

void SetupPlay(CLI::App& root, CommandContext&) {
  PlayOptions& options = PlayOptionsOfRun();
  root.add_flag("--tall", options.tall, "Play on a 9:19.5 canvas (540 x 1170) instead of 9:16");
  root.add_flag("--fullscreen", options.fullscreen, "Start in desktop fullscreen (F11 or Alt+Enter toggles it)");
  root.add_flag("--autoplay", options.autoplay, "Let the built-in player play in the window (attract mode)");
  root.add_option("--exit-after", options.exitAfter, "Quit once N attempts are over (won or lost)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000).description(""));
  root.add_flag("--reduce-flashing", options.reduceFlashing,
                "Fewer, softer flashes: no flash on wall hits, dimmer win and loss flashes, no camera shake "
                "(for this run; the settings switch keeps it on)");
  root.add_option("--timings", options.timingsPath,
                  "Write how long the start-up took, up to the first drawn frame, to FILE (JSON)")
      ->type_name("FILE");
}

const CommandRegistrar kPlayOptions(0, SetupPlay);

}  // namespace

PlayOptions& PlayOptionsOfRun() {
  static PlayOptions options;
  return options;
}

int RunPlay(const CommandContext& ctx, const PlayOptions& options) {
  // The report is written once the first frame is drawn: a path that cannot take it fails now.
  std::string error;
  if (!options.timingsPath.empty() && !CheckOutputFile(options.timingsPath, "start-up report", error)) {
    std::cerr << "zigzag: " << error << "\n";
    return 1;
  }
  GameApp app(options, DataDir(ctx));
  return app.Run();
}

}  // namespace zz::app
