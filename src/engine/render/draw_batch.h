// DrawBatch: collects textured, tinted triangles and hands them to SDL_RenderGeometry in as
// few calls as the texture and blend changes allow. The buffers are made once; a frame only
// refills them.
//
//   DrawBatch batch;
//   batch.Begin(sdlRenderer);
//   batch.SetState(texture, SDL_BLENDMODE_BLEND);
//   batch.Reserve(4, 6);                          // the next primitive fits in this call
//   int v = batch.AddVertex({10, 10}, white, {0, 0});
//   ...
//   batch.AddTriangle(v, v + 1, v + 2);
//   batch.End();                                  // the last call goes out
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_copies.h"
#include "engine/render/draw_direct.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zz {

struct DrawStats {
  int drawCalls = 0;  // SDL_RenderGeometry calls
  int vertices = 0;
  int triangles = 0;
  int copied = 0;  // quads drawn from a ready copy (by SDL or directly)
};

class DrawBatch {
 public:
  // Vertices of one call (a fuller batch goes out and starts again): the busiest frames of
  // play send about 1,400 in all, over a dozen or more calls.
  static constexpr int kDefaultVertexCapacity = 4096;
  // Output pixels a vertex may lie from the origin; beyond, it is pulled in.
  static constexpr float kMaxCoordinate = 16384;
  // The frames in a row a quad that can be drawn directly is drawn so before it gets a ready
  // copy: two, so the pictures of a level's first frame are not copied in the second, just
  // before the camera's zoom changes every size (about 20 copies, 4 ms, all left unused).
  static constexpr int kDirectFramesBeforeCopy = 2;

  explicit DrawBatch(int vertexCapacity = kDefaultVertexCapacity);

