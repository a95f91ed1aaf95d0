// Walls and platforms, plain and spiked, the jobs of all the level art, and LevelArt.
#include "presentation/art/level_art.h"

#include "presentation/art/art_names.h"

#include <algorithm>
#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

constexpr double kPlainThickness = 0.68;  // world units
constexpr double kSpikeThickness = 1.0;
constexpr double kPlainWidth = 1.6;
constexpr double kSpikeBorder = 0.5;  // round end plus a margin; the teeth live between
constexpr double kToothPitch = 0.4;
// Teeth in the repeating centre: walls are long, platforms short (their centre is 0.96 ... 3.52).
constexpr int kWallTeeth = 5;
constexpr int kPlatformTeeth = 3;

struct Surface {
  Canvas canvas;
  double ppu;
  Surface(double w, double h, float scale)
      : canvas(WorldPixels(w, scale), WorldPixels(h, scale)), ppu(kWorldPixelsPerUnit * scale) {
    // Draw in world units; the picture's pixel size was rounded, so stretch to fill it exactly.
    cairo_scale(canvas.cr(), canvas.width() / w, canvas.height() / h);
  }
};

PictureInfo SlicedInfo(const Surface& s, double borderUnits, TextureWrap wrap) {
  PictureInfo info;
  info.pixelsPerUnit = static_cast<float>(s.ppu);
  const float b = static_cast<float>(std::ceil(borderUnits * s.ppu));
  info.border = {b, 0, b, 0};
  info.wrap = wrap;
  return info;
}

// A rounded bar lit from above: light top face, shaded underside, a fine highlight.
void Bar(cairo_t* cr, double x, double y, double w, double h, float top, float bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  AddStop(g, 0, Grey(top));
  AddStop(g, 0.45, Grey(top * 0.97f));
  AddStop(g, 1, Grey(bottom));
  Capsule(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_move_to(cr, x + h * 0.5, y + h * 0.16);
  cairo_line_to(cr, x + w - h * 0.5, y + h * 0.16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Stroke(cr, Grey(1, 0.9f), static_cast<float>(h * 0.08));
  Capsule(cr, x + h * 0.02, y + h * 0.02, w - h * 0.04, h * 0.96);
  Stroke(cr, Grey(0.55f, 0.6f), static_cast<float>(h * 0.04));
}

// Teeth along one edge of the strip [x0, x1]: bases on `baseY`, tips at `tipY`. `lean` moves
// each tip along the edge (a saw); each tooth's faces are lit differently so it reads as a point.
void Teeth(cairo_t* cr, double x0, double x1, double baseY, double tipY, double lean) {
  const int count = static_cast<int>(std::lround((x1 - x0) / kToothPitch));
  const double pitch = (x1 - x0) / count;
  const double half = pitch * 0.46;
  for (int i = 0; i < count; ++i) {
    const double cx = x0 + pitch * (i + 0.5);
    const double tx = cx + lean * pitch;
    cairo_move_to(cr, cx - half, baseY);
    cairo_line_to(cr, tx, tipY);
    cairo_line_to(cr, cx, baseY);
    cairo_close_path(cr);
    Fill(cr, Grey(0.98f));
    cairo_move_to(cr, cx, baseY);
    cairo_line_to(cr, tx, tipY);
    cairo_line_to(cr, cx + half, baseY);
    cairo_close_path(cr);
    Fill(cr, Grey(0.7f));
    cairo_move_to(cr, cx - half, baseY);
    cairo_line_to(cr, tx, tipY);
    cairo_line_to(cr, cx + half, baseY);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, Grey(0.5f, 0.55f), 0.02f);
  }
}

Picture Spiked(float scale, std::string_view name, int teeth, double lean, bool rivets) {
  const double width = 2 * kSpikeBorder + teeth * kToothPitch;
  Surface s(width, kSpikeThickness, scale);
  cairo_t* cr = s.canvas.cr();
  const double core = 0.4, y0 = (kSpikeThickness - core) / 2;
  Teeth(cr, kSpikeBorder, width - kSpikeBorder, y0 + 0.04, 0.03, lean);
  Teeth(cr, kSpikeBorder, width - kSpikeBorder, y0 + core - 0.04, kSpikeThickness - 0.03, -lean);
  Bar(cr, 0.05, y0, width - 0.1, core, 0.9f, 0.62f);
  // A dark seam down the middle of the core sets the deadly bar apart from a plain one.
  cairo_move_to(cr, 0.05 + core * 0.5, kSpikeThickness / 2);
  cairo_line_to(cr, width - 0.05 - core * 0.5, kSpikeThickness / 2);
  Stroke(cr, Grey(0.45f, 0.8f), 0.05f);
  for (int side = 0; side < 2; ++side) {
    const double cx = side == 0 ? 0.05 + core * 0.5 : width - 0.05 - core * 0.5;
    Circle(cr, cx, kSpikeThickness / 2, rivets ? 0.09 : 0.07);
    Fill(cr, Grey(0.5f));
    Circle(cr, cx - 0.015, kSpikeThickness / 2 - 0.015, rivets ? 0.05 : 0.035);
    Fill(cr, Grey(0.85f));
  }
  return s.canvas.Finish(std::string(name), SlicedInfo(s, kSpikeBorder, TextureWrap::Repeat));
}

}  // namespace

