// Colour tweens of one property of a two-colour material, as the cannon's charge and the laser
// guns' flash and strobe make them. The material is the tween's target, so Tweens::Kill(&mat)
// stops them where they stand; `owner` is the component holding the material, so they also stop
// when it goes.
#pragma once

#include "engine/core/tween.h"
#include "engine/render/material.h"

namespace zz {

inline constexpr const char* kWhiteColor = "_WhiteColor";
inline constexpr const char* kBlackColor = "_BlackColor";

// `property` must be a string literal (it is kept by the tween).
inline Tween TweenMaterialColor(Material* mat, const char* property, Color to, float seconds,
                                const Object* owner) {
  return Tweens::To(
             mat, [mat, property] { return mat->GetColor(property); },
             [mat, property](Color c) { mat->SetColor(property, c); }, to, seconds)
      .SetLink(owner);
}

}  // namespace zz
