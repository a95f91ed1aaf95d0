// Camera: the orthographic world camera. It looks down the z axis from its node's position
// (rotation is not applied; the game's camera never turns). `orthographicSize` is half the
// view's height in world units; the width follows from the aspect.
//
//   Camera* cam = node->AddComponent<Camera>();
//   cam->orthographicSize = 13;
//   Vec3 px = cam->WorldToScreenPoint(ball->position());   // screen pixels, origin bottom-left
//   Vec3 w = cam->ScreenToWorldPoint(px);                   // back to world units
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

namespace zz {

class Rigidbody2D;

class Camera final : public Component {
 public:
  // World units: half the height of the view.
  float orthographicSize = 5;
  // Width / height of the view; 0 follows the viewport's own shape.
  float aspect = 0;
  Color backgroundColor{0, 0, 0, 1};
  // Drawing order among cameras (higher draws later).
  float depth = 0;
  // The part of the screen drawn into, 0 ... 1 of each side ((0, 0, 1, 1): the whole screen).
  Rect normalizedViewport{0, 0, 1, 1};
  // The body that code keeps this camera on, if any. Bodies are drawn between their last two
  // physics steps while code places the camera at the body's last step; naming the body here
  // draws the view shifted by the same amount, so the body does not shake against the view.
  Ref<Rigidbody2D> followBody;

  // The first enabled camera made, or null.
  static Camera* main();

  // The viewport in screen pixels for a screen of the given size (default: Screen's).
  Viewport PixelViewport() const;
  Viewport PixelViewport(int screenWidth, int screenHeight) const;
  // The aspect actually used with this viewport.
  float EffectiveAspect(const Viewport& viewport) const;
  // World units visible: (width, height).
  Vec2 ViewSize(const Viewport& viewport) const;

  // World point to screen pixels within `viewport`; z is the distance in front of the camera
  // (world z minus the camera's z). Screen point (pixels, z ignored) to a world point at the
  // screen point's z in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world, const Viewport& viewport) const;
  Vec3 ScreenToWorldPoint(Vec3 screen, const Viewport& viewport) const;
  // The same with the camera's own pixel viewport on Screen.
  Vec3 WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, PixelViewport()); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return ScreenToWorldPoint(screen, PixelViewport()); }
  // Viewport point: (0, 0) bottom-left of the view, (1, 1) top-right.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewportPoint) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zz
