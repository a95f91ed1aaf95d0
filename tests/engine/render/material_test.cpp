// Materials: named float, colour and texture properties in fixed storage.
#include "support/alloc_counter.h"
#include "engine/render/material.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace zz {
namespace {

// Writes named properties to a Material and reads them back, covering defaults, texture placement,
// the storage limits and allocation. Setters report with a bool whether the value was stored, and
// getters fall back to a default for a name that was not set. A name takes up a slot the first
// time it is set, and later writes reuse that slot.
TEST(MaterialTest, TutorialTwoColourMaterial) {
  Material duo("TwoColor", "cannon");
  duo.SetColor("_WhiteColor", Color::White());
  duo.SetColor("_BlackColor", Color(1, 0, 0, 1));
  duo.SetFloat("_Flash", 0.5f);
  EXPECT_EQ(duo.GetColor("_BlackColor"), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(duo.GetFloat("_Flash"), 0.5f);
  EXPECT_TRUE(duo.HasProperty("_WhiteColor"));
  EXPECT_FALSE(duo.HasProperty("_Close"));
}

TEST(MaterialTest, MissingPropertiesReadAsDefaults) {
  const Material m;
  EXPECT_EQ(m.GetFloat("_Flash"), 0.0f);
  EXPECT_EQ(m.GetColor("_Color"), Color::Clear());
  EXPECT_EQ(m.GetTexture("_TileTex"), nullptr);
  // An unset scale reads as one, not zero, since a zero scale would squeeze the whole picture into
  // a single texture coordinate.
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0, 0));
}

TEST(MaterialTest, TexturesCarryScaleAndOffset) {
  Texture tile{"tile_3", 64, 64, TextureWrap::Repeat};
  Material bg("Background");
  bg.SetTexture("_TileTex", &tile);
  bg.SetMainTextureScale({4.5f, 1});
  bg.SetTextureOffset("_TileTex", {0.25f, 0});
  // The same address comes back, so the material refers to the caller's texture and the texture
  // must outlive that use.
  EXPECT_EQ(bg.GetTexture("_TileTex"), &tile);
  EXPECT_EQ(bg.mainTextureScale(), Vec2(4.5f, 1));
  EXPECT_EQ(bg.GetTextureScale("_TileTex"), Vec2(1, 1));  // untouched: its own scale
  EXPECT_EQ(bg.GetTextureOffset("_TileTex"), Vec2(0.25f, 0));
  EXPECT_EQ(bg.mainTexture(), nullptr);
}

TEST(MaterialTest, FullStorageAndOverlongNamesAreRefusedWithoutHarm) {
  std::string said;
  auto old = Log::SetSink([&said](LogLevel, std::string_view line) { said += line; });
  Material m("Sprite", "crowded");
  // Fills exactly kMaxProperties slots, so the next new name finds no room while the names already
  // stored can still be written.
  for (int i = 0; i < Material::kMaxProperties; ++i) EXPECT_TRUE(m.SetFloat("_P" + std::to_string(i), float(i)));
  EXPECT_FALSE(m.SetFloat("_OneTooMany", 1));
  EXPECT_FALSE(m.HasProperty("_OneTooMany"));
  EXPECT_TRUE(m.SetFloat("_P3", 33));  // existing ones still change
  EXPECT_FLOAT_EQ(m.GetFloat("_P3"), 33);
  Material n;
  EXPECT_FALSE(n.SetColor(std::string(Material::kMaxNameLength + 1, 'x'), Color::White()));
  EXPECT_FALSE(n.SetFloat("", 1));
  // The sink holds a reference to the local string, so the old sink must be back before the test
  // returns.
  Log::SetSink(old);
  EXPECT_NE(said.find("crowded"), std::string::npos);
}

TEST(MaterialTest, ChangingExistingPropertiesAllocatesNothing) {
  Material m("TwoColor");
  m.SetColor("_WhiteColor", Color::White());
  m.SetFloat("_Flash", 0);
  // Counting starts once both names exist, so the loop measures overwriting alone and not the
  // first insertion.
  test::CountAllocations allocations;
  for (int i = 0; i < 100; ++i) {
    m.SetColor("_WhiteColor", Color(i / 100.0f, 0, 0, 1));
    m.SetFloat("_Flash", i / 100.0f);
    (void)m.GetColor("_WhiteColor");
  }
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_FLOAT_EQ(m.GetFloat("_Flash"), 0.99f);
}

}  // namespace
}  // namespace zz
