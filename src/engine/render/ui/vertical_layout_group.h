// VerticalLayoutGroup: stacks the shown (active) children of its node from the top down, each at
// its own height, `spacing` apart, inside the rectangle less `padding`. `childAlignment` places
// the stack (upper, middle, lower) and each child across (left, centre, right).
// Layout happens before the group's first frame and on every Rebuild(), not on its own.
//
//   VerticalLayoutGroup* vlg = buttons->AddComponent<VerticalLayoutGroup>();
//   vlg->spacing = 40;
//   watchBtn->SetActive(false);
//   vlg->Rebuild();   // the other buttons close the gap
#pragma once

#include "engine/core/component.h"
#include "engine/render/text_mesh.h"

namespace zz {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;  // canvas units
};

class VerticalLayoutGroup : public Component {
 public:
  float spacing = 0;  // canvas units between children
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperCenter;
  // Makes every child as wide as the padded rectangle.
  bool childControlWidth = false;

  // Lays the shown children out now. Each child gets anchors and pivot at its top-left-based
  // position so the stack does not move when the group's rectangle grows.
  void Rebuild();
  // Canvas units the shown children take from top to bottom, spacing and padding included.
  float PreferredHeight() const;

 protected:
  void Start() override;
};

}  // namespace zz
