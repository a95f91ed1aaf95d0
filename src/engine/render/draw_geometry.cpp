/*
 * Turns shapes in local units, with y up, into pixel-space work for a DrawBatch, mapping their
 * points through an Affine2. Repeated patterns and nine-slices cut their area into upright cells
 * and send each through Quad, which is GradientQuad with one colour. GradientQuad, GradientFill
 * and ConvexPolygon try the batch's direct fills or copies where these apply, while pie fills go
 * straight to triangles. The batch's texture and blend mode are not set here, so the caller must
 * set them first. No state is kept between calls.
 */
#include "engine/render/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace zz::geometry {
namespace {

constexpr float kEpsilon = 1e-6f;

// Pattern coordinate range [lo, hi] squeezed into at most kMaxRepeatsPerAxis copies.
void LimitRepeats(float& p0, float& p1) {
  const float span = std::fabs(p1 - p0);
  // Written as a negated test so that a NaN span enters the branch too; a NaN or infinite one ends
  // up as p0 + kMaxRepeatsPerAxis.
  if (!(span <= kMaxRepeatsPerAxis)) {
    const float k = span > 0 && std::isfinite(span) ? kMaxRepeatsPerAxis / span : 0.0f;
    p0 = std::isfinite(p0) ? p0 - std::floor(p0) : 0.0f;
    p1 = p0 + (p1 >= p0 ? 1.0f : -1.0f) * span * k;
    if (!std::isfinite(p1)) p1 = p0 + kMaxRepeatsPerAxis;
  }
}

// Rounds to the nearest whole number of copies, so a length of 100 with copies of 30 gives 3, each
// stretched to 33.3 by the caller. A copy or length of about zero gives 1, which is a plain
// stretch.
int CopiesThatFit(float length, float copy) {
  if (!(copy > kEpsilon) || !(length > kEpsilon)) return 1;
  const float n = std::round(length / copy);
  return static_cast<int>(std::clamp(n, 1.0f, static_cast<float>(kMaxRepeatsPerAxis)));
}

// Where a ray from `c` at `degrees` leaves the rectangle (c inside it or on its edge).
Vec2 RayToEdge(const Rect& r, Vec2 c, float degrees) {
  const float a = degrees * kDeg2Rad;
  const float dx = std::cos(a), dy = std::sin(a);
  float t = 1e30f;
  if (dx > kEpsilon) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -kEpsilon) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > kEpsilon) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -kEpsilon) t = std::min(t, (r.yMin() - c.y) / dy);
  if (!(t < 1e29f)) t = 0;
  // Rounding can put c slightly outside the edge; a negative distance would then send the point
  // backwards.
  t = std::max(t, 0.0f);
  return {c.x + dx * t, c.y + dy * t};
}

// Local y runs up but v runs down, so v is measured from yMax: the top-left corner gets (u0, v0).
Vec2 UvAt(const Rect& local, const UvRect& uv, Vec2 p) {
  const float fx = local.width != 0 ? (p.x - local.xMin()) / local.width : 0;
  const float fy = local.height != 0 ? (local.yMax() - p.y) / local.height : 0;
  return {uv.u0 + (uv.u1 - uv.u0) * fx, uv.v0 + (uv.v1 - uv.v0) * fy};
}

}  // namespace

void Quad(DrawBatch& batch, const Affine2& m, const Rect& local, const UvRect& uv, SDL_Color color) {
  GradientQuad(batch, m, local, uv, color, color);
}

