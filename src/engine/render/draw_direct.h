// DirectOutput: the frame's pixels written by our own loops where SDL's software renderer is
// slow: a picture stretched and tinted, blended onto the frame. SDL draws such a quad through
// two temporary surfaces (a copy of the picture's part, then that part filtered to the drawn
// size), and through a third, the whole drawn size, when the quad reaches past the frame's
// edge; the loops here do the same arithmetic in one pass over the visible pixels only: the
// filter SDL's linear stretch uses (7-bit weights, the part's edge pixels repeated past its
// edge), then SDL's colour and alpha modulation and its blend, so the pixels stay what SDL
// would have drawn (within a step or two of a channel). Convex polygons of one colour (the
// cover's slanted wipe over the whole screen) are filled row by row, where SDL's triangle filler
// blends pixel by pixel even an opaque colour; a turned picture's triangles (a slanted
// platform) with SDL's own rasterising and texel arithmetic, its divisions stepped along each
// row; blended fills (the background's flash over
// the whole screen) four pixels at a time; and an opaque stretched copy (a moving background's
// part of its composition) as SDL's nearest stretch picks its pixels.
//
// It needs the software renderer's own surface (SoftwareRenderTarget::SurfaceOf) and pictures
// whose pixels can be read in place (streaming textures: on the software renderer a texture's
// lock hands out its own pixels). It draws only into that surface: while the renderer draws
// into a texture (a copy's page, a composed background) it refuses, as it does for a scaled
// renderer. Nothing is allocated after the first frame it draws.
//
//   DirectOutput direct;
//   direct.Begin(sdlRenderer, SoftwareRenderTarget::SurfaceOf(sdlRenderer));  // every frame
//   if (!direct.Picture(texture, from, to, tint)) ... let SDL draw it ...
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zz {

class DirectOutput {
 public:
  // Wider drawn pictures are left to SDL.
  static constexpr int kMaxWidth = 4096;
  static constexpr int kMaxPolygon = 16;

  // Starts a frame into `renderer`, whose output is `surface` (32-bit ARGB); a null surface,
  // or one of another format, turns the direct drawing off.
  void Begin(SDL_Renderer* renderer, SDL_Surface* surface);
  // Whether it draws now: not while the renderer draws into a texture.
  bool active() const { return surface_ && !SDL_GetRenderTarget(renderer_); }

  // The part `from` (texture pixels) of `texture` (ARGB8888, streaming) drawn over `to`
  // (output pixels, relative to the renderer's viewport), tinted by `tint` and blended (straight
  // alpha) as SDL blends it; stretched with SDL's linear filter when the sizes differ. False
  // when it cannot be drawn here (then nothing was drawn).
  bool Picture(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint);

  // A picture on a turned quad: corners `xy` (x, y pairs on whole output pixels, the viewport at
  // the surface's corner) in the batch's order with texture coordinates (u0, v0) at corner 0 and
  // (u1, v1) at corner 2, drawn as SDL's triangle blitter draws its two triangles (the same
  // pixels, texels and blend), tinted. False when it cannot be drawn here.
  bool TurnedPicture(SDL_Texture* texture, const float (&xy)[8], float u0, float v0, float u1, float v1,
                     SDL_Color tint);

  // Rows [firstRow, firstRow + rows) of the part `from` of `texture` filtered to `width` x
  // `height` and tinted, not blended (as SDL draws it into a texture without blending), into
  // `out` (`pitch` pixels a row). Works whatever the renderer draws into. False when it cannot.
  bool Render(SDL_Texture* texture, const SDL_Rect& from, int width, int height, SDL_Color tint, int firstRow,
              int rows, uint32_t* out, int pitch);

  // Rows [firstRow, firstRow + rows) of a picture on a quad turned a quarter (corners `xy` as
  // TurnedPicture takes them, the quad's box at (0, 0)), tinted, not blended, as SDL's triangle
  // blitter draws it into a texture without blending, into `out` (`pitch` pixels a row, its
  // first row the first drawn). Works whatever the renderer draws into. False when it cannot
  // (not turned a quarter, too wide).
  bool RenderTurned(SDL_Texture* texture, const float (&xy)[8], float u0, float v0, float u1, float v1, SDL_Color tint,
                    int firstRow, int rows, uint32_t* out, int pitch);

  // The part `from` (texture pixels) of `texture` (ARGB8888, streaming, nearest scaling) copied
  // over `to` (output pixels, relative to the viewport) without blending, stretched as SDL's
  // nearest stretch picks its pixels (the same pixels); a drawn row that takes the source row
  // of the one above is a copy of it. At the same size the scaling does not matter and rows are
  // copied whole. With `over` not clear, that colour is blended over the copied pixels in the
  // same pass (as FillRect would blend it after). False when it cannot be drawn here, or `to`
  // reaches past what SDL would draw into (SDL's clipped stretch picks other pixels).
  bool Stretch(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color over = {0, 0, 0, 0});

  // `rect` (output pixels, relative to the viewport) blended with `color` as SDL's blended fill
  // blends. False when it cannot be drawn here.
  bool FillRect(const SDL_Rect& rect, SDL_Color color);

  // A convex polygon of `count` corners (x, y pairs, output pixels relative to the viewport, in
  // order around it) filled with `color`, blended: the pixels whose centres lie inside. False
  // when it cannot be drawn here.
  bool FillConvex(const float* xy, int count, SDL_Color color);

 private:
  struct Corner {
    int64_t x, y;  // output pixels times two
    int s, t;      // texel
  };
  static int64_t Cross(const Corner& a, const Corner& b, int64_t x, int64_t y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  }
  // What every triangle starts with: its largest texel coordinates taken one less (the
  // interpolation reaches them), and the box of output pixels around it. Returns twice its
  // signed area (0: nothing to draw).
  static int64_t PrepareTriangle(Corner& c0, Corner& c1, Corner& c2, SDL_Rect& box);
  void Triangle(const uint8_t* source, int pitch, int width, int height, Corner c0, Corner c1, Corner c2,
                const SDL_Rect& area, const uint32_t (&tint)[4]);

  // Where drawn pixels go: pixel (x, y) at `pixels` + (y - this y) * pitch bytes + (x - this x)
  // pixels, blended (the frame) or only tinted (a copy).
  struct Into {
    uint8_t* pixels;
    int pitch;
    int x, y;
    bool blend;
  };
  // A picture on a quad turned a quarter (corners `c` on an upright box, u along its height)
  // as Triangle draws its two triangles over `area`, a texel column looked up per row and a
  // texel row per column; false when it is too wide (nothing drawn).
  bool QuarterTurn(const uint8_t* source, int pitch, int width, int height, const Corner (&c)[4], const SDL_Rect& area,
                   const uint32_t (&tint)[4], const Into& into);
  // The corners of a turned quad (xy as TurnedPicture takes them) with their texels in the
  // texture's `tw` x `th` pixels; false when the texture cannot be asked or a texel lies
  // outside it.
  static bool Turned(SDL_Texture* texture, const float (&xy)[8], float u0, float v0, float u1, float v1,
                     Corner (&c)[4], int& tw, int& th);
  // Whether the corners lie on an upright box, turned a quarter (vertex 1 beside vertex 0 down or up).
  static bool QuarterTurned(const Corner (&c)[4]);

  // Row `y` (surface pixels) of the frame being drawn.
  uint32_t* FrameRow(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch);
  }

  // The surface rectangle SDL would draw into now (the viewport cut by the clip rectangle),
  // with the viewport's corner; false while the renderer draws elsewhere.
  bool Area(SDL_Rect& area, int& originX, int& originY) const;
  // The texture's pixels locked for reading (unlock after); null when it cannot be read.
  static const uint8_t* Readable(SDL_Texture* texture, const SDL_Rect& from, int& pitch);
  void Reserve();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  // Per drawn column: the source column and its filter weight (kept from frame to frame).
  std::vector<int32_t> columns_;
  std::vector<int32_t> weights_;
  // One filtered row of the source, before tinting and blending.
  std::vector<uint32_t> row_;
};

}  // namespace zz
