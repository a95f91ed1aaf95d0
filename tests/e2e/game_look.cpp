#include "e2e/game_look.h"

#include <algorithm>
#include <cstdio>

namespace zz::testing {
namespace {

Box Part(const ScreenImage& s, double x0, double y0, double x1, double y1) {
  return {static_cast<int>(x0 * s.width()), static_cast<int>(y0 * s.height()), static_cast<int>((x1 - x0) * s.width()),
          static_cast<int>((y1 - y0) * s.height())};
}

// Light pixels around the head of the trail: the trail's pink pixels give a box, the ball sits
// at one end of it, so the box grown by a ball's width holds the ball.
int LightPixelsAtTrail(const ScreenImage& s, Box field, int background) {
  int x0 = s.width(), y0 = s.height(), x1 = -1, y1 = -1;
  for (int y = field.y; y < field.y + field.height; ++y)
    for (int x = field.x; x < field.x + field.width; ++x)
      if (IsAccentPink(s.At(x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return 0;
  const int grow = s.width() / 18;  // a little more than the ball's size
  int light = 0;
  for (int y = std::max(0, y0 - grow); y <= std::min(s.height() - 1, y1 + grow); ++y)
    for (int x = std::max(0, x0 - grow); x <= std::min(s.width() - 1, x1 + grow); ++x) {
      const int l = s.At(x, y).luma();
      if (l > 190 && l > background + 30) ++light;
    }
  return light;
}

}  // namespace

bool IsAccentPink(Rgb c) { return c.r > 150 && c.r - c.g > 50 && c.r - c.b > 30; }

bool IsCoinGold(Rgb c) { return c.r > 200 && c.g >= 130 && c.g <= 215 && c.b < 110; }

GameLook ReadGameLook(const ScreenImage& s) {
  GameLook look;
  look.lumaSpread = s.LumaSpread(s.whole());
  look.colours = s.DistinctColours(s.whole());
  if (look.lumaSpread < 2.0 || look.colours <= 2) {
    // The cover takes the theme's dark background colour; the HUD's flash is white.
    (s.MedianLuma(s.whole()) > 200 ? look.flash : look.cover) = true;
    return look;
  }

  // The coin icon fills about a tenth of the top-right corner.
  look.hud = s.Share(Part(s, 0.80, 0.0, 1.0, 0.075), IsCoinGold) > 0.03;
  look.dimmed = !look.hud;

  // The play field between the HUD and the lava's usual place.
  const Box field = Part(s, 0.05, 0.15, 0.95, 0.80);
  const int background = s.MedianLuma(Part(s, 0.35, 0.15, 0.65, 0.85));
  look.trailShare = s.Share(field, IsAccentPink);
  look.ballPixels = LightPixelsAtTrail(s, field, background);
  look.ball = look.trailShare > 0.0005 && look.ballPixels > s.width() * s.height() / 4000;

  const auto wall = [background](Rgb c) { return c.luma() > background + 25; };
  look.wallShareLeft = s.Share(Part(s, 0.0, 0.15, 0.2, 0.85), wall);
  look.wallShareRight = s.Share(Part(s, 0.8, 0.15, 1.0, 0.85), wall);
  look.column = look.wallShareLeft > 0.05 && look.wallShareRight > 0.05;
  return look;
}

std::string Describe(const GameLook& l) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "cover=%d flash=%d hud=%d ball=%d column=%d dimmed=%d (spread %.1f, %d colours, trail %.4f, ball px %d, "
                "walls %.3f/%.3f)",
                l.cover, l.flash, l.hud, l.ball, l.column, l.dimmed, l.lumaSpread, l.colours, l.trailShare, l.ballPixels,
                l.wallShareLeft, l.wallShareRight);
  return buf;
}

}  // namespace zz::testing
