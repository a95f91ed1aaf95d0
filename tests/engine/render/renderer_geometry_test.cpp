// The renderer's geometry: quads, repeated patterns split per copy, nine-slices, pie fills and
// clipped polygons, checked on the triangles they queue (no renderer needed).
#include "engine/render/draw_batch.h"
#include "engine/render/draw_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zz {
namespace {

// Calls the geometry functions with small, hand-checkable shapes and inspects the vertices and
// indices they leave in a DrawBatch. The helpers turn the index list back into triangles, then
// measure their total area or ask whether they cover a point. Area shows that pieces tile a shape
// without gaps or overlaps, while single vertices pin down order, position and texture
// coordinates. Begin empties the batch, so a test that draws several shapes calls it before each
// one.
constexpr SDL_Color kWhite{255, 255, 255, 255};

struct Triangle {
  Vec2 p[3];
  Vec2 uv[3];
};

std::vector<Triangle> Triangles(const DrawBatch& b) {
  std::vector<Triangle> out;
  const auto& v = b.vertices();
  const auto& i = b.indices();
  // Three indices make one triangle; the bound keeps an incomplete group at the end from being
  // read.
  for (size_t k = 0; k + 2 < i.size(); k += 3) {
    Triangle t;
    for (int j = 0; j < 3; ++j) {
      const SDL_Vertex& x = v[static_cast<size_t>(i[k + j])];
      t.p[j] = {x.position.x, x.position.y};
      t.uv[j] = {x.tex_coord.x, x.tex_coord.y};
    }
    out.push_back(t);
  }
  return out;
}

// Half the cross product of two edges. The absolute value makes the winding irrelevant, so
// mirrored shapes measure the same.
float Area(const Triangle& t) {
  return std::fabs((t.p[1].x - t.p[0].x) * (t.p[2].y - t.p[0].y) - (t.p[2].x - t.p[0].x) * (t.p[1].y - t.p[0].y)) /
         2;
}

float TotalArea(const DrawBatch& b) {
  float a = 0;
  for (const Triangle& t : Triangles(b)) a += Area(t);
  return a;
}

// A point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds; a point on an edge counts as inside. Triangles without area are skipped, because one
// collapsed to a point gives zero for every side and would seem to cover everything.
bool Covers(const DrawBatch& b, Vec2 q) {
  for (const Triangle& t : Triangles(b)) {
    auto side = [&](Vec2 a, Vec2 c) { return (c.x - a.x) * (q.y - a.y) - (c.y - a.y) * (q.x - a.x); };
    const float d0 = side(t.p[0], t.p[1]), d1 = side(t.p[1], t.p[2]), d2 = side(t.p[2], t.p[0]);
    const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
    if (!(neg && pos) && Area(t) > 0) return true;
  }
  return false;
}

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { batch.Begin(nullptr); }
  DrawBatch batch;
};

TEST_F(GeometryTest, TutorialAQuadGoesThroughTheMatrixWithItsPictureUpright) {
  // Local units with y up, output pixels with y down: 100 pixels per unit, origin at (50, 200).
  const Affine2 toPixels{100, 0, 0, -100, 50, 200};
  geometry::Quad(batch, toPixels, Rect{0, 0, 2, 1}, UvRect::Full(), kWhite);
  ASSERT_EQ(batch.vertices().size(), 4u);
  ASSERT_EQ(batch.indices().size(), 6u);
  // A quad's vertices run top-left, top-right, bottom-right, bottom-left on the screen. Local (0,
  // 1) lands at x = 50 and y = 200 - 100 = 100.
  const SDL_Vertex& topLeft = batch.vertices()[0];
  EXPECT_FLOAT_EQ(topLeft.position.x, 50);
  EXPECT_FLOAT_EQ(topLeft.position.y, 100);  // local y = 1 is higher on the screen
  EXPECT_FLOAT_EQ(topLeft.tex_coord.x, 0);
  EXPECT_FLOAT_EQ(topLeft.tex_coord.y, 0);  // the picture's top row
  const SDL_Vertex& bottomRight = batch.vertices()[2];
  EXPECT_FLOAT_EQ(bottomRight.position.x, 250);
  EXPECT_FLOAT_EQ(bottomRight.position.y, 200);
  EXPECT_FLOAT_EQ(bottomRight.tex_coord.y, 1);
}

