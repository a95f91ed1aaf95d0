// Drawing of UI graphics: images (simple, sliced, filled horizontally, vertically or as a pie;
// two-colour, background and cover materials) and labels. `m` maps the graphic's node-local
// canvas units to output pixels.
#pragma once

#include "engine/render/draw_context.h"

namespace zz {

class Image;
class Text;

namespace draw {

void UiImage(DrawContext& ctx, const Image& image, const Affine2& m);
void UiText(DrawContext& ctx, const Text& text, const Affine2& m);

}  // namespace draw
}  // namespace zz
