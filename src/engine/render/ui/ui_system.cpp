#include "engine/render/ui/ui_system.h"

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/graphic.h"

#include <utility>

namespace zz {
namespace {

// The last raycast-target graphic under the point in drawing order: a node's own graphic,
// then its children in order, so later siblings and deeper children win.
void RaycastTree(Node* n, Vec2 p, Graphic*& best) {
  if (!n->activeInHierarchy()) return;
  for (size_t i = 0; i < n->componentCount(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(n->component(i)); g && g->alive() && g->Raycast(p)) best = g;
  for (size_t i = 0; i < n->childCount(); ++i) RaycastTree(n->child(i), p, best);
}

// The button that handles a hit on `g`: its own node's or the nearest ancestor's.
Button* HandlerOf(Graphic* g) {
  for (Node* n = g ? g->node() : nullptr; n; n = n->parent())
    if (Button* b = n->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace

UISystem& UISystem::Get() {
  static UISystem* system = [] {
    auto* s = new UISystem();  // lives as long as the engine, which is never destroyed
    Engine::Get().AddSystem(s, kOrder);
    return s;
  }();
  return *system;
}

namespace {
// Registered before main (every program with a canvas links this file), so a first use never
// adds a system while a frame walks the list.
[[maybe_unused]] const bool kInstalledAtStartUp = (UISystem::Get(), true);
}  // namespace

void UISystem::CollectFrom(Node* n) {
  if (!n->activeInHierarchy()) return;
  if (Canvas* c = n->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) {
    if (canvasCount_ < kMaxCanvases) canvases_[canvasCount_++] = c;
    return;  // a canvas inside a canvas is part of it
  }
  for (size_t i = 0; i < n->childCount(); ++i) CollectFrom(n->child(i));
}

void UISystem::CollectCanvases() {
  canvasCount_ = 0;
  for (Scene* s : {&World::ActiveScene(), &World::PersistentScene()})
    for (size_t i = 0; i < s->rootCount(); ++i) CollectFrom(s->root(i));
  // Insertion sort: stable, and std::stable_sort would take a buffer from the heap.
  for (int i = 1; i < canvasCount_; ++i)
    for (int j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  for (int i = 0; i < canvasCount_; ++i) canvases_[i]->RefreshIfNeeded();
}

Graphic* UISystem::RaycastTopmost(Vec2 p) {
  CollectCanvases();
  for (int i = canvasCount_ - 1; i >= 0; --i) {
    Graphic* best = nullptr;
    RaycastTree(canvases_[i]->node(), p, best);
    if (best) return best;
  }
  return nullptr;
}

Button* UISystem::ButtonAt(Vec2 p) { return HandlerOf(RaycastTopmost(p)); }

UISystem::Pointer* UISystem::FindPointer(int fingerId) {
  for (Pointer& p : pointers_)
    if (p.fingerId == fingerId) return &p;
  return nullptr;
}

void UISystem::PollInput() {
  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    const Touch& t = Input::GetTouch(i);
    Pointer* p = FindPointer(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began:
        if (!p && inputEnabled_) Press(t);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (p && inputEnabled_) Hold(*p, t);
        if (p && !inputEnabled_) Release(*p, t, true);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (p) Release(*p, t, t.phase == TouchPhase::Canceled || !inputEnabled_);
        break;
    }
  }
}

void UISystem::Press(const Touch& t) {
  Button* b = ButtonAt(t.position);
  if (!b) return;
  Pointer* slot = FindPointer(-1);
  if (!slot) return;
  slot->fingerId = t.fingerId;
  slot->pressed = b;
  slot->pressPosition = t.position;
  slot->inside = true;
  ++b->pressCount_;
  b->OnPointerDown({t.fingerId, t.position, t.position, true});
}

void UISystem::Hold(Pointer& p, const Touch& t) {
  Button* b = p.pressed.get();
  if (!b || !b->isActiveAndEnabled()) {
    p = Pointer{};  // the widget went away under the finger
    return;
  }
  const bool inside = ButtonAt(t.position) == b;
  if (inside == p.inside) return;
  p.inside = inside;
  const PointerEventData data{t.fingerId, t.position, p.pressPosition, inside};
  if (inside)
    b->OnPointerEnter(data);
  else
    b->OnPointerExit(data);
}

void UISystem::Release(Pointer& p, const Touch& t, bool canceled) {
  Button* b = p.pressed.get();
  const Vec2 pressPosition = p.pressPosition;
  p = Pointer{};
  if (!b || !b->isActiveAndEnabled()) return;
  if (b->pressCount_ > 0) --b->pressCount_;
  const bool inside = !canceled && ButtonAt(t.position) == b;
  const PointerEventData data{t.fingerId, t.position, pressPosition, inside};
  b->OnPointerUp(data);
  // The handler may have hidden or destroyed it.
  if (inside && b->alive() && b->isActiveAndEnabled()) b->OnPointerClick(data);
}

void UISystem::OnReset() {
  for (Pointer& p : pointers_) p = Pointer{};
  canvasCount_ = 0;
  inputEnabled_ = true;
}

}  // namespace zz
