// Text: fonts found by path with a fall-back, text rendered once per key into textures (and
// let go, fonts too, when a scene is built), and world text placed by its anchor.
#include "engine/render/text_mesh.h"
#include "renderer_fixture.h"

#include <set>

namespace zz {
namespace {

using test::SameColor;

class RendererTextTest : public test::RendererFixture {
 protected:
  void SetUp() override {
    RendererFixture::SetUp();
    if (!renderer->fonts().available()) GTEST_SKIP() << "no font installed";
  }
  TextCache& texts() { return renderer->texts(); }
};

TEST_F(RendererTextTest, TutorialATextIsRenderedOnceAndThenFoundAgain) {
  TextStyle style;
  style.pixelSize = 32;
  const TextBlock* first = texts().Get("+1", style);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->width, 0);
  EXPECT_GT(first->height, 20);
  EXPECT_EQ(first->pixelSize, 32);
  EXPECT_EQ(first->lines, 1);
  const int renders = texts().renders();
  EXPECT_EQ(texts().Get("+1", style), first);
  EXPECT_EQ(texts().renders(), renders);
  style.pixelSize = 40;  // another size is another block
  EXPECT_NE(texts().Get("+1", style), first);
  EXPECT_EQ(texts().renders(), renders + 1);
}

TEST_F(RendererTextTest, LinesBreakAtNewLinesAndWrapAtTheWidth) {
  TextStyle style;
  style.pixelSize = 20;
  const TextBlock* one = texts().Get("tap to jump", style);
  ASSERT_NE(one, nullptr);
  const TextBlock* two = texts().Get("tap\nto jump", style);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->lines, 2);
  style.wrapWidth = one->width / 2;
  const TextBlock* wrapped = texts().Get("tap to jump", style);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_GE(wrapped->lines, 2);
  EXPECT_LE(wrapped->width, style.wrapWidth);
  style.wrapWidth = 1;  // a word wider than the line stands alone rather than vanish
  const TextBlock* narrow = texts().Get("tap to jump", style);
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->lines, 3);
  style.wrapWidth = 0;
  style.lineSpacing = 2;
  const TextBlock* spaced = texts().Get("tap\nto jump", style);
  ASSERT_NE(spaced, nullptr);
  EXPECT_GT(spaced->height, two->height);
}

TEST_F(RendererTextTest, NothingToDrawGivesNoBlockAndBrokenTextDoesNoHarm) {
  TextStyle style;
  EXPECT_EQ(texts().Get("", style), nullptr);
  EXPECT_EQ(texts().Get("   ", style), nullptr);
  texts().Get("\xff\xfe broken \xc3", style);  // invalid UTF-8: whatever SDL_ttf makes of it
  style.pixelSize = 1000000;                 // clamped
  const TextBlock* big = texts().Get("W", style);
  if (big) {
    EXPECT_LE(big->pixelSize, FontLibrary::kMaxPixelSize);
  }
  style.pixelSize = 16;
  const std::string huge(100000, 'x');  // cut, then too wide for a texture: not drawn
  EXPECT_EQ(texts().Get(huge, style), nullptr);
}

TEST_F(RendererTextTest, AFullCacheDropsTheBlockUsedLongestAgo) {
  TextStyle style;
  for (int i = 0; i < TextCache::kCapacity + 10; ++i) texts().Get(std::to_string(i), style);
  EXPECT_EQ(texts().size(), TextCache::kCapacity);
  const int renders = texts().renders();
  texts().Get(std::to_string(TextCache::kCapacity + 9), style);  // still there
  EXPECT_EQ(texts().renders(), renders);
  texts().Get("0", style);  // dropped, rendered again
  EXPECT_EQ(texts().renders(), renders + 1);
}

