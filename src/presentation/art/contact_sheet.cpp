/*
 * Lays out the art library on one tall picture, with balls, level pieces, background tiles, HUD
 * icons and rewards, and saves it as a PNG. The writer sets the sheet's size first, then works
 * downwards, moving y on after each section, so the order of the sections is the layout. It looks
 * pictures up by name and leaves out those it does not find. Found pictures become tinted cairo
 * surfaces, which the helpers copy whole, in slices or as a repeating fill. The helpers free these
 * surfaces before they return.
 */
#include "presentation/art/contact_sheet.h"

#include "presentation/art/art_names.h"
#include "presentation/art/reward_art.h"
#include "presentation/art/paint.h"
#include "presentation/color_manager.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zz::art {

using namespace paint;

namespace {

using Image = ImageLibrary::Image;

// A library picture as a cairo surface, multiplied by `tint` (the way the game tints sprites).
cairo_surface_t* ToSurface(const Image& img, Color tint) {
  // The size is at least 1 by 1, so an empty picture still yields a usable surface. The caller
  // owns the result and must destroy it.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(img.width, 1), std::max(img.height, 1));
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.PixelAt(x, y);
      const double a = p[3] / 255.0 * tint.a;
      // Cairo's ARGB32 holds colours already multiplied by alpha, hence the factor a. A red of 200
      // with alpha 128, tinted by 0.5 at full opacity, is stored as red 50 and alpha 128.
      auto ch = [&](int c, float t) { return static_cast<uint32_t>(std::lround(p[c] * t * a)); };
      const uint32_t word = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(0, tint.r) << 16) |
                            (ch(1, tint.g) << 8) | ch(2, tint.b);
      // The pixel is a 32-bit word in the machine's own byte order, so it is copied whole and not
      // byte by byte. Rows are found through the stride, which may be longer than width times 4.
      std::memcpy(data + static_cast<std::size_t>(y) * stride + x * 4, &word, 4);
    }
  }
  // Cairo has to be told that the pixels were written behind its back, or it may go on using older
  // contents.
  cairo_surface_mark_dirty(s);
  return s;
}

