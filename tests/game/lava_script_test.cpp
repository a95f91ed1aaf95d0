// LavaScript: rises at `speed` while the game plays and catches up with the bottom edge of the
// view by at most 0.1 units a frame; only Setup and ResetPos move it down.
#include "game/lava_script.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/layers.h"
#include "game/level_rig.h"
#include "game/templates/play_templates.h"
#include "presentation/color_manager.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

constexpr float kFrame = 1.0f / 60;

class LavaTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    camera = Node::Create("CameraRig");
    lava = MakeLava(nullptr);
    lava->Setup(camera, 12.5f);
  }
  float y() const { return lava->node()->position().y; }
  Node* camera = nullptr;
  LavaScript* lava = nullptr;
};

TEST_F(LavaTest, Tutorial_ItRisesAndKeepsUpWithTheView) {
  EXPECT_FLOAT_EQ(y(), -6.5f);  // where a level starts it
  lava->speed = 3;              // GameParams::lavaSpeed of the difficulty level
  for (int f = 0; f < 60; ++f) lava->Upd(kFrame);  // a second of play
  EXPECT_NEAR(y(), -3.5f, 1e-3f);

  camera->SetPosition({0, 40, -10});  // the ball climbed fast
  lava->Upd(kFrame);
  EXPECT_NEAR(y(), -3.5f + 0.1f + 0.05f, 1e-4f);  // 0.1 of catching up, plus the rise
  lava->ResetPos();  // on revive: straight to the view's bottom edge
  EXPECT_FLOAT_EQ(y(), 40 - 12.5f);
}

TEST_F(LavaTest, OneStep) {
  struct Case {
    const char* name;
    float lavaY;
    float cameraY;
    float speed;
    float delta;
    float expected;
  };
  // The view's bottom edge is the camera's y - 12.5.
  const Case cases[] = {
      {"SnapsWhenWithinATenth", -12.55f, 0, 0, kFrame, -12.5f},
      {"SnapsAtExactlyATenth", -12.6f, 0, 0, kFrame, -12.5f},
      {"CatchesUpATenthAFrame", -14, 0, 0, kFrame, -13.9f},
      {"TheTenthIgnoresFrameTime", -14, 0, 0, 0.3f, -13.9f},
      {"CatchUpAndRise", -14, 0, 3, kFrame, -13.85f},
      {"AboveTheEdgeOnlyRises", -5, 0, 3, kFrame, -4.95f},
      {"AtTheEdgeOnlyRises", -12.5f, 0, 4, 0.5f, -10.5f},
      {"NeverDownWithTheCamera", 20, 0, 0, kFrame, 20},
      {"NoTimeNoRise", -3, 0, 5, 0, -3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    camera->SetPosition({0, k.cameraY, -10});
    lava->newPos.y = k.lavaY;
    lava->speed = k.speed;
    lava->Upd(k.delta);
    EXPECT_NEAR(y(), k.expected, 1e-4f);
    EXPECT_NEAR(lava->newPos.y, k.expected, 1e-4f);
  }
}

TEST_F(LavaTest, AGapOfOneClosesWithinTenFrames) {
  camera->SetPosition({0, 0, -10});
  lava->newPos.y = -13.5f;
  lava->speed = 0;
  int frames = 0;
  while (lava->newPos.y < -12.5f && frames < 20) {
    lava->Upd(kFrame);
    ++frames;
  }
  EXPECT_LE(frames, 10);
  EXPECT_FLOAT_EQ(y(), -12.5f);
}

TEST_F(LavaTest, ItTakesTheThemeAndKillsOnLayerTen) {
  ColorManager* cm = Node::Create("Theme")->AddComponent<ColorManager>();
  cm->spikeColor = {0.1f, 0.8f, 0.3f, 1};
  LavaScript* l = MakeLava(nullptr);
  EXPECT_EQ(l->image->color, cm->spikeColor);
  EXPECT_EQ(l->glow->color, (Color{0.1f, 0.8f, 0.3f, 0.5f}));
  EXPECT_EQ(l->parts->GetColor("_Color"), cm->spikeColor);

  const BoxCollider2D* area = l->node()->GetComponent<BoxCollider2D>();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->isTrigger());
  EXPECT_EQ(l->node()->layer(), Layers::Spikes);
  // The area hangs below the surface.
  EXPECT_LT(area->offset().y + area->size().y / 2, 0);
  EXPECT_FLOAT_EQ(l->node()->position().y, LavaScript::kStartY);
}

}  // namespace
}  // namespace zz