TEST_F(RendererTextTest, AFloodOfLargeTextsStaysWithinTheTextureBudgetAndKeepsTheNewest) {
  TextStyle style;
  style.pixelSize = 200;
  style.wrapWidth = 1000;
  // Each block is about a megabyte: a few dozen pass the budget long before the table is full.
  const std::string words = "ZIGZAG LEVEL COMPLETE ZIGZAG LEVEL COMPLETE ZIGZAG";
  const TextBlock* last = nullptr;
  for (int i = 0; i < 120; ++i) {
    last = texts().Get(words + std::to_string(i), style);
    ASSERT_NE(last, nullptr);
    EXPECT_LE(texts().textureBytes(), TextCache::kMaxTextureBytes) << "after " << i;
  }
  EXPECT_LT(texts().size(), 120);
  EXPECT_GT(static_cast<size_t>(last->width) * last->height * 4 * 2, size_t{1} << 20);  // blocks were large
  const int renders = texts().renders();
  EXPECT_EQ(texts().Get(words + "119", style), last);  // the newest stayed
  EXPECT_EQ(texts().renders(), renders);
  texts().Clear();
  EXPECT_EQ(texts().textureBytes(), 0u);
}

TEST_F(RendererTextTest, ANewSceneLetsGoOfTheTextsAndFontsAndRendersWhatItShowsAgain) {
  TextStyle style;
  style.pixelSize = 32;
  ASSERT_NE(texts().Get("LEVEL 1", style), nullptr);
  style.pixelSize = 60;
  ASSERT_NE(texts().Get("PLAY", style), nullptr);
  EXPECT_GE(renderer->fonts().openCount(), 2);
  renderer->LetGoForScene({});
  EXPECT_EQ(texts().textureBytes(), 0u);
  EXPECT_EQ(renderer->fonts().openCount(), 0);
  const int renders = texts().renders();
  const TextBlock* again = texts().Get("PLAY", style);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(again->width, 0);
  EXPECT_EQ(texts().renders(), renders + 1);
  EXPECT_EQ(renderer->fonts().openCount(), 1);
}

TEST(FontLibraryTest, UnknownNamesAndBadFilesFallBackToTheDefaultAndNoneMeansNoText) {
  FontLibrary fonts;
  if (!fonts.available()) GTEST_SKIP() << "no font installed";
  EXPECT_NE(fonts.Get("no-such-font", 20), nullptr);
  fonts.Register("broken", {"/no/such/file.otf", "/etc/hostname"});
  EXPECT_EQ(fonts.PathOf("broken"), fonts.PathOf(""));
  EXPECT_NE(fonts.Get("broken", 20), nullptr);
  fonts.Register("", {"/no/such/file.otf"});
  EXPECT_FALSE(fonts.available());
  EXPECT_EQ(fonts.Get("", 20), nullptr);
}

TEST(FontLibraryTest, SizesComeInWholePixelsThenInStepsAboutNinePercentApart) {
  EXPECT_EQ(FontLibrary::BucketSize(0), FontLibrary::kMinPixelSize);
  EXPECT_EQ(FontLibrary::BucketSize(std::nanf("")), FontLibrary::kMinPixelSize);
  EXPECT_EQ(FontLibrary::BucketSize(1e9f), FontLibrary::kMaxPixelSize);
  int last = 0;
  for (float px = 4; px < 400; px *= 1.01f) {
    const int b = FontLibrary::BucketSize(px);
    EXPECT_GE(b, last);
    EXPECT_LE(std::fabs(static_cast<float>(b) - px) / px, std::max(0.065f, 0.5f / px + 1e-3f)) << px;
    last = b;
  }
  // A text whose size animates between 30 and 40 pixels uses a handful of renderings.
  std::set<int> sizes;
  for (float px = 30; px <= 40; px += 0.1f) sizes.insert(FontLibrary::BucketSize(px));
  EXPECT_LE(sizes.size(), 5u);
}

TEST_F(RendererTextTest, WorldTextSitsAtItsNodeByItsAnchor) {
  Node* n = Node::Create("Score");
  n->SetPosition({0, 2, 0});
  TextMesh* tm = n->AddComponent<TextMesh>();
  tm->SetText("88");
  tm->fontSize = 20;  // two units tall
  tm->color = {0, 1, 0, 1};
  Draw();
  Vec2 centred;
  ASSERT_TRUE(Centroid({0, 1, 0}, centred));
  EXPECT_NEAR(centred.x, 50, 3);
  EXPECT_NEAR(centred.y, 80, 4);
  tm->anchor = TextAnchor::LowerLeft;  // the text's lower-left corner at the node
  Draw();
  Vec2 lowerLeft;
  ASSERT_TRUE(Centroid({0, 1, 0}, lowerLeft));
  EXPECT_GT(lowerLeft.x, 55);
  EXPECT_LT(lowerLeft.y, 80);
}

}  // namespace
}  // namespace zz
