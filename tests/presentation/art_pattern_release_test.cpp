// Every gradient and surface pattern that the art code makes is destroyed again: this program
// stands between the art and cairo's pattern constructors and counts the patterns still alive.
// cairo's own internal patterns never pass through here (its calls inside the library are bound
// within it), so only the art's own are counted.
#include <cairo.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

#include "engine/render/image_library.h"
#include "presentation/art/game_art.h"
#include "presentation/ball_settings.h"

namespace {

std::atomic<long> g_livePatterns{0};

template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

cairo_pattern_t* Made(cairo_pattern_t* p) {
  if (p) g_livePatterns.fetch_add(1);
  return p;
}

}  // namespace

extern "C" {

cairo_pattern_t* cairo_pattern_create_linear(double x0, double y0, double x1, double y1) {
  static auto real = Real<cairo_pattern_t* (*)(double, double, double, double)>("cairo_pattern_create_linear");
  return Made(real(x0, y0, x1, y1));
}

cairo_pattern_t* cairo_pattern_create_radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
  static auto real = Real<cairo_pattern_t* (*)(double, double, double, double, double, double)>(
      "cairo_pattern_create_radial");
  return Made(real(cx0, cy0, r0, cx1, cy1, r1));
}

cairo_pattern_t* cairo_pattern_create_for_surface(cairo_surface_t* surface) {
  static auto real = Real<cairo_pattern_t* (*)(cairo_surface_t*)>("cairo_pattern_create_for_surface");
  return Made(real(surface));
}

cairo_pattern_t* cairo_pattern_reference(cairo_pattern_t* p) {
  static auto real = Real<cairo_pattern_t* (*)(cairo_pattern_t*)>("cairo_pattern_reference");
  return Made(real(p));
}

void cairo_pattern_destroy(cairo_pattern_t* p) {
  static auto real = Real<void (*)(cairo_pattern_t*)>("cairo_pattern_destroy");
  if (p) g_livePatterns.fetch_sub(1);
  real(p);
}

}  // extern "C"

namespace zz {
namespace {

TEST(ArtPatternReleaseTest, DrawingAllTheGameArtLeavesNoPatternAlive) {
  const long before = g_livePatterns.load();
  ImageLibrary library(1.0f);
  const int pictures = art::DrawGameArt(library, BallSettings::BuiltInTable());
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(g_livePatterns.load() - before, 0);
}

}  // namespace
}  // namespace zz
