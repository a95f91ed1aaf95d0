// GameColors: colours read from hexadecimal text, and the chest colours.
#include "presentation/game_colors.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zz {
namespace {

TEST(GameColorsTest, Tutorial_ReadAColourFromText) {
  const Color ready = GameColors::getColorFromHexStr(GameColors::Chest_ReadyToOpen);  // "FD9E29FF"
  // Each pair of hex digits becomes a byte divided by 255: FD is 15 * 16 + 13 = 253.
  EXPECT_FLOAT_EQ(ready.r, 253 / 255.0f);
  EXPECT_FLOAT_EQ(ready.g, 158 / 255.0f);
  EXPECT_FLOAT_EQ(ready.b, 41 / 255.0f);
  EXPECT_FLOAT_EQ(ready.a, 1);
  // Six digits: alpha is 1.
  EXPECT_EQ(GameColors::getColorFromSmallHexStr("000000"), Color(0, 0, 0, 1));
}

// Both readers take digits in either case and stop after their last field. The small form reads
// three pairs and sets alpha to 1, so "12345678" gives 12, 34 and 56, and the 78 is ignored.
TEST(GameColorsTest, ReadsEveryField) {
  struct Case {
    std::string_view text;
    bool small;
    Color want;
  };
  const Case cases[] = {
      {"FFFFFF00", false, {1, 1, 1, 0}},               // transparent white
      {"000000", true, {0, 0, 0, 1}},                  // opaque black
      {"ff8000ff", false, {1, 128 / 255.0f, 0, 1}},    // lower case
      {"Ff8000", true, {1, 128 / 255.0f, 0, 1}},       // mixed case
      {"4758AF87", false, {0x47 / 255.0f, 0x58 / 255.0f, 0xAF / 255.0f, 0x87 / 255.0f}},
      {"FFFFFFAA00", false, {1, 1, 1, 0xAA / 255.0f}},  // what follows the fields is not read
      {"12345678", true, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Color got = c.small ? GameColors::getColorFromSmallHexStr(c.text) : GameColors::getColorFromHexStr(c.text);
    EXPECT_FLOAT_EQ(got.r, c.want.r);
    EXPECT_FLOAT_EQ(got.g, c.want.g);
    EXPECT_FLOAT_EQ(got.b, c.want.b);
    EXPECT_FLOAT_EQ(got.a, c.want.a);
  }
}

// The plain readers answer bad text with kInvalidColor, while the Try forms return an empty
// result. Only the latter can be told apart from a text that really spells transparent black.
TEST(GameColorsTest, MalformedTextReadsAsTransparentBlack) {
  struct Case {
    std::string_view text;
    bool small;
  };
  // Besides texts too short for their fields, these hold a letter beyond F, a space, an 0x prefix
  // and a minus sign. Number parsers such as strtol accept the last three, so every character must
  // be checked as a hex digit.
  const Case cases[] = {{"", false}, {"FFFFFF", false}, {"FFFFF", true}, {"GG0000FF", false},
                        {"00 000", true}, {"0x00FF", true}, {"FFFFFF-1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Color got = c.small ? GameColors::getColorFromSmallHexStr(c.text) : GameColors::getColorFromHexStr(c.text);
    EXPECT_EQ(got, GameColors::kInvalidColor);
    EXPECT_FALSE(c.small ? GameColors::TryColorFromSmallHexStr(c.text) : GameColors::TryColorFromHexStr(c.text));
  }
}

TEST(GameColorsTest, ChestColours) {
  EXPECT_EQ(GameColors::Chest_ReadyToOpen, "FD9E29FF");
  EXPECT_EQ(GameColors::Chest_ReadyToBuy, "4758AF87");
  // The same text as Chest_ReadyToBuy, which is why the loop below leaves it out.
  EXPECT_EQ(GameColors::Chest_InProgress, "4758AF87");
  EXPECT_EQ(GameColors::Chest_Pressed, "FFFFFFAA");
  for (std::string_view c : {GameColors::Chest_ReadyToOpen, GameColors::Chest_ReadyToBuy, GameColors::Chest_Pressed})
    EXPECT_TRUE(GameColors::TryColorFromHexStr(c)) << c;
}

}  // namespace
}  // namespace zz
