// Drawing of the world's components: sprites (plain, sliced, tiled, two-colour, background and
// cover materials), world text, particles and trails. `m` maps the component's node-local units
// to output pixels; `world` maps world units to output pixels.
#pragma once

#include "engine/render/draw_context.h"

namespace zz {

class ParticleEmitter;
class SpriteRenderer;
class TextMesh;
class TrailRenderer;

namespace draw {

void WorldSprite(DrawContext& ctx, const SpriteRenderer& sr, const Affine2& m);
// Whether `sr`, drawn with `m`, is an upright opaque background that hides every pixel of
// `pixels` (so nothing under it needs clearing).
bool HidesRect(const SpriteRenderer& sr, const Affine2& m, const SDL_Rect& pixels);
void WorldText(DrawContext& ctx, const TextMesh& text, const Affine2& m);
void Particles(DrawContext& ctx, const ParticleEmitter& emitter, const Affine2& m, const Affine2& world);
// `head`: where the trail's node is drawn (world units), joined to the newest point.
void Trail(DrawContext& ctx, const TrailRenderer& trail, const Affine2& world, Vec2 head);

// A rendered text block of `block` pixels laid in local units: `unitsPerPixel` local units per
// block pixel, its corner at `origin` (bottom-left).
void TextBlockQuad(DrawContext& ctx, const TextBlock& block, const Affine2& m, Vec2 origin, float unitsPerPixel,
                   Color color);

}  // namespace draw
}  // namespace zz
