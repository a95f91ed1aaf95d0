// Drawing all of the game's art at start-up into the image library, in parallel threads, with
// the same bytes on every run: every picture is drawn on its own, and the library takes them in
// a fixed order.
//
//   ImageLibrary& lib = ImageLibrary::Main();
//   lib.SetPixelScale(window.pixelScale());
//   DrawGameArt(lib, BallSettings::BuiltInTable());
//   LevelArt art = MakeLevelArt(lib);
//   cm->bgTextures = BackgroundTiles(lib);
#pragma once

#include "engine/render/image_library.h"
#include "presentation/art/paint.h"
#include "presentation/ball_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zz::art {

// Where a picture will sit, known without drawing it: its size and placing.
struct PictureFootprint {
  int width = 0, height = 0;  // pixels
  PictureInfo info;
};

// One drawing task: one or more pictures (a two-colour picture draws both layers).
struct ArtJob {
  std::string label;
  std::function<std::vector<Picture>()> draw;
  // Set for a large picture that only some screens show (one picture, named `label`): it may
  // be put in the library by its footprint alone and drawn when a renderer first shows it.
  std::optional<PictureFootprint> onDemand = std::nullopt;
};

// What RunArtJobs does with a job drawn on demand: describe it (its footprint and its job as
// the Redraw; the window and headless shots) or draw it now with the rest (the contact sheet,
// tests that read the pixels).
enum class OnDemandArt { Describe, Draw };

// One picture as a job's result (moved in, not copied).
std::vector<Picture> OnePicture(Picture picture);

// Every picture of the game for this pixel scale: the balls of `balls` and their outline, the
// level art, the background tiles and the HUD icons. The jobs read `balls`: keep it alive
// until they have run. `onlyBall` >= 0 draws that one ball of the table and no other (a run
// that shows one skin, such as a headless shot). Without `withMenus` the pictures only the
// splash and the start screen show (logos, menu icons, the rewards) are left out: a run that
// shows the game scene alone.
std::vector<ArtJob> GameArtJobs(const std::vector<BallTableRow>& balls, float pixelScale, int onlyBall = -1,
                                bool withMenus = true);

// Runs the jobs on up to `threads` threads (0: the machine's cores, at most 8) and puts every
// picture into `library` in job order. Returns the number of pictures. Each picture keeps its
// job as its Redraw, so a renderer may let its pixels go once they are a texture.
int RunArtJobs(const std::vector<ArtJob>& jobs, ImageLibrary& library, int threads = 0,
               OnDemandArt onDemand = OnDemandArt::Draw);

// The pictures `job` drew into `library`, each with the job as its Redraw; returns how many.
int TakePictures(const std::shared_ptr<const ArtJob>& job, std::vector<Picture> pictures, ImageLibrary& library);
// A job drawn on demand put in `library` by its footprint, with the job as its Redraw.
void DescribeOnDemand(const std::shared_ptr<const ArtJob>& job, ImageLibrary& library);

// The labels of the jobs that draw the pictures of `names` (a job is labelled with its first
// picture's name) go to the front, in the order of `names`; returns how many moved.
std::size_t MoveToFront(std::vector<ArtJob>& jobs, const std::vector<std::string_view>& names);

// The pictures only the splash and the start screen show (logos, menu icons, the rewards and
// the chest): what the game scene never draws.
std::vector<std::string> MenuPictureNames();

// GameArtJobs at the library's pixel scale, run into the library.
int DrawGameArt(ImageLibrary& library, const std::vector<BallTableRow>& balls, int threads = 0, int onlyBall = -1,
                OnDemandArt onDemand = OnDemandArt::Draw, bool withMenus = true);

// The background tiles in order (entries reserved when not drawn yet).
std::vector<const Texture*> BackgroundTiles(ImageLibrary& library);

}  // namespace zz::art