// Part (sx, sy, sw, sh) of `src` into (dx, dy, dw, dh), stretched.
void Blit(cairo_t* cr, cairo_surface_t* src, double sx, double sy, double sw, double sh, double dx,
          double dy, double dw, double dh) {
  // Pieces without area are normal here, for instance the side of a picture with no border.
  // Skipping them also avoids a zero scale, which would put the context into an error state for
  // the rest of the sheet.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_save(cr);
  // Hard-edged clips share boundary pixels exactly, so pieces side by side leave no seam.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / sw, dh / sh);
  // After the scale one user unit is one source pixel, so moving the surface by (-sx, -sy) puts
  // the wanted part's corner at the target's corner.
  cairo_set_source_surface(cr, src, -sx, -sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // Filter and extend belong to the source just set, so they must follow it. Padding repeats the
  // border pixels where the filter reads beyond the picture; otherwise its outer edges would fade
  // out.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A sliced draw at (x, y) of w x h pixels of the sheet; the centre repeats in whole copies when
// `tileCentre`.
void Sliced(cairo_t* cr, const Image& img, Color tint, double x, double y, double w, double h, bool tileCentre) {
  // Whole pixels, so neighbouring pieces meet without a seam.
  x = std::round(x);
  y = std::round(y);
  w = std::round(w);
  h = std::round(h);
  cairo_surface_t* s = ToSurface(img, tint);
  const SpriteBorder b = img.sprite.border;
  const double cw = img.width - b.left - b.right, ch = img.height - b.top - b.bottom;
  const double scaleY = h / img.height;  // the sheet keeps the picture's thickness
  const double top = std::round(b.top * scaleY), bottom = std::round(b.bottom * scaleY);
  // The middle row takes whatever the rounded borders leave, so the three heights add up to h
  // exactly.
  const double midH = h - top - bottom;
  // A row holds source top, source height, target top and target height. Side borders keep their
  // own width, while heights follow scaleY.
  const double rows[3][4] = {{0, b.top, y, top}, {b.top, ch, y + top, midH}, {b.top + ch, b.bottom, y + top + midH, bottom}};
  for (const auto& r : rows) {
    Blit(cr, s, 0, r[0], b.left, r[1], x, r[2], b.left, r[3]);
    Blit(cr, s, b.left + cw, r[0], b.right, r[1], x + w - b.right, r[2], b.right, r[3]);
    const double midW = w - b.left - b.right;
    if (!tileCentre) {
      Blit(cr, s, b.left, r[0], cw, r[1], x + b.left, r[2], midW, r[3]);
    } else {
      // Whole copies, each stretched a little so they fill the length exactly.
      const int copies = std::max(1, static_cast<int>(std::lround(midW / cw)));
      const double each = midW / copies;
      for (int k = 0; k < copies; ++k) Blit(cr, s, b.left, r[0], cw, r[1], x + b.left + k * each, r[2], each, r[3]);
    }
  }
  cairo_surface_destroy(s);
}

void Simple(cairo_t* cr, const Image& img, Color tint, double x, double y, double scale = 1) {
  cairo_surface_t* s = ToSurface(img, tint);
  // The scale applies to the target size, so 1 copies pixel for pixel.
  Blit(cr, s, 0, 0, img.width, img.height, x, y, img.width * scale, img.height * scale);
  cairo_surface_destroy(s);
}

// Repeats the picture over (x, y, w, h).
void Tiled(cairo_t* cr, const Image& img, Color tint, double x, double y, double w, double h) {
  cairo_surface_t* s = ToSurface(img, tint);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // A pattern's matrix maps from the sheet to the picture, which is why the shift is negative: it
  // puts the first copy's corner at (x, y). Copies keep their pixel size, and the clip cuts the
  // last ones.
  cairo_matrix_init_translate(&m, -x, -y);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// A two-colour picture: dark layer tinted `black` under the light layer tinted `white`.
void TwoColour(cairo_t* cr, const Image& light, Color white, Color black, double x, double y) {
  // The dark layer is optional; without it the light layer is drawn alone.
  if (light.darkLayer) Simple(cr, *light.darkLayer, black, x, y);
  Simple(cr, light, white, x, y);
}

void Label(cairo_t* cr, double x, double y, const std::string& text, double size = 12) {
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  Set(cr, Grey(0.85f));
  // Cairo places text by its baseline, so y is the bottom of the letters and not their top.
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void Heading(cairo_t* cr, double x, double y, const std::string& text) {
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 18);
  Set(cr, Grey(1));
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

// Returns true once the PNG is written. On failure it returns false and puts the path and cairo's
// reason in error, which is otherwise left as it was. A picture that is absent does not count as a
// failure.
bool WriteContactSheet(const ImageLibrary& lib, const std::vector<BallTableRow>& balls,
                       const std::string& path, std::string& error) {
  const float scale = lib.pixelScale();
  const double ball = std::max(8.0, 128.0 * scale);
  const int columns = 8;
  const double cell = ball + 24;
  const double width = std::max(columns * cell + 40, 1300.0 * scale);
  // Level pieces below are measured in multiples of ppu, so they grow with the library's pixel
  // scale.
  const double ppu = 64 * scale;
  // Rounds up to whole rows: 17 balls in 8 columns need 3.
  const int ballRows = (static_cast<int>(balls.size()) + columns - 1) / columns;
  const double ballsHeight = ballRows * (cell + 18) + 60;
  const double levelHeight = 16 * ppu + 200;
  // The height is fixed before anything is drawn, and whatever goes past it is cut off. A new or
  // taller section needs its share added here.
  const double height = ballsHeight + levelHeight + 1150 * scale;

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  cairo_t* cr = cairo_create(sheet);
  const Color spike = ColorManager::kDefaultSpikeColor, normal = ColorManager::kDefaultNormalColor;
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, height);
  AddStop(bg, 0, ColorManager::kBackgroundTopColor);
  AddStop(bg, 1, ColorManager::kDefaultBackColor);
  cairo_set_source(cr, bg);
  cairo_paint(cr);
  cairo_pattern_destroy(bg);

  // --- balls ---
  double y = 30;
  Heading(cr, 20, y, "Balls");
  y += 16;
  for (std::size_t i = 0; i < balls.size(); ++i) {
    // Balls fill the grid row by row: number 10 lands in column 2 of row 1. The same index picks
    // the picture's name, so the order of the table matters.
    const double x = 20 + (i % columns) * cell, top = y + (i / columns) * (cell + 18);
    if (const Image* img = lib.Find(BallPictureName(static_cast<int>(i)))) Simple(cr, *img, Color::White(), x + 12, top + 6);
    Label(cr, x + 4, top + cell + 8, std::to_string(i) + " " + balls[i].name + " (" + balls[i].pattern + ")", 10);
  }
  // The grid began at 46, so this leaves 20 pixels between the last row and the next heading.
  y += ballsHeight - 40;

  // --- level art ---
  Heading(cr, 20, y, "Level");
  y += 20;
  auto find = [&](std::string_view n) { return lib.Find(n); };
  const double lengths[] = {2.6, 3.56, 7.4};
  const Image* wallN = find(kWallNormal);
  const Image* wallS = find(kWallSpike);
  double x = 20;
  for (double len : lengths) {
    if (wallN) Sliced(cr, *wallN, normal, x, y, len * ppu, 0.68 * ppu, false);
    if (wallS) Sliced(cr, *wallS, spike, x, y + 0.9 * ppu, len * ppu, 1.0 * ppu, true);
    if (wallS) Sliced(cr, *wallS, spike, x, y + 2.1 * ppu, len * ppu, 1.0 * ppu, false);
    x += len * ppu + 30;
  }
  Label(cr, x, y + 0.4 * ppu, "walls: plain, spiked (centre repeated), spiked (stretched)");
  y += 3.4 * ppu;
  x = 20;
  const Image* platN = find(kPlatformNormal);
  const Image* platS = find(kPlatformSpike);
  for (int len = 1; len <= 5; ++len) {
    // A platform has a fixed part of 1.32 and grows by 0.64 per step, so length 3 is 3.24 units
    // wide.
    const double w = (0.64 * len + 1.32) * ppu;
    if (platN) Sliced(cr, *platN, normal, x, y, w, 0.68 * ppu, false);
    if (platS) Sliced(cr, *platS, spike, x, y + 0.9 * ppu, w, 1.0 * ppu, true);
    x += w + 24;
  }
  Label(cr, x, y + 0.4 * ppu, "platforms 1 ... 5");
  y += 2.3 * ppu;
  x = 20;
  if (const Image* cannon = find(kCannonBody)) {
    TwoColour(cr, *cannon, normal, normal, x, y);
    TwoColour(cr, *cannon, normal, spike, x + 1.6 * ppu, y);
    TwoColour(cr, *cannon, spike, spike, x + 3.2 * ppu, y);
  }
  x += 5 * ppu;
  if (const Image* gun = find(kLaserGun)) {
    TwoColour(cr, *gun, normal, normal, x, y);
    TwoColour(cr, *gun, normal, spike, x + 0.9 * ppu, y);
    TwoColour(cr, *gun, spike, normal, x + 1.8 * ppu, y);
  }
  x += 2.8 * ppu;
  if (const Image* beam = find(kLaserBeam)) Tiled(cr, *beam, spike, x, y, 5 * ppu, beam->height);
  x += 5.3 * ppu;
  if (const Image* bullet = find(kBullet)) Simple(cr, *bullet, WithAlpha(spike, 0.5f), x, y);
  x += 1.0 * ppu;
  if (const Image* coin = find(kCoin)) Simple(cr, *coin, Color::White(), x, y);
  Label(cr, 20, y + 1.2 * ppu, "cannon: rest, charging, firing   laser guns: rest, warning, flash   beam   bullet   coin");
  y += 1.6 * ppu;
  x = 20;
  if (const Image* finish = find(kFinishLine)) {
    // The decoration stands on the line's centre and is stretched along it, as in play.
    const double w = 12.34 * ppu;
    double centre = y + finish->height / 2.0;
    if (const Image* deco = find(kFinishDecoration)) {
      // The decoration's lower edge becomes the centre of the line. The line is tiled afterwards
      // and so covers the decoration's foot. Without a decoration the line simply starts at y.
      centre = y + deco->height;
      cairo_surface_t* s = ToSurface(*deco, Color::White());
      Blit(cr, s, 0, 0, deco->width, deco->height, x, y, w, deco->height);
      cairo_surface_destroy(s);
    }
    Tiled(cr, *finish, Color::White(), x, centre - finish->height / 2.0, w, finish->height);
  }
  y += 2.6 * ppu;
  if (const Image* lava = find(kLava)) {
    const double w = std::min(width - 40, static_cast<double>(lava->width));
    if (const Image* glow = find(kLavaGlow)) Tiled(cr, *glow, WithAlpha(spike, 0.5f), 20, y, w, glow->height);
    const Image* glow = find(kLavaGlow);
    // Pivots are counted from the bottom, so 1 - pivot.y is the share of a picture above its
    // pivot. Glow and lava are placed with their pivots on this one height. A lava picture 200
    // high with a pivot of 0.75 starts 50 above it, and the next section begins 150 + 20 below.
    const double surface = y + (glow ? glow->height * (1 - glow->sprite.pivot.y) : 0);
    Tiled(cr, *lava, spike, 20, surface - (1 - lava->sprite.pivot.y) * lava->height, w, lava->height);
    y = surface + lava->sprite.pivot.y * lava->height + 20;
  }

  // --- background tiles ---
  y += 20;
  Heading(cr, 20, y, "Background tiles");
  y += 12;
  for (int i = 0; i < kBackgroundTileCount; ++i) {
    const double bx = 20 + i * (220 * scale), w = 200 * scale;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + w);
    AddStop(g, 0, ColorManager::kBackgroundTopColor);
    // Ball colours are reused in turn when there are more tiles than balls. The check for an empty
    // table must come first, since the remainder by zero is undefined.
    AddStop(g, 1, balls.empty() ? ColorManager::kDefaultBackColor : balls[i % balls.size()].backColor);
    cairo_rectangle(cr, bx, y, w, w);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (const Image* tile = lib.Find(BackgroundTileName(i))) Tiled(cr, *tile, Color::White(), bx, y, w, w);
  }
  y += 220 * scale;

  // --- HUD ---
  Heading(cr, 20, y + 10, "HUD");
  y += 24;
  cairo_rectangle(cr, 20, y, width - 40, 150 * scale);
  Fill(cr, Grey(0.45f));
  x = 30;
  for (std::string_view name : {kIconCoin, kIconProgressMarker, kIconMultiplier, kIconTapHand, kIconCountdownRing,
                                kIconClose, kIconBack, kUiBar, kUiPanel, kUiCircle, kBallOutline}) {
    if (const Image* img = lib.Find(name)) {
      Simple(cr, *img, name == kBallOutline ? Hex(0xFFD23F) : Color::White(), x, y + 10);
      // The step is taken only for a picture that was found, so an absent one leaves no hole in
      // the row.
      x += img->width + 16;
    }
  }
  y += 150 * scale + 20;

  // --- rewards: the chest's opening frames, the gift box, the video sign, the prize's rays ---
  Heading(cr, 20, y + 10, "Rewards");
  y += 24;
  x = 20;
  for (int i = 0; i < kChestFrameCount; ++i) {
    if (const Image* img = lib.Find(ChestFrameName(i))) {
      Simple(cr, *img, Color::White(), x, y, 0.45);
      x += img->width * 0.45 + 8;
    }
  }
  x = 20;
  y += 440 * scale * 0.45 + 20;
  for (std::string_view name : {kIconGift, kIconVideo, kChestRays}) {
    if (const Image* img = lib.Find(name)) {
      const double k = name == kChestRays ? 0.3 : 1;
      Simple(cr, *img, name == kChestRays ? Color::White() : Hex(0xFF4D5C), x, y, k);
      x += img->width * k + 16;
    }
  }

  cairo_destroy(cr);
  // A surface that cairo failed to create also reports its error through this call. The status is
  // kept in a variable so the sheet can be freed before either return.
  const cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace zz::art
