#include "engine/render/gradient.h"

#include <algorithm>
#include <utility>

namespace zz {

namespace {

// Insertion sort: stable, so keys at the same time keep their given order, and free of the
// heap buffer std::stable_sort takes.
template <class Key>
void SortByTime(Key* keys, int count) {
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && keys[j - 1].time > keys[j].time; --j) std::swap(keys[j - 1], keys[j]);
}

}  // namespace

Gradient::Gradient() {
  colors_[0] = {Color::White(), 0};
  alphas_[0] = {1, 0};
  colorCount_ = alphaCount_ = 1;
}

Gradient Gradient::TwoColors(Color start, Color end) {
  Gradient g;
  const GradientColorKey c[] = {{start, 0}, {end, 1}};
  const GradientAlphaKey a[] = {{start.a, 0}, {end.a, 1}};
  g.SetKeys(c, a);
  return g;
}

void Gradient::SetKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys) {
  colorCount_ = static_cast<int>(std::min<size_t>(colorKeys.size(), kMaxKeys));
  alphaCount_ = static_cast<int>(std::min<size_t>(alphaKeys.size(), kMaxKeys));
  for (int i = 0; i < colorCount_; ++i) {
    colors_[i] = colorKeys[i];
    colors_[i].time = mathf::Clamp01(colors_[i].time);
  }
  for (int i = 0; i < alphaCount_; ++i) {
    alphas_[i] = alphaKeys[i];
    alphas_[i].time = mathf::Clamp01(alphas_[i].time);
  }
  if (colorCount_ == 0) {
    colors_[0] = {Color::White(), 0};
    colorCount_ = 1;
  }
  if (alphaCount_ == 0) {
    alphas_[0] = {1, 0};
    alphaCount_ = 1;
  }
  SortByTime(colors_.data(), colorCount_);
  SortByTime(alphas_.data(), alphaCount_);
}

namespace {

// Index of the last key at or before t, and the blend towards the next one.
template <class Key>
void Locate(const Key* keys, int count, float t, int& index, float& blend) {
  index = 0;
  blend = 0;
  if (t <= keys[0].time) return;
  if (t >= keys[count - 1].time) {
    index = count - 1;
    return;
  }
  for (int i = 0; i + 1 < count; ++i) {
    if (t < keys[i + 1].time) {
      index = i;
      const float span = keys[i + 1].time - keys[i].time;
      blend = span > 0 ? (t - keys[i].time) / span : 0;
      return;
    }
  }
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  t = t != t ? 0 : mathf::Clamp01(t);
  int ci = 0, ai = 0;
  float cb = 0, ab = 0;
  Locate(colors_.data(), colorCount_, t, ci, cb);
  Locate(alphas_.data(), alphaCount_, t, ai, ab);
  if (mode == GradientMode::Fixed) cb = ab = 0;
  Color c = colors_[ci].color;
  if (cb > 0) c = mathf::Lerp(colors_[ci].color, colors_[ci + 1].color, cb);
  float a = alphas_[ai].alpha;
  if (ab > 0) a = mathf::Lerp(alphas_[ai].alpha, alphas_[ai + 1].alpha, ab);
  return {c.r, c.g, c.b, a};
}

void Gradient::SetStartColor(Color c) {
  colors_[0].color = {c.r, c.g, c.b, 1};
  alphas_[0].alpha = c.a;
}

void Gradient::SetEndColor(Color c) {
  // A one-key gradient gets a second key at the end, so start and end can differ.
  if (colorCount_ == 1 && colors_[0].time < 1) colors_[colorCount_++] = {colors_[0].color, 1};
  if (alphaCount_ == 1 && alphas_[0].time < 1) alphas_[alphaCount_++] = {alphas_[0].alpha, 1};
  colors_[colorCount_ - 1].color = {c.r, c.g, c.b, 1};
  alphas_[alphaCount_ - 1].alpha = c.a;
}

}  // namespace zz