int WorldPixels(double units, float scale) {
  return std::max(1, static_cast<int>(std::lround(units * kWorldPixelsPerUnit * std::max(scale, 0.0f))));
}

Picture DrawWallNormal(float scale) {
  Surface s(kPlainWidth, kPlainThickness, scale);
  cairo_t* cr = s.canvas.cr();
  Bar(cr, 0.02, 0.02, kPlainWidth - 0.04, kPlainThickness - 0.04, 1.0f, 0.72f);
  return s.canvas.Finish(std::string(kWallNormal), SlicedInfo(s, kPlainThickness / 2, TextureWrap::Clamp));
}

Picture DrawWallSpike(float scale) { return Spiked(scale, kWallSpike, kWallTeeth, 0, false); }

Picture DrawPlatformNormal(float scale) {
  const double border = 0.5;
  Surface s(kPlainWidth, kPlainThickness, scale);
  cairo_t* cr = s.canvas.cr();
  const double h = kPlainThickness - 0.04;
  Bar(cr, 0.02, 0.02, kPlainWidth - 0.04, h, 0.96f, 0.68f);
  // A groove along the deck and a rivet at each end: a platform, not a wall.
  cairo_move_to(cr, border, kPlainThickness * 0.58);
  cairo_line_to(cr, kPlainWidth - border, kPlainThickness * 0.58);
  Stroke(cr, Grey(0.62f, 0.8f), 0.05f);
  cairo_move_to(cr, border, kPlainThickness * 0.58 + 0.04);
  cairo_line_to(cr, kPlainWidth - border, kPlainThickness * 0.58 + 0.04);
  Stroke(cr, Grey(1, 0.6f), 0.025f);
  for (double cx : {0.3, kPlainWidth - 0.3}) {
    Circle(cr, cx, kPlainThickness * 0.5, 0.075);
    Fill(cr, Grey(0.6f));
    Circle(cr, cx - 0.012, kPlainThickness * 0.5 - 0.012, 0.04);
    Fill(cr, Grey(0.95f));
  }
  return s.canvas.Finish(std::string(kPlatformNormal), SlicedInfo(s, border, TextureWrap::Clamp));
}

Picture DrawPlatformSpike(float scale) { return Spiked(scale, kPlatformSpike, kPlatformTeeth, 0.3, true); }

void AppendLevelArtJobs(std::vector<ArtJob>& jobs, float scale) {
  auto one = [&](std::string_view label, Picture (*draw)(float)) {
    jobs.push_back({std::string(label), [draw, scale] { return OnePicture(draw(scale)); }});
  };
  one(kWallNormal, DrawWallNormal);
  one(kWallSpike, DrawWallSpike);
  one(kPlatformNormal, DrawPlatformNormal);
  one(kPlatformSpike, DrawPlatformSpike);
  jobs.push_back({std::string(kCannonBody), [scale] { return DrawCannonBody(scale); }});
  jobs.push_back({std::string(kLaserGun), [scale] { return DrawLaserGun(scale); }});
  one(kBullet, DrawBullet);
  one(kLaserBeam, DrawLaserBeam);
  jobs.push_back({std::string(kCoin), [scale] {
                    return OnePicture(DrawCoin(scale, std::string(kCoin), 1.0f));
                  }});
  one(kLava, DrawLava);
  one(kLavaGlow, DrawLavaGlow);
  one(kFinishLine, DrawFinishLine);
  one(kFinishDecoration, DrawFinishDecoration);
}

LevelArt MakeLevelArt(ImageLibrary& library) {
  auto sprite = [&](std::string_view name) { return &library.Reserve(name).sprite; };
  // The dark layers are reserved too, so a renderer pairs them before the art is drawn.
  library.Reserve(ImageLibrary::DarkLayerName(kCannonBody));
  library.Reserve(ImageLibrary::DarkLayerName(kLaserGun));
  LevelArt art;
  art.wallNormal = sprite(kWallNormal);
  art.wallSpike = sprite(kWallSpike);
  art.platformNormal = sprite(kPlatformNormal);
  art.platformSpike = sprite(kPlatformSpike);
  art.cannonBody = sprite(kCannonBody);
  art.bullet = sprite(kBullet);
  art.laserGun = sprite(kLaserGun);
  art.laserBeam = sprite(kLaserBeam);
  art.laserBeamTexture = &library.Reserve(kLaserBeam).texture;
  art.coin = sprite(kCoin);
  art.finishLine = sprite(kFinishLine);
  art.finishTexture = &library.Reserve(kFinishLine).texture;
  art.finishDecoration = sprite(kFinishDecoration);
  return art;
}

}  // namespace zz::art
