// Eases: how a tween's progress (0 at its start, 1 at its end) maps to the share of the change
// applied. Robert Penner's equations, normalised to a unit start, change and duration.
//
//   float e = Evaluate(Ease::InOutSine, 0.25f);              // 0.1464...
//   EaseSpec pop = EaseSpec::Back(Ease::OutBack, 1.0f);     // overshoot 1
//   EaseSpec zoom = EaseSpec::Elastic(Ease::OutElastic, 1.0f, 1.0f);
//   float z = Evaluate(zoom, 0.5f);
//
// Every ease gives exactly 0 at 0 and exactly 1 at 1; back and elastic overshoot in between.
// Progress outside [0, 1] (or NaN) is clamped, so an ease never extrapolates.
#pragma once

#include <cstdint>

namespace zz {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
};

// Penner's defaults: the back overshoot (about 10 % past the end), the elastic period for the
// in and out forms and for the in-out form (both as a share of the duration).
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultElasticPeriod = 0.3f;
inline constexpr float kDefaultInOutElasticPeriod = 0.45f;

// An ease with its parameters. `overshootOrAmplitude` is the back overshoot or the elastic
// amplitude (in units of the tween's change; below 1 counts as 1); `period` is the elastic
// period as a share of the duration (0 or less: Penner's default). Other eases ignore both.
struct EaseSpec {
  Ease type = Ease::OutQuad;
  float overshootOrAmplitude = kDefaultOvershoot;
  float period = 0;

  constexpr EaseSpec() = default;
  constexpr EaseSpec(Ease ease)  // NOLINT: an Ease is an EaseSpec with the usual parameters
      : type(ease), overshootOrAmplitude(IsElastic(ease) ? 1.0f : kDefaultOvershoot) {}

  static constexpr EaseSpec Back(Ease ease, float overshoot) {
    EaseSpec s(ease);
    s.overshootOrAmplitude = overshoot;
    return s;
  }
  static constexpr EaseSpec Elastic(Ease ease, float amplitude, float period = 0) {
    EaseSpec s(ease);
    s.overshootOrAmplitude = amplitude;
    s.period = period;
    return s;
  }
  static constexpr bool IsElastic(Ease e) {
    return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
  }
  constexpr bool operator==(const EaseSpec&) const = default;
};

// The eased share of the change at progress t (0 ... 1).
float Evaluate(const EaseSpec& ease, float t);
inline float Evaluate(Ease ease, float t) { return Evaluate(EaseSpec(ease), t); }

// The shape of a punch: a share of the punch vector at progress t, starting and ending at 0.
// It swings `vibrations` times (full waves over the duration) with a linearly dying amplitude;
// `elasticity` (0 ... 1) scales the swings to the opposite side of the punch, so 0 only moves
// between the start and the punch and 1 swings equally far past the start.
float PunchShape(float t, float vibrations, float elasticity);

// The shape of a shake along one axis: a share of the strength at progress t, in [-1, 1], from
// `jolts` random points (at least 1) joined by straight lines, shrinking to 0 at the end.
// `seed` picks the points; `axis` gives each axis its own.
float ShakeShape(float t, float jolts, uint32_t seed, uint32_t axis);

}  // namespace zz
