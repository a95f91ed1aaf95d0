// GlobalSplash: the full-screen cover behind which every change of scene happens. One lives for
// the whole run; its material's "_Close" runs from 0 (open, nothing covered) to 1 (closed).
//
//   GlobalSplash* gs = EnsureGlobalSplash();   // the live cover, built on first use
//   gs->CloseSplash();                         // animates to closed in splashSpeed (0.1 s)
//   ... load the next scene ...
//   gs->JustClose();                           // the new scene starts covered
//   gs->OpenSplash();                          // animates open, then parks off-screen
//
// Each operation first stops the one running, so the last call wins. Animated moves use the
// tween facility's default ease in scaled game seconds. While covering (at (0, 0)) the cover
// takes every press; parked at `openPos` it is off-screen and takes none.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

#include <string_view>

namespace zz {

class Node;

class GlobalSplash : public Component {
 public:
  static inline Ref<GlobalSplash> instance;

  static constexpr std::string_view kCloseProperty = "_Close";
  static constexpr std::string_view kShader = "GlobalSplash";

  // The cover's material ("_Close" 0 ... 1); it belongs to this component.
  Material* mat = &material_;
  // The cover's full-screen UI node; anchored at (0, 0) while in use.
  Node* splash = nullptr;
  // Canvas units: where the cover is parked when open.
  Vec3 openPos{-3000, 0, 0};
  // Seconds of an animated open or close.
  float splashSpeed = 0.1f;

  void OpenSplash();
  void CloseSplash();
  void JustClose();
  void JustOpen();

  float closeValue() const { return mat->GetFloat(kCloseProperty); }
  // The cover's node is at (0, 0), covering or on its way.
  bool covering() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PlaceAt(Vec3 anchored);
  void StopTween();
  // Takes the theme's background colour for the cover, as it stands when the cover comes over.
  void TakeThemeColor();
  Material material_{std::string(kShader), "GlobalSplash"};
};

// A new cover: a root node "GlobalSplash" with its own top-most canvas, open. The first one made
// registers as the instance and survives scene loads; later ones stay in their scene.
GlobalSplash* BuildGlobalSplash();
// The live cover, built when there is none.
GlobalSplash* EnsureGlobalSplash();

}  // namespace zz
