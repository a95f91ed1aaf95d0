#include "engine/render/draw_batch.h"

#include "engine/render/renderer_software.h"

#include <algorithm>
#include <cmath>

namespace zz {

DrawBatch::DrawBatch(int vertexCapacity)
    : vertexCapacity_(static_cast<size_t>(std::max(vertexCapacity, 64))), indexCapacity_(vertexCapacity_ * 2) {
  vertices_.reserve(vertexCapacity_);
  indices_.reserve(indexCapacity_);
}

void DrawBatch::Begin(SDL_Renderer* renderer) {
  renderer_ = renderer;
  texture_ = nullptr;
  sent_ = nullptr;
  blend_ = SDL_BLENDMODE_BLEND;
  vertices_.clear();
  indices_.clear();
  stats_ = {};
  culling_ = false;
  sceneStart_ = false;
  snap_ = IsSoftwareRenderer(renderer);
}

void DrawBatch::End() {
  Flush();
  renderer_ = nullptr;
}

void DrawBatch::SetState(SDL_Texture* texture, SDL_BlendMode blend) {
  if (blend != blend_) Flush();
  texture_ = texture;
  blend_ = blend;
}

void DrawBatch::Use(SDL_Texture* texture) {
  if (texture != sent_ && !indices_.empty()) Flush();
  sent_ = texture;
}

void DrawBatch::Reserve(int vertices, int indices) {
  Use(texture_);
  Room(vertices, indices);
}

void DrawBatch::Room(int vertices, int indices) {
  const size_t v = static_cast<size_t>(std::max(vertices, 0)), i = static_cast<size_t>(std::max(indices, 0));
  if (vertices_.size() + v <= vertexCapacity_ && indices_.size() + i <= indexCapacity_) return;
  Flush();
  // A primitive larger than the whole buffer: grow once rather than drop it.
  if (v > vertexCapacity_) {
    vertexCapacity_ = v;
    vertices_.reserve(v);
  }
  if (i > indexCapacity_) {
    indexCapacity_ = i;
    indices_.reserve(i);
  }
}

int DrawBatch::AddVertex(Vec2 p, SDL_Color color, Vec2 uv) {
  // Broken or far-off positions (a NaN from a hostile value, a runaway scale) stay finite and
  // within what SDL's fixed-point rasteriser takes.
  auto keep = [](float v) { return v == v ? std::clamp(v, -kMaxCoordinate, kMaxCoordinate) : -kMaxCoordinate; };
  p = {keep(p.x), keep(p.y)};
  uv = {uv.x == uv.x ? uv.x : 0, uv.y == uv.y ? uv.y : 0};
  if (snap_) p = {std::round(p.x), std::round(p.y)};
  vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{uv.x, uv.y}});
  return static_cast<int>(vertices_.size()) - 1;
}

void DrawBatch::AddTriangle(int i0, int i1, int i2) {
  indices_.push_back(i0);
  indices_.push_back(i1);
  indices_.push_back(i2);
}

void DrawBatch::AddQuadIndices(int first) {
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first, first + 2, first + 3);
}

bool DrawBatch::TryFillRect(Vec2 a, Vec2 b, SDL_Color color) {
  if (!snap_ || texture_ || !renderer_) return false;
  Flush();
  auto px = [](float v) {
    return static_cast<int>(std::lround(v == v ? std::clamp(v, -kMaxCoordinate, kMaxCoordinate) : 0.0f));
  };
  const int x0 = px(std::min(a.x, b.x)), x1 = px(std::max(a.x, b.x));
  const int y0 = px(std::min(a.y, b.y)), y1 = px(std::max(a.y, b.y));
  if (x1 <= x0 || y1 <= y0) return true;
  const SDL_BlendMode mode = blend_ == SDL_BLENDMODE_BLEND && color.a == 255 ? SDL_BLENDMODE_NONE : blend_;
  SDL_SetRenderDrawBlendMode(renderer_, mode);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  if (mode == SDL_BLENDMODE_BLEND && direct_ && direct_->active() && direct_->FillRect(r, color)) {
    ++stats_.drawCalls;
    return true;
  }
  if (mode == SDL_BLENDMODE_BLEND && copies_)
    if (SDL_Texture* strip = copies_->Strip(color, r.w)) {
      SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(strip, color.a);
      for (int y = r.y; y < r.y + r.h; y += PictureCopies::kStripRows) {
        const int rows = std::min(PictureCopies::kStripRows, r.y + r.h - y);
        const SDL_Rect from{0, 0, r.w, rows}, to{r.x, y, r.w, rows};
        SDL_RenderCopy(renderer_, strip, &from, &to);
        ++stats_.drawCalls;
      }
      return true;
    }
  SDL_RenderFillRect(renderer_, &r);
  ++stats_.drawCalls;
  return true;
}

