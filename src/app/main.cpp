// zigzag: the game, and the subcommands that serve players, developers and tests.
#include "app/cmd_play.h"
#include "app/command_registry.h"
#include "engine/core/log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zz::app {

extern const char* const kVersion;

std::vector<CommandEntry>& CommandTable() {
  static std::vector<CommandEntry> table;
  return table;
}

std::string DataDir(const CommandContext& ctx) {
  if (!ctx.dataDir.empty()) return ctx.dataDir;
  std::string path;
  if (char* pref = SDL_GetPrefPath(nullptr, "zigzag")) {
    path = pref;
    SDL_free(pref);
  }
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path.empty() ? std::string(".") : path;
}

void AddCommonOptions(CLI::App& app, CommandContext& ctx) {
  app.add_option("--data-dir", ctx.dataDir, "Folder of the player's progress and settings")
      ->type_name("DIR");
  // A flag's callback runs as it is parsed, before any command runs.
  app.add_flag_callback("--verbose", [] { Log::SetVerbose(true); },
                        "Log the notes of the run too, not only its warnings and errors");
  for (CLI::App* sub : app.get_subcommands({})) AddCommonOptions(*sub, ctx);
}

}  // namespace zz::app

int main(int argc, char** argv) {
  using namespace zz::app;
#if defined(__GLIBC__)
  // Each thread that allocates would get its own malloc arena (64 MB reserved, and its touched
  // pages stay resident after the art drawn there is freed); one arena serves the game's few
  // worker threads just as well (the art is drawn as fast) and keeps a few megabytes out of
  // memory: a second one kept almost a megabyte resident for 0.2 MB in use while playing.
  mallopt(M_ARENA_MAX, 1);
#endif
  CommandContext ctx;

  CLI::App root{"Zigzag: tap to zig-zag the ball up the column of floors to the finish line."};
  root.name("zigzag");
  root.set_version_flag("--version", std::string("zigzag ") + kVersion);
  root.fallthrough();
  root.require_subcommand(0, 1);
  AddCommonOptions(root, ctx);

  auto& table = CommandTable();
  std::stable_sort(table.begin(), table.end(),
                   [](const CommandEntry& a, const CommandEntry& b) { return a.order < b.order; });
  for (const CommandEntry& entry : table) entry.setup(root, ctx);
  // Every subcommand takes them too, and its --help says so.
  for (CLI::App* sub : root.get_subcommands({})) AddCommonOptions(*sub, ctx);

  try {
    root.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << root.help();
    return 0;
  } catch (const CLI::CallForAllHelp& e) {
    std::cout << root.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "zigzag: " << e.what() << "\n" << root.help();
    return 2;
  }

  if (root.get_subcommands().empty()) return RunPlay(ctx, PlayOptionsOfRun());
  return ctx.exitCode;
}
