// Gradient: colour keys and alpha keys over 0 ... 1, evaluated by blending between the keys
// around t (or holding the earlier key in Fixed mode). Up to eight keys of each kind, kept in
// place, so changing a gradient never allocates.
//
//   Gradient g;
//   const GradientColorKey colours[] = {{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}};
//   const GradientAlphaKey alphas[] = {{1, 0}, {0, 1}};
//   g.SetKeys(colours, alphas);
//   g.Evaluate(0.5f);   // (0.5, 0, 0.5, 0.5)
#pragma once

#include "engine/core/math.h"

#include <array>
#include <span>

namespace zz {

struct GradientColorKey {
  Color color;  // alpha ignored
  float time = 0;  // 0 ... 1
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0 ... 1
};

enum class GradientMode { Blend, Fixed };

class Gradient {
 public:
  static constexpr int kMaxKeys = 8;

  // White and opaque everywhere (one key of each kind).
  Gradient();
  // From `start` at 0 to `end` at 1, colour and alpha.
  static Gradient TwoColors(Color start, Color end);

  // Keys beyond kMaxKeys are ignored; they are sorted by time, times clamped to 0 ... 1. An
  // empty list gives white (or opaque) everywhere.
  void SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys);

  // The colour at t (clamped to 0 ... 1). Before the first key and after the last the
  // nearest key holds.
  Color Evaluate(float t) const;

  GradientMode mode = GradientMode::Blend;

  int colorKeyCount() const { return colorCount_; }
  int alphaKeyCount() const { return alphaCount_; }
  const GradientColorKey& colorKey(int i) const { return colors_[i]; }
  const GradientAlphaKey& alphaKey(int i) const { return alphas_[i]; }
  // Changes the colour (and alpha) at the first or last key in place, keeping its time: what
  // a trail's start and end colours set.
  void SetStartColor(Color c);
  void SetEndColor(Color c);

 private:
  std::array<GradientColorKey, kMaxKeys> colors_{};
  std::array<GradientAlphaKey, kMaxKeys> alphas_{};
  int colorCount_ = 0;
  int alphaCount_ = 0;
};

}  // namespace zz
