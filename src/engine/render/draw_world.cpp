/*
 * Turns world components into textured, tinted shapes and keeps no state between calls. Sprites
 * choose a path by material look and draw mode, then hand a rectangle and texture range to the
 * looks helpers; text blocks, particles and trails set the batch's texture and blend mode before
 * adding their own geometry. World text is fetched from the text cache at a bucketed size and
 * scaled back, so its local size does not depend on the bucket. HidesRect repeats the flip and
 * bounds steps of WorldSprite, so the two have to change together.
 */
#include "engine/render/draw_world.h"

#include "engine/core/node.h"
#include "engine/render/draw_geometry.h"
#include "engine/render/draw_materials.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <cmath>

namespace zz::draw {
namespace {

// The drawn rectangle before flipping (flips mirror it through the matrix).
Rect UnflippedBounds(const SpriteRenderer& sr) {
  const Vec2 s = sr.DrawSize();
  // The pivot lands on the local origin: a 2 by 1 sprite with pivot (0.5, 0) spans x from -1 to 1
  // and y from 0 to 1. Without a sprite the rectangle is centred.
  const Vec2 pivot = sr.sprite ? sr.sprite->pivot : Vec2{0.5f, 0.5f};
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The numbers are those TextStyle::align takes.
int LineAlign(TextAlignment a) { return a == TextAlignment::Left ? 0 : (a == TextAlignment::Center ? 1 : 2); }

}  // namespace

bool HidesRect(const SpriteRenderer& sr, const Affine2& nodeMatrix, const SDL_Rect& pixels) {
  if (LookOf(sr.material) != MaterialLook::Background || !sr.material) return false;
  const Color top = Multiply(MaterialTint(sr.material), sr.color);
  const Color bottom = Multiply(sr.material->GetColor("_BottomColor"), sr.color);
  // Either colour with less than full alpha would let what lies beneath show through.
  if (ColorByte(top.a) != 255 || ColorByte(bottom.a) != 255) return false;
  const Affine2 m = nodeMatrix * Affine2::Scaling(sr.flipX ? -1.0f : 1.0f, sr.flipY ? -1.0f : 1.0f);
  // With rotation or skew two opposite corners no longer describe the covered area. Quarter turns
  // are turned down as well.
  if (m.b != 0 || m.c != 0) return false;
  const Rect local = UnflippedBounds(sr);
  // A flip or negative scale can swap the corners, hence the min and max below. Edges that exactly
  // meet those of `pixels` count as covering.
  const Vec2 a = m.Apply(local.min()), b = m.Apply(local.max());
  return std::min(a.x, b.x) <= static_cast<float>(pixels.x) && std::min(a.y, b.y) <= static_cast<float>(pixels.y) &&
         std::max(a.x, b.x) >= static_cast<float>(pixels.x + pixels.w) &&
         std::max(a.y, b.y) >= static_cast<float>(pixels.y + pixels.h);
}

void WorldSprite(DrawContext& ctx, const SpriteRenderer& sr, const Affine2& nodeMatrix) {
  const MaterialLook look = LookOf(sr.material);
  // The flip scales about the local origin, which is the pivot, so the sprite mirrors around it.
  const Affine2 m = nodeMatrix * Affine2::Scaling(sr.flipX ? -1.0f : 1.0f, sr.flipY ? -1.0f : 1.0f);
  const Rect local = UnflippedBounds(sr);
  if (local.width == 0 || local.height == 0) return;

  if (look == MaterialLook::Background) {
    looks::Background(ctx, m, local, *sr.material, sr.color, 1);
    return;
  }
  if (look == MaterialLook::Cover) {
    looks::CoverWipe(ctx, m, local, sr.material->GetFloat("_Close"), Multiply(sr.color, MaterialTint(sr.material)));
    return;
  }
  if (!sr.sprite) return;
  const ImageLibrary::Image* image = ctx.textures->ImageOf(sr.sprite);
  SDL_Texture* texture = ctx.textures->Find(image);
  if (!texture) return;

  // Without a positive density, 100 pixels make a unit, so a sliced sprite's source pixel is 0.01
  // units.
  const float ppu = sr.sprite->pixelsPerUnit > 0 ? sr.sprite->pixelsPerUnit : 100;
  looks::PictureShape shape;
  if (sr.drawMode == SpriteDrawMode::Sliced) {
    shape = looks::SlicedShape(*sr.sprite, 1 / ppu, image->texture.wrap == TextureWrap::Repeat);
  } else if (sr.drawMode == SpriteDrawMode::Tiled) {
    const Texture* main = sr.material ? sr.material->mainTexture() : nullptr;
    SDL_Texture* mainTexture = ctx.textures->Find(main);
    shape.kind = looks::PictureShape::Kind::Repeat;
    if (mainTexture) {
      // The material's texture repeats `scale` times over the drawn size.
      texture = mainTexture;
      // Scale 3 with offset 0.5 gives coordinates from 0.5 to 3.5: three repeats, starting half a
      // texture in.
      const Vec2 scale = sr.material->mainTextureScale();
      const Vec2 offset = sr.material->GetTextureOffset("_MainTex");
      shape.s0 = offset.x;
      shape.s1 = offset.x + scale.x;
      shape.t0 = offset.y;
      shape.t1 = offset.y + scale.y;
    } else {
      // The sprite at its own size, repeated from the bottom-left corner.
      const Vec2 own = sr.sprite->worldSize();
      // A drawing 10 units wide of a sprite 2 units wide runs to 5, so five copies. A sprite
      // without size gets 1 instead of a division by zero.
      shape.s1 = own.x > 0 ? local.width / own.x : 1;
      shape.t1 = own.y > 0 ? local.height / own.y : 1;
    }
  }

  if (look == MaterialLook::TwoColor) {
    const Material& mat = *sr.material;
    // The dark layer has to go first, as the white one is blended over it. Both use the same
    // rectangle and shape so that they line up.
    if (const ImageLibrary::Image* dark = image->darkLayer)
      looks::Layer(ctx, m, local, ctx.textures->Find(dark), shape, Multiply(sr.color, mat.GetColor("_BlackColor")),
                   SDL_BLENDMODE_BLEND);
    looks::Layer(ctx, m, local, texture, shape, Multiply(sr.color, mat.GetColor("_WhiteColor")), SDL_BLENDMODE_BLEND);
    return;
  }
  looks::Layer(ctx, m, local, texture, shape, Multiply(sr.color, MaterialTint(sr.material)), BlendOf(look));
}

void TextBlockQuad(DrawContext& ctx, const TextBlock& block, const Affine2& m, Vec2 origin, float unitsPerPixel,
                   Color color) {
  // The negated test turns away a NaN alpha too.
  if (!block.texture || !(color.a > 0)) return;
  ctx.batch->SetState(block.texture, SDL_BLENDMODE_BLEND);
  const Rect local{origin.x, origin.y, static_cast<float>(block.width) * unitsPerPixel,
                   static_cast<float>(block.height) * unitsPerPixel};
  geometry::Quad(*ctx.batch, m, local, UvRect::Full(), ToSdlColor(color));
}

void WorldText(DrawContext& ctx, const TextMesh& tm, const Affine2& m) {
  if (tm.text().empty()) return;
  const float lineHeight = tm.LineHeight();
  // One em in output pixels; below one pixel, or when not finite, nothing is drawn.
  const float em = lineHeight * m.MeanScale();
  if (!(em >= 1) || !std::isfinite(em)) return;
  TextStyle style;
  style.font = tm.font;
  style.pixelSize = FontLibrary::BucketSize(em);
  style.align = LineAlign(tm.alignment);
  style.lineSpacing = tm.lineSpacing;
  const TextBlock* block = ctx.texts->Get(tm.text(), style);
  if (!block) return;
  // Local units per block pixel, from the size really rendered. Line height 0.5 at 100 pixels per
  // unit gives em 50 and bucket 49; k is then 0.5 / 49, so 49 block pixels still span 0.5 units.
  const float k = lineHeight / static_cast<float>(block->pixelSize);
  const Vec2 a = AnchorFraction(tm.anchor);
  const float w = static_cast<float>(block->width) * k, h = static_cast<float>(block->height) * k;
  TextBlockQuad(ctx, *block, m, {-a.x * w, -a.y * h}, k, tm.color);
}

void Particles(DrawContext& ctx, const ParticleEmitter& pe, const Affine2& m, const Affine2& world) {
  const int count = pe.particleCount();
  if (count == 0) return;
  const MaterialLook look = LookOf(pe.material);
  SDL_Texture* texture = pe.material ? ctx.textures->Find(pe.material->mainTexture()) : nullptr;
  if (!texture) texture = ctx.textures->softDot();
  const Color tint = MaterialTint(pe.material);
  // World-space particles already hold world positions, so the node's matrix must not be applied
  // to them.
  const Affine2& place = pe.settings.simulationSpace == SimulationSpace::Local ? m : world;
  // Particles face the screen: their size is in world units along the view's axes.
  const float sx = std::fabs(world.a) + std::fabs(world.c), sy = std::fabs(world.b) + std::fabs(world.d);
  DrawBatch& batch = *ctx.batch;
  batch.SetState(texture, BlendOf(look));
  for (int i = 0; i < count; ++i) {
    const Particle& p = pe.particle(i);
    const float half = pe.ParticleSize(p) * 0.5f;
    if (!(half > 0)) continue;
    const Color c = Multiply(pe.ParticleColor(p), tint);
    if (!(c.a > 0)) continue;
    const Vec2 o = place.Apply({p.position.x, p.position.y});
    const float hx = half * sx, hy = half * sy;
    const SDL_Color col = ToSdlColor(c);
    // Each particle its own size and colour: on the software renderer drawn directly, where SDL
    // would stretch and tint it through two temporary surfaces.
    const Vec2 corners[4] = {{o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
    // True means the quad is already drawn and must not be batched as well.
    if (batch.TryDirectQuad(corners, 0, 0, 1, 1, col)) continue;
    batch.Reserve(4, 6);
    // AddQuadIndices gets only the first index, so the four vertices must be added in a row, going
    // round the quad.
    const int v = batch.AddVertex({o.x - hx, o.y - hy}, col, {0, 0});
    batch.AddVertex({o.x + hx, o.y - hy}, col, {1, 0});
    batch.AddVertex({o.x + hx, o.y + hy}, col, {1, 1});
    batch.AddVertex({o.x - hx, o.y + hy}, col, {0, 1});
    batch.AddQuadIndices(v);
  }
}

void Trail(DrawContext& ctx, const TrailRenderer& tr, const Affine2& world, Vec2 head) {
  const int recorded = tr.pointCount();
  if (recorded == 0 || !(tr.time > 0)) return;
  // Points newest first: the node's drawn place, then the recorded ones.
  constexpr int kMax = TrailRenderer::kCapacity + 1;
  Vec2 pts[kMax];
  float us[kMax];
  int n = 0;
  const Vec2 newest = tr.point(recorded - 1).position.xy();
  // A head within 0.0001 units of the newest point (1e-8 squared) is left out, as so short a
  // segment gives no useful direction.
  if ((head - newest).SqrLength() > 1e-8f) {
    pts[n] = head;
    us[n++] = 0;
  }
  for (int i = recorded - 1; i >= 0 && n < kMax; --i) {
    const TrailPoint& p = tr.point(i);
    pts[n] = p.position.xy();
    // Age as a share of the trail's lifetime, used to look up width and colour: with time 2, a
    // point born 0.5 ago gives 0.25. Older points stop at 1.
    us[n++] = mathf::Clamp01((ctx.time - p.birth) / tr.time);
  }
  if (n < 2) return;

  const Material* mat = tr.material;
  SDL_Texture* texture = mat ? ctx.textures->Find(mat->mainTexture()) : nullptr;
  const Color tint = MaterialTint(mat);
  DrawBatch& batch = *ctx.batch;
  batch.SetState(texture, BlendOf(LookOf(mat)));
  batch.Reserve(2 * n, 6 * (n - 1));
  int first = -1;
  for (int i = 0; i < n; ++i) {
    // The direction spans both neighbours, so adjoining segments can share one pair of edge
    // vertices; an end point uses its single neighbour.
    const Vec2 before = pts[i > 0 ? i - 1 : i], after = pts[i + 1 < n ? i + 1 : i];
    Vec2 dir = (after - before).Normalized();
    // Coinciding neighbours give no direction; a fixed one keeps the ribbon's width from
    // collapsing there.
    if (dir.SqrLength() == 0) dir = {1, 0};
    const Vec2 normal{-dir.y, dir.x};
    const float half = tr.WidthAt(us[i]) * 0.5f;
    const SDL_Color c = ToSdlColor(Multiply(tr.ColorAt(us[i]), tint));
    // The texture is spread by point number, not by distance: five points get 0, 0.25, 0.5, 0.75
    // and 1.
    const float along = static_cast<float>(i) / static_cast<float>(n - 1);
    const int v = batch.AddVertex(world.Apply(pts[i] + normal * half), c, {along, 0});
    batch.AddVertex(world.Apply(pts[i] - normal * half), c, {along, 1});
    if (first < 0) first = v;
  }
  for (int i = 0; i + 1 < n; ++i) {
    // Point i owns vertices a and a + 1, the next point a + 2 and a + 3. With first 0 and i 1 the
    // triangles are (2, 4, 5) and (2, 5, 3).
    const int a = first + 2 * i;
    batch.AddTriangle(a, a + 2, a + 3);
    batch.AddTriangle(a, a + 3, a + 1);
  }
}

}  // namespace zz::draw
