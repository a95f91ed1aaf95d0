// The one reader of numbers and words in text: what it takes and what it refuses, shared by
// the stored values, the remote settings and the level table.
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <limits>

namespace zz::text {
namespace {

// The range is pinned from both sides: 2147483647 and -2147483648 parse, while one step further
// either way gives nullopt, not a wrapped or clamped number. Leading zeros stay decimal, so 007 is
// 7, and a sign must touch its digits, so "- 1" is refused.
TEST(TextTest, IntegersTakeOneSignAndWhiteSpaceAroundOnly) {
  struct Case {
    const char* text;
    // nullopt stands for refused text, which keeps a failed parse apart from a parsed 0.
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {" 7\t", 7},
      {"\r\n-12\v\f", -12},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"2147483647", std::numeric_limits<int32_t>::max()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"++1", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"١", std::nullopt},  // an Arabic-Indic digit
  };
  // The quotes in the message make empty and blank inputs visible when a case fails.
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ParseInt64("+-9"), std::nullopt);
}

// Values are compared exactly, so 1E-2 must give the very float that 0.01f is. A number too large
// for a float, such as 1e39, is refused and does not become infinity.
TEST(TextTest, FloatsAreFiniteDecimalsOnly) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"2.5", 2.5f},     {" -0.5 ", -0.5f}, {"+1", 1.0f},      {".5", 0.5f},     {"5.", 5.0f},
      {"2.5e3", 2500.f}, {"1E-2", 0.01f},   {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e39", std::nullopt},   {"-1e39", std::nullopt}, {"inf", std::nullopt}, {"Infinity", std::nullopt},
      {"nan", std::nullopt},    {"0x1p3", std::nullopt}, {"1,5", std::nullopt}, {".", std::nullopt},
      {"e5", std::nullopt},     {"1e", std::nullopt},    {"+-1", std::nullopt}, {"", std::nullopt},
      {"1.5.2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextTest, BoolsAreTheTwoWordsInAnyCase) {
  EXPECT_EQ(ParseBool("true"), true);
  EXPECT_EQ(ParseBool(" FALSE\n"), false);
  EXPECT_EQ(ParseBool("True"), true);
  // Near misses count as refusals: one letter short, one too many, a space inside the word.
  for (const char* text : {"", "1", "0", "yes", "tru", "truee", "t rue"}) EXPECT_EQ(ParseBool(text), std::nullopt) << text;
}

// Four separators in "a;b;;c;" give five pieces, the empty ones between and after them included.
TEST(TextTest, SplittingKeepsEveryPiece) {
  std::vector<std::string_view> cells;
  SplitViews("a;b;;c;", ';', cells);
  EXPECT_EQ(cells, (std::vector<std::string_view>{"a", "b", "", "c", ""}));
  // The vector still holds five cells here, so a result of one empty piece shows that the old
  // contents are replaced.
  SplitViews("", ';', cells);
  EXPECT_EQ(cells, (std::vector<std::string_view>{""}));
  EXPECT_EQ(Split("h1 h2:123", ' '), (std::vector<std::string>{"h1", "h2:123"}));
  EXPECT_EQ(Trim(" \t\n\v\f\r"), "");
  EXPECT_EQ(Trim(" a b "), "a b");
}

}  // namespace
}  // namespace zz::text
