// Eases: Penner's curves checked against their closed forms, written out here on their own.
#include "engine/core/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zz {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(EaseTest, Tutorial_AnEaseMapsProgressToTheShareOfTheChange) {
  // A tween half-way through its time has moved half-way with the linear ease...
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.5f), 0.5f);
  // ...and three quarters of the way with the default ease, out-quad (fast start, soft end).
  EXPECT_FLOAT_EQ(Evaluate(EaseSpec(), 0.5f), 0.75f);
  // Back and elastic eases take parameters; they pass their end value before settling on it.
  const EaseSpec pop = EaseSpec::Back(Ease::OutBack, 1.0f);
  EXPECT_GT(Evaluate(pop, 0.8f), 1.0f);
  const EaseSpec zoom = EaseSpec::Elastic(Ease::OutElastic, 1.0f, 1.0f);
  EXPECT_EQ(Evaluate(zoom, 1.0f), 1.0f);
}

struct KnownCurve {
  const char* name;
  EaseSpec ease;
  double (*closedForm)(double t);
};

// Each closed form is written in its own shape, not as the engine computes it.
const KnownCurve kKnownCurves[] = {
    {"Linear", Ease::Linear, [](double t) { return t; }},
    {"OutQuad (the default)", EaseSpec(), [](double t) { return 1 - (1 - t) * (1 - t); }},
    {"InOutSine", Ease::InOutSine, [](double t) { return (1 - std::cos(kPi * t)) / 2; }},
    {"InSine", Ease::InSine, [](double t) { return 1 - std::cos(kPi * t / 2); }},
    {"OutSine", Ease::OutSine, [](double t) { return std::sin(kPi * t / 2); }},
    {"InCubic", Ease::InCubic, [](double t) { return t * t * t; }},
    {"InOutQuad", Ease::InOutQuad,
     [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
    {"OutExpo", Ease::OutExpo, [](double t) { return 1 - std::pow(2.0, -10 * t); }},
    // Overshoot 1: 1 + 2u^3 + u^2 with u = t - 1 (the store's sale sign).
    {"OutBack overshoot 1", EaseSpec::Back(Ease::OutBack, 1),
     [](double t) { double u = t - 1; return 1 + 2 * u * u * u + u * u; }},
    // The default overshoot 1.70158.
    {"InBack", Ease::InBack,
     [](double t) { return 2.70158 * t * t * t - 1.70158 * t * t; }},
    // Amplitude 1, period 1 (the camera zoom): the wave starts a quarter period late, so it is
    // a decaying cosine.
    {"OutElastic a1 p1", EaseSpec::Elastic(Ease::OutElastic, 1, 1),
     [](double t) { return 1 - std::pow(2.0, -10 * t) * std::cos(2 * kPi * t); }},
    // Amplitude 2 (the button's release), default period 0.3: phase asin(1/2) = pi/6.
    {"OutElastic a2", EaseSpec::Elastic(Ease::OutElastic, 2),
     [](double t) {
       return 1 + 2 * std::pow(2.0, -10 * t) * std::sin(2 * kPi * t / 0.3 - kPi / 6);
     }},
    // Amplitude 0.5 counts as 1 (the praise word): period 0.5.
    {"OutElastic a0.5 p0.5", EaseSpec::Elastic(Ease::OutElastic, 0.5f, 0.5f),
     [](double t) { return 1 - std::pow(2.0, -10 * t) * std::cos(4 * kPi * t); }},
    // In-out back widens the overshoot by 1.525: s = 1.70158 x 1.525 on each half.
    {"InOutBack", Ease::InOutBack,
     [](double t) {
       const double s = 1.70158 * 1.525, u = t < 0.5 ? 2 * t : 2 - 2 * t;
       const double half = u * u * ((s + 1) * u - s) / 2;
       return t < 0.5 ? half : 1 - half;
     }},
    {"InElastic default", Ease::InElastic,
     [](double t) { return std::pow(2.0, 10 * (t - 1)) * std::cos(2 * kPi * (t - 1) / 0.3); }},
};

TEST(EaseTest, CurvesMatchTheirClosedForms) {
  for (const KnownCurve& c : kKnownCurves) {
    for (double t : {0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.97}) {
      const float tf = static_cast<float>(t);
      EXPECT_NEAR(Evaluate(c.ease, tf), c.closedForm(tf), 2e-6)
          << c.name << " at t = " << t;
    }
  }
}

EaseSpec AllEases(int i) { return EaseSpec(static_cast<Ease>(i)); }
constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  const EaseSpec extra[] = {
      EaseSpec::Back(Ease::OutBack, 1),       EaseSpec::Back(Ease::InOutBack, 4),
      EaseSpec::Elastic(Ease::OutElastic, 1, 1), EaseSpec::Elastic(Ease::OutElastic, 2),
      EaseSpec::Elastic(Ease::InOutElastic, 0.5f, 0.5f),
      EaseSpec::Elastic(Ease::InElastic, 3, 0.1f),
  };
  auto check = [](const EaseSpec& e, const std::string& what) {
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << what;
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << what;
    // Outside [0, 1] and NaN are held at the ends.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << what;
    EXPECT_EQ(Evaluate(e, 7.0f), 1.0f) << what;
    EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f) << what;
  };
  for (int i = 0; i < kEaseCount; ++i) check(AllEases(i), "ease " + std::to_string(i));
  for (const EaseSpec& e : extra) check(e, "parameterised ease " + std::to_string(int(e.type)));
}

