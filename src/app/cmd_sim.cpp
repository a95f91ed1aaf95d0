// `zigzag sim --level N [--bot | --taps FILE] [--record FILE] [--revive] [--json]`: one attempt at
// level N with no window, frames of 1/60 s as fast as the machine allows, played by the
// built-in bot (the default) or by a tap file, and its outcome. Without --data-dir it plays on a
// memory-only store, so the player's progress is never touched; with it, the attempt is played
// on that folder's progress as the game would (the level number is set to N first).
#include "app/command_files.h"
#include "app/command_registry.h"
#include "app/data_dir_lock.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/storage_status.h"
#include "game/bot/tap_file.h"
#include "game/game_settings.h"
#include "screens/sim_attempt.h"
#include "services/local_services.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace zz::app {
namespace {

// An attempt still going when the frame limit came (a tap file that stops before the end).
constexpr int kUnfinishedExit = 3;

struct SimCliOptions {
  int level = 1;
  bool bot = false;
  std::string tapsFile;
  std::string recordFile;
  bool revive = false;
  float human = 0;     // the bot at a person's limits with this reaction (seconds)
  float beginner = 0;  // a beginner's rhythm with this reaction
  bool noTutorial = false;
  bool json = false;
  uint64_t maxFrames = SimOptions{}.maxFrames;
};

bool ReadTaps(const std::string& path, std::vector<uint64_t>& taps, std::string& error) {
  std::string text;
  if (!ReadCommandFile(path, "tap file", kMaxTapFileBytes, text, error)) return false;
  if (!ParseTapFile(text, taps, error)) {
    error = "tap file " + path + " " + error;
    return false;
  }
  return true;
}

bool WriteTaps(const std::string& path, const std::vector<uint64_t>& taps, std::string& error) {
  // Written beside and renamed over, so a failed run never leaves half a recording.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write the recording " + path;
      return false;
    }
    for (uint64_t f : taps) out << f << "\n";
    out.flush();
    if (!out) {
      error = "cannot write the recording " + path;
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot write the recording " + path;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

void Print(const SimResult& r, bool json) {
  if (json) {
    const nlohmann::json out = {{"level", r.level},
                                {"result", SimOutcomeName(r.outcome)},
                                {"frames", r.frames},
                                {"gameTime", r.gameTime},
                                {"coins", r.coins},
                                {"revived", r.revived},
                                {"floorsBuilt", r.floorsBuilt},
                                {"layoutHash", LayoutHashHex(r.layoutHash)}};
    std::cout << out.dump() << "\n";
    return;
  }
  std::printf("level %d: %s after %llu frames (%.2f s of game time), %d coins, %d floors built%s, layout %s\n",
              r.level, SimOutcomeName(r.outcome), static_cast<unsigned long long>(r.frames), r.gameTime, r.coins,
              r.floorsBuilt, r.revived ? ", revived" : "", LayoutHashHex(r.layoutHash).c_str());
  std::fflush(stdout);
}

int RunSim(const SimCliOptions& o, const CommandContext& ctx) {
  SimOptions options;
  options.level = o.level;
  options.revive = o.revive;
  options.tutorial = !o.noTutorial;
  if (o.human > 0) options.botStyle = ZigzagBot::HumanLimits(o.human);
  if (o.beginner > 0) options.botStyle = ZigzagBot::Beginner(o.beginner);
  options.maxFrames = o.maxFrames;
  std::string error;
  if (!o.tapsFile.empty()) {
    options.player = SimPlayer::Taps;
    if (!ReadTaps(o.tapsFile, options.taps, error)) {
      std::cerr << "zigzag: " << error << "\n";
      return 1;
    }
  }

  // A recording that cannot be written fails now, not after the whole attempt.
  if (!o.recordFile.empty() && !CheckOutputFile(o.recordFile, "recording", error)) {
    std::cerr << "zigzag: " << error << "\n";
    return 1;
  }

  std::optional<LevelsError> levelsError;
  GameSettings settings = GameSettings::Shipped(levelsError);
  if (levelsError) {
    std::cerr << "zigzag: the built-in level table is broken: " << levelsError->ToString() << "\n";
    return 1;
  }

  // The player's own progress only when a folder is named; otherwise a store in memory.
  std::optional<DataDirLock> lock;
  std::unique_ptr<LocalServices> services;
  if (!ctx.dataDir.empty()) {
    lock = DataDirLock::Acquire(ctx.dataDir, error);
    if (!lock) {
      std::cerr << error << "\n";
      return 1;
    }
    services = std::make_unique<LocalServices>(ctx.dataDir);
    // The continue offer's events land in the folder's events.jsonl, as the game's do.
    options.eventSink = [analytics = &services->analytics()](std::string_view name,
                                                             const std::map<std::string, std::string>& parameters) {
      analytics->RecordEvent(name, parameters);
    };
  } else {
    PreferenceStore::Close();
  }

  const SimResult result = RunSimAttempt(options, settings);
  bool saved = true;
  if (lock) {
    PreferenceStore& store = PreferenceStore::Current();
    if (store.HasPendingWrites()) store.Save();
    services.reset();  // its last writes are done when it goes
    if (!store.AllWritesSaved() || StorageStatus::notSaving()) {
      saved = false;
      std::cerr << "zigzag: the progress could not be saved in " << ctx.dataDir << " ("
                << StorageStatus::Summary() << ")\n";
    }
  }
  services.reset();
  lock.reset();

  if (!result.error.empty()) {
    std::cerr << "zigzag: " << result.error << "\n";
    return 1;
  }
  if (!o.recordFile.empty() && !WriteTaps(o.recordFile, result.taps, error)) {
    std::cerr << "zigzag: " << error << "\n";
    return 1;
  }
  Print(result, o.json);
  if (!saved) return 1;
  return result.outcome == SimOutcome::Unfinished ? kUnfinishedExit : 0;
}

void SetupSim(CLI::App& root, CommandContext& ctx) {
  auto o = std::make_shared<SimCliOptions>();
  CLI::App* cmd = root.add_subcommand("sim", "Play one attempt at a level with no window and print the outcome");
  cmd->footer(
      "The attempt runs in frames of 1/60 s as fast as the machine allows. The built-in player\n"
      "(--bot, the default) taps through the same input as a person. A tap file holds one frame\n"
      "number per line (the attempt's first frame is 1; blank lines and lines starting with #\n"
      "are skipped); each tap is a press in that frame and a release in the next. The first tap\n"
      "presses the first-tap button, once the scene's cover has opened (a press in the first\n"
      "few frames lands on the cover and does nothing). The continue offer after a loss is\n"
      "declined unless --revive: then the ball is revived for coins when the player has the\n"
      "price, else by a rewarded video from the local ad network (always filled). Without\n"
      "--data-dir the player's stored progress is never touched; with it, the level number is\n"
      "set to N and the outcome is stored as in the game.\n"
      "Exit status: 0 won or lost, 3 unfinished (the taps stopped before the end), 1 an error\n"
      "(the outcome not saved in --data-dir among them).");
  cmd->add_option("--level", o->level, "Level number, counted from 1")
      ->required()
      ->check(CLI::Range(1, INT_MAX))
      ->type_name("N");
  CLI::Option* bot = cmd->add_flag("--bot", o->bot, "The built-in player plays (the default)");
  cmd->add_option("--taps", o->tapsFile, "Tap at the frames listed in FILE (at most 1 MiB)")
      ->type_name("FILE")
      ->excludes(bot);
  cmd->add_option("--record", o->recordFile, "Write the frames tapped in this attempt to FILE")->type_name("FILE");
  cmd->add_flag("--revive", o->revive, "Take the continue offer after the first loss");
  CLI::Option* human =
      cmd->add_option("--human", o->human, "The bot plays at a person's limits: a reaction of R seconds (0.2 or more) "
                                           "after the ball starts to fall, at most 3 taps a second")
          ->check(CLI::Range(0.2, 2.0))
          ->type_name("R");
  cmd->add_option("--beginner", o->beginner, "The bot taps a beginner's rhythm: R seconds after each fall starts")
      ->check(CLI::Range(0.0, 2.0))
      ->type_name("R")
      ->excludes(human);
  cmd->add_flag("--no-tutorial", o->noTutorial, "Play the first level as a retry does, without the tutorial");
  cmd->add_flag("--json", o->json,
                "Print one JSON object: level, result, frames, gameTime, coins, revived, floorsBuilt, layoutHash");
  cmd->add_option("--max-frames", o->maxFrames, "End an attempt still going after K frames as unfinished")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40))
      ->type_name("K");
  cmd->callback([&ctx, o] { ctx.exitCode = RunSim(*o, ctx); });
}

const CommandRegistrar kSimCommand(30, SetupSim);

}  // namespace
}  // namespace zz::app