  // Starts a frame into `renderer`; the statistics start from zero. SDL's software renderer
  // draws axis-aligned quads as copies of whole-pixel rectangles, cutting their sizes down, so
  // for it vertices are put on whole pixels and neighbouring quads meet without seams.
  void Begin(SDL_Renderer* renderer);
  // Sends what is queued, then forgets the renderer.
  void End();
  // The texture (null: plain colour) and blend mode of the triangles that follow.
  void SetState(SDL_Texture* texture, SDL_BlendMode blend);
  // Where upright quads of the pictures tagged `pictureTag` (SDL_SetTextureUserData) find ready
  // tinted and resized copies on the software renderer; null: none. Not owned.
  void SetCopies(PictureCopies* copies, const void* pictureTag) {
    copies_ = copies;
    pictureTag_ = pictureTag;
  }
  // Where upright or quarter-turned blended quads of those pictures are drawn without SDL when
  // no copy serves them (DirectOutput); null: none. Not owned.
  void SetDirect(DirectOutput* direct) { direct_ = direct; }
  // Whether what is drawn now is kept (a background composed in the frame): then a quad gets
  // its ready copy the second time it is asked for, made whole, as when drawing into a texture
  // (a composed background's tiles, hundreds of one size, are blended from one copy far faster
  // than each is filtered and blended directly).
  void SetKeeping(bool keeping) { keeping_ = keeping; }
  // Whether this is a scene's first frame: then a quad that could be drawn directly gets its
  // ready copy (made whole) the first time it is asked for, outside the frames' budget.
  // That frame draws every picture of the scene anyway, and filtering one into its copy costs
  // about what filtering it into the frame does; the frames after then draw from the copies
  // instead of each filtering the pictures again while the copies arrive within the budget.
  // Begin clears it.
  void SetSceneStart(bool start) { sceneStart_ = start; }
  // An upright quad of one colour (corners `p` in the order AddQuadIndices takes, output
  // pixels) with the current picture, drawn from a ready copy at its size and colour, or
  // directly into the output when there is none; false when neither could, and the caller
  // draws it as triangles.
  bool TryCopiedQuad(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color);
  // The same quad drawn directly into the output (DirectOutput: upright or a quarter turned,
  // blended), never from a ready copy: for quads whose size and colour change from frame to
  // frame (particles), which would only crowd the copies' memory of what was asked for. False
  // when it was not, and the caller queues it.
  bool TryDirectQuad(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color);
  // The part `from` of `texture` copied over `to` without blending, stretched (or not), by the
  // direct drawing (DirectOutput::Stretch), with `over` blended over it when that is not clear,
  // what is queued sent first; false when it cannot, and the caller draws it as a quad.
  bool TryStretchedCopy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color over = {0, 0, 0, 0});
  // Makes room for a primitive of `vertices` and `indices`, sending the queue first when it
  // would not fit, so the primitive's indices stay within one call.
  void Reserve(int vertices, int indices);
  // Output pixels, SDL texture coordinates (0 ... 1, v = 0 the top row). Returns the vertex's
  // index for AddTriangle.
  int AddVertex(Vec2 position, SDL_Color color, Vec2 uv = {0, 0});
  void AddTriangle(int i0, int i1, int i2);
  // Quads wholly outside this rectangle (output pixels) are dropped; Begin clears it (nothing
  // is dropped).
  void SetCullRect(const SDL_FRect& rect) {
    cull_ = rect;
    culling_ = true;
  }
  void ClearCullRect() { culling_ = false; }
  bool culling() const { return culling_; }
  const SDL_FRect& cullRect() const { return cull_; }
  // True when the box from `lo` to `hi` (output pixels) lies wholly outside the cull rectangle.
  bool Culled(Vec2 lo, Vec2 hi) const {
    return culling_ && (hi.x < cull_.x || lo.x > cull_.x + cull_.w || hi.y < cull_.y || lo.y > cull_.y + cull_.h);
  }
  // Two triangles over four vertices given in order around the quad.
  void AddQuadIndices(int first);
  // An axis-aligned rectangle of one colour (output pixels, corners in any order) drawn as a fill
  // where that is faster (the software renderer, without a texture); false when it was not, and
  // the caller draws triangles instead. Opaque fills skip blending; blended ones go through the
  // direct output when it draws (DirectOutput), else the copies' strip of their colour when there
  // are copies.
  bool TryFillRect(Vec2 a, Vec2 b, SDL_Color color);
  // A turned quad of one colour with the current picture (corners as TryCopiedQuad takes them),
  // drawn directly into the output where it can be (DirectOutput, blended, not an upright
  // rectangle); false when it was not, and the caller draws triangles instead.
  bool TryTurnedQuad(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color);
  // A convex polygon of one colour (output pixels, in order around it) filled directly into
  // the output where it can be (DirectOutput, no texture, blended); false when it was not, and
  // the caller draws triangles instead.
  bool TryFillConvex(const Vec2* points, int count, SDL_Color color);
  void Flush();

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Texture* texture() const { return texture_; }
  const DrawStats& stats() const { return stats_; }
  int queuedVertices() const { return static_cast<int>(vertices_.size()); }
  bool snapsToPixels() const { return snap_; }
  // What is queued and not sent yet (indices into vertices()).
  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  // The queued triangles take `sent_` (a copy's page, or the caller's texture).
  void Use(SDL_Texture* texture);
  // Room for `vertices` and `indices` in this call (sending the queue when they would not fit).
  void Room(int vertices, int indices);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* sent_ = nullptr;
  // The copy key of quad `p` with the current picture, and its box's top-left corner: false when
  // it is no upright rectangle on whole pixels (possibly turned a quarter), or when SDL draws it
  // as fast (upright, untinted, at the picture's own size).
  bool QuadKey(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color, CopyKey& key, int& x0,
               int& y0) const;
  // Draws the quad at (x, y) of `key`'s size through direct_, what is queued sent first.
  bool DrawDirect(const CopyKey& key, int x, int y, SDL_Color color);

  PictureCopies* copies_ = nullptr;
  DirectOutput* direct_ = nullptr;
  const void* pictureTag_ = nullptr;
  SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  bool snap_ = false;
  bool culling_ = false;
  bool keeping_ = false;
  bool sceneStart_ = false;
  SDL_FRect cull_{};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  size_t vertexCapacity_;
  size_t indexCapacity_;
  DrawStats stats_;
};

}  // namespace zz
