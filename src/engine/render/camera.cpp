/*
 * Converts points between world units, screen pixels and the 0 to 1 view, and keeps the list
 * main() picks from. The conversions take the view's size in world units from ViewSize and measure
 * offsets from the node's position, which lies at the middle of the view. Cameras enter the list
 * in OnEnable and leave it in OnDisable; it holds plain pointers and owns none.
 */
#include "engine/render/camera.h"

#include "engine/core/node.h"
#include "engine/input/screen.h"

#include <algorithm>
#include <vector>

namespace zz {
namespace {

// Enabled cameras in the order they were enabled; changes only when cameras come and go.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera* Camera::main() {
  for (Camera* c : EnabledCameras())
    if (c->alive() && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::OnEnable() {
  auto& list = EnabledCameras();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

// A camera enabled again goes to the back of the list, so main() may then pick another one.
void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Viewport Camera::PixelViewport() const { return PixelViewport(Screen::width(), Screen::height()); }

Viewport Camera::PixelViewport(int screenWidth, int screenHeight) const {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  return {normalizedViewport.x * w, normalizedViewport.y * h, normalizedViewport.width * w,
          normalizedViewport.height * h};
}

float Camera::EffectiveAspect(const Viewport& v) const {
  if (aspect > 0) return aspect;
  // A viewport without height counts as square, which avoids a division by zero.
  return v.height > 0 ? v.width / v.height : 1.0f;
}

Vec2 Camera::ViewSize(const Viewport& v) const {
  // With orthographicSize 13 and a 540 x 960 viewport the view is 26 high and 26 * 0.5625 = 14.625
  // wide.
  const float h = 2 * orthographicSize;
  return {h * EffectiveAspect(v), h};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, const Viewport& v) const {
  const Vec3 c = node()->position();
  const Vec2 view = ViewSize(v);
  if (view.x == 0 || view.y == 0) return {v.center().x, v.center().y, world.z - c.z};
  // A point a quarter of the view's width right of the camera gets u = 0.75, pixel 405 of a 540
  // wide viewport starting at 0.
  const float u = (world.x - c.x) / view.x + 0.5f;
  const float w = (world.y - c.y) / view.y + 0.5f;
  return {v.x + u * v.width, v.y + w * v.height, world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, const Viewport& v) const {
  const Vec3 c = node()->position();
  const Vec2 view = ViewSize(v);
  // With no pixels to divide by, the point falls on the camera's axis.
  if (v.width == 0 || v.height == 0) return {c.x, c.y, c.z + screen.z};
  const float u = (screen.x - v.x) / v.width - 0.5f;
  const float w = (screen.y - v.y) / v.height - 0.5f;
  return {c.x + u * view.x, c.y + w * view.y, c.z + screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Viewport px = PixelViewport();
  const Vec2 view = ViewSize(px);
  const Vec3 c = node()->position();
  if (view.x == 0 || view.y == 0) return {0.5f, 0.5f, world.z - c.z};
  return {(world.x - c.x) / view.x + 0.5f, (world.y - c.y) / view.y + 0.5f, world.z - c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 p) const {
  const Vec2 view = ViewSize(PixelViewport());
  const Vec3 c = node()->position();
  return {c.x + (p.x - 0.5f) * view.x, c.y + (p.y - 0.5f) * view.y, c.z + p.z};
}

}  // namespace zz
