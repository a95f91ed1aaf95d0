#include "screens/store_scroll_view.h"

#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/rect_transform.h"
#include "screens/store_ui_controller.h"

#include <algorithm>
#include <cmath>

namespace zz {

void StoreScrollView::Layout(int tiles, float rowPitch) {
  pitch = rowPitch;
  const int rows = columns > 0 ? (tiles + columns - 1) / columns : 0;
  contentHeight = rows * pitch;
  if (content) content->SetSizeDelta({content->sizeDelta().x, contentHeight});
  ScrollTo(0);
}

float StoreScrollView::viewportHeight() const {
  RectTransform* rt = RectTransform::Of(node());
  return rt ? rt->rect().height : 0;
}

float StoreScrollView::maxOffset() const { return std::max(0.0f, contentHeight - viewportHeight()); }

void StoreScrollView::ScrollTo(float offset) {
  offset_ = std::clamp(offset, 0.0f, maxOffset());
  if (content) content->SetAnchoredPosition({content->anchoredPosition().x, offset_});
}

void StoreScrollView::EnsureVisible(int index) {
  if (columns <= 0 || pitch <= 0) return;
  const float top = static_cast<float>(index / columns) * pitch;
  const float bottom = top + pitch;
  if (top < offset_) ScrollTo(top);
  else if (bottom > offset_ + viewportHeight()) ScrollTo(bottom - viewportHeight());
}

float StoreScrollView::UnitsPerPixel() const {
  for (Node* n = node(); n; n = n->parent())
    if (Canvas* c = n->GetComponent<Canvas>()) {
      const float s = c->scaleFactor();
      return s > 0 ? 1 / s : 1;
    }
  return 1;
}

bool StoreScrollView::WasDrag() const {
  if (dragging_) return true;
  if (!tracking_) return false;
  const Vec2 p = Input::pointerPosition();
  return std::fabs(p.y - pressAt_.y) * UnitsPerPixel() > kDragThreshold;
}

void StoreScrollView::OnEnable() {
  tracking_ = dragging_ = false;
  fingerId_ = -1;
}

void StoreScrollView::Update() {
  // The wheel: a notch away from the player shows the rows above.
  if (const float wheel = Input::wheelDelta(); wheel != 0) ScrollTo(offset_ - wheel * kWheelStep);

  // Dragging: the grid follows the finger once it has moved past the threshold.
  RectTransform* viewport = RectTransform::Of(node());
  const int n = Input::touchCount();
  bool seen = false;
  for (int i = 0; i < n; ++i) {
    const Touch& t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began && !tracking_ && viewport && viewport->screenRect().Contains(t.position)) {
      tracking_ = true;
      dragging_ = false;
      fingerId_ = t.fingerId;
      pressAt_ = t.position;
      pressOffset_ = offset_;
    }
    if (!tracking_ || t.fingerId != fingerId_) continue;
    seen = true;
    // Screen y grows upwards: a finger moving up lifts the grid, showing the rows below.
    const float moved = (t.position.y - pressAt_.y) * UnitsPerPixel();
    if (!dragging_ && std::fabs(moved) > kDragThreshold) dragging_ = true;
    if (dragging_) ScrollTo(pressOffset_ + moved);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      tracking_ = dragging_ = false;
      fingerId_ = -1;
    }
  }
  if (!seen && tracking_) tracking_ = dragging_ = false;

  // Direction keys and the d-pad walk the touched tile through the grid.
  const int dx = Input::navigationX(), dy = Input::navigationY();
  if (store && (dx != 0 || dy != 0)) {
    const int count = store->ballCount();
    if (count > 0) {
      int index = std::clamp(store->curNodeIndex + dx, 0, count - 1);
      // Up and down keep the column; at the first or last row they stay.
      if (const int vertical = index - dy * columns; vertical >= 0 && vertical < count) index = vertical;
      if (index != store->curNodeIndex) store->ShopNodeTouched(index);
      EnsureVisible(index);
    }
  }
}

}  // namespace zz
