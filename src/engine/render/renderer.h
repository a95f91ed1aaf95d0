// Renderer: draws a frame of the active scene (and the persistent one) into an SDL_Renderer:
// the window's GPU renderer, or a software renderer on an SDL_Surface (SoftwareRenderTarget)
// for screenshots and golden images, with the same code. It is the frame system whose
// Render(alpha) draws and presents (engine.h, step 7).
//
//   Renderer renderer(window.renderer(), 540, 960);   // the logical canvas in canvas pixels
//   renderer.SetLibrary(&ImageLibrary::Main());       // the pictures (uploaded when they change)
//   engine.Frame(dt);                                 // ... draws and presents at step 7
//
// A frame: the output is cleared black and the logical canvas is letterboxed into it (the
// largest centred rectangle of its shape); every enabled camera, lowest depth first, draws the
// world's sprites, world text, particles and trails ordered by sortingOrder (ties keep the
// order of the scene tree), the first camera clearing its view to its background colour; then
// every screen-space canvas, lowest sortingOrder first, draws its images and labels in
// hierarchy order. Inactive nodes and disabled components are skipped; nodes under a canvas
// belong to the UI only. Nodes of physics bodies are drawn between their last two steps
// (prev + (cur - prev) x alpha) unless code has moved them since the last step.
//
// Nothing is allocated in a frame once the pictures are uploaded and the texts are rendered:
// lists and vertex buffers are kept from frame to frame. Destroy the renderer before its
// SDL_Renderer.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/draw_batch.h"
#include "engine/render/draw_copies.h"
#include "engine/render/draw_direct.h"
#include "engine/render/draw_context.h"
#include "engine/render/draw_math.h"
#include "engine/render/font_library.h"
#include "engine/render/font_text_cache.h"
#include "engine/render/renderer_textures.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zz {

class Camera;
class Canvas;
class Component;
class ImageLibrary;
class Node;
class Scene;

struct RenderStats {
  int cameras = 0;
  int worldItems = 0;   // sprites, world texts, emitters and trails drawn
  int canvases = 0;
  int uiItems = 0;      // images and labels drawn
  int clears = 0;       // fills of a camera's view with its colour (none where a background hides it)
  DrawStats draw;       // SDL_RenderGeometry calls, vertices, triangles
};

class Renderer : public FrameSystem {
 public:
  // Draws after every other system's work of the frame.
  static constexpr int kOrder = 1000;
  static constexpr int kMaxCameras = 8;
  static constexpr int kMaxCanvases = 32;

  // `target` is not owned. `logicalWidth` x `logicalHeight`: the canvas the game draws in
  // (the Screen's size, e.g. 540 x 960). With `registerWithEngine` the renderer draws in
  // every frame's step 7 until it is destroyed.
  Renderer(SDL_Renderer* target, int logicalWidth, int logicalHeight, bool registerWithEngine = true);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Where the pictures come from (not owned; default: ImageLibrary::Main()).
  void SetLibrary(ImageLibrary* library);
  void SetLogicalSize(int width, int height);
  int logicalWidth() const { return logicalWidth_; }
  int logicalHeight() const { return logicalHeight_; }

  // Draws a frame without presenting it. `alpha`: how far between the last two physics steps
  // the frame lies (Engine::interpolationAlpha()).
  void Draw(float alpha);
  void Present();
  // FrameSystem: Draw(alpha), then Present() when presentOnRender.
  void Render(float alpha) override;
  void OnReset() override;
  bool presentOnRender = true;

  // The letterboxed logical canvas in output pixels, and output pixels per canvas pixel, as
  // of the last frame (or now, before the first).
  SDL_Rect viewport() const;
  float pixelScale() const;

  // A scene is being built: lets go of the textures of `pictures` (which it never shows), of
  // every rendered text and of the open fonts, so what the scene before showed does not stay
  // resident; whatever the new scene shows is made again when first drawn. Returns the
  // texture bytes of the pictures let go. Once the new scene has been drawn for a second, the
  // heap is trimmed again (what the driver freed as it set up the scene's drawing).
  size_t LetGoForScene(const std::vector<std::string>& pictures);

  SDL_Renderer* target() const { return target_; }
  FontLibrary& fonts() { return fonts_; }
  TextCache& texts() { return texts_; }
  TextureCache& textures() { return textures_; }
  BackdropCache& backdrops() { return backdrops_; }
  const PictureCopies& copies() const { return copies_; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct WorldItem {
    int order;
    int sequence;
    Component* component;
    uint8_t kind;
  };
  void Collect();
  void CollectFrom(Node* node);
  void DrawCamera(const Camera& camera, bool clear);
  void DrawCanvas(const Canvas& canvas);
  void DrawUiTree(Node* node);
  // Local units of `node` to world units, as drawn: bodies between their last two steps.
  Affine2 DrawnTransform(const Node& node) const;
  void UpdateViewport();
  // True when the first camera's clear covers the whole output (no letterbox bars to clear).
  bool FirstCameraCoversOutput() const;

  SDL_Renderer* target_;
  int logicalWidth_, logicalHeight_;
  bool registered_ = false;
  // Frames after LetGoForScene until the heap is trimmed once more (0: none due).
  static constexpr int kTrimAfterFrames = 60;
  int framesUntilTrim_ = 0;
  // The scene the last frame drew (only compared: a different one starts a scene).
  const Scene* drawnScene_ = nullptr;
  float alpha_ = 1;
  SDL_Rect viewport_{0, 0, 0, 0};
  float scale_ = 1;

  FontLibrary fonts_;
  TextureCache textures_;
  TextCache texts_;
  GradientTextures gradients_;
  BackdropCache backdrops_;
  PictureCopies copies_;
  DirectOutput direct_;
  DrawBatch batch_;
  DrawContext ctx_;
  RenderStats stats_;

  std::vector<WorldItem> items_;
  std::array<Camera*, kMaxCameras> cameras_{};
  int cameraCount_ = 0;
  std::array<Canvas*, kMaxCanvases> canvases_{};
  int canvasCount_ = 0;
  int sequence_ = 0;
};

}  // namespace zz
