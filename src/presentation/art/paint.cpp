/*
 * Draws into a cairo image surface and hands the result out as straight RGBA. Canvas owns the
 * surface and its context; the shape helpers append closed sub-paths to the context's current
 * path, and Fill, Stroke and Glow then paint and consume that path. Field works without a path: it
 * computes pixels itself and paints them through the clip. Colours enter with straight alpha, the
 * surface stores them premultiplied, and Canvas::Finish converts them back.
 */
#include "presentation/art/paint.h"

#include <algorithm>
#include <cmath>

namespace zz::art {

// Sizes are raised to at least 1, so Canvas(0, 50) is 1 x 50. Members are initialised in
// declaration order, which lets the surface use the clamped sizes and the context use the surface.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)) {
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Picture Canvas::Finish(std::string name, const PictureInfo& info) {
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface_);
  Picture p;
  p.name = std::move(name);
  p.width = width_;
  p.height = height_;
  p.info = info;
  // The new bytes are zero, so if the surface has failed the picture is still full size, but
  // transparent. The cast makes the product a size_t, not an int.
  p.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  if (data && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS)
    ImageLibrary::ConvertPremultipliedArgb32(data, width_, height_,
                                             cairo_image_surface_get_stride(surface_), p.rgba.data());
  return p;
}

namespace paint {

void Set(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void Fill(cairo_t* cr, Color c) {
  Set(cr, c);
  cairo_fill(cr);
}

void Stroke(cairo_t* cr, Color c, float width) {
  Set(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void AddStop(cairo_pattern_t* p, double offset, Color c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry, double angle) {
  // Restoring drops the transform but keeps the path, so a later stroke has an even width instead
  // of being stretched. Both radii must be non-zero, or the scale is not invertible.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  Circle(cr, 0, 0, 1);
  cairo_restore(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Half the shorter side is the largest radius whose corners still fit: 100 x 40 with r = 30 gets
  // 20.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, cairo would join the previous point to the first arc with a line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Capsule(cairo_t* cr, double x, double y, double w, double h) { RoundedRect(cr, x, y, w, h, h / 2); }

void Star(cairo_t* cr, double x, double y, double outer, double inner, int points, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner vertices alternate, and y grows downwards, so -pi/2 is up. With 5 points the
    // step is 36 degrees: vertex 0 is at (x, y - outer), vertex 1 is 36 degrees clockwise at the
    // inner radius.
    const double a = rot - M_PI / 2 + i * M_PI / points;
    const double r = (i % 2 == 0) ? outer : inner;
    const double px = x + r * std::cos(a), py = y + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

void Heart(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  // Runs from the bottom tip up the left side to the notch at y - 0.45 r, then back down with
  // mirrored control points.
  cairo_move_to(cr, x, y + r * 0.95);
  cairo_curve_to(cr, x - r * 1.25, y + r * 0.1, x - r * 1.05, y - r * 0.95, x, y - r * 0.45);
  cairo_curve_to(cr, x + r * 1.05, y - r * 0.95, x + r * 1.25, y + r * 0.1, x, y + r * 0.95);
  cairo_close_path(cr);
}

void Glow(cairo_t* cr, double x, double y, double r, Color c, double solidShare) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  AddStop(g, 0, c);
  if (solidShare > 0) AddStop(g, solidShare, c);
  // The knee lies 45% of the way from the solid part to the edge: a solidShare of 0.2 keeps full
  // colour to 0.2 r, drops to 35% of its alpha at 0.56 r and reaches zero at r.
  AddStop(g, solidShare + (1 - solidShare) * 0.45, WithAlpha(c, c.a * 0.35f));
  AddStop(g, 1, WithAlpha(c, 0));
  cairo_set_source(cr, g);
  Circle(cr, x, y, r);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Field(cairo_t* cr, const std::function<Color(double, double)>& colorAt, int ss) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target);
  const int h = cairo_image_surface_get_height(target);
  if (w <= 0 || h <= 0) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The hypotenuse is the length in pixels of one user unit along x, so it must be taken before
  // the matrix is inverted.
  if (ss <= 0) ss = std::hypot(m.xx, m.yx) < 100 ? 2 : 1;
  ss = std::clamp(ss, 1, 4);
  // From here m maps pixels to user space. A singular transform paints nothing, and leaving now
  // means there is no surface to free.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;

  cairo_surface_t* field = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* data = cairo_image_surface_get_data(field);
  const int stride = cairo_image_surface_get_stride(field);
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // The clip's box in device pixels; nothing outside it is painted anyway.
  double dx[4] = {x1, x2, x1, x2}, dy[4] = {y1, y1, y2, y2};
  // The box starts inside out and grows over all four corners, because a rotated clip can have its
  // extremes at any of them. Floor and ceil keep partly covered pixels.
  int px0 = w, py0 = h, px1 = 0, py1 = 0;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &dx[i], &dy[i]);
    px0 = std::min(px0, static_cast<int>(std::floor(dx[i])));
    py0 = std::min(py0, static_cast<int>(std::floor(dy[i])));
    px1 = std::max(px1, static_cast<int>(std::ceil(dx[i])));
    py1 = std::max(py1, static_cast<int>(std::ceil(dy[i])));
  }
  // Keeps the row writes below inside the surface.
  px0 = std::max(px0, 0);
  py0 = std::max(py0, 0);
  px1 = std::min(px1, w);
  py1 = std::min(py1, h);
  const double inv = 1.0 / (ss * ss);
  for (int py = py0; py < py1; ++py) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<std::size_t>(py) * stride);
    for (int px = px0; px < px1; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          // Samples sit at the centres of the sub-cells: with ss = 2 at 0.25 and 0.75 of the
          // pixel.
          double ux = px + (sx + 0.5) / ss, uy = py + (sy + 0.5) / ss;
          cairo_matrix_transform_point(&m, &ux, &uy);
          const Color c = colorAt(ux, uy);
          // Colour is weighted by alpha before averaging, so transparent samples add no tint: two
          // opaque red and two clear green samples give alpha 128, red 128, green 0.
          const double ca = std::clamp<double>(c.a, 0, 1);
          r += std::clamp<double>(c.r, 0, 1) * ca;
          g += std::clamp<double>(c.g, 0, 1) * ca;
          b += std::clamp<double>(c.b, 0, 1) * ca;
          a += ca;
        }
      }
      auto byte = [inv](double v) { return static_cast<uint32_t>(std::lround(v * inv * 255)); };
      row[px] = (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  }
  cairo_surface_mark_dirty(field);
  cairo_save(cr);
  // The field is already in device pixels; the caller's transform would otherwise apply twice. The
  // clip stays in force.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, field, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(field);
}

}  // namespace paint
}  // namespace zz::art
