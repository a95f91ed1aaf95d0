#include "engine/render/draw_batch.h"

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
  blend_ = SDL_BLENDMODE_BLEND;
  vertices_.clear();
  indices_.clear();
  stats_ = {};
  culling_ = false;
  SDL_RendererInfo info{};
  snap_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void DrawBatch::End() {
  Flush();
  renderer_ = nullptr;
}

void DrawBatch::SetState(SDL_Texture* texture, SDL_BlendMode blend) {
  if (texture == texture_ && blend == blend_) return;
  Flush();
  texture_ = texture;
  blend_ = blend;
}

void DrawBatch::Reserve(int vertices, int indices) {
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
  SDL_RenderFillRect(renderer_, &r);
  ++stats_.drawCalls;
  return true;
}

void DrawBatch::Flush() {
  if (!renderer_ || indices_.empty()) {
    vertices_.clear();
    indices_.clear();
    return;
  }
  if (texture_) {
    SDL_SetTextureBlendMode(texture_, blend_);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, blend_);
  }
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  ++stats_.drawCalls;
  stats_.vertices += static_cast<int>(vertices_.size());
  stats_.triangles += static_cast<int>(indices_.size() / 3);
  vertices_.clear();
  indices_.clear();
}

}  // namespace zz
