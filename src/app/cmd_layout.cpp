// `zigzag layout --level N [--floors K] [--json] [--levels FILE]`: the column of level N (counted
// from 1) as the game builds it while the camera climbs a floor per frame, up to K floors past
// the finish: every floor's walls, spikes, switchers and obstacle with its set-up values. It
// reads no stored progress. --levels builds from another levels text, for authors.
#include "app/command_files.h"
#include "app/command_registry.h"
#include "engine/core/engine.h"
#include "game/game_settings.h"
#include "game/level_layout.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

namespace zz::app {
namespace {

// The level is counted from 1, and floors counts only those past the finish. An empty levelsFile
// selects the built-in table.
struct LayoutOptions {
  int level = 1;
  int floors = 5;
  bool json = false;
  std::string levelsFile;
};

// A float written with the fewest digits that read back as the same float.
double Short(float v) {
  // Widening a float directly would expose its binary rounding: 0.1f would appear in the JSON as
  // 0.10000000149011612. Going through the shortest text, "0.1", and back gives the double that
  // prints as 0.1. The value is widened directly only if the text does not fit the buffer.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return v;
  return std::stod(std::string(buf, end));
}

// The same shortest digits as Short, kept as text for the readable output; "?" stands in if they
// do not fit.
std::string ShortText(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Type and x are written for every obstacle, the other keys only for the types that use them, so a
// reader has to look at type first. ObstacleText chooses its fields by the same cases; a new type
// needs a case in both, or only its name and x are shown.
nlohmann::json ObstacleJson(const ObstacleRecord& o) {
  nlohmann::json j = {{"type", std::string(ObstacleTypeName(o.type))}, {"x", Short(o.x)}};
  switch (o.type) {
    case ObstacleType::Platform:
      j["platformType"] = std::string(PlatformTypeName(o.platformType));
      j["length"] = o.length;
      j["spike"] = o.spike;
      j["isSwitcher"] = o.isSwitcher;
      j["moveSpeed"] = Short(o.moveSpeed);
      j["rotSpeed"] = Short(o.rotSpeed);
      j["angle"] = Short(o.angle);
      break;
    case ObstacleType::Cannon:
    case ObstacleType::Laser:
      j["shootSpeed"] = Short(o.shootSpeed);
      j["shootDelay"] = Short(o.shootDelay);
      break;
    case ObstacleType::Coin:
      j["posX"] = Short(o.posX);
      break;
    default:
      break;
  }
  return j;
}

// Writes the whole column as a single line, floors in the order they stand in the layout. Floats
// pass through Short; integers and flags go in as they are.
void PrintJson(const LevelLayout& l) {
  const HardSettings& r = l.row;
  const Platforms& p = r.weights.platforms;
  nlohmann::json platforms = {{"staticPercent", p.staticPercent},
                              {"movePercent", p.movePercent},
                              {"rotatePercent", p.rotatePercent},
                              {"moveRotatePercent", p.moveRotatePercent},
                              {"spikePercent", p.spikePercent},
                              {"switchPercent", p.switchPercent},
                              {"platformDirection", std::string(PlatformDirectionName(p.platformDirection))},
                              {"spikeSide", p.spikeSide},
                              {"switcherSide", p.switcherSide}};
  nlohmann::json row = {{"index", l.rowIndex},
                        {"name", r.name},
                        {"toLevel", r.toLevel},
                        {"hardLevel", r.hardLevel},
                        {"levelHeight", r.levelHeight},
                        {"coinLevel", r.coinLevel},
                        {"coinsToSuperball", r.coinsToSuperball},
                        {"weights",
                         {{"cannon", Short(r.weights.cannon)},
                          {"laser", Short(r.weights.laser)},
                          {"platform", Short(r.weights.platform)}}},
                        {"platforms", platforms}};
  // Made an array explicitly, so that a layout without floors prints [] and not null.
  nlohmann::json floors = nlohmann::json::array();
  for (const FloorRecord& f : l.floors) {
    // The JSON library reads a brace list as an object only if every element is a pair that starts
    // with a string. The outer list is therefore an object, while the two side names, being plain
    // strings, stay an array with index 0 first. The obstacle key is present on every floor, as
    // null where there is none.
    floors.push_back({{"n", f.n},
                      {"posY", Short(f.posY)},
                      {"sideTypes",
                       {std::string(FloorSideTypeName(f.sideTypes[0])),
                        std::string(FloorSideTypeName(f.sideTypes[1]))}},
                      {"isSpike", {f.isSpike[0], f.isSpike[1]}},
                      {"isSwitcher", {f.isSwitcher[0], f.isSwitcher[1]}},
                      {"centerX", Short(f.centerX)},
                      {"width", Short(f.width)},
                      {"finish", f.finish},
                      {"obstacle", f.obstacle ? ObstacleJson(*f.obstacle) : nlohmann::json(nullptr)}});
  }
  nlohmann::json out = {{"level", l.level}, {"row", row}, {"maxFloors", l.maxFloors}, {"floors", floors}};
  std::cout << out.dump() << "\n";
}

// Builds the last cell of a table row. The spiked and switcher words appear only when set, while
// the numbers of the type are always written, even when zero.
std::string ObstacleText(const ObstacleRecord& o) {
  std::ostringstream s;
  s << ObstacleTypeName(o.type) << " x=" << ShortText(o.x);
  switch (o.type) {
    case ObstacleType::Platform:
      s << " " << PlatformTypeName(o.platformType) << " length=" << o.length
        << (o.spike ? " spiked" : "") << (o.isSwitcher ? " switcher" : "")
        << " moveSpeed=" << ShortText(o.moveSpeed) << " rotSpeed=" << ShortText(o.rotSpeed)
        << " angle=" << ShortText(o.angle);
      break;
    case ObstacleType::Cannon:
    case ObstacleType::Laser:
      s << " shootSpeed=" << ShortText(o.shootSpeed) << " shootDelay=" << ShortText(o.shootDelay);
      break;
    case ObstacleType::Coin:
      s << " posX=" << ShortText(o.posX);
      break;
    default:
      break;
  }
  return s.str();
}

void PrintText(const LevelLayout& l) {
  const HardSettings& r = l.row;
  const Platforms& p = r.weights.platforms;
  std::cout << "level " << l.level << ": row " << l.rowIndex << " \"" << r.name << "\", difficulty "
            << r.hardLevel << ", " << r.levelHeight << " floors" << (r.coinLevel ? ", coin level" : "")
            << ", " << r.coinsToSuperball << " coins to the super ball\n"
            << "weights: cannon " << ShortText(r.weights.cannon) << ", laser " << ShortText(r.weights.laser)
            << ", platform " << ShortText(r.weights.platform) << "; platforms static " << p.staticPercent
            << "%, move " << p.movePercent << "%, rotate " << p.rotatePercent << "%, move-rotate "
            << p.moveRotatePercent << "%, spiked " << p.spikePercent << "%, switching " << p.switchPercent
            << "%, direction " << PlatformDirectionName(p.platformDirection) << "; wall spikes "
            << (p.spikeSide ? "yes" : "no") << ", wall switchers " << (p.switcherSide ? "yes" : "no") << "\n"
            << "ring of " << l.maxFloors << " floors\n\n";
  // The widths here must follow those of the rows below. "switch" has six letters and overflows
  // its five-wide column by one, which is why the rows use six for that field. The summary above
  // went out through std::cout; the two outputs keep their order as long as the standard streams
  // are synchronised, which is the default.
  std::printf("%4s %8s %-9s %-9s %-5s %-5s %7s %6s  %s\n", "n", "posY", "left", "right", "spike", "switch",
              "centerX", "width", "obstacle");
  std::fflush(stdout);
  for (const FloorRecord& f : l.floors) {
    // Index 0 is the left wall and index 1 the right: {true, false} gives "L-", and neither gives
    // "--".
    auto flags = [](const std::array<bool, 2>& b) {
      return std::string(b[0] ? "L" : "-") + (b[1] ? "R" : "-");
    };
    std::string what = f.obstacle ? ObstacleText(*f.obstacle) : std::string();
    // The finish mark goes in front of the obstacle without hiding it: "FINISH" alone on an empty
    // floor, otherwise "FINISH; " and then the obstacle's text.
    if (f.finish) what = "FINISH" + (what.empty() ? std::string() : "; " + what);
    // The temporary strings supply the terminating zero that %s needs, and they live until printf
    // returns, so their c_str pointers stay valid for the call.
    std::printf("%4d %8.2f %-9s %-9s %-5s %-6s %7.2f %6.2f  %s\n", f.n, f.posY,
                std::string(FloorSideTypeName(f.sideTypes[0])).c_str(),
                std::string(FloorSideTypeName(f.sideTypes[1])).c_str(), flags(f.isSpike).c_str(),
                flags(f.isSwitcher).c_str(), f.centerX, f.width, what.c_str());
  }
  std::fflush(stdout);
}

// Loads a table, checks the size of the column, builds it and prints it. Every failure here
// returns 1 with a message on stderr and nothing on stdout.
int RunLayout(const LayoutOptions& options) {
  GameSettings gs;
  std::optional<LevelsError> err;
  if (options.levelsFile.empty()) {
    gs = GameSettings::Shipped(err);
  } else {
    std::string text, error;
    if (!ReadCommandFile(options.levelsFile, "levels text", kMaxLevelsFileBytes, text, error)) {
      std::cerr << "zigzag: " << error << "\n";
      return 1;
    }
    // ApplyLevels works from levelAsset, so the text has to be in place before the call. Its error
    // lands in the same err that Shipped fills, and one check below serves both sources.
    gs.levelAsset = std::move(text);
    err = gs.ApplyLevels();
  }
  if (err) {
    std::cerr << "zigzag: " << err->ToString() << "\n";
    return 1;
  }

  // The range check on --floors cannot bound the total, which also depends on the level, so the
  // whole column is counted before anything is built. The count is kept in 64 bits, and a column
  // of exactly kMaxLayoutFloors is still accepted.
  if (const int64_t column = LayoutColumnFloors(gs, options.level, options.floors); column > kMaxLayoutFloors) {
    std::cerr << "zigzag: the column of level " << options.level << " would be " << column
              << " floors (the finish and " << options.floors << " past it), more than the " << kMaxLayoutFloors
              << " this command builds\n";
    return 1;
  }

  Engine& engine = Engine::Get();
  // Turned off before the build, since the command only needs the records and draws nothing.
  engine.renderEnabled = false;
  const std::optional<LevelLayout> layout = BuildLevelLayout(gs, options.level, options.floors);
  // The engine is reset before the layout is tested or printed, so both outcomes leave it cleared.
  // The records must therefore hold their own values and not point at anything the engine owns.
  engine.Reset();
  if (!layout) {
    std::cerr << "zigzag: no layout for level " << options.level << "\n";
    return 1;
  }
  if (options.json)
    PrintJson(*layout);
  else
    PrintText(*layout);
  return 0;
}

// Binds the command line to one shared options object. The values are filled in during parsing,
// and the callback's own copy of the pointer keeps them alive until RunLayout reads them.
void SetupLayout(CLI::App& root, CommandContext& ctx) {
  auto options = std::make_shared<LayoutOptions>();
  CLI::App* cmd = root.add_subcommand(
      "layout", "Print the generated column of a level: walls, spikes, switchers and obstacles");
  cmd->add_option("--level", options->level, "Level number, counted from 1")
      ->required()
      ->check(CLI::Range(1, INT_MAX))
      ->type_name("N");
  // Zero is allowed and adds no floors past the finish. The upper limit applies to this number
  // alone; RunLayout still checks the full column.
  cmd->add_option("--floors", options->floors, "Floors to build past the finish (default 5)")
      ->check(CLI::Range(0, 100000))
      ->type_name("K");
  cmd->add_flag("--json", options->json,
                "Print one JSON object: level, row, maxFloors and every floor in the order built");
  cmd->add_option("--levels", options->levelsFile,
                  "Build from this levels text instead of the one built into the game (at most 4 MiB)")
      ->type_name("FILE");
  cmd->callback([&ctx, options] { ctx.exitCode = RunLayout(*options); });
}

// Defined for the effect of its constructor, which receives SetupLayout; no other line here refers
// to that function, so without this object the subcommand would not be set up.
const CommandRegistrar kLayoutCommand(40, SetupLayout);

}  // namespace
}  // namespace zz::app
