// The tap file's lines: frame numbers, blanks and comments, and the first bad line named.
#include "game/bot/tap_file.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// Runs ParseTapFile over a table of texts; a row with an empty error must parse to its frames, and
// the others must fail with a message containing the given piece.
TEST(TapFileTest, ReadsFramesAndNamesTheFirstBadLine) {
  struct Case {
    const char* text;
    std::vector<uint64_t> frames;
    const char* error;  // "" when it reads
  };
  // 18446744073709551615 is the largest uint64_t, so one more must be refused, not wrapped to 0.
  // The last row's 50 characters are quoted back as only the first 40.
  const Case cases[] = {
      {"", {}, ""},
      {"12\n40\n", {12, 40}, ""},
      {"# replay\n\n  7 \r\n\t9", {7, 9}, ""},
      {"18446744073709551615", {18446744073709551615u}, ""},
      {"5\n0\n", {}, "line 2: not a frame number (1 or more): \"0\""},
      {"5\n-3", {}, "line 2: not a frame number (1 or more): \"-3\""},
      {"18446744073709551616", {}, "line 1: not a frame number"},
      {"1\n2\n3 4", {}, "line 3: not a frame number (1 or more): \"3 4\""},
      {"x1234567890123456789012345678901234567890123456789", {},
       "\"x123456789012345678901234567890123456789\""},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> taps;
    std::string error;
    const bool ok = ParseTapFile(c.text, taps, error);
    EXPECT_EQ(ok, std::string_view(c.error).empty()) << c.text;
    if (ok)
      EXPECT_EQ(taps, c.frames) << c.text;
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}

}  // namespace
}  // namespace zz
