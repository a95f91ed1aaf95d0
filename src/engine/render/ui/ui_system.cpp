#include "engine/render/ui/ui_system.h"

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/graphic.h"

#include <algorithm>
#include <utility>

namespace zz {
namespace {

// The last raycast-target graphic under the point in drawing order (a node's own graphic, then
// its children in order, so later siblings and deeper children win) among those on active nodes.
Graphic* LastHit(const std::vector<Graphic*>& inDrawingOrder, Vec2 p) {
  for (auto it = inDrawingOrder.rbegin(); it != inDrawingOrder.rend(); ++it) {
    Graphic* g = *it;
    if (g->alive() && g->node()->activeInHierarchy() && g->Raycast(p)) return g;
  }
  return nullptr;
}

// A canvas on the node or above it that takes pointers: a walk of the scenes stops there.
bool InsideACanvas(const Node* n) {
  for (const Node* p = n->parent(); p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
  return false;
}

// Where a node comes in a depth-first walk of the scenes (the active one, then the persistent
// one): the scene, then the node's index among its siblings at each level from its root down.
// Paths deeper than kMaxDepth are cut below, which only blurs the order of such deep nodes.
constexpr size_t kMaxDepth = 62;
struct TreePlace {
  std::array<uint32_t, kMaxDepth + 2> steps{};
  size_t length = 0;
};

uint32_t IndexAmong(const Node* n) {
  const Node* parent = n->parent();
  const size_t count = parent ? parent->childCount() : n->scene()->rootCount();
  for (size_t i = 0; i < count; ++i)
    if ((parent ? parent->child(i) : n->scene()->root(i)) == n) return static_cast<uint32_t>(i);
  return 0;
}

TreePlace PlaceOf(const Node* n) {
  std::array<uint32_t, kMaxDepth + 2> up{};
  size_t depth = 0;
  const Node* root = n;
  for (const Node* p = n; p; p = p->parent()) {
    if (depth < kMaxDepth) {
      up[depth++] = IndexAmong(p);
    } else {
      std::copy(up.begin() + 1, up.begin() + kMaxDepth, up.begin());  // keep the top levels
      up[kMaxDepth - 1] = IndexAmong(p);
    }
    root = p;
  }
  TreePlace place;
  place.steps[place.length++] = root->scene() == &World::ActiveScene() ? 0 : 1;
  while (depth > 0) place.steps[place.length++] = up[--depth];
  return place;
}

bool BeforeInTree(const Canvas* a, const Canvas* b) {
  const TreePlace pa = PlaceOf(a->node()), pb = PlaceOf(b->node());
  return std::lexicographical_compare(pa.steps.begin(), pa.steps.begin() + pa.length, pb.steps.begin(),
                                      pb.steps.begin() + pb.length);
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

UISystem::UISystem() {
  enabledCanvases_.reserve(kReservedCanvases);
  candidates_.reserve(kReservedCanvases);
}

void UISystem::AddCanvas(Canvas* canvas) {
  if (std::find(enabledCanvases_.begin(), enabledCanvases_.end(), canvas) == enabledCanvases_.end())
    enabledCanvases_.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) { std::erase(enabledCanvases_, canvas); }

void UISystem::CollectCanvases() {
  // The canvases a walk of the scenes would meet, in its order: on an active node, the first
  // canvas of its node, enabled, and with none above it (a canvas inside a canvas is part of it).
  candidates_.clear();
  for (Canvas* c : enabledCanvases_)
    if (c->isActiveAndEnabled() && c->node()->GetComponent<Canvas>() == c && !InsideACanvas(c->node()))
      candidates_.push_back(c);
  // Insertion sorts: stable, and std::stable_sort would take a buffer from the heap.
  for (size_t i = 1; i < candidates_.size(); ++i)
    for (size_t j = i; j > 0 && BeforeInTree(candidates_[j], candidates_[j - 1]); --j)
      std::swap(candidates_[j - 1], candidates_[j]);
  canvasCount_ = static_cast<int>(std::min(candidates_.size(), static_cast<size_t>(kMaxCanvases)));
  std::copy(candidates_.begin(), candidates_.begin() + canvasCount_, canvases_.begin());
  for (int i = 1; i < canvasCount_; ++i)
    for (int j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  for (int i = 0; i < canvasCount_; ++i) canvases_[i]->RefreshIfNeeded();
}

Graphic* UISystem::RaycastTopmost(Vec2 p) {
  CollectCanvases();
  for (int i = canvasCount_ - 1; i >= 0; --i)
    if (Graphic* hit = LastHit(canvases_[i]->GraphicsInDrawingOrder(), p)) return hit;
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
