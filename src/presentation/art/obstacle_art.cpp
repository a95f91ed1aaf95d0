// The cannon and its bullet, the laser guns and their beam, and the coin.
#include "presentation/art/art_names.h"
#include "presentation/art/ball_patterns.h"
#include "presentation/art/level_art.h"

#include <cmath>

namespace zz::art {

using namespace paint;

namespace {

// A canvas in world units (y down) for a picture `w` x `h` units.
struct UnitCanvas {
  Canvas canvas;
  double w, h;
  UnitCanvas(double w_, double h_, float scale)
      : canvas(WorldPixels(w_, scale), WorldPixels(h_, scale)), w(w_), h(h_) {
    cairo_scale(canvas.cr(), canvas.width() / w, canvas.height() / h);
  }
  // Fixed size pictures are drawn stretched to their template size: no slicing.
  PictureInfo Info(float scale, TextureWrap wrap = TextureWrap::Clamp) const {
    PictureInfo info;
    info.pixelsPerUnit = kWorldPixelsPerUnit * scale;
    info.wrap = wrap;
    return info;
  }
};

void VerticalGradient(cairo_t* cr, double y0, double y1, float top, float bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(g, 0, Grey(top));
  AddStop(g, 1, Grey(bottom));
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// Cuts the current path out of what is drawn.
void Erase(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

std::vector<Picture> DrawCannonBody(float scale) {
  // Facing left (it fires to -x); the mount sits against the wall on the right.
  const double W = LevelTemplateSizes::kCannonBodyWidth, H = LevelTemplateSizes::kCannonBodyHeight;
  auto silhouette = [&](cairo_t* cr) {
    RoundedRect(cr, 0.86, 0.06, 0.42, H - 0.12, 0.1);  // mount
    Circle(cr, 0.8, H / 2, 0.33);                      // turret
    RoundedRect(cr, 0.1, 0.27, 0.78, 0.36, 0.06);      // barrel
    RoundedRect(cr, 0.02, 0.21, 0.16, 0.48, 0.05);     // muzzle
  };
  auto darkParts = [&](cairo_t* cr) {
    RoundedRect(cr, 0.02, 0.21, 0.16, 0.48, 0.05);
    cairo_rectangle(cr, 0.3, 0.27, 0.07, 0.36);
    cairo_rectangle(cr, 0.5, 0.27, 0.07, 0.36);
    Circle(cr, 0.8, H / 2, 0.16);
  };

  // Dark layer: the whole body in darker greys, so the dark parts show through the light one.
  UnitCanvas dark(W, H, scale);
  cairo_t* d = dark.canvas.cr();
  silhouette(d);
  VerticalGradient(d, 0.06, H - 0.06, 0.82, 0.5);
  cairo_fill(d);
  Ellipse(d, 0.06, H / 2, 0.04, 0.15);  // the bore
  Fill(d, Grey(0.15f));
  Circle(d, 0.8, H / 2, 0.1);
  Fill(d, Grey(0.95f));
  Glow(d, 0.8, H / 2, 0.16, Grey(1, 0.6f));

  UnitCanvas light(W, H, scale);
  cairo_t* l = light.canvas.cr();
  RoundedRect(l, 0.86, 0.06, 0.42, H - 0.12, 0.1);
  VerticalGradient(l, 0.06, H - 0.06, 0.95, 0.7);
  cairo_fill(l);
  for (double y : {0.17, H - 0.17}) {
    Circle(l, 1.17, y, 0.035);
    Fill(l, Grey(0.55f));
  }
  Circle(l, 0.8, H / 2, 0.33);
  VerticalGradient(l, H / 2 - 0.33, H / 2 + 0.33, 1.0, 0.72);
  cairo_fill(l);
  RoundedRect(l, 0.1, 0.27, 0.74, 0.36, 0.06);
  VerticalGradient(l, 0.27, 0.63, 1.0, 0.74);
  cairo_fill(l);
  cairo_move_to(l, 0.14, 0.33);
  cairo_line_to(l, 0.78, 0.33);
  Stroke(l, Grey(1, 0.9f), 0.03f);
  darkParts(l);
  Erase(l);
  Circle(l, 0.8, H / 2, 0.2);
  Stroke(l, Grey(0.6f), 0.03f);

  std::vector<Picture> out;
  out.push_back(light.canvas.Finish(std::string(kCannonBody), light.Info(scale)));
  out.push_back(dark.canvas.Finish(ImageLibrary::DarkLayerName(kCannonBody), dark.Info(scale)));
  return out;
}

std::vector<Picture> DrawLaserGun(float scale) {
  // The emitter points right (+x); the right-hand gun is the same picture mirrored.
  const double S = LevelTemplateSizes::kLaserGunSize;
  UnitCanvas dark(S, S, scale);
  cairo_t* d = dark.canvas.cr();
  RoundedRect(d, 0.04, 0.08, 0.44, 0.48, 0.1);
  cairo_move_to(d, 0.46, 0.18);
  cairo_line_to(d, 0.62, 0.25);
  cairo_line_to(d, 0.62, 0.39);
  cairo_line_to(d, 0.46, 0.46);
  cairo_close_path(d);
  VerticalGradient(d, 0.08, 0.56, 0.8, 0.45);
  cairo_fill(d);
  Circle(d, 0.26, 0.32, 0.1);
  Fill(d, Grey(0.97f));
  Glow(d, 0.26, 0.32, 0.15, Grey(1, 0.7f));
  RoundedRect(d, 0.56, 0.25, 0.06, 0.14, 0.02);
  Fill(d, Grey(0.98f));

  UnitCanvas light(S, S, scale);
  cairo_t* l = light.canvas.cr();
  RoundedRect(l, 0.04, 0.08, 0.44, 0.48, 0.1);
  VerticalGradient(l, 0.08, 0.56, 1.0, 0.7);
  cairo_fill(l);
  cairo_move_to(l, 0.46, 0.18);
  cairo_line_to(l, 0.58, 0.23);
  cairo_line_to(l, 0.58, 0.41);
  cairo_line_to(l, 0.46, 0.46);
  cairo_close_path(l);
  VerticalGradient(l, 0.18, 0.46, 0.92, 0.66);
  cairo_fill(l);
  // Lens and vents belong to the dark layer.
  Circle(l, 0.26, 0.32, 0.12);
  for (double y : {0.16, 0.46}) RoundedRect(l, 0.1, y, 0.1, 0.03, 0.015);
  Erase(l);
  Circle(l, 0.26, 0.32, 0.14);
  Stroke(l, Grey(0.62f), 0.025f);

  std::vector<Picture> out;
  out.push_back(light.canvas.Finish(std::string(kLaserGun), light.Info(scale)));
  out.push_back(dark.canvas.Finish(ImageLibrary::DarkLayerName(kLaserGun), dark.Info(scale)));
  return out;
}

Picture DrawBullet(float scale) {
  const double S = 0.8, r = LevelTemplateSizes::kBulletRadius;
  UnitCanvas u(S, S, scale);
  cairo_t* cr = u.canvas.cr();
  Glow(cr, S / 2, S / 2, S / 2, Grey(1, 0.55f));
  Circle(cr, S / 2, S / 2, r);
  cairo_pattern_t* g = cairo_pattern_create_radial(S / 2 - r * 0.3, S / 2 - r * 0.3, 0, S / 2, S / 2, r);
  AddStop(g, 0, Grey(1));
  AddStop(g, 1, Grey(0.82f));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  return u.canvas.Finish(std::string(kBullet), u.Info(scale));
}

Picture DrawLaserBeam(float scale) {
  // One unit of beam; it repeats along its length, so everything along x has a period of 1.
  const double W = 1.0, H = 0.68;
  UnitCanvas u(W, H, scale);
  cairo_t* cr = u.canvas.cr();
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_clip(cr);
  Field(cr, [&](double x, double y) {
    const double dy = std::fabs(y - H / 2);
    const double ripple = 0.5 + 0.5 * std::sin(x * 2 * M_PI * 3 + std::sin(x * 2 * M_PI) * 1.5);
    const double core = dy < 0.045 ? 1.0 : std::exp(-std::pow((dy - 0.045) / 0.035, 2));
    const double glow = std::exp(-std::pow(dy / (0.12 + 0.03 * ripple), 2)) * 0.75;
    const double edge = SmoothStep(H / 2, H / 2 - 0.04, dy);
    const double a = std::min(1.0, core + glow * (0.8 + 0.2 * ripple)) * edge;
    return Grey(1, static_cast<float>(a));
  });
  return u.canvas.Finish(std::string(kLaserBeam), u.Info(scale, TextureWrap::Repeat));
}

Picture DrawCoin(float scale, std::string name, float worldSize) {
  const Color gold = Hex(0xFFC83D), light = Hex(0xFFF1A8), dark = Hex(0xD98A0B), deep = Hex(0x9C5200);
  const double S = worldSize, c = S / 2, R = LevelTemplateSizes::kCoinRadius * S;
  UnitCanvas u(S, S, scale);
  cairo_t* cr = u.canvas.cr();
  cairo_translate(cr, c, c);
  cairo_scale(cr, R, R);
  // Rim.
  cairo_pattern_t* rim = cairo_pattern_create_linear(-0.7, -0.7, 0.7, 0.7);
  AddStop(rim, 0, light);
  AddStop(rim, 0.5, gold);
  AddStop(rim, 1, deep);
  cairo_set_source(cr, rim);
  Circle(cr, 0, 0, 1);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  // Reeded edge.
  for (int i = 0; i < 36; ++i) {
    const double a = i * 2 * M_PI / 36;
    cairo_move_to(cr, 0.86 * std::cos(a), 0.86 * std::sin(a));
    cairo_line_to(cr, 0.98 * std::cos(a), 0.98 * std::sin(a));
  }
  Stroke(cr, WithAlpha(deep, 0.35f), 0.04f);
  // The face, sunk a little: its gradient runs the other way.
  cairo_pattern_t* face = cairo_pattern_create_linear(-0.6, -0.6, 0.6, 0.6);
  AddStop(face, 0, dark);
  AddStop(face, 0.55, gold);
  AddStop(face, 1, Lighter(gold, 0.35f));
  cairo_set_source(cr, face);
  Circle(cr, 0, 0, 0.74);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  Circle(cr, 0, 0, 0.74);
  Stroke(cr, WithAlpha(deep, 0.5f), 0.05f);
  // An embossed star: lit edge up-left, shadow down-right.
  Star(cr, 0.04, 0.06, 0.5, 0.22, 5);
  Fill(cr, WithAlpha(deep, 0.55f));
  Star(cr, -0.03, -0.02, 0.5, 0.22, 5);
  Fill(cr, Lighter(gold, 0.55f));
  Star(cr, 0, 0.01, 0.46, 0.2, 5);
  Fill(cr, gold);
  // Shine.
  cairo_save(cr);
  cairo_rotate(cr, -0.8);
  Ellipse(cr, 0, -0.62, 0.42, 0.12);
  cairo_restore(cr);
  Fill(cr, Grey(1, 0.45f));
  PictureInfo info = u.Info(scale);
  return u.canvas.Finish(std::move(name), info);
}

}  // namespace zz::art
