// Gradients: colour and alpha keys blended over 0 ... 1.
#include "support/alloc_counter.h"
#include "engine/render/gradient.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

// Sets colour and alpha keys on a Gradient and compares what Evaluate gives with colours worked
// out by hand. Each channel may differ by 1e-5, so float rounding in a blend does not fail a case.
// Colour keys and alpha keys blend on their own times, and the result joins the two.
void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(GradientTest, TutorialRedToBlueFadingOut) {
  Gradient g;
  const GradientColorKey colours[] = {{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}};
  const GradientAlphaKey alphas[] = {{1, 0}, {0, 1}};
  g.SetKeys(colours, alphas);
  ExpectColor(g.Evaluate(0), Color(1, 0, 0, 1));
  ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  ExpectColor(g.Evaluate(1), Color(0, 0, 1, 0));
}

struct EvalCase {
  float t;
  Color want;
};

TEST(GradientTest, EvaluatesBetweenUnevenKeysAndHoldsTheEnds) {
  Gradient g;
  // Given out of order on purpose; alpha keys on their own times.
  const GradientColorKey colours[] = {{Color(0, 1, 0), 0.8f}, {Color(1, 0, 0), 0.2f}, {Color(0, 0, 1), 0.4f}};
  // Alpha has its own span, 0.5 to 1.0. At t = 0.9 it is 0.8 of the way, 0.2 + 0.8 * 0.8 = 0.84,
  // while the colour already holds its last key from 0.8.
  const GradientAlphaKey alphas[] = {{0.2f, 0.5f}, {1.0f, 1.0f}};
  g.SetKeys(colours, alphas);
  const EvalCase cases[] = {
      {-1.0f, Color(1, 0, 0, 0.2f)},       // clamped below
      {0.0f, Color(1, 0, 0, 0.2f)},        // before the first key: it holds
      {0.3f, Color(0.5f, 0, 0.5f, 0.2f)},  // halfway red -> blue
      {0.4f, Color(0, 0, 1, 0.2f)},
      {0.6f, Color(0, 0.5f, 0.5f, 0.36f)}, // blue -> green; alpha 0.2 -> 1 at 0.2 of the way
      {0.9f, Color(0, 1, 0, 0.84f)},
      {2.0f, Color(0, 1, 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColor(g.Evaluate(c.t), c.want);
  }
}

TEST(GradientTest, FixedModeHoldsTheEarlierKey) {
  Gradient g = Gradient::TwoColors(Color(1, 1, 1, 1), Color(0, 0, 0, 0));
  g.mode = GradientMode::Fixed;
  ExpectColor(g.Evaluate(0.99f), Color(1, 1, 1, 1));
  // The later key takes over exactly at its own time, so t = 1 must not still show the first key.
  ExpectColor(g.Evaluate(1), Color(0, 0, 0, 0));
}

TEST(GradientTest, EmptyAndOversizedKeyListsAreSafe) {
  Gradient g;
  g.SetKeys({}, {});
  ExpectColor(g.Evaluate(0.5f), Color::White());
  GradientColorKey many[12];
  for (int i = 0; i < 12; ++i) many[i] = {Color(i / 11.0f, 0, 0), i / 11.0f};
  g.SetKeys(many, {});
  EXPECT_EQ(g.colorKeyCount(), Gradient::kMaxKeys);
  // NaN must pick a definite colour. Black is the key at time 0, and every later key has some red.
  // With no alpha keys the result is opaque.
  ExpectColor(g.Evaluate(std::numeric_limits<float>::quiet_NaN()), Color(0, 0, 0, 1));
}

TEST(GradientTest, ChangingKeysAllocatesNothing) {
  Gradient g;
  const GradientColorKey colours[] = {{Color(0, 1, 0), 0.9f}, {Color(1, 0, 0), 0.1f}, {Color(0, 0, 1), 0.5f}};
  const GradientAlphaKey alphas[] = {{0, 1}, {1, 0}};
  test::CountAllocations allocations;
  g.SetKeys(colours, alphas);
  g.SetStartColor(Color(1, 1, 0, 1));
  EXPECT_EQ(allocations.count(), 0u);
  // The key at 0.1 was given second, so finding it first shows that SetKeys sorted without the
  // heap and that SetStartColor kept the key's time.
  EXPECT_EQ(g.colorKey(0).time, 0.1f);
}

TEST(GradientTest, StartAndEndColoursRewriteTheEndKeys) {
  Gradient g;  // one white key
  g.SetStartColor(Color(1, 0, 0, 1));
  // The gradient had one colour key, so setting the end has to add a second one at 1 instead of
  // recolouring the start. Alpha follows too: halfway between 1 and 0 is 0.5.
  g.SetEndColor(Color(1, 0, 0, 0));
  ExpectColor(g.Evaluate(0), Color(1, 0, 0, 1));
  ExpectColor(g.Evaluate(0.5f), Color(1, 0, 0, 0.5f));
  ExpectColor(g.Evaluate(1), Color(1, 0, 0, 0));
  EXPECT_EQ(g.colorKeyCount(), 2);
}

}  // namespace
}  // namespace zz
