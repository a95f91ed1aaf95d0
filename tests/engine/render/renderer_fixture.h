// A small software target (100 x 200 canvas pixels, one output pixel each) with a camera of
// orthographic size 10 at the origin (10 pixels per world unit, world (0, 0) at pixel (50, 100)),
// a picture library of plain test pictures, and helpers to read pixels.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/image_library.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_software.h"
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace zz::test {

inline Color PixelColor(uint32_t rgba) {
  return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
          (rgba & 0xFF) / 255.0f};
}

// Colours compared as bytes, alpha left out (the target is opaque where drawn).
inline ::testing::AssertionResult SameColor(uint32_t got, Color want, int tolerance = 4) {
  const Color g = PixelColor(got);
  const float d = std::max({std::fabs(g.r - want.r), std::fabs(g.g - want.g), std::fabs(g.b - want.b)}) * 255;
  if (d <= static_cast<float>(tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << g.r << ", " << g.g << ", " << g.b << ") is not (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

class RendererFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 100, kHeight = 200;
  static constexpr Color kBackground{0, 0, 0.5f, 1};

  void SetUp() override {
    Engine::Get().Reset();
    Screen::SetSize(kWidth, kHeight);
    AddPicture("white", 8, 8, 8, [](int, int) { return Color::White(); });
    // Left half red, right half blue: shows flips.
    AddPicture("split", 8, 8, 8, [](int x, int) { return x < 4 ? Color(1, 0, 0) : Color(0, 0, 1); });
    // A black frame two pixels wide around white: shows nine-slicing.
    AddPicture("frame", 8, 8, 8,
               [](int x, int y) { return x < 2 || y < 2 || x > 5 || y > 5 ? Color::Black() : Color::White(); },
               {2, 2, 2, 2});
    // Black then white columns: shows repeats.
    AddPicture("stripe", 8, 8, 8, [](int x, int) { return x < 4 ? Color::Black() : Color::White(); }, {},
               TextureWrap::Repeat);
    // Two-colour: a light ring over a dark square.
    AddPicture("duo", 8, 8, 8, [](int x, int y) {
      const bool ring = x < 2 || y < 2 || x > 5 || y > 5;
      return ring ? Color::White() : Color::Clear();
    });
    AddPicture(ImageLibrary::DarkLayerName("duo"), 8, 8, 8, [](int, int) { return Color::White(); });

    target = std::make_unique<SoftwareRenderTarget>(kWidth, kHeight);
    ASSERT_TRUE(target->ok()) << target->error();
    renderer = std::make_unique<Renderer>(target->renderer(), kWidth, kHeight, false);
    renderer->SetLibrary(&library);
    Node* camNode = Node::Create("Camera");
    camNode->SetPosition({0, 0, -10});
    camera = camNode->AddComponent<Camera>();
    camera->orthographicSize = 10;
    camera->backgroundColor = kBackground;
  }
  void TearDown() override {
    renderer.reset();
    target.reset();
    Engine::Get().Reset();
    Screen::Reset();
  }

  void AddPicture(std::string_view name, int w, int h, float ppu, const std::function<Color(int x, int y)>& at,
                  SpriteBorder border = {}, TextureWrap wrap = TextureWrap::Clamp) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const SDL_Color c = ToSdlColor(at(x, y));
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    PictureInfo info;
    info.pixelsPerUnit = ppu;
    info.border = border;
    info.wrap = wrap;
    library.SetPixels(name, w, h, std::move(px), info);
  }

  SpriteRenderer* MakeSprite(const char* name, Vec2 at, std::string_view picture, Color color = Color::White(),
                             int order = 0) {
    Node* n = Node::Create(name);
    n->SetPosition({at.x, at.y, 0});
    SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
    sr->SetSprite(library.FindSprite(picture));
    sr->color = color;
    sr->sortingOrder = order;
    return sr;
  }

  void Draw(float alpha = 1) { renderer->Draw(alpha); }
  // The pixel at world point (x, y).
  uint32_t WorldPixel(float x, float y) const {
    return target->PixelAt(static_cast<int>(50 + x * 10), static_cast<int>(100 - y * 10));
  }
  uint32_t Pixel(int x, int y) const { return target->PixelAt(x, y); }

  // The centre (pixels) of the pixels of colour `c`; false when there are none.
  bool Centroid(Color c, Vec2& at) const {
    double sx = 0, sy = 0;
    int n = 0;
    const SDL_Color want = ToSdlColor(c);
    auto near = [](uint32_t v, Uint8 w) { return std::abs(static_cast<int>(v & 0xFF) - w) <= 8; };
    for (int y = 0; y < target->height(); ++y)
      for (int x = 0; x < target->width(); ++x)
        if (const uint32_t p = target->PixelAt(x, y);
            near(p >> 24, want.r) && near(p >> 16, want.g) && near(p >> 8, want.b)) {
          sx += x + 0.5;
          sy += y + 0.5;
          ++n;
        }
    if (n == 0) return false;
    at = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
    return true;
  }

  ImageLibrary library;
  std::unique_ptr<SoftwareRenderTarget> target;
  std::unique_ptr<Renderer> renderer;
  Camera* camera = nullptr;
};

}  // namespace zz::test
