// StoreScrollView: the ball store's grid, moved up and down inside its viewport when it is taller
// than the viewport: by the mouse wheel, by dragging, and by the direction keys and the gamepad's
// d-pad, which also move the touched tile (ShopNodeTouched) and keep it in view.
//
//   StoreScrollView* scroll = viewport->AddComponent<StoreScrollView>();
//   scroll->content = RectTransform::Of(grid);  scroll->store = store;  scroll->columns = 4;
//   scroll->Layout(tileCount, pitch);            // content height, scrolled to the top
//   tileButton->onClick.Add([=] { if (!scroll->WasDrag()) store->ShopNodeTouched(i); });
//
// Offsets are canvas units from the top; nothing here allocates per frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zz {

class RectTransform;
class StoreUIController;

class StoreScrollView : public Component {
 public:
  static constexpr float kWheelStep = 180;     // canvas units per wheel notch
  static constexpr float kDragThreshold = 24;  // canvas units before a press becomes a drag

  RectTransform* content = nullptr;  // anchored at the viewport's top
  StoreUIController* store = nullptr;
  int columns = 4;
  float pitch = 0;          // a row's height, canvas units
  float contentHeight = 0;

  // Sizes the content for `tiles` tiles and scrolls to the top.
  void Layout(int tiles, float rowPitch);
  float offset() const { return offset_; }
  float maxOffset() const;
  void ScrollTo(float offset);
  // Scrolls the least amount that shows the whole row of tile `index`.
  void EnsureVisible(int index);
  // The press now ending moved far enough to be a drag, not a touch of a tile.
  bool WasDrag() const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float viewportHeight() const;
  float UnitsPerPixel() const;

  float offset_ = 0;
  bool tracking_ = false;
  bool dragging_ = false;
  int fingerId_ = -1;
  Vec2 pressAt_{};     // screen pixels
  float pressOffset_ = 0;
};

}  // namespace zz