// Goes from the cheapest way to the most general: a direct rectangle fill, culling, the cut for
// huge quads, a direct copy, and last two triangles. Each step that succeeds returns, so the order
// matters.
void GradientQuad(DrawBatch& batch, const Affine2& m, const Rect& local, const UvRect& uv, SDL_Color top,
                  SDL_Color bottom) {
  const bool uniform = top.r == bottom.r && top.g == bottom.g && top.b == bottom.b && top.a == bottom.a;
  // Two opposite corners describe the result only while the transform has no rotation or shear,
  // hence the test of b and c.
  if (uniform && m.b == 0 && m.c == 0 &&
      batch.TryFillRect(m.Apply({local.xMin(), local.yMin()}), m.Apply({local.xMax(), local.yMax()}), top))
    return;
  // Corner order is top-left, top-right, bottom-right, bottom-left in local terms; the uv and
  // colour assignments below depend on it.
  Vec2 p[4] = {m.Apply({local.xMin(), local.yMax()}), m.Apply({local.xMax(), local.yMax()}),
               m.Apply({local.xMax(), local.yMin()}), m.Apply({local.xMin(), local.yMin()})};
  UvRect t = uv;
  if (batch.culling()) {
    Vec2 lo = p[0], hi = p[0];
    for (const Vec2& q : p) {
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    if (batch.Culled(lo, hi)) return;
    // A huge upright quad is cut to the visible rectangle, so it costs no more than the screen
    // (SDL's software renderer would otherwise stretch a picture over all of it). Smaller ones
    // are left whole: SDL clips them exactly, where a cut would round the picture's part.
    const SDL_FRect& c = batch.cullRect();
    // For an 800 by 600 view the margin is 800, so a quad is cut only if it reaches beyond -800 or
    // 1600 in x, or -800 or 1400 in y.
    const float margin = std::max(c.w, c.h);
    if (m.b == 0 && m.c == 0 &&
        (lo.x < c.x - margin || lo.y < c.y - margin || hi.x > c.x + c.w + margin || hi.y > c.y + c.h + margin)) {
      // A mirrored transform can make xa larger than xb. The fractions below are measured from the
      // quad's own edge, so they hold either way.
      const float xa = p[0].x, xb = p[1].x, ya = p[0].y, yb = p[3].y;
      const float cxa = std::clamp(xa, c.x, c.x + c.w), cxb = std::clamp(xb, c.x, c.x + c.w);
      const float cya = std::clamp(ya, c.y, c.y + c.h), cyb = std::clamp(yb, c.y, c.y + c.h);
      // Equal clamped edges mean that nothing is in view; equal original edges would divide by
      // zero below.
      if (cxa == cxb || cya == cyb || xa == xb || ya == yb) return;
      // With x from -2000 to 2000 and a view of 0 to 800, fxa is 0.5 and fxb is 0.7, so the middle
      // fifth of the picture is kept.
      const float fxa = (cxa - xa) / (xb - xa), fxb = (cxb - xa) / (xb - xa);
      const float fya = (cya - ya) / (yb - ya), fyb = (cyb - ya) / (yb - ya);
      t = {uv.u0 + (uv.u1 - uv.u0) * fxa, uv.v0 + (uv.v1 - uv.v0) * fya, uv.u0 + (uv.u1 - uv.u0) * fxb,
           uv.v0 + (uv.v1 - uv.v0) * fyb};
      // The cut edges need the colours the gradient had at those heights, or the visible part
      // would show the whole gradient squeezed.
      auto mix = [](SDL_Color a, SDL_Color b, float f) {
        auto ch = [f](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * f)); };
        return SDL_Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
      };
      const SDL_Color newTop = mix(top, bottom, fya), newBottom = mix(top, bottom, fyb);
      top = newTop;
      bottom = newBottom;
      p[0] = {cxa, cya};
      p[1] = {cxb, cya};
      p[2] = {cxb, cyb};
      p[3] = {cxa, cyb};
    }
  }
  // Both calls take a single colour, so a real gradient has to go on to the triangles.
  if (uniform && (batch.TryCopiedQuad(p, t.u0, t.v0, t.u1, t.v1, top) || batch.TryTurnedQuad(p, t.u0, t.v0, t.u1, t.v1, top)))
    return;
  batch.Reserve(4, 6);
  const int v = batch.AddVertex(p[0], top, {t.u0, t.v0});
  batch.AddVertex(p[1], top, {t.u1, t.v0});
  batch.AddVertex(p[2], bottom, {t.u1, t.v1});
  batch.AddVertex(p[3], bottom, {t.u0, t.v1});
  batch.AddQuadIndices(v);
}

