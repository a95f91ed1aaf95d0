// Drawing allocates nothing once the pictures are uploaded and the texts rendered: a busy scene
// drawn again and again, and a label whose text does not change.
#include "support/alloc_counter.h"
#include "engine/core/scene.h"
#include "engine/render/draw_test_pattern.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "renderer_fixture.h"

namespace zz {
namespace {

// Draws warmed-up scenes repeatedly and counts heap allocations around the draws alone. The first
// draws fill the picture and text caches, so they stay outside the count. One test uses the busy
// test pattern, the other a single label whose text is changed at the end.
class RendererAllocTest : public test::RendererFixture {};

TEST_F(RendererAllocTest, TutorialFramesOfTheTestPatternAllocateNothingOnceWarm) {
  renderer->SetLibrary(&TestPatternArt());
  SceneManager::Register(std::string(kTestPatternScene), BuildTestPattern);
  SceneManager::LoadScene(kTestPatternScene);
  Engine& engine = Engine::Get();
  // Frames now only advance the scene, which leaves drawing to the explicit Draw calls; it is
  // switched back on below.
  engine.renderEnabled = false;
  engine.RunFrames(2);
  Draw(0.5f);  // warm: pictures uploaded, texts rendered
  Draw(0.5f);
  size_t allocations = 0;
  for (int i = 0; i < 20; ++i) {
    engine.RunFrames(1);
    // Created after RunFrames, so allocations made by the scene's own update are not charged to
    // drawing.
    test::CountAllocations count;
    Draw(engine.interpolationAlpha());
    allocations += count.count();
  }
  engine.renderEnabled = true;
  EXPECT_EQ(allocations, 0u);
  // Guards against an empty pass: a scene that drew nothing would also allocate nothing.
  EXPECT_GT(renderer->stats().worldItems, 10);
  EXPECT_GT(renderer->stats().uiItems, 10);
}

TEST_F(RendererAllocTest, ALabelAllocatesOnlyWhenItsTextChanges) {
  if (!renderer->fonts().available()) GTEST_SKIP() << "no font installed";
  Node* canvasNode = Node::Create("Canvas");
  canvasNode->AddComponent<Canvas>();
  RectTransform* rt = RectTransform::Create("Coins", canvasNode);
  rt->SetSizeDelta({600, 200});
  Text* coins = rt->node()->AddComponent<Text>();
  coins->fontSize = 100;
  coins->SetText("1234");
  Draw();
  {
    test::CountAllocations count;
    for (int i = 0; i < 10; ++i) Draw();
    EXPECT_EQ(count.count(), 0u);
  }
  const int renders = renderer->texts().renders();
  coins->SetText("1235");
  Draw();
  // Exactly one new rendering: the changed text is rendered again, once.
  EXPECT_EQ(renderer->texts().renders(), renders + 1);
}

}  // namespace
}  // namespace zz