TEST(Affine2Test, ComposesInnerFirstAndMeasuresScale) {
  const Affine2 m = Affine2::Translation(10, 0) * Affine2::Rotation(90) * Affine2::Scaling(2, 2);
  const Vec2 p = m.Apply({1, 0});  // scaled to (2, 0), turned to (0, 2), moved to (10, 2)
  EXPECT_NEAR(p.x, 10, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_NEAR(m.MeanScale(), 2, 1e-5f);
  EXPECT_NEAR(Affine2::Scaling(-3, 3).MeanScale(), 3, 1e-5f);  // a mirror keeps its size
}

// s runs across and t runs up the rectangle, both counted in copies of the picture, so 0 to 2.5 is
// two and a half copies. A start greater than its end mirrors the picture.
struct RepeatCase {
  const char* name;
  float s0, s1, t0, t1;
  int cells;
};

TEST_F(GeometryTest, RepeatedPatternsAreOneCellPerCopyWithCoordinatesInsideThePicture) {
  // The count is the number of whole-copy intervals touched on each axis, multiplied together.
  // From 0.25 to 1.25 the range crosses 1 and needs two cells; 2 across by 3 up needs six.
  const RepeatCase cases[] = {
      {"two and a half copies across", 0, 2.5f, 0, 1, 3},
      {"offset by a quarter", 0.25f, 1.25f, 0, 1, 2},
      {"mirrored", 1, 0, 0, 1, 1},
      {"both ways", 0, 2, 0, 3, 6},
      {"far out along the pattern", 1e5f + 0.5f, 1e5f + 2.5f, 0, 1, 3},
      {"a hostile scale is capped", 0, 1e9f, 0, 1, geometry::kMaxRepeatsPerAxis},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    batch.Begin(nullptr);
    const Rect local{-1, -1, 4, 2};
    const int cells = geometry::Repeated(batch, Affine2::Identity(), local, c.s0, c.s1, c.t0, c.t1, kWhite);
    EXPECT_EQ(cells, c.cells);
    // The rectangle is 4 by 2. The capped case must fill it as well, so the cap limits the number
    // of cells and not the area covered.
    EXPECT_NEAR(TotalArea(batch), 8, 1e-2f);  // the cells tile the rectangle exactly
    // Whole copies are taken off each coordinate, so even a pattern 100000 copies along stays
    // within 0 ... 1.
    for (const SDL_Vertex& v : batch.vertices()) {
      EXPECT_GE(v.tex_coord.x, -1e-5f);
      EXPECT_LE(v.tex_coord.x, 1 + 1e-5f);
      EXPECT_GE(v.tex_coord.y, -1e-5f);
      EXPECT_LE(v.tex_coord.y, 1 + 1e-5f);
    }
  }
}

TEST_F(GeometryTest, RepeatedPartCopyShowsTheStartOfThePicture) {
  // s from 0 to 1.5 over x 0 ... 3: the second cell is x 2 ... 3 showing u 0 ... 0.5.
  geometry::Repeated(batch, Affine2::Identity(), Rect{0, 0, 3, 1}, 0, 1.5f, 0, 1, kWhite);
  ASSERT_EQ(batch.vertices().size(), 8u);
  // Each cell has four vertices of its own, so the second begins at index 4. One copy spans 3 /
  // 1.5 = 2 units.
  const SDL_Vertex* second = &batch.vertices()[4];
  EXPECT_FLOAT_EQ(second[0].position.x, 2);
  EXPECT_FLOAT_EQ(second[1].position.x, 3);
  EXPECT_FLOAT_EQ(second[0].tex_coord.x, 0);
  EXPECT_FLOAT_EQ(second[1].tex_coord.x, 0.5f);
}

TEST_F(GeometryTest, RepeatedRefusesEmptyOrBrokenRanges) {
  const float nan = std::nanf("");
  // An empty range, a NaN end and a rectangle without width each return 0 and must leave the batch
  // untouched.
  EXPECT_EQ(geometry::Repeated(batch, Affine2::Identity(), Rect{0, 0, 1, 1}, 0, 0, 0, 1, kWhite), 0);
  EXPECT_EQ(geometry::Repeated(batch, Affine2::Identity(), Rect{0, 0, 1, 1}, 0, nan, 0, 1, kWhite), 0);
  EXPECT_EQ(geometry::Repeated(batch, Affine2::Identity(), Rect{0, 0, 0, 1}, 0, 1, 0, 1, kWhite), 0);
  EXPECT_TRUE(batch.vertices().empty());
}

TEST_F(GeometryTest, NineSliceKeepsItsCornersAndShrinksThemTogetherWhenTooSmall) {
  const SliceBorders border{0.25f, 0.25f, 0.25f, 0.25f}, uv{0.25f, 0.25f, 0.25f, 0.25f};
  geometry::NineSlice(batch, Affine2::Identity(), Rect{0, 0, 4, 1}, border, uv, false, {}, kWhite);
  EXPECT_EQ(batch.vertices().size(), 9u * 4);
  EXPECT_FLOAT_EQ(batch.vertices()[0].position.x, 0);
  EXPECT_FLOAT_EQ(batch.vertices()[1].position.x, 0.25f);  // the left column keeps its width
  EXPECT_NEAR(TotalArea(batch), 4, 1e-4f);

  batch.Begin(nullptr);
  // 0.3 wide with 0.25 + 0.25 of borders: they shrink to 0.15 each and the middle goes.
  geometry::NineSlice(batch, Affine2::Identity(), Rect{0, 0, 0.3f, 1}, border, uv, false, {}, kWhite);
  // Two columns by three rows remain. The borders shrink by 0.3 / 0.5 = 0.6, giving 0.15 each, and
  // the middle column has no width left. The height of 1 still holds both borders, so the rows are
  // unaffected.
  EXPECT_EQ(batch.vertices().size(), 6u * 4);
  EXPECT_NEAR(batch.vertices()[1].position.x, 0.15f, 1e-6f);
  EXPECT_NEAR(TotalArea(batch), 0.3f, 1e-4f);
}

TEST_F(GeometryTest, NineSliceRepeatsWholeCopiesOfItsMiddle) {
  // A wall 0.5 wide and 3.25 tall with caps of 0.125: the middle (3.0) holds six copies of 0.5.
  const SliceBorders border{0, 0.125f, 0, 0.125f}, uv{0, 0.2f, 0, 0.2f};
  geometry::NineSlice(batch, Affine2::Identity(), Rect{0, 0, 0.5f, 3.25f}, border, uv, true, {0.5f, 0.5f}, kWhite);
  EXPECT_EQ(batch.vertices().size(), (1u + 6u + 1u) * 4);
  // Every middle copy shows the whole middle of the picture.
  for (size_t q = 1; q <= 6; ++q) {
    // Quads 1 to 6 lie between the caps. Vertex 0 is a quad's top and vertex 2 its bottom, so v
    // runs from 0.2 to 1 - 0.2 = 0.8 in each copy.
    EXPECT_FLOAT_EQ(batch.vertices()[q * 4].tex_coord.y, 0.2f);
    EXPECT_FLOAT_EQ(batch.vertices()[q * 4 + 2].tex_coord.y, 0.8f);
  }
  EXPECT_NEAR(TotalArea(batch), 0.5f * 3.25f, 1e-4f);
}

// What origin means depends on the kind: for 360, 0 is the bottom, 1 the right and 2 the top; for
// 180, 0 is the bottom edge and 1 the left; for 90, 0 is the bottom-left corner and 2 the
// top-right. The amount is a share of that kind's own sweep, and the points have y up.
struct RadialCase {
  const char* name;
  RadialKind kind;
  int origin;
  bool clockwise;
  float amount;
  Vec2 inside, outside;  // points of the unit square
};

TEST_F(GeometryTest, PieFillsStartAtTheirOriginAndTurnTheAskedWay) {
  // A quarter of a 90 fill turns 22.5 degrees. Clockwise from the bottom-left corner it starts
  // along the left edge, so (0.1, 0.9), about 6 degrees in, is covered and (0.9, 0.1), about 84
  // degrees in, is not.
  const RadialCase cases[] = {
      {"360 from the top, clockwise", RadialKind::Radial360, 2, true, 0.25f, {0.75f, 0.8f}, {0.25f, 0.8f}},
      {"360 from the top, anticlockwise", RadialKind::Radial360, 2, false, 0.25f, {0.25f, 0.8f}, {0.75f, 0.8f}},
      {"360 from the bottom, clockwise", RadialKind::Radial360, 0, true, 0.25f, {0.25f, 0.2f}, {0.75f, 0.2f}},
      {"360 from the right, three quarters", RadialKind::Radial360, 1, true, 0.75f, {0.5f, 0.1f}, {0.8f, 0.7f}},
      {"180 on the bottom edge, clockwise", RadialKind::Radial180, 0, true, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
      {"180 on the left edge, anticlockwise", RadialKind::Radial180, 1, false, 0.5f, {0.5f, 0.2f}, {0.5f, 0.8f}},
      {"90 in the bottom-left corner, clockwise", RadialKind::Radial90, 0, true, 0.25f, {0.1f, 0.9f}, {0.9f, 0.1f}},
      {"90 in the top-right corner, anticlockwise", RadialKind::Radial90, 2, false, 0.25f, {0.1f, 0.9f}, {0.9f, 0.1f}},
  };
  for (const RadialCase& c : cases) {
    SCOPED_TRACE(c.name);
    batch.Begin(nullptr);
    geometry::RadialFill(batch, Affine2::Identity(), Rect{0, 0, 1, 1}, UvRect::Full(), c.kind, c.origin, c.clockwise,
                         c.amount, kWhite);
    EXPECT_TRUE(Covers(batch, c.inside));
    EXPECT_FALSE(Covers(batch, c.outside));
  }
}

TEST_F(GeometryTest, PieFillAreaFollowsTheAmountOnASquare) {
  // Around the centre of a square, every eighth of a turn covers an eighth of it.
  for (float amount : {0.125f, 0.25f, 0.5f, 0.875f}) {
    SCOPED_TRACE(amount);
    batch.Begin(nullptr);
    geometry::RadialFill(batch, Affine2::Identity(), Rect{0, 0, 2, 2}, UvRect::Full(), RadialKind::Radial360, 0, true,
                         amount, kWhite);
    // The square's area is 4, so an amount of 0.125 must cover 0.5.
    EXPECT_NEAR(TotalArea(batch), 4 * amount, 1e-4f);
  }
  batch.Begin(nullptr);
  geometry::RadialFill(batch, Affine2::Identity(), Rect{0, 0, 2, 2}, UvRect::Full(), RadialKind::Radial360, 0, true,
                       0, kWhite);
  EXPECT_TRUE(batch.vertices().empty());
}

TEST_F(GeometryTest, PieFillTextureFollowsThePositionInTheRectangle) {
  // 0.3 of a turn ends partway along a side, so a vertex that is not a corner or a side's middle
  // is checked too.
  geometry::RadialFill(batch, Affine2::Identity(), Rect{0, 0, 2, 2}, UvRect::Full(), RadialKind::Radial360, 0, true,
                       0.3f, kWhite);
  for (const SDL_Vertex& v : batch.vertices()) {
    // The texture stays fixed to the rectangle and the fill only uncovers it. v is flipped because
    // y points up while picture rows run down.
    EXPECT_NEAR(v.tex_coord.x, v.position.x / 2, 1e-5f);
    EXPECT_NEAR(v.tex_coord.y, 1 - v.position.y / 2, 1e-5f);
  }
}

TEST(ClipTest, HalfPlaneKeepsThePartOnItsSide) {
  const Vec2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Vec2 out[geometry::kMaxPolygon];
  // Points p with normal · p <= limit are kept. The normal (1, 0) with limit 2 keeps x <= 2, which
  // is the whole square; limit -1 keeps none of it.
  EXPECT_EQ(geometry::ClipHalfPlane(square, 4, {1, 0}, 2, out), 4);   // all inside
  EXPECT_EQ(geometry::ClipHalfPlane(square, 4, {1, 0}, -1, out), 0);  // all outside
  const int n = geometry::ClipHalfPlane(square, 4, {1, 1}, 1, out);   // below the diagonal
  DrawBatch batch;
  batch.Begin(nullptr);
  geometry::ConvexPolygon(batch, Affine2::Identity(), out, n, kWhite);
  // x + y <= 1 leaves half of the unit square. Area is checked instead of the vertex count, since
  // a corner repeated on the cutting line would not change the shape.
  EXPECT_NEAR(TotalArea(batch), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace zz