bool GradientFill(DrawBatch& batch, const Affine2& m, const Rect& local, SDL_Color top, SDL_Color bottom) {
  constexpr float kTurned = 1e-4f;
  if (!batch.snapsToPixels() || batch.texture() || top.a != 255 || bottom.a != 255) return false;
  // The off-axis terms are compared with the scale terms, so the allowed tilt does not depend on
  // the size of the scale.
  if (std::fabs(m.b) > kTurned * std::fabs(m.d) || std::fabs(m.c) > kTurned * std::fabs(m.a)) return false;
  const Vec2 upper = m.Apply({local.xMin(), local.yMax()}), lower = m.Apply({local.xMax(), local.yMin()});
  const float yTop = upper.y, yBottom = lower.y;  // where the top colour and the bottom one are
  // Less than a pixel of height is refused, which also keeps the division in rowColor away from
  // zero; the negated test catches NaN.
  if (!(std::fabs(yBottom - yTop) >= 1) || !std::isfinite(yTop) || !std::isfinite(yBottom) ||
      !std::isfinite(upper.x) || !std::isfinite(lower.x))
    return false;
  float x0 = std::round(std::min(upper.x, lower.x)), x1 = std::round(std::max(upper.x, lower.x));
  float y0 = std::round(std::min(yTop, yBottom)), y1 = std::round(std::max(yTop, yBottom));
  // Only the filled area shrinks. Colours still come from the unrounded yTop and yBottom, so
  // clipping does not shift the gradient.
  if (batch.culling()) {
    const SDL_FRect& c = batch.cullRect();
    x0 = std::max(x0, std::floor(c.x));
    x1 = std::min(x1, std::ceil(c.x + c.w));
    y0 = std::max(y0, std::floor(c.y));
    y1 = std::min(y1, std::ceil(c.y + c.h));
  }
  // Nothing in view counts as drawn; false would make the caller stretch a picture for no pixels.
  if (x1 <= x0 || y1 <= y0) return true;
  constexpr int kSteps = 256;
  auto rowColor = [&](float y) {
    // Samples at the row's centre: with yTop 0 and yBottom 512, row 100 gives v of about 0.196 and
    // step 50. A channel going from 255 to 0 is then 205.
    const float v = (y + 0.5f - yTop) / (yBottom - yTop);
    const int i = std::clamp(static_cast<int>(std::floor(v * kSteps)), 0, kSteps - 1);
    constexpr int n = kSteps - 1;
    auto mix = [i](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * (n - i) + b * i + n / 2) / n); };
    return SDL_Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
  };
  auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  float runStart = y0;
  SDL_Color run = rowColor(y0);
  // Runs one step past the last row so that the final run is flushed too; on that step no new
  // colour is computed.
  for (float y = y0 + 1; y <= y1; ++y) {
    const SDL_Color c = y < y1 ? rowColor(y) : run;
    if (y < y1 && same(c, run)) continue;
    batch.TryFillRect({x0, runStart}, {x1, y}, run);
    runStart = y;
    run = c;
  }
  return true;
}

int Repeated(DrawBatch& batch, const Affine2& m, const Rect& local, float s0, float s1, float t0, float t1,
             SDL_Color color) {
  // These spans and sizes are divisors or cell widths below, so a degenerate one draws nothing.
  if (!(std::fabs(s1 - s0) > kEpsilon) || !(std::fabs(t1 - t0) > kEpsilon) || local.width == 0 ||
      local.height == 0)
    return 0;
  LimitRepeats(s0, s1);
  LimitRepeats(t0, t1);
  // The pattern repeats every unit, so only the fractional start matters.
  const float sShift = std::floor(std::min(s0, s1)), tShift = std::floor(std::min(t0, t1));
  s0 -= sShift;
  s1 -= sShift;
  t0 -= tShift;
  t1 -= tShift;
  const float sLo = std::min(s0, s1), sHi = std::max(s0, s1);
  const float tLo = std::min(t0, t1), tHi = std::max(t0, t1);
  // Dividing by the signed span makes a reversed range map from right to left without a special
  // case. In the example above, over a width of 100, s = 1 lands 30 from the left.
  auto xAt = [&](float s) { return local.xMin() + (s - s0) / (s1 - s0) * local.width; };
  auto yAt = [&](float t) { return local.yMin() + (t - t0) / (t1 - t0) * local.height; };
  int cells = 0;
  const int tCells = static_cast<int>(std::ceil(tHi)), sCells = static_cast<int>(std::ceil(sHi));
  for (int tki = 0; tki < tCells; ++tki) {
    const float tk = static_cast<float>(tki);
    const float ta = std::max(tLo, tk), tb = std::min(tHi, tk + 1);
    if (tb - ta < kEpsilon) continue;
    const float ya = yAt(ta), yb = yAt(tb);
    // v runs down the picture while t runs up the pattern.
    const float va = 1 - (ta - tk), vb = 1 - (tb - tk);
    // A reversed t range gives ya above yb. The cell is sorted into a proper rectangle and the v
    // values swap with it, so the copy appears mirrored; x does the same below.
    const bool aBelow = ya < yb;
    const float yBottom = aBelow ? ya : yb, yTop = aBelow ? yb : ya;
    const float vTop = aBelow ? vb : va, vBottom = aBelow ? va : vb;
    for (int ski = 0; ski < sCells; ++ski) {
      const float sk = static_cast<float>(ski);
      const float sa = std::max(sLo, sk), sb = std::min(sHi, sk + 1);
      if (sb - sa < kEpsilon) continue;
      const float xa = xAt(sa), xb = xAt(sb);
      const float ua = sa - sk, ub = sb - sk;
      const bool aLeft = xa < xb;
      const Rect cell = Rect::MinMax(aLeft ? xa : xb, yBottom, aLeft ? xb : xa, yTop);
      Quad(batch, m, cell, {aLeft ? ua : ub, vTop, aLeft ? ub : ua, vBottom}, color);
      ++cells;
    }
  }
  return cells;
}