// The in form of a family is the out form run backwards, and each in-out form is point
// symmetric about the middle. A sign or a shift wrong in one branch breaks these.
TEST(EaseTest, FamiliesMirrorEachOther) {
  struct Family {
    Ease in, out, inOut;
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},
  };
  for (const Family& f : families) {
    for (float t = 0.05f; t < 1; t += 0.1f) {
      EXPECT_NEAR(Evaluate(f.in, t), 1 - Evaluate(f.out, 1 - t), 1e-5) << int(f.in) << " t " << t;
      EXPECT_NEAR(Evaluate(f.inOut, t) + Evaluate(f.inOut, 1 - t), 1.0, 1e-5)
          << int(f.inOut) << " t " << t;
    }
  }
}

TEST(EaseTest, OvershootAndAmplitudeShapeTheOvershoot) {
  auto peak = [](const EaseSpec& e) {
    float best = 0;
    for (int i = 0; i <= 1000; ++i) best = std::max(best, Evaluate(e, i / 1000.0f));
    return best;
  };
  // Back: the peak above 1 grows with the overshoot; none at all with overshoot 0.
  EXPECT_NEAR(peak(EaseSpec::Back(Ease::OutBack, 0)), 1.0f, 1e-6);
  EXPECT_LT(peak(EaseSpec::Back(Ease::OutBack, 1)), peak(EaseSpec::Back(Ease::OutBack, 1.70158f)));
  // Elastic: an amplitude below 1 is the same curve as amplitude 1; above 1 it swings further.
  for (float t : {0.1f, 0.3f, 0.7f})
    EXPECT_EQ(Evaluate(EaseSpec::Elastic(Ease::OutElastic, 0.2f, 0.4f), t),
              Evaluate(EaseSpec::Elastic(Ease::OutElastic, 1, 0.4f), t));
  EXPECT_GT(peak(EaseSpec::Elastic(Ease::OutElastic, 2)),
            peak(EaseSpec::Elastic(Ease::OutElastic, 1)));
  // A period of 0 or less, or not a number, falls back to the usual 0.3.
  for (float bad : {0.0f, -1.0f, std::nanf("")})
    EXPECT_EQ(Evaluate(EaseSpec::Elastic(Ease::OutElastic, 1, bad), 0.2f),
              Evaluate(EaseSpec::Elastic(Ease::OutElastic, 1, 0.3f), 0.2f));
}

TEST(EaseTest, PunchSwingsAndDiesOut) {
  // Five full swings over the duration, the amplitude falling linearly: the first peak at
  // t = 1/20 reaches 0.95 of the punch, the first trough at 3/20 reaches -0.85 x elasticity.
  struct Case {
    float elasticity;
    float t;
    double expected;
  };
  const Case cases[] = {
      {1, 0.0f, 0},   {1, 1.0f, 0},           {1, 0.05f, 0.95},        {1, 0.15f, -0.85},
      {0.5f, 0.15f, -0.425}, {0, 0.15f, 0},   {0.5f, 0.25f, 0.75},     {1, 0.1f, 0},
      {1, 0.33f, (1 - 0.33) * std::sin(10 * kPi * 0.33)},
      {3, 0.15f, -0.85},  // elasticity is at most 1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PunchShape(c.t, 5, c.elasticity), c.expected, 1e-5)
        << "elasticity " << c.elasticity << " t " << c.t;

  // With elasticity 0 it never swings past the start; its size never grows.
  float lastPeak = 2;
  for (int i = 0; i <= 200; ++i) {
    const float t = i / 200.0f;
    EXPECT_GE(PunchShape(t, 5, 0), 0.0f);
    if (i % 40 == 5) {  // the same phase of each swing, t = 0.025 + k/5
      const float p = PunchShape(t, 5, 1);
      EXPECT_LT(p, lastPeak);
      lastPeak = p;
    }
  }
  // No vibrations or a broken count: no movement.
  EXPECT_EQ(PunchShape(0.3f, 0, 1), 0.0f);
  EXPECT_EQ(PunchShape(0.3f, std::nanf(""), 1), 0.0f);
}

TEST(EaseTest, ShakeIsRepeatableBoundedAndEndsAtRest) {
  float maxAbs = 0;
  bool axesDiffer = false;
  for (int i = 0; i <= 100; ++i) {
    const float t = i / 100.0f;
    const float x = ShakeShape(t, 8, 42, 0);
    EXPECT_EQ(x, ShakeShape(t, 8, 42, 0));  // the same seed gives the same shake
    // It shrinks as it goes: 8 jolts make 9 stretches, each below the envelope at its start.
    EXPECT_LE(std::fabs(x), 1.0f - std::floor(t * 9) / 9 + 1e-6f);
    maxAbs = std::max(maxAbs, std::fabs(x));
    axesDiffer |= x != ShakeShape(t, 8, 42, 1);
  }
  EXPECT_GT(maxAbs, 0.2f);
  EXPECT_TRUE(axesDiffer);
  EXPECT_EQ(ShakeShape(0, 8, 42, 0), 0.0f);
  EXPECT_EQ(ShakeShape(1, 8, 42, 0), 0.0f);
  EXPECT_EQ(ShakeShape(0.5f, -3, 42, 0), ShakeShape(0.5f, 1, 42, 0));  // at least one jolt
}

}  // namespace
}  // namespace zz
