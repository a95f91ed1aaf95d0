// Subcommands register themselves here, one file each, so adding a command touches no other file.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace zz::app {

// What every subcommand shares: the options of the root command.
struct CommandContext {
  std::string dataDir;  // empty: the per-user default (see DataDir())
  int exitCode = 0;     // set by the command that ran
};

// Adds a subcommand to root; its callback stores its exit code in ctx.exitCode.
using CommandSetup = void (*)(CLI::App& root, CommandContext& ctx);

struct CommandEntry {
  int order;  // position in --help
  CommandSetup setup;
};

std::vector<CommandEntry>& CommandTable();

struct CommandRegistrar {
  CommandRegistrar(int order, CommandSetup setup) { CommandTable().push_back({order, setup}); }
};

// The data folder of this run: --data-dir, else SDL's per-user preference path for the game.
std::string DataDir(const CommandContext& ctx);

// --data-dir and --verbose on `app` and on each of its subcommands (main adds them everywhere).
void AddCommonOptions(CLI::App& app, CommandContext& ctx);

}  // namespace zz::app