bool DrawBatch::QuadKey(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color, CopyKey& key,
                        int& x0, int& y0) const {
  if (!snap_ || !texture_ || !renderer_ || SDL_GetTextureUserData(texture_) != pictureTag_) return false;
  // The corners as they land on whole pixels (AddVertex snaps them the same way): an upright
  // rectangle there, whatever rounding the matrix left, possibly turned a quarter.
  int px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    if (!(std::fabs(p[i].x) < kMaxCoordinate) || !(std::fabs(p[i].y) < kMaxCoordinate)) return false;
    px[i] = static_cast<int>(std::lround(p[i].x));
    py[i] = static_cast<int>(std::lround(p[i].y));
  }
  x0 = std::min({px[0], px[1], px[2]});
  y0 = std::min({py[0], py[1], py[2]});
  const int x1 = std::max({px[0], px[1], px[2]}), y1 = std::max({py[0], py[1], py[2]});
  if (x1 <= x0 || y1 <= y0) return false;
  key = CopyKey{};
  for (int i = 0; i < 4; ++i) {
    if ((px[i] != x0 && px[i] != x1) || (py[i] != y0 && py[i] != y1)) return false;
    key.corners = static_cast<uint8_t>(key.corners | (((px[i] == x1 ? 1 : 0) | (py[i] == y1 ? 2 : 0)) << (2 * i)));
  }
  // Four different corners, neighbours in turn (0 and 2 opposite): a rectangle, not a fold.
  const int c0 = key.corners & 3, c1 = (key.corners >> 2) & 3, c2 = (key.corners >> 4) & 3, c3 = key.corners >> 6;
  if ((c0 ^ c2) != 3 || (c1 ^ c3) != 3 || c0 == c1 || c0 == c3) return false;
  if (SDL_QueryTexture(texture_, nullptr, nullptr, &key.textureWidth, &key.textureHeight) != 0) return false;
  key.texture = texture_;
  key.u0 = u0;
  key.v0 = v0;
  key.u1 = u1;
  key.v1 = v1;
  key.width = x1 - x0;
  key.height = y1 - y0;
  key.tint = (uint32_t{color.r} << 24) | (uint32_t{color.g} << 16) | (uint32_t{color.b} << 8) | color.a;
  // Upright, untinted and at the picture's own size, SDL's own copy is as fast.
  if (key.tint == 0xFFFFFFFF && c0 == 0 && c1 == 1 &&
      std::lround((u1 - u0) * static_cast<float>(key.textureWidth)) == key.width &&
      std::lround((v1 - v0) * static_cast<float>(key.textureHeight)) == key.height)
    return false;
  return true;
}

bool DrawBatch::TryDirectQuad(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color) {
  if (!direct_ || !direct_->active() || blend_ != SDL_BLENDMODE_BLEND) return false;
  CopyKey key;
  int x0 = 0, y0 = 0;
  if (!QuadKey(p, u0, v0, u1, v1, color, key, x0, y0) || !(key.upright() || key.quarterTurned())) return false;
  return DrawDirect(key, x0, y0, color);
}

bool DrawBatch::TryCopiedQuad(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color) {
  CopyKey key;
  int x0 = 0, y0 = 0;
  if (!copies_ || !QuadKey(p, u0, v0, u1, v1, color, key, x0, y0)) return false;
  // Upright or turned a quarter, and blended, it can be drawn directly: then a copy is made only
  // for a size it keeps over a few frames (a zoom changes every size in every frame).
  const bool blendsDirectly = direct_ && direct_->active() && blend_ == SDL_BLENDMODE_BLEND;
  const bool direct = blendsDirectly && !keeping_ && (key.upright() || key.quarterTurned());
  CopyPlace at;
  const bool found = copies_->Find(key, at);
  if (!found && direct && sceneStart_) {
    Flush();  // what is queued goes out before a page is drawn into
    if (!copies_->Make(key, at)) return DrawDirect(key, x0, y0, color);
  } else if (!found) {
    // Drawn directly, a quad gets its copy within the frames' budget: in a later frame, or made
    // over a few of them, drawn directly until it is whole.
    if (!copies_->Admit(key, direct ? kDirectFramesBeforeCopy : 0) || (direct && !copies_->Affordable(key)))
      return direct && DrawDirect(key, x0, y0, color);
    Flush();
    if (!(direct ? copies_->MakeWithin(key, at) : copies_->Make(key, at))) return direct && DrawDirect(key, x0, y0, color);
  }
  ++stats_.copied;
  // A copy in a page the direct drawing can read is blended by it, as SDL's blit blends it
  // (the same pixels), eight pixels at a time where SDL's takes one; also while a background is
  // composed in the frame (its tiles, hundreds of one copy).
  if (blendsDirectly) {
    Flush();
    if (direct_->Picture(at.page, SDL_Rect{at.x, at.y, key.width, key.height}, SDL_Rect{x0, y0, key.width, key.height},
                         SDL_Color{255, 255, 255, 255})) {
      ++stats_.drawCalls;
      return true;
    }
  }
  Use(at.page);
  Room(4, 6);
  constexpr float kPage = static_cast<float>(PictureCopies::kPageSide);
  const float pu0 = static_cast<float>(at.x) / kPage, pv0 = static_cast<float>(at.y) / kPage;
  const float pu1 = static_cast<float>(at.x + key.width) / kPage, pv1 = static_cast<float>(at.y + key.height) / kPage;
  const SDL_Color white{255, 255, 255, 255};
  const float fx0 = static_cast<float>(x0), fx1 = static_cast<float>(x0 + key.width);
  const float fy0 = static_cast<float>(y0), fy1 = static_cast<float>(y0 + key.height);
  const int v = static_cast<int>(vertices_.size());
  vertices_.push_back(SDL_Vertex{SDL_FPoint{fx0, fy0}, white, SDL_FPoint{pu0, pv0}});
  vertices_.push_back(SDL_Vertex{SDL_FPoint{fx1, fy0}, white, SDL_FPoint{pu1, pv0}});
  vertices_.push_back(SDL_Vertex{SDL_FPoint{fx1, fy1}, white, SDL_FPoint{pu1, pv1}});
  vertices_.push_back(SDL_Vertex{SDL_FPoint{fx0, fy1}, white, SDL_FPoint{pu0, pv1}});
  AddQuadIndices(v);
  return true;
}

