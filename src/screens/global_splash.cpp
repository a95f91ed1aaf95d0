/*
 * Works the screen cover through two pieces of state: where its node stands and the "_Close" value
 * of its material. Closing takes the theme colour, moves the cover into place and raises the value
 * to 1; opening lowers it to 0 and only then parks the node off-screen. The Just variants set both
 * at once, without a tween.
 */
#include "screens/global_splash.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "presentation/color_manager.h"
#include "screens/widgets/popup_kit.h"

namespace zz {

void GlobalSplash::Awake() {
  // A later cover leaves here, so it neither registers nor is kept across scene loads.
  if (instance) return;
  instance = this;
  if (node()->parent() == nullptr) Node::DontDestroyOnLoad(node());
}

// The tweens write through a raw pointer to this component's own material, so none may outlive it.
void GlobalSplash::OnDestroy() { StopTween(); }

// Exact comparison works because PlaceAt writes these very values. It stays true during an opening
// animation, until the cover is parked.
bool GlobalSplash::covering() const {
  const RectTransform* rt = splash ? RectTransform::Of(splash) : nullptr;
  if (!rt) return false;
  const Vec2 p = rt->anchoredPosition();
  return p.x == 0 && p.y == 0;
}

void GlobalSplash::PlaceAt(Vec3 anchored) {
  if (!splash) return;
  if (RectTransform* rt = RectTransform::Of(splash))
    rt->SetAnchoredPosition({anchored.x, anchored.y});
  else
    splash->SetLocalPosition(anchored);
}

void GlobalSplash::StopTween() { Tweens::Kill(mat); }

void GlobalSplash::TakeThemeColor() {
  Image* image = splash ? splash->GetComponent<Image>() : nullptr;
  if (!image) return;
  const ColorManager* cm = ColorManager::instance.get();
  image->color = cm ? cm->backColor : ColorManager::kDefaultBackColor;
}

void GlobalSplash::OpenSplash() {
  // The cover may be parked, and has to be on screen for the opening to be seen.
  PlaceAt({0, 0, 0});
  StopTween();
  Material* m = mat;
  GlobalSplash* self = this;
  Tweens::To(m, [m] { return m->GetFloat(kCloseProperty); },
             [m](float v) { m->SetFloat(kCloseProperty, v); }, 0.0f, splashSpeed)
      .SetLink(this)
      .OnComplete([self] { self->PlaceAt(self->openPos); });
}

void GlobalSplash::CloseSplash() {
  TakeThemeColor();
  PlaceAt({0, 0, 0});
  StopTween();
  Material* m = mat;
  Tweens::To(m, [m] { return m->GetFloat(kCloseProperty); },
             [m](float v) { m->SetFloat(kCloseProperty, v); }, 1.0f, splashSpeed)
      .SetLink(this);
}

void GlobalSplash::JustClose() {
  TakeThemeColor();
  PlaceAt({0, 0, 0});
  StopTween();
  mat->SetFloat(kCloseProperty, 1);
}

void GlobalSplash::JustOpen() {
  PlaceAt(openPos);
  // A tween left running would overwrite the value set next, and a closing one would end at 1.
  StopTween();
  mat->SetFloat(kCloseProperty, 0);
}

GlobalSplash* BuildGlobalSplash() {
  Node* root = Node::Create("GlobalSplash");
  Canvas* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = sort_order::kCover;
  RectTransform* cover = RectTransform::Create("Splash", root);
  cover->SetAnchors({0, 0}, {1, 1});
  cover->SetSizeDelta({0, 0});
  Image* image = cover->node()->AddComponent<Image>();
  image->raycastTarget = true;  // nothing under the cover can be pressed
  image->color = ColorManager::kDefaultBackColor;

  GlobalSplash* gs = root->AddComponent<GlobalSplash>();
  gs->splash = cover->node();
  // The image shares the component's material, so each "_Close" written there reaches the picture.
  image->material = gs->mat;
  // Needs gs->splash, set above; without it PlaceAt does nothing.
  gs->JustOpen();
  return gs;
}

GlobalSplash* EnsureGlobalSplash() {
  if (GlobalSplash* live = GlobalSplash::instance.get()) return live;
  return BuildGlobalSplash();
}

}  // namespace zz
