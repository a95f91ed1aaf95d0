// Sprites, sprite renderers and world text as data: sizes, bounds, pivots and anchors.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// Tests here never destroy the nodes they create; the engine is reset before and after each one
// instead.
class SpriteRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
};

TEST_F(SpriteRendererTest, TutorialASlicedWallTakesItsDrawSize) {
  const Sprite wall{"wall", 64, 128, 100, {0.5f, 0.5f}, {16, 16, 16, 16}};
  Node* n = Node::Create("Wall");
  n->SetPosition({6.5f, 2.74f, 0});
  SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
  sr->drawMode = SpriteDrawMode::Sliced;
  // SetSprite also writes size, as the simple-mode test expects, so the wall's own size is
  // assigned after it. The picture alone would give 64 / 100 by 128 / 100, or 0.64 x 1.28 units.
  sr->SetSprite(&wall);
  sr->size = {0.6f, 2.74f};
  EXPECT_TRUE(wall.hasBorder());
  EXPECT_EQ(sr->DrawSize(), Vec2(0.6f, 2.74f));
  // Centred pivot: the left edge is 6.5 - 0.6 / 2 = 6.2 and the top is 2.74 + 2.74 / 2 = 4.11.
  const Rect w = sr->WorldBounds();
  EXPECT_NEAR(w.xMin(), 6.2f, 1e-5f);
  EXPECT_NEAR(w.yMax(), 4.11f, 1e-5f);
}

struct BoundsCase {
  const char* name;
  Vec2 pivot;
  bool flipX;
  Rect want;  // local units
};

TEST_F(SpriteRendererTest, SimpleModeUsesTheSpritesSizeAroundItsPivot) {
  // 200 x 100 pixels at 100 per unit make 2 x 1 units. A centred pivot starts the box at -1, -0.5;
  // flipping mirrors it about the pivot, so 0 ... 2 becomes -2 ... 0.
  const BoundsCase cases[] = {
      {"centre", {0.5f, 0.5f}, false, {-1, -0.5f, 2, 1}},
      {"bottom-left", {0, 0}, false, {0, 0, 2, 1}},
      {"bottom-left flipped", {0, 0}, true, {-2, 0, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sprite s{"ball", 200, 100, 100, c.pivot, {}};
    SpriteRenderer* sr = Node::Create("S")->AddComponent<SpriteRenderer>();
    sr->SetSprite(&s);
    sr->flipX = c.flipX;
    EXPECT_EQ(sr->size, Vec2(2, 1));
    EXPECT_EQ(sr->LocalBounds(), c.want);
    sr->sprite = nullptr;  // the local sprite goes out of scope
  }
}

TEST_F(SpriteRendererTest, WorldBoundsFollowScaleAndRotation) {
  const Sprite s{"plank", 100, 50, 50, {0.5f, 0.5f}, {}};
  Node* n = Node::Create("Plank");
  n->SetLocalScale({2, 1, 1});
  n->SetLocalEulerAngles({0, 0, 90});
  SpriteRenderer* sr = n->AddComponent<SpriteRenderer>();
  sr->SetSprite(&s);  // 2 x 1 units, scaled to 4 x 1, turned upright
  // Scale applies before the turn: the other order would give 2 x 2, not 1 x 4.
  const Rect w = sr->WorldBounds();
  EXPECT_NEAR(w.width, 1, 1e-5f);
  EXPECT_NEAR(w.height, 4, 1e-5f);
}

TEST(TextMeshTest, AnchorsAndLineHeight) {
  // Fractions run from the left and from the bottom, so upper anchors have y = 1.
  const struct {
    TextAnchor anchor;
    Vec2 fraction;
  } cases[] = {{TextAnchor::UpperLeft, {0, 1}},     {TextAnchor::MiddleCenter, {0.5f, 0.5f}},
               {TextAnchor::LowerRight, {1, 0}},    {TextAnchor::UpperCenter, {0.5f, 1}},
               {TextAnchor::MiddleRight, {1, 0.5f}}};
  for (const auto& c : cases) EXPECT_EQ(AnchorFraction(c.anchor), c.fraction);
  // No fixture here, so the test resets the engine itself at both ends.
  Engine::Get().Reset();
  TextMesh* t = Node::Create("Plus")->AddComponent<TextMesh>();
  t->SetText("+1");
  t->characterSize = 0.5f;
  t->fontSize = 40;
  EXPECT_EQ(t->text(), "+1");
  // 40 * 0.5 / 10 = 2 units.
  EXPECT_FLOAT_EQ(t->LineHeight(), 2);
  Engine::Get().Reset();
}

}  // namespace
}  // namespace zz
