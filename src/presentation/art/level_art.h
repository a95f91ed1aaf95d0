// The pictures of the play field: walls and platforms (plain and spiked), cannon and bullet,
// laser guns and beam, coin, lava and its glow, the finish line and its decoration. What the
// code tints (walls, platforms, spikes, cannon, guns, beam, bullet, lava) is drawn in white and
// greys; the coin and the finish line are drawn in colour.
//
// Sizes follow the templates (world units): walls and platforms are 0.68 thick plain and 1.0
// spiked, drawn sliced (nine-slice borders keep their round ends at any length; the spiked ones
// repeat their teeth: wrap Repeat); a spike reads as danger by its shape (teeth on both edges),
// not only by its colour.
//
//   LevelArt art = MakeLevelArt(ImageLibrary::Main());
//   gc->floorTemplate = FloorTemplate(art);
#pragma once

#include "engine/render/image_library.h"
#include "presentation/art/game_art.h"
#include "presentation/art/level_pictures.h"
#include "presentation/art/paint.h"

namespace zz::art {

// Pixels per world unit of the level art at pixel scale 1.
inline constexpr float kWorldPixelsPerUnit = 64;

// Pixels for `units` world units at this scale (at least 1).
int WorldPixels(double units, float pixelScale);

Picture DrawWallNormal(float pixelScale);
Picture DrawWallSpike(float pixelScale);
Picture DrawPlatformNormal(float pixelScale);
Picture DrawPlatformSpike(float pixelScale);
// Light and dark layers (see ImageLibrary::DarkLayerName).
std::vector<Picture> DrawCannonBody(float pixelScale);
std::vector<Picture> DrawLaserGun(float pixelScale);
Picture DrawBullet(float pixelScale);
Picture DrawLaserBeam(float pixelScale);
Picture DrawCoin(float pixelScale, std::string name, float worldSize);
Picture DrawLava(float pixelScale);
Picture DrawLavaGlow(float pixelScale);
Picture DrawFinishLine(float pixelScale);
Picture DrawFinishDecoration(float pixelScale);

void AppendLevelArtJobs(std::vector<ArtJob>& jobs, float pixelScale);

// The level templates' pictures from the library (entries reserved when not drawn yet, so the
// pointers hold once the art is drawn).
LevelArt MakeLevelArt(ImageLibrary& library);

}  // namespace zz::art
