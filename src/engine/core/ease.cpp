/*
 * Computes eased progress for tweens, and the punch and shake curves, as functions without shared
 * state. Evaluate settles NaN and progress at or beyond the ends itself, then hands what lies
 * strictly between to EvaluateInterior, which works in double and picks the formula by ease type.
 * The shake takes its points from a hash instead of a running generator, so its curve can be asked
 * for at any t in any order.
 */
#include "engine/core/ease.h"

#include <algorithm>
#include <cmath>

namespace zz {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kHalfPi = kPiD / 2;
constexpr double kTwoPi = kPiD * 2;

double InBack(double t, double s) { return t * t * ((s + 1) * t - s); }
// InBack turned about the centre: OutBack(t) = 1 - InBack(1 - t).
double OutBack(double t, double s) {
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
double InOutBack(double t, double s) {
  s *= 1.525;  // Penner's widening, so the in-out form overshoots about as far as the halves
  t *= 2;
  if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}

// The elastic phase shift: where the sine starts so that the curve passes through the ends.
// An amplitude below the change cannot do that, so it is raised to the change (1).
struct Elastic {
  double a, p, s;
  Elastic(double amplitude, double period, double defaultPeriod) {
    p = (period > 0 && std::isfinite(period)) ? period : defaultPeriod;
    // Written as a negated test so that a NaN amplitude also lands here. asin(1) is a quarter
    // turn, hence p / 4.
    if (!(amplitude >= 1) || !std::isfinite(amplitude)) {
      a = 1;
      s = p / 4;
    } else {
      a = amplitude;
      // Makes Wave(0) equal -1 / a, so OutElastic starts from a * (-1 / a) + 1 = 0.
      s = p / kTwoPi * std::asin(1 / a);
    }
  }
  double Wave(double u) const { return std::sin((u - s) * kTwoPi / p); }
};

double InElastic(double t, const Elastic& e) {
  t -= 1;
  return -(e.a * std::exp2(10 * t) * e.Wave(t));
}
double OutElastic(double t, const Elastic& e) { return e.a * std::exp2(-10 * t) * e.Wave(t) + 1; }
double InOutElastic(double t, const Elastic& e) {
  t = t * 2 - 1;
  if (t < 0) return -0.5 * (e.a * std::exp2(10 * t) * e.Wave(t));
  return e.a * std::exp2(-10 * t) * e.Wave(t) * 0.5 + 1;
}

double EvaluateInterior(const EaseSpec& ease, double t) {
  const double s = ease.overshootOrAmplitude;
  switch (ease.type) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5 * (std::cos(kPiD * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad:
      t *= 2;
      if (t < 1) return 0.5 * t * t;
      t -= 1;
      return -0.5 * (t * (t - 2) - 1);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1; return t * t * t + 1;
    case Ease::InOutCubic:
      t *= 2;
      if (t < 1) return 0.5 * t * t * t;
      t -= 2;
      return 0.5 * (t * t * t + 2);
    // Tends to 2^-10 near t = 0, not to 0; the end tests in Evaluate make the ends exact.
    case Ease::InExpo: return std::exp2(10 * (t - 1));
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      t *= 2;
      if (t < 1) return 0.5 * std::exp2(10 * (t - 1));
      return 0.5 * (2 - std::exp2(-10 * (t - 1)));
    case Ease::InBack: return InBack(t, s);
    case Ease::OutBack: return OutBack(t, s);
    case Ease::InOutBack: return InOutBack(t, s);
    case Ease::InElastic: return InElastic(t, Elastic(s, ease.period, kDefaultElasticPeriod));
    case Ease::OutElastic: return OutElastic(t, Elastic(s, ease.period, kDefaultElasticPeriod));
    case Ease::InOutElastic:
      return InOutElastic(t, Elastic(s, ease.period, kDefaultInOutElasticPeriod));
  }
  return t;  // an out-of-range enum value (a corrupt cast) moves linearly
}

// A hash of (seed, axis, index) to [-1, 1]: the same points for the same seed on every machine.
double UnitNoise(uint32_t seed, uint32_t axis, uint32_t index) {
  // Distinct inputs stay distinct here while axis is below 256 and index below 2^24; ShakeShape
  // asks for indices up to 10000.
  uint64_t x = (uint64_t{seed} << 32) ^ (uint64_t{axis} << 24) ^ index;
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  // Keeps the top 53 bits, which a double holds exactly, so the result is at least -1 and below 1.
  return static_cast<double>(x >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
}

}  // namespace

float Evaluate(const EaseSpec& ease, float t) {
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  return static_cast<float>(EvaluateInterior(ease, t));
}

float PunchShape(float t, float vibrations, float elasticity) {
  if (!(t > 0) || t >= 1 || !(vibrations > 0) || !std::isfinite(vibrations)) return 0;
  const double e = !std::isfinite(elasticity) ? 1 : std::clamp(elasticity, 0.0f, 1.0f);
  double wave = std::sin(kTwoPi * vibrations * t);
  // With 2 vibrations, elasticity 0.5 and t = 0.375 the sine is -1, scaled here to -0.5, and the
  // result is 0.625 * -0.5 = -0.3125.
  if (wave < 0) wave *= e;
  return static_cast<float>((1 - t) * wave);
}

float ShakeShape(float t, float jolts, uint32_t seed, uint32_t axis) {
  if (!(t > 0) || t >= 1) return 0;
  const double count = std::isfinite(jolts) ? std::round(jolts) : 1;
  // The bounds are tested before the cast, since converting a double too large for uint32_t is
  // undefined.
  const uint32_t n = count < 1 ? 1u : (count > 10000 ? 10000u : static_cast<uint32_t>(count));
  const uint32_t segments = n + 1;  // from rest, through n points, back to rest
  const double u = t * segments;
  // With 3 jolts there are 4 segments: t = 0.375 gives u = 1.5, so the value lies halfway between
  // point 1 (weight 0.75) and point 2 (weight 0.5).
  const uint32_t k = static_cast<uint32_t>(u);
  const double f = u - k;
  auto point = [&](uint32_t i) {
    if (i == 0 || i >= segments) return 0.0;
    return UnitNoise(seed, axis, i) * (1 - static_cast<double>(i) / segments);
  };
  return static_cast<float>(point(k) + (point(k + 1) - point(k)) * f);
}

}  // namespace zz
