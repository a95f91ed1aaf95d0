// What a screenshot of the game window shows, told from its pixels the way a person glances at
// it: the HUD (the coin counter's gold icon at the top right), the ball (its trail in the theme's
// pink accent with the light ball at its head), the column (walls lighter than the background
// down both sides), or the scene cover (one flat colour). Regions are fractions of the picture,
// so any window size of the 9:16 canvas reads the same.
//
//   std::optional<ScreenImage> shot = ScreenImage::Load(png, error);
//   GameLook look = ReadGameLook(*shot);
//   EXPECT_TRUE(look.hud && look.ball && look.column) << Describe(look);
//
// A look is read for the default theme (ball 0 of a fresh start).
#pragma once

#include "e2e/screen_image.h"

#include <string>

namespace zz::testing {

struct GameLook {
  bool cover = false;   // (nearly) one flat dark colour: the scene cover, or nothing drawn
  bool flash = false;   // (nearly) one flat light colour: the white flash of a win or a revive
  bool hud = false;     // the coin counter's icon at the top right
  bool ball = false;    // the ball with its trail
  bool column = false;  // walls down both sides, lighter than the background
  bool dimmed = false;  // drawn, but the HUD is darkened (a tutorial hint, the continue offer)
  double lumaSpread = 0;
  int colours = 0;
  double trailShare = 0;  // share of the play field in the trail's pink
  int ballPixels = 0;     // light pixels at the trail's head
  double wallShareLeft = 0, wallShareRight = 0;
};

GameLook ReadGameLook(const ScreenImage& shot);
std::string Describe(const GameLook& look);

// The pinks of the ball's trail (and of the lava) in the default theme.
bool IsAccentPink(Rgb c);
// The gold of the coin icons.
bool IsCoinGold(Rgb c);

}  // namespace zz::testing