void NineSlice(DrawBatch& batch, const Affine2& m, const Rect& local, SliceBorders border, SliceBorders uvBorder,
               bool repeatCentre, Vec2 centreCopy, SDL_Color color) {
  const float w = local.width, h = local.height;
  if (!(w > kEpsilon) || !(h > kEpsilon)) return;
  // Borders of 30 and 10 in a size of 20 become 15 and 5. The picture fractions are not changed,
  // so corners shrink whole instead of being cropped.
  auto fit = [](float& lo, float& hi, float size) {
    lo = std::max(lo, 0.0f);
    hi = std::max(hi, 0.0f);
    if (lo + hi > size) {
      const float k = size / (lo + hi);
      lo *= k;
      hi *= k;
    }
  };
  fit(border.left, border.right, w);
  fit(border.bottom, border.top, h);
  const float xs[4] = {local.xMin(), local.xMin() + border.left, local.xMax() - border.right, local.xMax()};
  const float us[4] = {0, uvBorder.left, 1 - uvBorder.right, 1};
  const float ys[4] = {local.yMin(), local.yMin() + border.bottom, local.yMax() - border.top, local.yMax()};
  // ys climbs from the bottom while v counts from the picture's top, so this table runs from 1
  // down to 0.
  const float vs[4] = {1, 1 - uvBorder.bottom, uvBorder.top, 0};
  for (int j = 0; j < 3; ++j) {
    const float cellH = ys[j + 1] - ys[j];
    // Zero borders leave empty strips here, which is how a shape without borders ends up as its
    // centre cell alone.
    if (cellH < kEpsilon) continue;
    // Only the middle row and column repeat: edges do so along their length, the centre both ways,
    // and corners stay single.
    const int ny = repeatCentre && j == 1 ? CopiesThatFit(cellH, centreCopy.y) : 1;
    for (int i = 0; i < 3; ++i) {
      const float cellW = xs[i + 1] - xs[i];
      if (cellW < kEpsilon) continue;
      const int nx = repeatCentre && i == 1 ? CopiesThatFit(cellW, centreCopy.x) : 1;
      const UvRect uv{us[i], vs[j + 1], us[i + 1], vs[j]};
      const float stepX = cellW / static_cast<float>(nx), stepY = cellH / static_cast<float>(ny);
      for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
          const float x0 = xs[i] + stepX * static_cast<float>(cx), y0 = ys[j] + stepY * static_cast<float>(cy);
          // The last copy ends on the strip's exact edge rather than on an accumulated sum, so
          // rounding leaves no gap to the neighbouring strip.
          const float x1 = cx + 1 == nx ? xs[i + 1] : x0 + stepX, y1 = cy + 1 == ny ? ys[j + 1] : y0 + stepY;
          Quad(batch, m, Rect::MinMax(x0, y0, x1, y1), uv, color);
        }
    }
  }
}

