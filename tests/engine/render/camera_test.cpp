// The orthographic camera: world units to screen pixels and back.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// Engine and Screen are shared by the whole process, so both are reset before and after each test.
// The expected pixels rely on this: after a reset the screen counts as 1080 by 1920.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::Reset();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Screen::Reset();
  }
};

TEST_F(CameraTest, TutorialTheCameraCentreIsTheScreenCentre) {
  Node* rig = Node::Create("Camera");
  rig->SetPosition({0, 20, -10});
  Camera* cam = rig->AddComponent<Camera>();
  cam->orthographicSize = 13;  // 26 world units tall
  EXPECT_EQ(Camera::main(), cam);
  // The z of a screen point is the distance in front of the camera: 0 - (-10) = 10.
  const Vec3 centre = cam->WorldToScreenPoint({0, 20, 0});
  EXPECT_FLOAT_EQ(centre.x, 540);
  EXPECT_FLOAT_EQ(centre.y, 960);
  EXPECT_FLOAT_EQ(centre.z, 10);
  // The top edge of the view is 13 units above the camera.
  EXPECT_FLOAT_EQ(cam->WorldToScreenPoint({0, 33, 0}).y, 1920);
}

// An aspect of 0 takes the ratio from the viewport, whose fields are x, y, width and height.
// Screen y grows upwards from the viewport's bottom edge.
struct RoundTripCase {
  const char* name;
  Vec3 cameraAt;
  float size;
  float aspect;
  Viewport viewport;
  Vec3 world;
  Vec2 screen;  // expected
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
  // In the letterboxed case the half height is 10 and the half width 10 * 400 / 800 = 5, so (-5,
  // 10) is the top left corner: 100 and 50 + 800 = 850. With the fixed aspect of 1 the half width
  // is 2 although the viewport is twice as wide as tall, so x = 1 lands at 0.75 * 400 = 300.
  const RoundTripCase cases[] = {
      {"full screen", {0, 0, -10}, 5, 0, {0, 0, 1080, 1920}, {1.40625f, -5, 0}, {810, 0}},
      {"offset camera", {3, 100, -10}, 13, 0, {0, 0, 540, 960}, {3, 113, 0}, {270, 960}},
      {"letterboxed viewport", {0, 0, -10}, 10, 0, {100, 50, 400, 800}, {-5, 10, 2}, {100, 850}},
      {"fixed aspect", {0, 0, -10}, 2, 1, {0, 0, 400, 200}, {1, 0, 0}, {300, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    Node* n = Node::Create("Camera");
    n->SetPosition(c.cameraAt);
    Camera* cam = n->AddComponent<Camera>();
    cam->orthographicSize = c.size;
    cam->aspect = c.aspect;
    const Vec3 s = cam->WorldToScreenPoint(c.world, c.viewport);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    // The depth in s brings z back: the letterboxed point at z = 2 has depth 12, and -10 + 12 = 2.
    const Vec3 back = cam->ScreenToWorldPoint(s, c.viewport);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    EXPECT_NEAR(back.z, c.world.z, 1e-4f);
  }
}

TEST_F(CameraTest, ViewportPointsAndDegenerateSettings) {
  Camera* cam = Node::Create("Camera")->AddComponent<Camera>();
  cam->orthographicSize = 4;
  const Vec3 v = cam->WorldToViewportPoint({0, 4, 0});
  EXPECT_FLOAT_EQ(v.x, 0.5f);
  EXPECT_FLOAT_EQ(v.y, 1);
  // Viewport points run from 0 to 1, so (1, 0) is the bottom right corner: x = 4 * 0.5625 = 2.25,
  // y = -4.
  const Vec3 w = cam->ViewportToWorldPoint({1, 0, 0});
  EXPECT_NEAR(w.x, 4 * 1080.0f / 1920.0f, 1e-5f);
  EXPECT_FLOAT_EQ(w.y, -4);
  // A zero-sized view or viewport gives finite answers, not NaN.
  cam->orthographicSize = 0;
  const Vec3 s = cam->WorldToScreenPoint({1, 1, 0});
  EXPECT_FLOAT_EQ(s.x, 540);
  // The view size is still 0 here as well, and the answer falls back to the camera's own x.
  const Vec3 back = cam->ScreenToWorldPoint({5, 5, 0}, Viewport{0, 0, 0, 0});
  EXPECT_FLOAT_EQ(back.x, 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCamera) {
  Camera* first = Node::Create("A")->AddComponent<Camera>();
  Camera* second = Node::Create("B")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), first);
  // Deactivating the node takes its camera out of the choice at once, with no frame run in
  // between.
  first->node()->SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  Node::Destroy(second->node());
  Engine::Get().RunFrames(1);
  // The first camera still exists but is inactive, and it is not used as a fallback.
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace zz