bool DrawBatch::TryStretchedCopy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, SDL_Color over) {
  if (!direct_ || !direct_->active()) return false;
  Flush();
  if (!direct_->Stretch(texture, from, to, over)) return false;
  ++stats_.drawCalls;
  return true;
}

bool DrawBatch::TryTurnedQuad(const Vec2 (&p)[4], float u0, float v0, float u1, float v1, SDL_Color color) {
  if (!direct_ || !direct_->active() || !texture_ || blend_ != SDL_BLENDMODE_BLEND ||
      SDL_GetTextureUserData(texture_) != pictureTag_)
    return false;
  float xy[8];
  for (int i = 0; i < 4; ++i) {
    if (!(std::fabs(p[i].x) < kMaxCoordinate) || !(std::fabs(p[i].y) < kMaxCoordinate)) return false;
    xy[2 * i] = std::round(p[i].x);
    xy[2 * i + 1] = std::round(p[i].y);
  }
  // An upright rectangle is SDL's copy (or a ready copy's), not two triangles.
  if ((xy[1] == xy[3] && xy[0] == xy[6] && xy[2] == xy[4] && xy[5] == xy[7]) ||
      (xy[0] == xy[2] && xy[1] == xy[7] && xy[3] == xy[5] && xy[4] == xy[6]))
    return false;
  Flush();
  if (!direct_->TurnedPicture(texture_, xy, u0, v0, u1, v1, color)) return false;
  ++stats_.drawCalls;
  return true;
}

bool DrawBatch::TryFillConvex(const Vec2* points, int count, SDL_Color color) {
  if (!direct_ || !direct_->active() || texture_ || blend_ != SDL_BLENDMODE_BLEND || count < 3 ||
      count > DirectOutput::kMaxPolygon)
    return false;
  // On whole pixels, as AddVertex would put the corners.
  float xy[2 * DirectOutput::kMaxPolygon];
  for (int i = 0; i < count; ++i) {
    const Vec2 p = points[i];
    if (!(std::fabs(p.x) < kMaxCoordinate) || !(std::fabs(p.y) < kMaxCoordinate)) return false;
    xy[2 * i] = std::round(p.x);
    xy[2 * i + 1] = std::round(p.y);
  }
  Flush();
  if (!direct_->FillConvex(xy, count, color)) return false;
  ++stats_.drawCalls;
  return true;
}

bool DrawBatch::DrawDirect(const CopyKey& key, int x, int y, SDL_Color color) {
  Flush();
  bool drawn = false;
  if (key.upright()) {
    drawn = direct_->Picture(texture_, key.SourcePart(), SDL_Rect{x, y, key.width, key.height}, color);
  } else {
    // SDL draws a quarter-turned quad as its two triangles.
    float xy[8];
    for (int i = 0; i < 4; ++i) {
      const int corner = (key.corners >> (2 * i)) & 3;
      xy[2 * i] = static_cast<float>(x + (corner & 1 ? key.width : 0));
      xy[2 * i + 1] = static_cast<float>(y + (corner & 2 ? key.height : 0));
    }
    drawn = direct_->TurnedPicture(texture_, xy, key.u0, key.v0, key.u1, key.v1, color);
  }
  if (!drawn) return false;
  ++stats_.drawCalls;
  return true;
}

void DrawBatch::Flush() {
  if (!renderer_ || indices_.empty()) {
    vertices_.clear();
    indices_.clear();
    return;
  }
  if (sent_) {
    SDL_SetTextureBlendMode(sent_, blend_);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
  }
  SDL_RenderGeometry(renderer_, sent_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  ++stats_.drawCalls;
  stats_.vertices += static_cast<int>(vertices_.size());
  stats_.triangles += static_cast<int>(indices_.size() / 3);
  vertices_.clear();
  indices_.clear();
}

}  // namespace zz