void RadialFill(DrawBatch& batch, const Affine2& m, const Rect& local, const UvRect& uv, RadialKind kind,
                int origin, bool clockwise, float amount, SDL_Color color) {
  if (!(amount > 0) || local.width <= 0 || local.height <= 0) return;
  if (amount >= 1) {
    Quad(batch, m, local, uv, color);
    return;
  }
  // Wraps into 0 to 3, which keeps the table lookups below in bounds.
  origin &= 3;
  Vec2 c = local.center();
  // Angles are in degrees, counter-clockwise from local +x. The half and quarter fills cover lo to
  // lo + range: Radial180 from the bottom is 0 to 180, Radial90 from the top-left is -90 to 0.
  float range = 360, lo = 0;
  switch (kind) {
    case RadialKind::Radial360:
      lo = -90.0f + 90.0f * static_cast<float>(origin);
      break;
    case RadialKind::Radial180: {
      range = 180;
      lo = -90.0f * static_cast<float>(origin);
      const Vec2 edges[4] = {{c.x, local.yMin()}, {local.xMin(), c.y}, {c.x, local.yMax()}, {local.xMax(), c.y}};
      c = edges[origin];
      break;
    }
    case RadialKind::Radial90: {
      range = 90;
      lo = -90.0f * static_cast<float>(origin);
      const Vec2 corners[4] = {{local.xMin(), local.yMin()}, {local.xMin(), local.yMax()},
                               {local.xMax(), local.yMax()}, {local.xMax(), local.yMin()}};
      c = corners[origin];
      break;
    }
  }
  const float sweep = range * amount;
  float start, end;
  // A full circle grows away from lo in either direction, while the others start from the far end
  // when clockwise. Radial180 from the bottom at 0.25 covers 135 to 180 clockwise and 0 to 45
  // otherwise.
  if (kind == RadialKind::Radial360) {
    start = clockwise ? lo - sweep : lo;
    end = clockwise ? lo : lo + sweep;
  } else {
    start = clockwise ? lo + range - sweep : lo;
    end = clockwise ? lo + range : lo + sweep;
  }

  // The fan's rim: the start, every corner the sweep passes, the end.
  float angles[8];
  int n = 0;
  angles[n++] = start;
  const Vec2 corners[4] = {{local.xMin(), local.yMin()}, {local.xMax(), local.yMin()}, {local.xMax(), local.yMax()},
                           {local.xMin(), local.yMax()}};
  for (const Vec2& k : corners) {
    const Vec2 d = k - c;
    // A pivot sitting on this corner has no direction to it.
    if (d.SqrLength() < kEpsilon) continue;
    // The angle is moved into (start, start + 360] so it can be compared with end. A corner
    // exactly at start becomes start + 360 and is left out, as start already covers it.
    float a = std::atan2(d.y, d.x) * kRad2Deg;
    while (a <= start) a += 360;
    while (a - 360 > start) a -= 360;
    if (a < end) angles[n++] = a;
  }
  // The corners lie between start and end; put them in order (at most four).
  for (int i = 2; i < n; ++i)
    for (int j = i; j > 1 && angles[j - 1] > angles[j]; --j) std::swap(angles[j - 1], angles[j]);
  angles[n++] = end;

  // One centre plus n rim points make n - 1 triangles. A centred square half filled
  // counter-clockwise from the bottom has rim angles -90, -45, 45 and 90, so three triangles.
  batch.Reserve(n + 1, (n - 1) * 3);
  const int centre = batch.AddVertex(m.Apply(c), color, UvAt(local, uv, c));
  for (int i = 0; i < n; ++i) {
    const Vec2 p = RayToEdge(local, c, angles[i]);
    batch.AddVertex(m.Apply(p), color, UvAt(local, uv, p));
  }
  // Triangles wound the same way whatever the sweep direction; SDL draws both windings.
  for (int i = 0; i + 1 < n; ++i) batch.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

// Walks the edges once, writing kept points and crossings in order, so the result stays a polygon
// in the same winding. `out` needs room for kMaxPolygon points, beyond which points are dropped,
// and must not be `in`, which is still being read.
int ClipHalfPlane(const Vec2* in, int count, Vec2 normal, float limit, Vec2* out) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Vec2 a = in[i], b = in[(i + 1) % count];
    const float da = Dot(a, normal) - limit, db = Dot(b, normal) - limit;
    if (da <= 0 && n < kMaxPolygon) out[n++] = a;
    // Strict signs on both sides: a point exactly on the limit was already kept above and must not
    // be added again as a crossing.
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
      // Distances of -1 and 3 give t = 0.25, a quarter of the way from a to b.
      const float t = da / (da - db);
      if (n < kMaxPolygon) out[n++] = a + (b - a) * t;
    }
  }
  return n;
}

void ConvexPolygon(DrawBatch& batch, const Affine2& m, const Vec2* points, int count, SDL_Color color) {
  // Clipping can leave fewer than three points, which enclose no area.
  if (count < 3) return;
  // The scratch array holds kMaxPolygon points, so a larger polygon goes straight to triangles.
  if (count <= kMaxPolygon && !batch.texture()) {
    Vec2 pixels[kMaxPolygon];
    for (int i = 0; i < count; ++i) pixels[i] = m.Apply(points[i]);
    if (batch.TryFillConvex(pixels, count, color)) return;
  }
  batch.Reserve(count, (count - 2) * 3);
  const int first = batch.AddVertex(m.Apply(points[0]), color);
  for (int i = 1; i < count; ++i) batch.AddVertex(m.Apply(points[i]), color);
  for (int i = 1; i + 1 < count; ++i) batch.AddTriangle(first, first + i, first + i + 1);
}

}  // namespace zz::geometry
