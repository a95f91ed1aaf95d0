// `zigzag art-sheet --out FILE.png [--scale S]` (for authors): draws all of the game's
// art at pixel scale S and writes a contact sheet of it, to look at the pictures as the game
// tints and slices them.
#include "app/command_files.h"
#include "app/command_registry.h"
#include "engine/render/image_library.h"
#include "presentation/art/contact_sheet.h"
#include "presentation/art/game_art.h"
#include "presentation/ball_settings.h"

#include <iostream>
#include <memory>

namespace zz::app {
namespace {

struct ArtSheetOptions {
  std::string out;
  float scale = 1;
};

int RunArtSheet(const ArtSheetOptions& options) {
  if (!(options.scale > 0 && options.scale <= 4)) {
    std::cerr << "art-sheet: --scale must be above 0 and at most 4\n";
    return 2;
  }
  if (!HasPngName(options.out)) {
    std::cerr << "art-sheet: --out writes a PNG: give it a name ending in .png (not " << options.out << ")\n";
    return 2;
  }
  std::string error;
  if (!CheckOutputFile(options.out, "contact sheet", error)) {
    std::cerr << "art-sheet: " << error << "\n";
    return 1;
  }
  ImageLibrary library(options.scale);
  const std::vector<BallTableRow>& balls = BallSettings::BuiltInTable();
  const int pictures = art::DrawGameArt(library, balls);
  if (!art::WriteContactSheet(library, balls, options.out, error)) {
    std::cerr << "art-sheet: " << error << "\n";
    return 1;
  }
  std::cout << "wrote " << options.out << " (" << pictures << " pictures at scale " << options.scale << ")\n";
  return 0;
}

void SetupArtSheet(CLI::App& root, CommandContext& ctx) {
  auto options = std::make_shared<ArtSheetOptions>();
  CLI::App* cmd = root.add_subcommand("art-sheet", "Write a contact sheet of the game's art");
  cmd->add_option("--out", options->out, "PNG file to write (its name ends in .png)")->required()->type_name("FILE.png");
  cmd->add_option("--scale", options->scale, "Pixel scale the art is drawn at (1 or 2)");
  cmd->callback([&ctx, options] { ctx.exitCode = RunArtSheet(*options); });
}

const CommandRegistrar kArtSheetCommand(90, SetupArtSheet);

}  // namespace
}  // namespace zz::app
